/*
 * Keeps a range and a position and paints them as a gradient bar. The setters for both store the
 * numbers and request a repaint; the drawing follows when the paint event reaches OnPaint, which
 * passes a canvas to Draw.
 */
#include "editors/cui/gradientprogress.h"

#include "editors/cui/memdc.h"
#include "editors/cui/paint.h"
#include "editors/cui/progresspaint.h"
#include "platform/ui/canvas.h"
#include "platform/ui/system.h"


CGradientProgressCtrl::CGradientProgressCtrl(wxWindow* parent, wxWindowID id,
                                             const wxPoint& position, const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, position, size, wxBORDER_NONE);
    Bind(wxEVT_PAINT, &CGradientProgressCtrl::OnPaint, this);
}

void CGradientProgressCtrl::SetRange(std::int32_t lower, std::int32_t upper) {
    m_lower = lower;
    m_upper = upper;
    m_position = lower;
    Refresh();
}

void CGradientProgressCtrl::SetPos(std::int32_t position) {
    m_position = position;
    Refresh();
}

// No repaint is needed, because Draw does not use the step.
void CGradientProgressCtrl::SetStep(std::int32_t step) {
    m_step = step;
}

void CGradientProgressCtrl::Draw(ui_Canvas& canvas) const {
    gfx_CairoDevice& image = canvas.GetImage();
    const wxColour face = ui_GetSystemColour(ui_SysColour::BtnFace);
    {
        // The inner block makes sure the off-screen surface is destroyed before the overlay is
        // reset below.
        CMemDC off(image);
        cui_PaintGradientProgress(off.GetDC(), image.GetWidth(), image.GetHeight(), m_lower,
                                  m_upper, m_position,
                                  gfx_Color{face.Red(), face.Green(), face.Blue()});
    }
    canvas.ResetOverlay();
}

void CGradientProgressCtrl::OnPaint(wxPaintEvent&) {
    cui_PaintWindow(*this, [this](ui_Canvas& canvas) { Draw(canvas); });
}
