/*
 * Gathers the objects for three page-number commands and leaves the change itself to their base
 * classes. The first run of each Do finds or makes the frames, hands them to its base and sets a
 * flag. Later runs skip that step, so they work on what was gathered the first time. Adding makes
 * its frames in a separate document, while renumbering and deleting work on the project's own.
 */
#include "document/doc/pagenumbercommands.h"

#include "document/doc/document.h"
#include "document/doc/redrawlock.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"

#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/xtp/keys.h"

namespace {

constexpr std::int16_t kReservedTextAlignment = 2;

// Copies the child handles into a list of its own, so the caller's loop does not hold the object's
// iterator. A parent that does not resolve gives an empty list.
prs_HandleList Children(const prs_ObjectProxy& parent) {
    prs_HandleList handles;
    if (const auto object = prs_Resolve(parent))
        for (auto list = object->GetChildren(); !list.IsDone(); list.Next())
            handles.push_back(list.GetCurrent());
    return handles;
}

} // namespace

tpl_cmdAddPageNumbers::tpl_cmdAddPageNumbers(typ_String name, doc_DocDocument& document,
                                             doc_CursorManager& cursor, vcw_Selection& selection,
                                             vcw_ViewContext* view)
    : doc_cmdInsertObjects(std::move(name), false, document, cursor, selection, view) {}

void tpl_cmdAddPageNumbers::Do() {
    if (!m_prepared) {
        auto scratch = doc_CreateDocument(m_document.GetTemplate());
        if (!scratch)
            throw exc_Exception(-1, "No scratch document keeps the page numbers",
                                "tpl_cmdAddPageNumbers::Do");
        prs_HandleList frames;
        prs_HandleList parents;
        m_document.GetTemplate().GetObject()->CreatePageNumbers(m_document, *scratch, frames,
                                                                parents, nullptr);
        std::vector<doc_InsertPlacement> placements;
        prs_PersistentObjectSet sources;
        // frames[i] belongs under parents[i], so both containers are filled in the same step. The
        // shorter list sets the limit: 3 frames with 2 parents give 2 insertions.
        for (std::size_t i = 0; i < frames.size() && i < parents.size(); ++i) {
            placements.push_back({parents[i], -1});
            sources.GetIterator().Append(frames[i]);
        }
        SetContents(std::move(placements), std::move(scratch), std::move(sources));
        // Set last, so a run that threw above prepares again next time.
        m_prepared = true;
    }
    doc_cmdInsertObjects::Do();
}

tpl_cmdRenumberPages::tpl_cmdRenumberPages(typ_String name, doc_DocDocument& document,
                                           doc_CursorManager& cursor, vcw_Selection& selection,
                                           vcw_ViewContext* view)
    : doc_cmdSetProperties(std::move(name), document, selection, cursor), m_view(view) {}

void tpl_cmdRenumberPages::Do() {
    const doc_RedrawLock lock(m_view);
    if (!m_collected) {
        // Set before looking: with a placement of 0 or no frames, later runs do not look again,
        // and the base Do has no targets to change.
        m_collected = true;
        auto& type = *m_document.GetTemplate().GetObject();
        std::int16_t alignment = 0;
        std::int16_t placement = 0;
        type.GetPageNumberSettings(m_document, alignment, placement);
        if (placement != 0) {
            prs_HandleList frames;
            prs_HandleList parents;
            tpl_PropertyCollector groups;
            // The document is passed twice, where adding passes a scratch document second. The
            // collector receives the groups that SetTargets pairs with the frames by position.
            type.CreatePageNumbers(m_document, m_document, frames, parents, &groups);
            if (!frames.empty()) {
                prs_PersistentObjectSet targets;
                for (const auto& frame : frames)
                    targets.GetIterator().Append(frame);
                SetTargets(targets, std::move(groups));
            }
        }
    }
    doc_cmdSetProperties::Do();
}

tpl_cmdDelPageNumbers::tpl_cmdDelPageNumbers(typ_String name, doc_DocDocument& document,
                                             doc_CursorManager& cursor, vcw_Selection& selection,
                                             vcw_ViewContext* view)
    : doc_cmdDeleteObjects(std::move(name), document, cursor, selection, view) {}

void tpl_cmdDelPageNumbers::Do() {
    if (!m_collected) {
        m_collected = true;
        prs_PersistentObjectSet frames;
        if (tpl_Templates::FindPageNumberSites(m_document, frames, true)) {
            AddObjects(frames);
            // Walks two levels down from the settings object; a face whose reserved text does not
            // resolve is passed over.
            for (const auto& canvas : Children(m_document.GetSettingsObject()))
                for (const auto& face : Children(canvas))
                    if (const auto text = tpl_Templates::GetReservedText(face); prs_Resolve(text))
                        prs_SetShortByProxy(text, pk_horizontalalignment, kReservedTextAlignment);
        }
    }
    doc_cmdDeleteObjects::Do();
}
