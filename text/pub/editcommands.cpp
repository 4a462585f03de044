/*
 * Runs the undoable edits of a story's text and of the chain of frames that shows it. The editor
 * commands share one pub_Editor per view and story through pub_ViewEditors: the first Do saves the
 * selection, a redo restores it, and the record that a change hands out is applied again on undo.
 * Edits to a story in the document are bracketed by BeginEditObject and then DirtyObject or
 * UnDirtyObject, and the editor works while a session is open on the story's publishing object.
 * The chain commands work on links instead: they fix the frames to move once, on the first Do, and
 * keep a scratch document for a story that has no frame at the time.
 */
#include "text/pub/editcommands.h"

#include "text/pub/attributeproperty.h"
#include "text/pub/caret.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "text/pub/pubpresentation.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/doc/document.h"
#include "document/doc/mementocommands.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/dia/logger.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/polygon.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// The view's redraw lock for one change; repaints when the outermost lock ends.
class RedrawLock {
public:
    explicit RedrawLock(vcw_ViewContext& view) : m_view(view) { m_view.LockRedraw(false, true); }
    ~RedrawLock() { m_view.LockRedraw(true, false); }
    // A copy would end the lock a second time when it is destroyed.
    RedrawLock(const RedrawLock&) = delete;
    RedrawLock& operator=(const RedrawLock&) = delete;

private:
    vcw_ViewContext& m_view;
};

// An undo or redo step that failed leaves the text as the failure left it; the log says which.
void LogIfFailed(const char* step, pub_Result result) {
    // Only results from pub_Failed upward reach the log; a smaller result that is not pub_Ok
    // passes silently.
    if (result >= pub_Failed)
        dia_DiagnosticLogger::Instance().Log(
            std::string(step) + " failed (result " + std::to_string(result) + ")", 1);
}

// The frame's place in its story's chain; -1 when it cannot be read.
std::int16_t OrderOfItem(const prs_ObjectProxy& item) {
    // The number sits on the frame, which is the item's first child, so this takes the item and
    // not the frame.
    std::int16_t order = -1;
    if (item.GetBroker() == nullptr ||
        !prs_GetShortByProxy(doc_GetFirstChild(item), "order_no", order))
        return -1;
    return order;
}

// The item showing the character at position, or an empty handle when no frame shows it.
prs_ObjectProxy ItemShowing(IPubContent& content, IPubPresentation& presentation,
                            std::int32_t position) {
    pub_TextRange range;
    if (content.GetRange(range, pub_RangeStart) != pub_Ok)
        return {};
    // The range begins at the start of the story, so moving its end first keeps the start from
    // passing the end in between.
    range.SetEnd(position);
    range.SetStart(position);
    pub_SiteHandle site;
    doc_RectF bounds;
    pub_TextRange covered;
    if (presentation.GetRangeBounds(range, true, site, bounds, covered) != pub_Ok)
        return {};
    return site;
}

// The text frame of an item (its first child), or the handle itself when it is a frame.
prs_ObjectProxy FrameOf(const prs_ObjectProxy& handle) {
    // Callers may hold either the item or the frame itself; both lead to the frame, and a handle
    // whose object is gone gives an empty one.
    if (handle.GetBroker() == nullptr)
        return {};
    const auto object = handle.GetObject();
    if (!object)
        return {};
    return object->GetTypeID() == guid_PubFrameType ? handle : doc_GetFirstChild(handle);
}

// The story a frame shows (its first link).
prs_ObjectProxy StoryOf(const prs_ObjectProxy& frame) {
    if (frame.GetBroker() == nullptr)
        return {};
    const auto object = frame.GetObject();
    auto links = object ? object->GetLinks() : prs_PersistentObjectIterator();
    return links.IsDone() ? prs_ObjectProxy() : links.GetCurrent();
}

// The links are copied into a vector so that callers can unlink and relink the frames while they
// walk the list.
std::vector<prs_ObjectProxy> LinksOf(const prs_ObjectProxy& story) {
    std::vector<prs_ObjectProxy> links;
    if (story.GetBroker() == nullptr)
        return links;
    for (auto list = story.GetObject()->GetLinks(); !list.IsDone(); list.Next())
        links.push_back(list.GetCurrent());
    return links;
}

// Null when the handle is empty, the object is not a publishing object or it has no content, so
// callers test the result before use.
IPubContent* ContentOf(const prs_ObjectProxy& story) {
    if (story.GetBroker() == nullptr)
        return nullptr;
    auto* object = dynamic_cast<pub_PublishingObject*>(story.GetObject().get());
    IPubObject* pub = object ? object->GetPubObject() : nullptr;
    return pub ? pub->GetContent() : nullptr;
}

