/*
 * Resolves the selected item step by step to the story's content and presentation, and carries out
 * the view-side work a story asks for while it is edited: units, repainting, the page test and the
 * caret. Each getter of the target calls the one before it, so a single call walks as much of the
 * chain as is still unresolved. A step that fails leaves its member empty or null, its callers
 * answer the same, and the next call tries again. The context keeps nothing but its view pointer;
 * carets live in the shared pub_ViewEditors between calls.
 */
#include "text/pub/edittarget.h"

#include "text/pub/caret.h"
#include "text/pub/editcommands.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "text/pub/textmetrics.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "view/vcw/caretwindow.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/typ/guids.h"

#include "core/prs/accessors.h"

#include <memory>

namespace {

// An empty list gives a default handle, which the callers test with Empty before they resolve it.
prs_ObjectProxy FirstOf(prs_PersistentObjectIterator list) {
    return list.IsDone() ? prs_ObjectProxy() : list.GetCurrent();
}

// A handle without a broker resolves nothing (resolving it would throw).
bool Empty(const prs_ObjectProxy& handle) {
    return handle.GetBroker() == nullptr;
}

} // namespace

pub_EditTarget::pub_EditTarget(vcw_ViewContext& view) {
    vcw_Selection& selection = view.GetSelection();
    // With none or several selected, m_item stays empty, and every getter that starts from it then
    // answers empty or null.
    if (selection.GetCount() == 1 && !selection.GetEntries().empty())
        m_item = selection.GetEntries().front().handle;
}

// Only pointers are dropped. The frame and publication handles stay, so the next getter resolves
// the same objects again without looking up the first child or first link anew.
void pub_EditTarget::ClearCache() {
    m_story = nullptr;
    m_frameObject = nullptr;
    m_pubObject = nullptr;
    m_presentation = nullptr;
    m_content = nullptr;
}

const prs_ObjectProxy& pub_EditTarget::GetFrameRef() {
    if (Empty(m_frame) && !Empty(m_item)) {
        if (const auto item = m_item.GetObject())
            m_frame = FirstOf(item->GetChildren());
    }
    return m_frame;
}

const prs_ObjectProxy& pub_EditTarget::GetPublicationRef() {
    if (Empty(m_publication)) {
        if (auto* frame = GetFrameObject())
            m_publication = FirstOf(frame->GetLinks());
    }
    return m_publication;
}

prs_PersistentObject* pub_EditTarget::GetFrameObject() {
    // GetFrameRef must run first, because it fills m_frame, which the next line reads directly.
    if (!m_frameObject && !Empty(GetFrameRef()))
        m_frameObject = m_frame.GetObject().get();
    return m_frameObject;
}

pub_PublishingObject* pub_EditTarget::GetPublishingObject() {
    // A link to an object of another class makes the cast yield null, so the target then has no
    // story, content or presentation.
    if (!m_story && !Empty(GetPublicationRef()))
        m_story = dynamic_cast<pub_PublishingObject*>(m_publication.GetObject().get());
    return m_story;
}

IPubObject* pub_EditTarget::GetPubObject() {
    if (!m_pubObject) {
        if (auto* story = GetPublishingObject())
            m_pubObject = story->GetPubObject();
    }
    return m_pubObject;
}

IPubPresentation* pub_EditTarget::GetPresentation() {
    if (!m_presentation) {
        if (auto* object = GetPubObject())
            m_presentation = object->GetPresentation();
    }
    return m_presentation;
}

IPubContent* pub_EditTarget::GetContent() {
    if (!m_content) {
        if (auto* object = GetPubObject())
            m_content = object->GetContent();
    }
    return m_content;
}

std::int32_t pub_QNContextImpl::GetUnitsPerInch() {
    doc_DocDocument* document = m_view ? m_view->GetDocument() : nullptr;
    if (!document)
        return pub_kDefaultUnitsPerInch;
    const auto root = document->GetRootObject();
    const auto rootObject = Empty(root) ? nullptr : root.GetObject();
    // The settings object is taken to be the root's first child; a missing root or child, or a
    // value of zero or less, falls back to the default.
    const auto settings = rootObject ? FirstOf(rootObject->GetChildren()) : prs_ObjectProxy();
    std::int16_t units = 0;
    if (Empty(settings) || !prs_GetShortByProxy(settings, "documentunits", units) || units <= 0)
        return pub_kDefaultUnitsPerInch;
    return units;
}

