/*
 * Copies and pastes page objects and story text through a shared clp_DataTransfer, as commands
 * started by Do. Pasted objects arrive in a temporary document, which is handed to
 * doc_cmdInsertObjects; the frame handlers then link each text frame to its story and keep a copy
 * in a holding document for later insertions. The text commands build on pub_cmdEditorBase and do
 * their work in Change, on the editor it is given. Both paste commands take the clipboard data in
 * their first run and repeat from what they kept, because the data object belongs to the caller.
 */
#include "interchange/clp/clipboardcommands.h"

#include "document/doc/contenttext.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "text/pub/attributeproperty.h"
#include "text/pub/edittarget.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "view/vcw/selection.h"

#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <utility>

namespace {

constexpr std::int32_t kPlainText = 0;
constexpr std::int32_t kRichText = 1;

// The story at the frame's "owner_id" in the document's publishing container.
prs_ObjectProxy StoryOf(doc_DocDocument& document, const prs_ObjectProxy& frame) {
    // Stays negative if the read leaves it untouched, and the check below then answers with an
    // empty proxy.
    std::int16_t owner = -1;
    prs_GetShortByProxy(frame, pk_owner_id, owner);
    const auto container = prs_Resolve(document.GetPublishingContainer());
    if (!container || owner < 0)
        return {};
    auto stories = container->GetChildren();
    // The owner id is used as a position among the container's children, so it has meaning just
    // within the document that holds this container.
    return stories.MoveTo(owner) ? stories.GetCurrent() : prs_ObjectProxy();
}

} // namespace

// --- clp_cmdCopyObjects ---

clp_cmdCopyObjects::clp_cmdCopyObjects(typ_String name, doc_DocDocument& document,
                                       vcw_Selection& selection, clp_DataTransfer& transfer)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_document(document),
      m_selection(selection), m_transfer(transfer) {}

void clp_cmdCopyObjects::Do() {
    prs_PersistentObjectIterator objects;
    m_selection.GetIterator(objects);
    if (objects.GetCount() == 0)
        return;
    m_transfer.SetDocument(&m_document);
    (void)m_transfer.CopyObjects(objects, false, false);
}

// --- clp_cmdPasteObjects ---

clp_cmdPasteObjects::clp_cmdPasteObjects(typ_String name, bool select, doc_DocDocument& document,
                                         doc_CursorManager& cursor, vcw_Selection& selection,
                                         clp_DataTransfer& transfer, clp_DataObject* data,
                                         vcw_ViewContext& view,
                                         std::optional<Point2<float>> dropPoint,
                                         bool metafileAsPicture, bool acceptPartial)
    : doc_cmdInsertObjects(std::move(name), select, document, cursor, selection, &view),
      m_transfer(transfer), m_data(data), m_dropPoint(dropPoint),
      m_metafileAsPicture(metafileAsPicture), m_acceptPartial(acceptPartial),
      m_holding(doc_CreateDocument(document.GetTemplate())) {}

clp_cmdPasteObjects::~clp_cmdPasteObjects() = default;

void clp_cmdPasteObjects::Do() {
    if (m_prepared) {
        doc_cmdInsertObjects::Do(); // redo: the same objects again
        return;
    }
    prs_PersistentObjectSet pasted;
    std::int16_t count = 0;
    auto temporary = m_transfer.PasteToTemporaryDocument(m_document, m_data, m_cursor, *m_view,
                                                         pasted, count, m_metafileAsPicture,
                                                         m_acceptPartial);
    // Cleared before the checks below, so a paste that throws does not keep the pointer either.
    m_data = nullptr; // the caller's, for this call only
    // A nonzero status rejects the paste even if objects arrived: a count of 3 with status 5 still
    // throws.
    if (!temporary || count == 0 || m_transfer.GetStatus() != 0)
        throw exc_Exception(m_transfer.GetStatus(), "Nothing was pasted",
                            "clp_cmdPasteObjects::Do");
    if (m_dropPoint)
        PlaceAtPoint(*m_dropPoint, pasted, true);
    // Taken before the smart pointer is moved away; OnFrameInserted looks up the pasted stories
    // through it without owning the document.
    m_pasted = temporary.get();
    SetContentsAtCurrent(guid_LayerType.GetString(), std::move(temporary), pasted);
    doc_cmdInsertObjects::Do();
    // Set after the insertion has finished, so a run that throws is not taken for a redo.
    m_prepared = true;
}

