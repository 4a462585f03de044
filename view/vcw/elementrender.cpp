// The element renderer of the page walk.
#include "view/vcw/elementrender.h"

#include "core/gel/element.h"
#include "core/mat/transform.h"

vcw_ElementRender::vcw_ElementRender() = default;

vcw_ElementRender::~vcw_ElementRender() {
    // The proxy is a member that outlives each Render, so its link to a target is cut once more
    // before it goes.
    m_proxy.DetachTarget();
}

int vcw_ElementRender::Render(rta_RenderTarget& target, rep_GraphicObject* graphic) {
    if (!graphic)
        return 0;
    m_target = &target;
    m_proxy.SetTarget(&target);
    // The guard runs whether Accept returns or throws, so neither the proxy nor m_target keeps
    // pointing at the caller's target after the call.
    struct Unlink {
        vcw_ElementRender& render;
        ~Unlink() {
            render.m_proxy.DetachTarget();
            render.m_target = nullptr;
        }
    } unlink{*this};
    // Both visit methods draw through m_target or m_proxy, so these must be linked before the walk
    // starts.
    graphic->Accept(*this);
    return 1;
}

void vcw_ElementRender::VisitGraphicElement(gel_GraphicElement& element) {
    // The visitor draws the whole element itself; the element's own walk would hand it the
    // primitives a second time.
    gel_RenderVisitor visitor(*m_target);
    visitor.SetColorSet(m_value);
    visitor.SetReduceBitmaps(m_reduceBitmaps);
    visitor.VisitElement(element);
}

void vcw_ElementRender::VisitPlacedElement(gel_GraphicElement& element,
                                           const mat_Matrix2d& matrix) {
    m_proxy.PushTransform(&matrix);
    // Pops the matrix even when drawing throws; the proxy serves the next placed element too.
    struct Pop {
        rta_rtTransform& proxy;
        ~Pop() { proxy.PopTransform(); }
    } pop{m_proxy};
    gel_RenderVisitor visitor(m_proxy);
    visitor.SetColorSet(m_value);
    visitor.SetReduceBitmaps(m_reduceBitmaps);
    visitor.VisitElement(element);
}
