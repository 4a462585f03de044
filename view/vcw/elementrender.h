// Draws the elements of a graphic object on a render target: elements placed by a matrix through
// a transforming proxy, the others directly.
#pragma once

#include <cstdint>

#include "core/gel/visitor.h"
#include "core/rta/proxies.h"
#include "repository/rep/graphicobject.h"

class rta_RenderTarget;

// Made by an object renderer and reused for every graphic it draws.
class vcw_ElementRender : public rep_GraphicObjectVisitor {
public:
    vcw_ElementRender();
    ~vcw_ElementRender() override;
    vcw_ElementRender(const vcw_ElementRender&) = delete;
    vcw_ElementRender& operator=(const vcw_ElementRender&) = delete;

    // Draws every element of the graphic on the target; 0 for no graphic, else 1.
    int Render(rta_RenderTarget& target, rep_GraphicObject* graphic);
    // The colour set the elements are drawn with.
    void SetValue(std::uint16_t value) { m_value = value; }
    std::uint16_t GetValue() const { return m_value; }
    // Whether pictures may be decoded at the size shown (gel_RenderVisitor::SetReduceBitmaps).
    void SetReduceBitmaps(bool reduce) { m_reduceBitmaps = reduce; }

    void VisitGraphicElement(gel_GraphicElement& element) override;
    void VisitPlacedElement(gel_GraphicElement& element, const mat_Matrix2d& matrix) override;

private:
    rta_RenderTarget* m_target = nullptr; // not owned; set for one Render
    rta_rtTransform m_proxy;
    std::uint16_t m_value = 0;
    bool m_reduceBitmaps = false;
};