// On a frame's first insertion its story is copied from the pasted document; on a later one, such
// as a redo, it comes back from the holding document. The frame's GUID is the key, so it must stay
// the same between the two.
void clp_cmdPasteObjects::OnFrameInserted(const prs_ObjectProxy& frame) {
    const typ_GUID key = frame.GetGUID();
    prs_ObjectProxy story;
    if (const auto known = m_stories.find(key); known != m_stories.end()) {
        story = m_document.AddExternalObject(known->second);
        doc_LinkTextFrame(m_document, m_view, frame, story, true, 1);
    } else {
        const auto source = m_pasted ? StoryOf(*m_pasted, frame) : prs_ObjectProxy();
        if (source.GetBroker())
            story = m_document.CopyObject(source);
        doc_LinkTextFrame(m_document, m_view, frame, story, true, 1);
        // Without a story or a holding document nothing is remembered, and the next insertion of
        // this frame takes this branch again.
        if (m_holding && story.GetBroker())
            m_stories.emplace(key, m_holding->AddExternalObject(story));
    }
    IPubContent* content = doc_GetFrameContent(frame);
    IPubPresentation* presentation = doc_GetFramePresentation(frame);
    const auto site = doc_GetFirstParent(frame);
    typ_String shown;
    // Writes the text read through the frame's presentation and site back into the content. A
    // missing part, a failed read or an empty text leaves the content alone; the pointers are
    // tested before they are dereferenced.
    if (content && presentation && site.GetBroker() &&
        doc_GetRangeText(*content, *presentation, site, shown, true) == pub_Ok && !shown.empty())
        (void)doc_SetContentText(*content, shown, true);
}

// The story handed back is dropped here, but its m_stories entry remains for the next insertion of
// the frame.
void clp_cmdPasteObjects::OnFrameRemoved(const prs_ObjectProxy& frame) {
    prs_ObjectProxy story;
    doc_UnlinkTextFrame(m_document, m_view, frame, story, true);
}

// --- clp_cmdCopyPubText ---

clp_cmdCopyPubText::clp_cmdCopyPubText(typ_String name, vcw_ViewContext& view,
                                       clp_DataTransfer& transfer)
    : pub_cmdEditorBase(std::move(name), cmd_CommandType::ctNoChange, view),
      m_transfer(transfer) {}

void clp_cmdCopyPubText::Do() {
    m_target.ClearCache();
    pub_PublishingObject* story = m_target.GetPublishingObject();
    if (!story)
        return;
    // Context and session must outlive the base Do and Change; as locals they end in reverse
    // order, the session before the context it was opened with.
    pub_QNContextImpl context(&m_view);
    const auto session = story->GetPubObject()->OpenSession(context);
    pub_cmdEditorBase::Do();
    if (pub_Editor* editor = Editor())
        (void)Change(*editor);
}

pub_Result clp_cmdCopyPubText::Change(pub_Editor& editor) {
    std::u16string plain;
    std::u16string rich;
    // Results from pub_Failed upwards count as failure. The form that failed is emptied, and the
    // other can still be copied.
    if (editor.CopySelection(plain, kPlainText) >= pub_Failed)
        plain.clear();
    if (editor.CopySelection(rich, kRichText) >= pub_Failed)
        rich.clear();
    typ_String plainText;
    typ_String richText;
    pub_WideToNarrow(plain, plainText);
    pub_WideToNarrow(rich, richText);
    return m_transfer.CopyText(plainText, richText) ? pub_Ok : pub_Failed;
}

// --- clp_cmdPastePubText ---

clp_cmdPastePubText::clp_cmdPastePubText(typ_String name, vcw_ViewContext& view,
                                         clp_DataTransfer& transfer, clp_DataObject* data)
    : pub_cmdEditorBase(std::move(name), cmd_CommandType::ctUndoable, view),
      m_transfer(transfer), m_data(data) {}

void clp_cmdPastePubText::Do() {
    // The rich form is tried first, then the plain one if that fails or is empty; m_rich records
    // for Change which kind m_text holds. Even when no text is found, a redo does not ask the
    // clipboard again.
    if (!m_read) {
        // A redo inserts the text the first run read.
        m_rich = m_transfer.GetClipboardText(true, m_text, m_data) && !m_text.empty();
        if (!m_rich)
            (void)m_transfer.GetClipboardText(false, m_text, m_data);
        m_data = nullptr;
        m_read = true;
    }
    RunEdit(false);
}

pub_Result clp_cmdPastePubText::Change(pub_Editor& editor) {
    // Failing here keeps an empty clipboard from replacing the selection with nothing.
    if (m_text.empty())
        return pub_Failed;
    std::u16string wide;
    pub_NarrowToWide(m_text, wide);
    return editor.ReplaceSelection(wide, m_rich ? kRichText : kPlainText, m_record);
}