// Whether the read succeeded is ignored and the value starts at 0, so a missing number counts as
// the first place, where OrderOfItem would answer -1.
std::int16_t ShortOf(const prs_ObjectProxy& object, std::string_view name) {
    std::int16_t value = 0;
    prs_GetShortByProxy(object, name, value);
    return value;
}

} // namespace

// --- pub_cmdBase ---

void pub_cmdBase::ShowTarget() {
    const prs_ObjectProxy& item = m_target.GetItemRef();
    doc_CommandController* controller = m_view.GetCommandController();
    if (!controller || item.GetBroker() == nullptr)
        return;
    // Only the first selected entry is compared: when it is the target already, the view neither
    // moves nor changes its selection.
    const auto& entries = m_view.GetSelection().GetEntries();
    if (!entries.empty() && entries.front().handle == item)
        return;
    controller->NavigateToItem(item);
    controller->SelectObject(item.GetGUID().GetString());
}

// --- pub_ViewEditors ---

pub_ViewEditors::~pub_ViewEditors() {
    // Update has already erased the views that announced their destruction, so only those still on
    // record are detached.
    for (auto& [view, editors] : m_views)
        view->Detach(this);
}

// The view's subject is the key. Attaching only when the entry is new keeps one registration per
// view, which the single Detach in the destructor relies on.
pub_ViewEditors::PerView& pub_ViewEditors::Of(vcw_ViewContext& view) {
    typ_Subject* subject = &view.GetSubject();
    auto [entry, added] = m_views.try_emplace(subject);
    if (added)
        subject->Attach(this);
    return entry->second;
}

// The key is the story's GUID, so the frames of one chain share an editor within a view. The map
// owns it; the pointer is good until the view's destroy event erases the entry.
pub_Editor* pub_ViewEditors::Get(vcw_ViewContext& view, pub_EditTarget& target) {
    const prs_ObjectProxy& story = target.GetPublicationRef();
    if (!target.GetPublishingObject())
        return nullptr;
    auto& editor = Of(view).editors[story.GetGUID()];
    if (!editor)
        editor = std::make_unique<pub_Editor>(&view.GetSubject(), story);
    return editor.get();
}

// The pointer is read before the move, because it serves as the key and the unique_ptr is empty
// afterwards.
pub_Caret* pub_ViewEditors::AdoptCaret(vcw_ViewContext& view, std::unique_ptr<pub_Caret> caret) {
    pub_Caret* adopted = caret.get();
    Of(view).carets.emplace(adopted, std::move(caret));
    return adopted;
}

// Looks the view up with find and not with Of, which would create an entry and attach again for a
// view that is no longer on record.
void pub_ViewEditors::DropCaret(vcw_ViewContext& view, pub_Caret* caret) {
    const auto found = m_views.find(&view.GetSubject());
    if (found != m_views.end())
        found->second.carets.erase(caret);
}

// Erasing the entry destroys the view's editors and carets with it, so pointers given out by Get
// and AdoptCaret end here.
void pub_ViewEditors::Update(typ_Subject* source, typ_AbstractEvent* event) {
    if (dynamic_cast<typ_Subject::DestroyEvent*>(event))
        m_views.erase(source);
}

pub_ViewEditors& pub_ViewEditors::Shared() {
    static pub_ViewEditors editors; // lives for the process
    return editors;
}

// --- pub_cmdEditorBase ---

pub_Editor* pub_cmdEditorBase::Editor() {
    return pub_ViewEditors::Shared().Get(m_view, m_target);
}

// Prepares the selection only; RunEdit calls Change afterwards. The old record goes first, so that
// an undo after a failed change does not apply one from an earlier run.
void pub_cmdEditorBase::Do() {
    m_record.reset();
    pub_Editor* editor = Editor();
    if (!editor)
        return;
    if (m_firstRun) {
        // When saving fails m_firstRun stays set, so the next Do tries to save again and does not
        // restore a state that was never recorded.
        if (editor->SaveState(m_saved) == pub_Ok)
            m_firstRun = false;
    } else {
        ShowTarget();
        // A lost state types at the current selection.
        LogIfFailed("Restoring the selection for a redo", editor->RestoreState(m_saved.get()));
    }
}

void pub_cmdEditorBase::Undo() {
    ShowTarget();
    pub_Editor* editor = Editor();
    if (!editor || !m_target.GetPubObject())
        return;
    pub_QNContextImpl context(&m_view);
    const auto session = m_target.GetPubObject()->OpenSession(context);
    TakeBack(*editor);
}

// The part of the undo that depends on how the change was recorded. Without a record the text
// stays as it is.
void pub_cmdEditorBase::TakeBack(pub_Editor& editor) {
    if (m_record)
        (void)editor.ApplyUndoRecord(m_record.get()); // logs its failure; the next Do drops it
}

