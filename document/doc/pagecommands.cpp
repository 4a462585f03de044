/*
 * Adds, deletes and duplicates sheets as undoable commands, with scratch documents holding the
 * copies that undo and redo need. The first successful Do of each command prepares what later runs
 * reuse: adding hands its prototype copies to the base class, deleting settles the selection, and
 * duplicating keeps a master copy of the sheet. Do changes the tree first and renumbers pages
 * last, while Undo takes the renumbering back before it reverses the tree changes. Document,
 * cursor and selection are shared with other commands, so an Undo has to follow its own Do.
 */
#include "document/doc/pagecommands.h"

#include "document/doc/contenttext.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/pagenumbercommands.h"
#include "document/doc/redrawlock.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"

#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"

#include "view/vcw/commands.h"
#include "view/vcw/selection.h"

#include "core/aim/seam.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <algorithm>

namespace {

// Gathers the handles into a vector first, so callers loop over a list of their own and not over
// the live iterator. A parent that does not resolve gives an empty list.
prs_HandleList Children(const prs_ObjectProxy& parent) {
    prs_HandleList handles;
    if (const auto object = prs_Resolve(parent))
        for (auto list = object->GetChildren(); !list.IsDone(); list.Next())
            handles.push_back(list.GetCurrent());
    return handles;
}

// Builds the scratch document from the same template as the real one. It throws instead of
// returning null, so callers use the result unchecked; the location names the caller in the
// exception.
std::unique_ptr<doc_DocDocument> MakeScratch(doc_DocDocument& document, const char* location) {
    auto scratch = doc_CreateDocument(document.GetTemplate());
    if (!scratch)
        throw exc_Exception(-1, "No scratch document keeps the sheet", location);
    return scratch;
}

prs_ObjectProxy CurrentSheet(doc_CursorManager& cursor, const char* location) {
    const auto sheet = cursor.GetCurrent(guid_DocumentType);
    if (!prs_Resolve(sheet))
        throw exc_Exception(-1, "There is no current sheet", location);
    return sheet;
}

// The subtree must resolve, because its object is used without a test. Copying the hits into a
// vector lets callers sort, relink or unlink frames without touching the search set.
std::vector<prs_ObjectProxy> TextFramesIn(const prs_ObjectProxy& subtree) {
    prs_PersistentObjectSet found;
    prs_FindObjectVisitor finder;
    finder.SetSearchSet(found);
    finder.FindByType(guid_PubFrameType);
    subtree.GetObject()->Accept(finder);
    std::vector<prs_ObjectProxy> frames;
    for (auto list = found.GetIterator(); !list.IsDone(); list.Next())
        frames.push_back(list.GetCurrent());
    return frames;
}

// The value starts at -1, which is what the caller gets if the accessor writes nothing.
std::int32_t Long(const prs_ObjectProxy& object, std::string_view name) {
    std::int32_t value = -1;
    prs_GetLongByProxy(object, name, value);
    return value;
}

} // namespace

// --- add page ---

tpl_cmdAddPage::tpl_cmdAddPage(typ_String name, doc_DocDocument& document,
                               doc_CursorManager& cursor, vcw_Selection& selection,
                               vcw_ViewContext* view)
    : doc_cmdInsertObjects(std::move(name), false, document, cursor, selection, view) {}

// Defined here and not in the header, where tpl_cmdRenumberPages is only declared: the unique_ptr
// member needs the complete type to destroy it.
tpl_cmdAddPage::~tpl_cmdAddPage() = default;

void tpl_cmdAddPage::Do() {
    // Runs once; a redo goes straight to the base class with the contents stored below. The flag
    // is set last, so a Do that throws during preparation prepares again next time.
    if (!m_prepared) {
        auto scratch = MakeScratch(m_document, "tpl_cmdAddPage::Do");
        auto& type = *m_document.GetTemplate().GetObject();
        std::int16_t alignment = 0;
        std::int16_t placement = 0;
        type.GetPageNumberSettings(m_document, alignment, placement);
        // A placement of zero means no page numbers: no renumber command is made, and the default
        // text frames are told so too.
        const bool numbered = placement != 0;
        if (numbered)
            m_renumber = std::make_unique<tpl_cmdRenumberPages>(GetName(), m_document, m_cursor,
                                                                m_selection, m_view);
        // The scratch settings take over the document's properties before any prototype is copied
        // in, so the canvas steps below work on a scratch document with the same settings.
        const auto settings = m_document.GetSettingsObject();
        if (const auto target = prs_Resolve(scratch->GetSettingsObject()))
            target->GetPropertyGroup() = settings.GetObject()->GetPropertyGroup();
        prs_PersistentObjectSet copies;
        for (const auto& prototype :
             Children(tpl_GetRootChild(m_document, tpl_RootChildKind::PrototypeHolder))) {
            const auto copy = scratch->CopyObject(prototype);
            if (!prs_Resolve(copy))
                throw exc_Exception(-1, "A prototype canvas could not be copied",
                                    "tpl_cmdAddPage::Do");
            type.AddDefaultTextFrame(scratch.get(), copy, numbered, prototype);
            copies.GetIterator().Append(copy);
        }
        type.OnCanvasesAdded(*scratch);
        // Ownership of the scratch document passes to the base class here, so nothing after this
        // line may use it.
        SetContentsAtCurrent(guid_ProjectType.GetString(), std::move(scratch), std::move(copies));
        m_prepared = true;
    }
    // The insert comes first because renumbering has to find the new pages in the document.
    doc_cmdInsertObjects::Do();
    if (m_renumber)
        m_renumber->Do();
}

