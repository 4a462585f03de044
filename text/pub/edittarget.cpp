#include "text/pub/edittarget.h"

#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "text/pub/textmetrics.h"

#include "document/doc/document.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "core/prs/accessors.h"

namespace {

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
    if (selection.GetCount() == 1 && !selection.GetEntries().empty())
        m_item = selection.GetEntries().front().handle;
}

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
    if (!m_frameObject && !Empty(GetFrameRef()))
        m_frameObject = m_frame.GetObject().get();
    return m_frameObject;
}

pub_PublishingObject* pub_EditTarget::GetPublishingObject() {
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
    const auto settings = rootObject ? FirstOf(rootObject->GetChildren()) : prs_ObjectProxy();
    std::int16_t units = 0;
    if (Empty(settings) || !prs_GetShortByProxy(settings, "documentunits", units) || units <= 0)
        return pub_kDefaultUnitsPerInch;
    return units;
}

pub_Result pub_QNContextImpl::InvalidateRegion(const pub_SiteHandle&, const typ_Region&) {
    if (m_view)
        m_view->InvalidateWorldRect(nullptr, true);
    return pub_Ok;
}

bool pub_QNContextImpl::IsSiteOnCurrentPage(const pub_SiteHandle&) {
    return true;
}

pub_Result pub_QNContextImpl::CreateCaret(const pub_SiteHandle&, float, float, float,
                                          pub_Caret*& caret) {
    caret = nullptr;
    return pub_Failed;
}

pub_Result pub_QNContextImpl::ShowCaret(const pub_SiteHandle&, const Point2<float>&, pub_Caret*) {
    return pub_Ok;
}

pub_Result pub_QNContextImpl::HideCaret(pub_Caret*) {
    return pub_Ok;
}