// Runs one direction of an edit. The cache is cleared first because the frame may have been linked
// to another story since the last run.
void pub_cmdEditorBase::RunEdit(bool undo) {
    m_target.ClearCache();
    pub_PublishingObject* story = m_target.GetPublishingObject();
    doc_DocDocument* document = m_view.GetDocument();
    if (!story || !document)
        return;
    const prs_ObjectProxy publication = m_target.GetPublicationRef();
    RedrawLock redraw(m_view);
    document->BeginEditObject(publication);
    if (undo) {
        // The qualified call bypasses virtual dispatch; a derived Undo that itself calls RunEdit
        // would otherwise be entered again without end.
        pub_cmdEditorBase::Undo();
        document->UnDirtyObject(publication);
        return;
    }
    // Opened on the forward path only, since Undo opens a session of its own.
    pub_QNContextImpl context(&m_view);
    const auto session = story->GetPubObject()->OpenSession(context);
    pub_cmdEditorBase::Do();
    pub_Editor* editor = Editor();
    // Just pub_Ok marks the story as changed; a missing editor or any other result still closes
    // the edit, through UnDirtyObject.
    if (editor && Change(*editor) == pub_Ok)
        document->DirtyObject(publication);
    else
        document->UnDirtyObject(publication);
}

// --- the editor commands ---

pub_Result pub_cmdInsertText::Change(pub_Editor& editor) {
    std::u16string wide;
    pub_NarrowToWide(m_text, wide);
    return editor.InsertText(wide, m_record);
}

pub_Result pub_cmdDeleteText::Change(pub_Editor& editor) {
    return editor.DeleteSelection(m_record, true);
}

// --- pub_cmdSetMode ---

void pub_cmdSetMode::Do() {
    m_target.ClearCache();
    pub_PublishingObject* story = m_target.GetPublishingObject();
    if (!story)
        return;
    pub_QNContextImpl context(&m_view);
    const auto session = story->GetPubObject()->OpenSession(context);
    pub_Editor* editor = Editor();
    const prs_ObjectProxy& item = m_target.GetItemRef();
    std::int16_t placement = 0;
    if (m_enter && editor)
        PlaceCaret(*editor);
    // The low four bits hold the mode, and 3 is the value that pub_SetAttributesImpl::Redo tests
    // for. The higher bits are carried over: 37 becomes 35 on entering and 32 on leaving.
    if (prs_GetShortByProxy(item, "placementtype", placement)) {
        placement = m_enter ? static_cast<std::int16_t>((placement / 16) * 16 + 3)
                            : static_cast<std::int16_t>(placement & ~0xF);
        prs_SetShortByProxy(item, "placementtype", placement);
    }
    m_view.RefreshFrames();
    if (doc_CommandController* controller = m_view.GetCommandController())
        controller->RefreshView(false);
    if (editor)
        editor->SetInactive(!m_enter);
}

// Tries four things in turn: leave a caret that is in this frame already, go to the start of the
// text the frame shows, fill the story up to the frame, or go to the first later frame with text.
// If none applies the caret stays.
void pub_cmdSetMode::PlaceCaret(pub_Editor& editor) {
    IPubContent* content = m_target.GetContent();
    IPubPresentation* presentation = m_target.GetPresentation();
    const prs_ObjectProxy item = m_target.GetItemRef();
    pub_TextRange selection;
    std::int32_t hint = 0;
    if (!content || !presentation || editor.GetSelection(selection, hint) != pub_Ok)
        return;
    if (ItemShowing(*content, *presentation, selection.GetStart()) == item)
        return;
    pub_TextRange shown;
    // GetSiteRange gets the range of the whole story and answers the part this item shows; setting
    // the end to the start then turns that part into a caret position.
    if (content->GetRange(shown, pub_RangeWhole) == pub_Ok &&
        presentation->GetSiteRange(item, shown) == pub_Ok) {
        shown.SetEnd(shown.GetStart());
        (void)editor.SetSelection(shown, hint); // a failed move keeps the caret where it was
        return;
    }
    // The frame shows no text: fill up to it when the story ends before it, else start in the
    // first later frame that shows text.
    pub_TextRange end;
    if (content->GetRange(end, pub_RangeEnd) != pub_Ok)
        return;
    const std::int16_t target = OrderOfItem(item);
    const prs_ObjectProxy last = ItemShowing(*content, *presentation, end.GetStart());
    // -1 means that no frame shows the end of the story, and then nothing is filled. With the
    // target at 2, an end in frame 0 or 1 starts the fill; an end in frame 2 or later does not.
    const std::int16_t endOrder = OrderOfItem(last);
    if (endOrder >= 0 && endOrder < target) {
        if (doc_CommandController* controller = m_view.GetCommandController())
            controller->BackfillToSite(13);
        return; // the fill leaves the caret at the end of the story
    }
    const auto story = m_target.GetPublicationRef().GetObject();
    if (!story)
        return;
    auto frames = story->GetLinks();
    // The links are frames while GetSiteRange wants the item, hence the step to the parent. The
    // range is fetched anew each turn because the call before may have changed it.
    for (std::int16_t at = static_cast<std::int16_t>(target + 1);
         frames.MoveTo(at) && !frames.IsDone(); ++at) {
        pub_TextRange later;
        if (content->GetRange(later, pub_RangeWhole) == pub_Ok &&
            presentation->GetSiteRange(doc_GetFirstParent(frames.GetCurrent()), later) == pub_Ok) {
            later.SetEnd(later.GetStart());
            (void)editor.SetSelection(later, hint); // as above: the caret stays
            return;
        }
    }
}