void tpl_cmdAddPage::Undo() {
    if (m_renumber)
        m_renumber->Undo();
    doc_cmdInsertObjects::Undo();
}

// --- delete page ---

tpl_cmdDelPage::tpl_cmdDelPage(typ_String name, doc_DocDocument& document,
                               doc_CursorManager& cursor, vcw_Selection& selection,
                               vcw_ViewContext* view)
    : doc_cmdDeleteObjectsForSelection(std::move(name), document, cursor, selection, view),
      m_view(view), m_sheetStore(doc_CreateDocument(document.GetTemplate())) {}

tpl_cmdDelPage::~tpl_cmdDelPage() = default;

// Prefers the select-all command of the view and runs it directly, without submitting it as a step
// of its own. The loop below stands in when no factory is installed or it returns no command.
void tpl_cmdDelPage::SelectAllOnPage() {
    if (auto* factory = aim_Installed<vcw_CommandFactory>("vcw_CommandFactory")) {
        if (auto command = factory->MakeSelectAllObjectTypes(GetName(), m_document, m_cursor,
                                                             m_selection, 0, true)) {
            command->Do();
            return;
        }
    }
    // Without the view's command: every object on the current page's layers.
    m_selection.Clear();
    for (const auto& layer : Children(m_cursor.GetCurrent(guid_PageType)))
        for (const auto& object : Children(layer))
            m_selection.GetObjectSet().GetIterator().Append(object);
}

void tpl_cmdDelPage::Do() {
    // The store is made in the constructor but tested here, before the document has been changed.
    if (!m_sheetStore)
        throw exc_Exception(-1, "No scratch document keeps the sheet", "tpl_cmdDelPage::Do");
    // The renumber command doubles as the mark of a first run. A redo skips this block and so does
    // not select the page's objects again.
    if (!m_renumber) {
        // The result is dropped on purpose: the call is there to throw before anything is selected
        // or deleted.
        CurrentSheet(m_cursor, "tpl_cmdDelPage::Do");
        m_renumber = std::make_unique<tpl_cmdRenumberPages>(GetName(), m_document, m_cursor,
                                                            m_selection, m_view);
        SelectAllOnPage();
    }
    doc_cmdDeleteObjectsForSelection::Do();

    auto sheet = CurrentSheet(m_cursor, "tpl_cmdDelPage::Do");
    const auto settings = m_document.GetSettingsObject();
    // The index has to be read while the sheet is still a child; Undo inserts at this position.
    m_sheetIndex = doc_GetChildIndex(settings, sheet);
    // The copy must be taken before the sheet is deleted from the document, since Undo rebuilds
    // the sheet from it.
    m_sheetCopy = m_sheetStore->AddExternalObject(sheet);
    m_document.BeginEditObject(settings);
    settings.GetObject()->RemoveChild(sheet);
    m_document.DeleteObject(sheet);
    m_document.DirtyObject(settings);
    m_renumber->Do();
}

void tpl_cmdDelPage::Undo() {
    m_renumber->Undo();
    const auto settings = m_document.GetSettingsObject();
    m_document.BeginEditObject(settings);
    // The restored sheet is a new object made from the stored copy, so its handle comes from this
    // call and not from the earlier Do.
    const auto sheet = m_document.AddExternalObject(m_sheetCopy);
    settings.GetObject()->InsertChild(sheet, m_sheetIndex);
    // Empties the store again, because the next Do adds a fresh copy.
    m_sheetStore->DeleteObject(m_sheetCopy);
    m_document.UnDirtyObject(settings);
    // The objects come back last, once the sheet that holds them is in the tree again.
    doc_cmdDeleteObjects::Undo();
}

// --- duplicate page ---

