#include "text/pub/editcommands.h"

#include "text/pub/attributeproperty.h"
#include "text/pub/caret.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "text/pub/pubpresentation.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "view/vcw/viewcontext.h"

#include "core/prs/accessors.h"
#include "core/xtp/polygon.h"

#include <algorithm>

#include <optional>

namespace {

// The view's redraw lock for one change; repaints when the outermost lock ends.
class RedrawLock {
public:
    explicit RedrawLock(vcw_ViewContext& view) : m_view(view) { m_view.LockRedraw(false, true); }
    ~RedrawLock() { m_view.LockRedraw(true, false); }
    RedrawLock(const RedrawLock&) = delete;
    RedrawLock& operator=(const RedrawLock&) = delete;

private:
    vcw_ViewContext& m_view;
};

// The frame's place in its story's chain; -1 when it cannot be read.
std::int16_t OrderOfItem(const prs_ObjectProxy& item) {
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
    range.SetEnd(position);
    range.SetStart(position);
    pub_SiteHandle site;
    doc_RectF bounds;
    pub_TextRange covered;
    if (presentation.GetRangeBounds(range, true, site, bounds, covered) != pub_Ok)
        return {};
    return site;
}

} // namespace

// --- pub_cmdBase ---

void pub_cmdBase::ShowTarget() {
    const prs_ObjectProxy& item = m_target.GetItemRef();
    doc_CommandController* controller = m_view.GetCommandController();
    if (!controller || item.GetBroker() == nullptr)
        return;
    const auto& entries = m_view.GetSelection().GetEntries();
    if (!entries.empty() && entries.front().handle == item)
        return;
    controller->NavigateToItem(item);
    controller->SelectObject(item.GetGUID().GetString());
}

// --- pub_ViewEditors ---

pub_ViewEditors::~pub_ViewEditors() {
    for (auto& [view, editors] : m_views)
        view->Detach(this);
}

pub_Editor* pub_ViewEditors::Get(vcw_ViewContext& view, pub_EditTarget& target) {
    const prs_ObjectProxy& story = target.GetPublicationRef();
    if (!target.GetPublishingObject())
        return nullptr;
    typ_Subject* subject = &view;
    auto [editors, added] = m_views.try_emplace(subject);
    if (added)
        subject->Attach(this);
    auto& editor = editors->second[story.GetGUID()];
    if (!editor)
        editor = std::make_unique<pub_Editor>(subject, story);
    return editor.get();
}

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

void pub_cmdEditorBase::Do() {
    m_record.reset();
    pub_Editor* editor = Editor();
    if (!editor)
        return;
    if (m_firstRun) {
        if (editor->SaveState(m_saved) == pub_Ok)
            m_firstRun = false;
    } else {
        ShowTarget();
        (void)editor->RestoreState(m_saved.get()); // a lost state types at the current selection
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

void pub_cmdEditorBase::TakeBack(pub_Editor& editor) {
    if (m_record)
        (void)editor.ApplyUndoRecord(m_record.get()); // kept: the next Do drops it
}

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
        pub_cmdEditorBase::Undo();
        document->UnDirtyObject(publication);
        return;
    }
    pub_QNContextImpl context(&m_view);
    const auto session = story->GetPubObject()->OpenSession(context);
    pub_cmdEditorBase::Do();
    pub_Editor* editor = Editor();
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
    if (content->GetRange(shown, pub_RangeWhole) == pub_Ok &&
        presentation->GetSiteRange(item, shown) == pub_Ok) {
        shown.SetEnd(shown.GetStart());
        (void)editor.SetSelection(shown, hint);
        return;
    }
    // The frame shows no text: fill up to it when the story ends before it, else start in the
    // first later frame that shows text.
    pub_TextRange end;
    if (content->GetRange(end, pub_RangeEnd) != pub_Ok)
        return;
    const std::int16_t target = OrderOfItem(item);
    const prs_ObjectProxy last = ItemShowing(*content, *presentation, end.GetStart());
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
    for (std::int16_t at = static_cast<std::int16_t>(target + 1);
         frames.MoveTo(at) && !frames.IsDone(); ++at) {
        pub_TextRange later;
        if (content->GetRange(later, pub_RangeWhole) == pub_Ok &&
            presentation->GetSiteRange(doc_GetFirstParent(frames.GetCurrent()), later) == pub_Ok) {
            later.SetEnd(later.GetStart());
            (void)editor.SetSelection(later, hint);
            return;
        }
    }
}