// --- pub_cmdBackfillToSite ---

pub_Result pub_cmdBackfillToSite::SelectEnd(pub_Editor& editor) {
    // Puts the selection at the end of the story, where the fill has to go in and where taking it
    // back starts.
    IPubContent* content = m_target.GetContent();
    pub_TextRange end;
    if (!content || content->GetRange(end, pub_RangeEnd) != pub_Ok)
        return pub_Failed;
    std::int32_t hint = 0;
    return editor.SetSelection(end, hint);
}

// Inserts the fill character one at a time at the end of the story and looks after each where the
// end is now shown, until that is the target frame or a later one, or no frame at all.
pub_Result pub_cmdBackfillToSite::Change(pub_Editor& editor) {
    m_records.clear();
    const std::int16_t target = OrderOfItem(m_target.GetItemRef());
    IPubContent* content = m_target.GetContent();
    IPubPresentation* presentation = m_target.GetPresentation();
    if (!content || !presentation || SelectEnd(editor) != pub_Ok)
        return pub_Failed;
    const std::u16string fill(1, m_fill);
    std::int16_t reached = -1;
    // Counts the insertions in a row that reached no new frame. With ends shown in frames 0, 0, 0,
    // 1 it goes 0, 1, 2 and back to 0; at kMaxStall the loop gives up, so a layout that never
    // advances cannot keep it running.
    int stalled = 0;
    while (stalled < kMaxStall) {
        pub_EditorRecordPtr record;
        if (editor.InsertText(fill, record) != pub_Ok)
            break;
        // Kept before the end is looked up, so that an insertion is on record even when the loop
        // breaks right after it.
        m_records.push_back(std::move(record));
        pub_TextRange end;
        if (content->GetRange(end, pub_RangeEnd) != pub_Ok)
            break;
        const std::int16_t order =
            OrderOfItem(ItemShowing(*content, *presentation, end.GetStart()));
        if (order < 0 || order >= target)
            break;
        stalled = order > reached ? 0 : stalled + 1;
        reached = std::max(reached, order);
    }
    // A fill that stopped short still counts as a change once a single character went in, because
    // it has to be undoable.
    return m_records.empty() ? pub_Failed : pub_Ok;
}

void pub_cmdBackfillToSite::TakeBack(pub_Editor& editor) {
    (void)SelectEnd(editor); // the records put the selection back themselves
    // Newest first: each record describes the story as its own insertion left it, and that is true
    // again only when the later ones are gone.
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record)
        (void)editor.ApplyUndoRecord(record->get()); // logs its own failure
}

// --- pub_cmdInvalidateRegion ---

void pub_cmdInvalidateRegion::Do() {
    mat_Matrix2d frameToView;
    if (!pub_ComputeFrameTransform(m_view, m_item, frameToView))
        return;
    xtp_PolygonRgn region(m_rect);
    region.Transform(frameToView);
    // A transformed rectangle need not stay upright, so the rectangle around the whole transformed
    // region is invalidated; without bounds there is nothing to redraw.
    const auto bounds = region.GetBounds();
    if (!bounds)
        return;
    doc_RectF rect = *bounds;
    // One unit more to the right and below covers edges that fall between whole units: bounds from
    // 10 to 20 are invalidated from 10 to 21.
    rect.right += 1.0f;
    rect.bottom += 1.0f;
    m_view.InvalidateWorldRect(&rect, true);
}

// --- pub_cmdSetRichText ---

