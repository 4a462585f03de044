// A progress bar painted as a gradient from red to blue over the part reached.
#pragma once

#include <cstdint>

#include <wx/window.h>

class ui_Canvas;

// A child window owned by its parent; bounds 0..100, step 10, position 0 at first.
class CGradientProgressCtrl : public wxWindow {
public:
    CGradientProgressCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position,
                          const wxSize& size);

    // Also moves the position to the lower bound.
    void SetRange(std::int32_t lower, std::int32_t upper);
    void SetPos(std::int32_t position);
    void SetStep(std::int32_t step);

    std::int32_t GetLower() const { return m_lower; }
    std::int32_t GetUpper() const { return m_upper; }
    std::int32_t GetPos() const { return m_position; }
    std::int32_t GetStep() const { return m_step; }

    // The bar at the canvas's size, drawn off-screen and copied in one block.
    void Draw(ui_Canvas& canvas) const;

private:
    void OnPaint(wxPaintEvent& event);

    std::int32_t m_lower = 0;
    std::int32_t m_upper = 100;
    std::int32_t m_step = 10;
    std::int32_t m_position = 0;
};