// --- pub_cmdBackfillToSite ---

pub_Result pub_cmdBackfillToSite::SelectEnd(pub_Editor& editor) {
    IPubContent* content = m_target.GetContent();
    pub_TextRange end;
    if (!content || content->GetRange(end, pub_RangeEnd) != pub_Ok)
        return pub_Failed;
    std::int32_t hint = 0;
    return editor.SetSelection(end, hint);
}

pub_Result pub_cmdBackfillToSite::Change(pub_Editor& editor) {
    m_records.clear();
    const std::int16_t target = OrderOfItem(m_target.GetItemRef());
    IPubContent* content = m_target.GetContent();
    IPubPresentation* presentation = m_target.GetPresentation();
    if (!content || !presentation || SelectEnd(editor) != pub_Ok)
        return pub_Failed;
    const std::u16string fill(1, m_fill);
    std::int16_t reached = -1;
    int stalled = 0;
    while (stalled < kMaxStall) {
        pub_EditorRecordPtr record;
        if (editor.InsertText(fill, record) != pub_Ok)
            break;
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
    return m_records.empty() ? pub_Failed : pub_Ok;
}

void pub_cmdBackfillToSite::TakeBack(pub_Editor& editor) {
    (void)SelectEnd(editor);
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record)
        (void)editor.ApplyUndoRecord(record->get());
}

// --- pub_cmdInvalidateRegion ---

void pub_cmdInvalidateRegion::Do() {
    mat_Matrix2d frameToView;
    if (!pub_ComputeFrameTransform(m_view, m_item, frameToView))
        return;
    xtp_PolygonRgn region(m_rect);
    region.Transform(frameToView);
    const auto bounds = region.GetBounds();
    if (!bounds)
        return;
    doc_RectF rect = *bounds;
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
    for (const xtp_Property& property : properties) {
        pub_AttributeValue attribute;
        if (pub_PropertyToAttribute(property, attribute))
            m_attributes.push_back(attribute);
    }
}

void pub_SetAttributesImpl::Redo() {
    pub_EditTarget target(doc_GetFirstParent(m_frame));
    pub_PublishingObject* story = target.GetPublishingObject();
    IPubContent* content = target.GetContent();
    IPubPresentation* presentation = target.GetPresentation();
    if (!story || !content || !presentation)
        return;
    pub_QNContextImpl context(m_view);
    const auto session = story->GetPubObject()->OpenSession(context);
    if (doc_GetContentText(*content, m_before, true) != pub_Ok)
        m_before.clear();
    doc_DocDocument* document = m_view ? m_view->GetDocument() : nullptr;
    std::optional<RedrawLock> redraw;
    if (m_view)
        redraw.emplace(*m_view);
    const prs_ObjectProxy publication = target.GetPublicationRef();
    if (document)
        document->BeginEditObject(publication);

    std::int16_t placement = 0;
    const bool editing = prs_GetShortByProxy(target.GetItemRef(), "placementtype", placement) &&
                         (placement & 0xF) == 3;
    pub_Editor* editor = m_view ? pub_ViewEditors::Shared().Get(*m_view, target) : nullptr;
    pub_Result result = pub_Failed;
    if (editor && (m_editorRecord || editing)) {
        m_editorRecord.reset();
        if (!m_saved)
            (void)editor->SaveState(m_saved);
        else
            (void)editor->RestoreState(m_saved.get());
        result = editor->SetAttributes(m_attributes, m_editorRecord);
    } else {
        m_contentState.reset();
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
    if (m_contentState) {
        (void)presentation->BeginUpdate();
        (void)content->ApplyState(*m_contentState);
        (void)presentation->EndUpdate();
    } else if (m_editorRecord && m_view) {
        if (pub_Editor* editor = pub_ViewEditors::Shared().Get(*m_view, target)) {
            (void)editor->RestoreState(m_saved.get());
            (void)editor->ApplyUndoRecord(m_editorRecord.get());
        }
    }
    if (!m_before.empty())
        (void)doc_SetContentText(*content, m_before, true);
}