pub_cmdSetRichText::pub_cmdSetRichText(typ_String name, vcw_ViewContext& view,
                                       doc_DocDocument& document,
                                       const prs_ObjectProxy& publication, typ_String richText)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctUndoable), m_view(view),
      m_document(document), m_publication(publication), m_newText(std::move(richText)) {
    // The old text is read here and not on the first Do, so undo returns to the text as it was
    // when the command was made. Without a story m_content stays null and Replace does nothing.
    const auto object = publication.GetBroker() ? publication.GetObject() : nullptr;
    if (auto* story = dynamic_cast<pub_PublishingObject*>(object.get()))
        if (IPubObject* pub = story->GetPubObject())
            m_content = pub->GetContent();
    if (m_content && doc_GetContentText(*m_content, m_oldText, true) != pub_Ok)
        m_content = nullptr; // without the old text the change could not be taken back
}

void pub_cmdSetRichText::Replace(const typ_String& text, bool undo) {
    if (!m_content)
        return;
    m_document.BeginEditObject(m_publication);
    const pub_Result result = doc_SetContentText(*m_content, text, true);
    // Only a forward change that succeeded marks the story as changed; an undo and a failure both
    // close the edit through UnDirtyObject.
    if (result == pub_Ok && !undo)
        m_document.DirtyObject(m_publication);
    else
        m_document.UnDirtyObject(m_publication);
    if (!undo)
        doc_InvalidateWholeView(m_view, m_publication);
}

// --- pub_SetAttributesImpl ---

pub_SetAttributesImpl::pub_SetAttributesImpl(const std::vector<xtp_Property>& properties,
                                             const prs_ObjectProxy& frame, vcw_ViewContext* view)
    : m_view(view), m_frame(frame) {
    // A property without a matching attribute is left out, so the list may be shorter than the one
    // passed in.
    for (const xtp_Property& property : properties) {
        pub_AttributeValue attribute;
        if (pub_PropertyToAttribute(property, attribute))
            m_attributes.push_back(attribute);
    }
}

// Formats in one of two ways. While the frame is being edited the view's editor formats the
// selection; otherwise the content formats the text that this frame shows. A command that holds an
// editor record keeps to the editor on redo, even if the frame has left the editing mode.
void pub_SetAttributesImpl::Redo() {
    pub_EditTarget target(doc_GetFirstParent(m_frame));
    pub_PublishingObject* story = target.GetPublishingObject();
    IPubContent* content = target.GetContent();
    IPubPresentation* presentation = target.GetPresentation();
    if (!story || !content || !presentation)
        return;
    pub_QNContextImpl context(m_view);
    const auto session = story->GetPubObject()->OpenSession(context);
    // Taken before the change as a second way back. Left empty when it cannot be read, which tells
    // Undo to skip that step.
    if (doc_GetContentText(*content, m_before, true) != pub_Ok)
        m_before.clear();
    doc_DocDocument* document = m_view ? m_view->GetDocument() : nullptr;
    // Held to the end of the method, past DirtyObject, so the view is not redrawn halfway through;
    // without a view there is nothing to lock.
    std::optional<RedrawLock> redraw;
    if (m_view)
        redraw.emplace(*m_view);
    const prs_ObjectProxy publication = target.GetPublicationRef();
    if (document)
        document->BeginEditObject(publication);

    std::int16_t placement = 0;
    // The low four bits are the mode that pub_cmdSetMode writes: 35 & 15 is 3, so the frame is
    // being edited.
    const bool editing = prs_GetShortByProxy(target.GetItemRef(), "placementtype", placement) &&
                         (placement & 0xF) == 3;
    pub_Editor* editor = m_view ? pub_ViewEditors::Shared().Get(*m_view, target) : nullptr;
    pub_Result result = pub_Failed;
    if (editor && (m_editorRecord || editing)) {
        m_editorRecord.reset();
        if (!m_saved)
            (void)editor->SaveState(m_saved); // without it a redo formats the current selection
        else
            LogIfFailed("Restoring the selection for a redo", editor->RestoreState(m_saved.get()));
        result = editor->SetAttributes(m_attributes, m_editorRecord);
    } else {
        m_contentState.reset();
        // Starts as the whole story and is cut down to this item's part, so text shown by the
        // other frames of the chain keeps its formatting.
        pub_TextRange range;
        result = content->GetRange(range, pub_RangeWhole);
        if (result == pub_Ok)
            result = presentation->GetSiteRange(target.GetItemRef(), range);
        if (result == pub_Ok)
            result = content->SetAttributes(range, m_attributes, m_contentState);
    }
    if (document && result == pub_Ok)
        document->DirtyObject(publication);
    else if (document)
        document->UnDirtyObject(publication);
}

