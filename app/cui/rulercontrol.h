// The rulers of a project view: a horizontal one along the window's top and a vertical one along
// its left, labelled in the user's unit from a movable origin, with the mouse position marked and
// guide lines pulled out of them onto the page.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/types.h"

#include "core/mat/point.h"

class gfx_CairoDevice;
class ui_Canvas;
class ui_Font;
class vcw_ViewContextImpl;
class wxWindow;

// A whole unit of a ruler and its window position along the ruler.
struct cui_RulerUnit {
    std::int32_t unit = 0;
    std::int32_t position = 0;
    friend bool operator==(const cui_RulerUnit&, const cui_RulerUnit&) = default;
};

// One per view. The window's top and left bands of the thickness are the rulers; the rest of the
// window is the view's client area, so a client point plus the thickness is a window point. The
// rulers and the page are composed on a canvas of the window's size; the tracking marks and the
// guides are drawn not-xor on its overlay, so that drawing one twice removes it.
class cui_RulerControl {
public:
    static constexpr std::int32_t kDefaultThickness = 20;

    cui_RulerControl();
    virtual ~cui_RulerControl();
    cui_RulerControl(const cui_RulerControl&) = delete;
    cui_RulerControl& operator=(const cui_RulerControl&) = delete;

    // All borrowed; the context's frame manager snaps to the guides from then on, while the
    // byte the switch points to is 1.
    void SetViewContext(vcw_ViewContextImpl* context, wxWindow* window,
                        const std::uint8_t* snapSwitch);
    void SetZoom(std::int32_t percent);
    // The unit of measurement from the settings again.
    void ReloadUnits();
    // Asks the window to paint again.
    void RepaintRulers();
    const std::int32_t* GetThicknessPtr() const { return &m_thickness; }

    // --- painting ---
    // The canvas the window shows: made at the window's size, the page (the client area's
    // image) copied in at the thickness, the rulers drawn around it when shown, then the
    // tracking marks and guides on the overlay.
    ui_Canvas& Paint(const gfx_CairoDevice& page, std::int32_t width, std::int32_t height,
                     bool shown);
    // Pixels per unit, label step and subdivision levels at the zoom and that resolution.
    void ComputeTickSpacing(std::int32_t dpi);
    void DrawTrackingMarks();
    void DrawGuides();

    // --- the mouse, in client points ---
    // True when the press starts a drag of a guide (an existing one or a new one pulled out of a
    // ruler band), of the origin or of the corner box; the window then holds the capture.
    bool BeginDrag(gfx_Point client);
    void OnMouseMove(gfx_Point client, bool dragging, bool shown);
    // The drag ends: a guide released inside the client area keeps the page position under it,
    // one released outside is removed; an origin drag stores and saves the origin.
    void EndDrag(gfx_Point client);
    // In the corner box: the origin goes back to the page's top left, in every view.
    void OnNcLButtonDblClk(gfx_Point client);
    // True when the point is over a guide's or the origin's mark or the corner box and the
    // cursor was set.
    bool OnSetCursor(gfx_Point client);
    void MoveTrackingMarks(gfx_Point client, bool shown);
    void HideTrackingMarks(bool shown);

    // --- queries ---
    std::int32_t GetPixelsPerUnit() const { return m_pixelsPerUnit; }
    std::int32_t GetSubdivisionLevels() const { return m_subdivisionLevels; }
    std::int32_t GetLabelStep() const { return m_labelStep; }
    gfx_Point GetTrackingMarks() const { return m_tracking; }
    // The origin in client pixels, as last painted or dragged.
    gfx_Point GetOriginPixel() const { return m_originPixel; }
    // The labelled units of the horizontal (or vertical) ruler that the window's width (or
    // height) shows, from the origin in the label steps, each with its window position; the
    // painting draws those between the ruler's corner and the window's edge.
    std::vector<cui_RulerUnit> GetLabelledUnits(bool vertical, std::int32_t extent) const;
    Point2<std::int32_t> GetGuideTolerance() const { return {kTolerance, kTolerance}; }
    const std::vector<std::int32_t>& GetVertGuidePixels() const { return m_vertPixels; }
    const std::vector<std::int32_t>& GetHorzGuidePixels() const { return m_horzPixels; }
    // Inches from the page origin.
    const std::vector<float>& GetVertGuidePages() const { return m_vertPages; }
    const std::vector<float>& GetHorzGuidePages() const { return m_horzPages; }

    // Inches in page space to client pixels and back; (0, 0) without a view context, and back
    // also when the matrix cannot be inverted.
    gfx_Point PageToPixel(Point2<float> page) const;
    Point2<float> PixelToPage(gfx_Point pixel) const;

    // The process-wide origin, inches in page space.
    static Point2<float> GetOrigin();

private:
    static constexpr std::int32_t kTolerance = 7;

    void PaintRulers(std::int32_t width, std::int32_t height);
    void PaintScale(bool vertical, std::int32_t extent);
    // The window position of a fractional unit from the origin along one ruler.
    std::int32_t UnitPosition(bool vertical, double unit) const;
    void DrawGuide(bool vertical, std::int32_t pixel);
    // Draws the guide again (removing it when it was shown) and has the window show it.
    void RedrawGuide(bool vertical, std::int32_t pixel);
    void RefreshBands();
    void Capture();
    void Release();
    void UpdateSnap();
    // The client rectangle of the window (width and height less the thickness).
    gfx_Rect GetClientRect() const;

    std::int32_t m_pixelsPerUnit = 0;
    std::int32_t m_subdivisionLevels = 0;
    std::int32_t m_labelStep = 1;
    gfx_Point m_tracking{0, 0};
    gfx_Point m_originPixel{0, 0};
    std::int32_t m_thickness = kDefaultThickness;
    std::int32_t m_labelOffset = 5;
    std::int32_t m_zoom = 100;
    std::int32_t m_tickLengths[5] = {9, 5, 4, 3, 2};
    std::unique_ptr<ui_Font> m_horzFont;
    std::unique_ptr<ui_Font> m_vertFont;
    vcw_ViewContextImpl* m_context = nullptr;   // the view's, which outlives the rulers' use of it
    wxWindow* m_window = nullptr;               // the view's window, owned by its frame
    const std::uint8_t* m_snapSwitch = nullptr; // the views' snap-to-guides value
    std::vector<float> m_vertPages;
    std::vector<std::int32_t> m_vertPixels;
    std::vector<float> m_horzPages;
    std::vector<std::int32_t> m_horzPixels;
    std::int32_t m_dragHorz = -1;
    std::int32_t m_dragVert = -1;
    bool m_dragOriginX = false;
    bool m_dragOriginY = false;
    std::unique_ptr<ui_Canvas> m_canvas;
};
