/*
 * Turns the frames' pending edits into property targets on the first run and leaves the writing to
 * the base command.
 */
#include "view/vcw/trackerupdate.h"

#include "view/vcw/framemanager.h"

vcw_cmdTrackerUpdate::vcw_cmdTrackerUpdate(typ_String name, doc_DocDocument& document,
                                           doc_CursorManager& cursor, vcw_Selection& selection,
                                           vcw_FrameManagerImpl& frames)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor), m_frames(&frames) {}

void vcw_cmdTrackerUpdate::Do() {
    // Clearing m_frames after the collection keeps a later run from reaching a frame manager that
    // may be gone, and existing mementos skip it on redo.
    if (!HasMementos() && m_frames) {
        std::vector<prs_ObjectProxy> handles;
        std::vector<xtp_PropertyGroup> edits;
        m_frames->CollectEdits(handles, edits);
        prs_PersistentObjectSet objects;
        auto list = objects.GetIterator();
        for (const auto& handle : handles)
            list.Append(handle);
        SetTargets(objects, std::move(edits));
        m_frames = nullptr;
    }
    doc_cmdSetProperties::Do();
}