void pub_SetAttributesImpl::Undo() {
    pub_EditTarget target(doc_GetFirstParent(m_frame));
    pub_PublishingObject* story = target.GetPublishingObject();
    IPubContent* content = target.GetContent();
    IPubPresentation* presentation = target.GetPresentation();
    if (!story || !content || !presentation)
        return;
    pub_QNContextImpl context(m_view);
    const auto session = story->GetPubObject()->OpenSession(context);
    // The content's record takes precedence; the editor's is looked at only when there is none,
    // and it also needs the view.
    if (m_contentState) {
        (void)presentation->BeginUpdate(); // only brackets the layout; it cannot lose text
        LogIfFailed("Undoing the formatting", content->ApplyState(*m_contentState));
        (void)presentation->EndUpdate();
    } else if (m_editorRecord && m_view) {
        if (pub_Editor* editor = pub_ViewEditors::Shared().Get(*m_view, target)) {
            (void)editor->RestoreState(m_saved.get()); // the record sets the selection again
            (void)editor->ApplyUndoRecord(m_editorRecord.get()); // logs its own failure
        }
    }
    // Runs after either record, whether or not it succeeded, so the story ends with the text saved
    // before the formatting.
    if (!m_before.empty())
        LogIfFailed("Restoring the text before the formatting",
                    doc_SetContentText(*content, m_before, true));
}

// --- pub_cmdChainBase ---

pub_cmdChainBase::pub_cmdChainBase(typ_String name, doc_DocDocument& document,
                                   vcw_ViewContext& view)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctUndoable), m_document(document),
      m_view(view), m_scratch(doc_CreateDocument(document.GetTemplate())) {
    // Both chain commands use m_scratch without testing it, so a command that has none must not
    // come into being.
    if (!m_scratch)
        throw exc_Exception(-1, "No scratch document keeps the stories", "pub_cmdChainBase");
    // A view without a cursor manager leaves m_mementos null, and then Do and Undo change the
    // links without restoring cursor or selection.
    if (doc_CursorManager* cursor = view.GetCursorManager())
        m_mementos = std::make_unique<doc_cmdSaveMementos>(
            "", document, *cursor, view.GetSelection(), cmd_CommandType::ctNoChange);
}

// Defined here, where doc_cmdSaveMementos is a complete type, as destroying a unique_ptr to it
// requires.
pub_cmdChainBase::~pub_cmdChainBase() = default;

void pub_cmdChainBase::Do() {
    if (m_mementos)
        m_mementos->Do();
    // Prepare reads the chain as it is before the first change. A redo reuses those handles,
    // because undo has brought the same links back. The flag is set afterwards, so a Prepare that
    // throws runs again on the next Do.
    if (!m_prepared) {
        Prepare();
        m_prepared = true;
    }
    DoWork();
    if (m_mementos)
        m_mementos->RestoreSelection();
}

void pub_cmdChainBase::Undo() {
    // The links go back first, so that cursor and selection are restored onto the chain they were
    // saved from.
    UndoWork();
    if (m_mementos) {
        m_mementos->RestoreCursor();
        m_mementos->RestoreSelection();
    }
}

// --- pub_cmdLinkObjects ---

void pub_cmdLinkObjects::Prepare() {
    // The early return below leaves m_moved empty, and DoWork and UndoWork both take that as
    // nothing to do.
    m_firstFrame = FrameOf(m_firstItem);
    m_firstStory = StoryOf(m_firstFrame);
    m_secondStory = StoryOf(FrameOf(m_secondItem));
    // A frame cannot continue its own story.
    if (m_firstStory.GetBroker() == nullptr || m_secondStory.GetBroker() == nullptr ||
        m_firstStory == m_secondStory)
        return;
    m_moved = LinksOf(m_secondStory);
}

// Appends the text of the second story to the first, then moves the second story's frames in
// behind the first frame.
void pub_cmdLinkObjects::DoWork() {
    if (m_moved.empty())
        return;
    const std::int16_t order = ShortOf(m_firstFrame, "order_no");
    IPubContent* first = ContentOf(m_firstStory);
    IPubContent* second = ContentOf(m_secondStory);
    m_appended.reset();
    // The text has to be copied before the loop below, since unlinking the frames puts the second
    // story away in the scratch document. A second story that ends at 1 or before adds no text.
    if (first && second) {
        pub_TextRange end;
        pub_TextRange whole;
        std::u16string rtf;
        if (first->GetRange(end, pub_RangeEnd) == pub_Ok &&
            second->GetRange(whole, pub_RangeWhole) == pub_Ok && whole.GetEnd() > 1 &&
            second->GetRtf(whole, rtf) == pub_Ok) {
            m_document.BeginEditObject(m_firstStory);
            if (first->InsertText(end, rtf, m_appended) == pub_Ok)
                m_document.DirtyObject(m_firstStory);
            else
                m_document.UnDirtyObject(m_firstStory);
        }
    }
    std::vector<prs_ObjectProxy> saved;
    for (std::size_t at = 0; at < m_moved.size(); ++at) {
        doc_UnlinkFrameToStore(m_document, *m_scratch, &m_view, m_moved[at], saved);
        // Handed over as a copy, so m_firstStory keeps naming the joined story whatever the call
        // does with its argument. With the first frame at 1, two moved frames get the places 2 and
        // 3.
        prs_ObjectProxy story = m_firstStory;
        doc_LinkTextFrame(m_document, &m_view, m_moved[at], story, false,
                          static_cast<std::int16_t>(order + 1 + at));
    }
    // The second story as stored in the scratch document. When nothing was stored the handle is
    // empty, and UndoWork then leaves the links alone.
    m_kept = saved.empty() ? prs_ObjectProxy() : saved.back();
    doc_InvalidateWholeView(m_view, m_firstStory);
}