pub_Result pub_QNContextImpl::InvalidateRegion(const pub_SiteHandle& site,
                                               const typ_Region& region) {
    if (!m_view)
        return pub_Ok;
    // A region without bounds causes no repaint and still counts as success.
    if (const auto bounds = region.GetBounds()) {
        pub_cmdInvalidateRegion repaint(*m_view, site, *bounds);
        repaint.Do(); // changes nothing, so nothing is filed for undo
    }
    return pub_Ok;
}

bool pub_QNContextImpl::IsSiteOnCurrentPage(const pub_SiteHandle& site) {
    doc_CursorManager* cursor = m_view ? m_view->GetCursorManager() : nullptr;
    if (!cursor || Empty(site))
        return false;
    const prs_ObjectProxy page = cursor->GetCurrent(guid_PageType);
    if (Empty(page))
        return false;
    // Up the first parents to the page holding the item; a cycle cannot outlast the depth bound.
    prs_ObjectProxy at = site;
    // The item itself is tested at depth 0, so a page handed in as the site matches directly. The
    // first page met decides, and one more than 63 parents up is not found.
    for (int depth = 0; depth < 64 && !Empty(at); ++depth) {
        const auto object = at.GetObject();
        if (!object)
            return false;
        if (object->GetTypeID() == guid_PageType)
            return at == page;
        at = FirstOf(object->GetParents());
    }
    return false;
}

pub_Result pub_QNContextImpl::CreateCaret(const pub_SiteHandle& site, float height, float width,
                                          float slant, pub_Caret*& caret) {
    caret = nullptr;
    if (!m_view)
        return pub_Failed;
    auto made = std::make_unique<pub_Win32Caret>(*m_view, site, height, width, slant);
    if (made->GetResult() != pub_Ok)
        return made->GetResult();
    // Ownership passes to the shared editors here; the caller gets a plain pointer. A caret whose
    // construction failed is destroyed above and never registered, and the caller's pointer stays
    // null.
    caret = pub_ViewEditors::Shared().AdoptCaret(*m_view, std::move(made));
    return pub_Ok;
}

pub_Result pub_QNContextImpl::ShowCaret(const pub_SiteHandle& site, const Point2<float>& point,
                                        pub_Caret* caret) {
    vcw_CaretWindow* window = m_view ? m_view->GetWindow() : nullptr;
    if (!window || !caret)
        return pub_Ok;
    mat_Matrix2d frameToView;
    if (!pub_ComputeFrameTransform(*m_view, site, frameToView))
        return pub_Ok; // scrolled out of sight
    caret->visible = true;
    // The window's caret has to be created from the bitmap before it can be placed and shown.
    if (!window->CreateCaret(caret->bitmap.ToMask()))
        return pub_Failed;
    Point2<float> at = point;
    frameToView.Apply(std::span<Point2<float>>(&at, 1));
    // The hot spot is subtracted after the transform, in view units: a point landing at (120.7,
    // 45.2) with hot spot (2, 10) puts the caret's corner at (118, 35).
    window->MoveCaret({static_cast<std::int32_t>(at.x) - caret->hotX,
                       static_cast<std::int32_t>(at.y) - caret->hotY});
    window->ShowCaret();
    return pub_Ok;
}

pub_Result pub_QNContextImpl::HideCaret(pub_Caret* caret) {
    if (!m_view)
        return pub_Ok;
    if (vcw_CaretWindow* window = m_view->GetWindow()) {
        window->HideCaret();
        window->DestroyCaret();
    }
    // Done even when the view has no window, so the caret's registration does not outlast the
    // hiding.
    pub_ViewEditors::Shared().DropCaret(*m_view, caret);
    return pub_Ok;
}