tpl_cmdDuplicatePage::tpl_cmdDuplicatePage(typ_String name, doc_DocDocument& document,
                                           doc_CursorManager& cursor, vcw_Selection& selection,
                                           vcw_ViewContext* view)
    : doc_cmdSaveMementos(std::move(name), document, cursor, selection,
                          cmd_CommandType::ctUndoable),
      m_view(view), m_renumber(std::make_unique<tpl_cmdRenumberPages>(GetName(), document, cursor,
                                                                      selection, view)) {}

tpl_cmdDuplicatePage::~tpl_cmdDuplicatePage() = default;

void tpl_cmdDuplicatePage::Do() {
    const doc_RedrawLock lock(m_view);
    doc_cmdSaveMementos::Do();
    ClearSelection();
    // The master copy is made once, so a redo duplicates the sheet as it was at the first Do. The
    // member is set only after the copy resolves; a failed attempt is therefore repeated in full.
    if (!m_scratch) {
        const auto sheet = CurrentSheet(m_cursor, "tpl_cmdDuplicatePage::Do");
        auto scratch = MakeScratch(m_document, "tpl_cmdDuplicatePage::Do");
        m_scratchCopy = scratch->CopyObject(sheet);
        if (!prs_Resolve(m_scratchCopy))
            throw exc_Exception(-1, "The sheet could not be copied", "tpl_cmdDuplicatePage::Do");
        m_scratch = std::move(scratch);
    }
    RestoreCursor();
    const auto settings = m_document.GetSettingsObject();
    m_document.BeginEditObject(settings);
    m_copy = m_document.AddExternalObject(m_scratchCopy);
    if (!prs_Resolve(m_copy)) {
        // Closes the edit opened above before throwing, so the settings object is not left in
        // editing.
        m_document.CancelEdit(settings);
        throw exc_Exception(-1, "The copy could not be added", "tpl_cmdDuplicatePage::Do");
    }
    settings.GetObject()->AddChild(*m_copy.GetObject());
    GiveFramesNewStories();
    m_selection.Clear();
    m_document.DirtyObject(settings);
    m_renumber->Do();
}

// Rebuilds the chains by comparing each frame with the one before it. For sorted owner and order
// pairs (4,0), (4,1), (4,3), (7,0), the first starts a story, the second is linked to it with
// order 1, the third starts another because of the gap, and the fourth because its owner differs.
void tpl_cmdDuplicatePage::GiveFramesNewStories() {
    auto frames = TextFramesIn(m_copy);
    std::ranges::stable_sort(frames, doc_CompareFrames);
    // Read before relinking: a frame linked to its new story takes that story's "owner_id".
    struct Place {
        std::int32_t owner;
        std::int32_t order;
    };
    std::vector<Place> places;
    for (const auto& frame : frames)
        places.push_back({Long(frame, pk_owner_id), Long(frame, pk_order_no)});
    prs_ObjectProxy story;
    std::int16_t order = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const bool continues = i > 0 && places[i].owner == places[i - 1].owner &&
                               places[i].order == places[i - 1].order + 1;
        if (!continues) {
            // The old story's text, as rich text so that its formats stay.
            typ_String text;
            // The owner number serves as the child index in the publishing container. If nothing
            // usable is found there, the text stays empty and is not written to the new story.
            const auto old = std::dynamic_pointer_cast<pub_PublishingObject>(
                prs_Resolve(prs_GetChildAt(m_document.GetPublishingContainer(),
                                           static_cast<std::int16_t>(places[i].owner))));
            if (IPubContent* content =
                    old && old->GetPubObject() ? old->GetPubObject()->GetContent() : nullptr)
                (void)doc_GetContentText(*content, text, true);
            // The story is kept across iterations, since the frames that continue this chain are
            // linked to it.
            story = doc_CopyFrameStory(m_document, m_view, frames[i]);
            if (IPubContent* copy = doc_GetFrameContent(frames[i]); copy && !text.empty())
                (void)doc_SetContentText(*copy, text, true);
            order = 0;
            continue;
        }
        // The starting frame holds order 0, so the increment comes before use and the first linked
        // frame gets 1.
        doc_LinkTextFrame(m_document, m_view, frames[i], story, false, ++order);
    }
}

void tpl_cmdDuplicatePage::Undo() {
    const doc_RedrawLock lock(m_view);
    m_renumber->Undo();
    RestoreCursor();
    const auto settings = m_document.GetSettingsObject();
    m_document.BeginEditObject(settings);
    settings.GetObject()->RemoveChild(m_copy);
    RestoreSelection();
    // The copy is already out of the settings but still exists, so its frames can be found and
    // unlinked; deleting it has to wait until after this loop.
    for (const auto& frame : TextFramesIn(m_copy)) {
        prs_ObjectProxy story;
        doc_UnlinkTextFrame(m_document, m_view, frame, story, true);
    }
    m_document.DeleteObject(m_copy);
    m_document.UnDirtyObject(settings);
}