void pub_cmdLinkObjects::UndoWork() {
    if (m_moved.empty() || m_kept.GetBroker() == nullptr)
        return;
    // The story comes back under a new handle, which must replace m_secondStory because a later
    // DoWork reads its text through it. The stored one is then no longer needed.
    m_secondStory = m_document.AddExternalObject(m_kept);
    m_scratch->DeleteObject(m_kept);
    for (std::size_t at = 0; at < m_moved.size(); ++at) {
        prs_ObjectProxy left;
        doc_UnlinkTextFrame(m_document, &m_view, m_moved[at], left, false);
        doc_LinkTextFrame(m_document, &m_view, m_moved[at], m_secondStory, at == 0,
                          static_cast<std::int16_t>(at));
        // The joined text is taken out once, on the first turn. The record is dropped after use;
        // the next DoWork makes a new one.
        if (at == 0 && m_appended) {
            if (IPubContent* first = ContentOf(m_firstStory)) {
                m_document.BeginEditObject(m_firstStory);
                LogIfFailed("Taking back the joined text", first->ApplyState(*m_appended));
                m_document.UnDirtyObject(m_firstStory);
            }
            m_appended.reset();
        }
    }
    doc_InvalidateWholeView(m_view, m_firstStory);
}

// --- pub_cmdBreakLink ---

void pub_cmdBreakLink::Prepare() {
    const prs_ObjectProxy frame = FrameOf(m_item);
    m_oldStory = StoryOf(frame);
    if (m_oldStory.GetBroker() == nullptr)
        return;
    m_order = ShortOf(frame, "order_no");
    const auto links = LinksOf(m_oldStory);
    // Cutting before the frame moves the frame itself, cutting after it starts with the next one:
    // at place 1 of four, before moves 1, 2 and 3, after moves 2 and 3. The lower limit of 0 keeps
    // a negative number from turning into a huge index.
    const std::size_t from =
        static_cast<std::size_t>(std::max<int>(0, m_order + (m_before ? 0 : 1)));
    if (from < links.size())
        m_moved.assign(links.begin() + static_cast<std::ptrdiff_t>(from), links.end());
    m_newStory = m_scratch->CreateObject(guid_PubTextType);
}

// Only links change here: the old story keeps its text, and the cut frames show the new story from
// place 0 on.
void pub_cmdBreakLink::DoWork() {
    if (m_moved.empty() || m_newStory.GetBroker() == nullptr)
        return;
    prs_ObjectProxy story;
    for (std::size_t at = 0; at < m_moved.size(); ++at) {
        prs_ObjectProxy left;
        doc_UnlinkTextFrame(m_document, &m_view, m_moved[at], left, false);
        // m_newStory stays in the scratch document, so that each redo can add it again; the frames
        // after the first link to the story added on the first turn.
        if (at == 0)
            story = m_document.AddExternalObject(m_newStory);
        doc_LinkTextFrame(m_document, &m_view, m_moved[at], story, at == 0,
                          static_cast<std::int16_t>(at));
    }
    doc_InvalidateWholeView(m_view, m_oldStory);
}

void pub_cmdBreakLink::UndoWork() {
    if (m_moved.empty())
        return;
    for (std::size_t at = 0; at < m_moved.size(); ++at) {
        prs_ObjectProxy left;
        doc_UnlinkTextFrame(m_document, &m_view, m_moved[at], left, true);
        // Cut before: append behind what the old story still has; cut after: behind the frame.
        const std::size_t count = LinksOf(m_oldStory).size();
        // Counted anew each turn because every link adds one. Cut before place 1 of four, the old
        // story has one frame left and the others return to 1, 2 and 3; cut after it, they return
        // to 2 and 3. A count of 0 means that the first frame was cut off too, so this link is the
        // story's first.
        const auto order = static_cast<std::int16_t>(m_before ? count : m_order + 1 + at);
        prs_ObjectProxy story = m_oldStory;
        doc_LinkTextFrame(m_document, &m_view, m_moved[at], story, count == 0, order);
    }
    doc_InvalidateWholeView(m_view, m_oldStory);
}

