/*
 * Each call reads the bound context afresh and passes its arguments and result through unchanged,
 * so a rebinding takes effect from the next call.
 */
#include "text/pub/qnproxy.h"

#include "text/pub/textmetrics.h"

std::int32_t pub_QNProxy::GetUnitsPerInch() {
    return m_context ? m_context->GetUnitsPerInch() : pub_kDefaultUnitsPerInch;
}

pub_Result pub_QNProxy::InvalidateRegion(const pub_SiteHandle& site, const typ_Region& region) {
    return m_context ? m_context->InvalidateRegion(site, region) : pub_Failed;
}

bool pub_QNProxy::IsSiteOnCurrentPage(const pub_SiteHandle& site) {
    // True lets work limited to the current page still cover the frames while no context is bound.
    return m_context ? m_context->IsSiteOnCurrentPage(site) : true;
}

pub_Result pub_QNProxy::CreateCaret(const pub_SiteHandle& site, float height, float width,
                                    float slant, pub_Caret*& caret) {
    // Without a context, caret is left untouched, so read it only after success.
    return m_context ? m_context->CreateCaret(site, height, width, slant, caret) : pub_Failed;
}

pub_Result pub_QNProxy::ShowCaret(const pub_SiteHandle& site, const Point2<float>& point,
                                  pub_Caret* caret) {
    return m_context ? m_context->ShowCaret(site, point, caret) : pub_Failed;
}

pub_Result pub_QNProxy::HideCaret(pub_Caret* caret) {
    // The caret goes to the context bound now; hide it before rebinding, since its maker owns it.
    return m_context ? m_context->HideCaret(caret) : pub_Failed;
}