// --- pub_cmdInsert ---

pub_cmdInsert::pub_cmdInsert(typ_String name, bool select, doc_DocDocument& document,
                             doc_CursorManager& cursor, vcw_Selection& selection,
                             vcw_ViewContext& view, const typ_String& parentTypeText,
                             std::optional<Point2<float>> point, typ_String text,
                             typ_String fontName, std::int16_t pointSize)
    : doc_cmdInsertResource(std::move(name), select, document, cursor, selection, &view),
      m_text(std::move(text)), m_fontName(std::move(fontName)), m_pointSize(pointSize),
      m_storyHolder(doc_CreateDocument(document.GetTemplate())) {
    // Two documents are used because their lifetimes differ: this one goes to PrepareOne with the
    // frame in it, while m_storyHolder stays with the command and keeps the story for each
    // insertion.
    auto scratch = doc_CreateDocument(document.GetTemplate());
    if (!scratch || !m_storyHolder)
        throw exc_Exception(-1, "No scratch document holds the new text frame", "pub_cmdInsert");
    m_story = m_storyHolder->CreateObject(guid_PubTextType);
    const prs_ObjectProxy frame = scratch->CreateObject(guid_PubFrameType);
    if (m_story.GetBroker() == nullptr || frame.GetBroker() == nullptr)
        throw exc_Exception(-1, "The new text frame could not be made", "pub_cmdInsert");
    PrepareOne(parentTypeText, frame, std::move(scratch), point);
}

pub_cmdInsert::~pub_cmdInsert() = default;

prs_ObjectProxy pub_cmdInsert::MakeSite(doc_DocDocument& scratch, const prs_ObjectProxy&) {
    return tpl_CreateSite(scratch, prs_ObjectProxy(), prs_ObjectProxy(), -1);
}

void pub_cmdInsert::SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy& content,
                              std::int16_t) {
    PlaceOnCanvas(site, content);
    prs_SetBoolByProxy(site, "canskew", false);
    std::int16_t placement = 0;
    // A site with bit 0x8000 also gets 0x2000, with the other bits left as they are: 0x8000
    // becomes 0xA000.
    if (prs_GetShortByProxy(site, "placementtype", placement) && (placement & 0x8000) != 0)
        prs_SetShortByProxy(site, "placementtype", static_cast<std::int16_t>(placement | 0x2000));
}

// Runs once the frame is in the document: adds the story, links it as the frame's first, then
// formats and fills it. Because the story is added from m_storyHolder each time, a redo builds it
// up again.
void pub_cmdInsert::OnFrameInserted(const prs_ObjectProxy& frame) {
    prs_ObjectProxy story = m_document.AddExternalObject(m_story);
    if (story.GetBroker() == nullptr)
        return;
    doc_LinkTextFrame(m_document, m_view, frame, story, true, 0);
    IPubContent* content = ContentOf(story);
    if (!content)
        return;
    typ_String fontName = m_fontName;
    if (fontName.empty())
        (void)m_document.GetDefaultFontName(fontName); // none: the story's own font stays
    std::int16_t pointSize = m_pointSize;
    // A size below 1 counts as not given and asks for the document's default; if that gives none
    // either, no size is set.
    if (pointSize < 1)
        (void)m_document.GetDefaultPointSize(pointSize); // none: the story's own size stays
    pub_AttributeList formats;
    if (!fontName.empty()) {
        std::u16string wide;
        pub_NarrowToWide(fontName, wide);
        pub_AttributeValue font;
        font.SetFontName(wide);
        formats.push_back(font);
    }
    if (pointSize > 0) {
        pub_AttributeValue size;
        size.SetFontSize(static_cast<float>(pointSize));
        formats.push_back(size);
    }
    m_document.BeginEditObject(story);
    pub_TextRange whole;
    // The formatting needs no undo record, because undoing the command removes the frame
    // altogether.
    pub_ContentStatePtr discarded;
    // The formats are set before the text, so the text goes into a story that already has them.
    if (!formats.empty() && content->GetRange(whole, pub_RangeWhole) == pub_Ok)
        LogIfFailed("Formatting the inserted text",
                    content->SetAttributes(whole, formats, discarded));
    if (!m_text.empty())
        LogIfFailed("Inserting the text", doc_SetContentText(*content, m_text, false));
    // The story is marked as changed even if the formatting or the text failed; those failures are
    // only logged.
    m_document.DirtyObject(story);
}

// The unlinked story is not kept: m_story is still in its holder, and OnFrameInserted starts from
// that one again.
void pub_cmdInsert::OnFrameRemoved(const prs_ObjectProxy& frame) {
    prs_ObjectProxy story;
    doc_UnlinkTextFrame(m_document, m_view, frame, story, true);
}
