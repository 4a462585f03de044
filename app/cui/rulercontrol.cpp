/*
 * Composes a view's page image and its two rulers on one canvas, and turns mouse input in the
 * ruler bands into guides and a new origin. Paint is the hub: it recomputes pixel positions from
 * stored page positions, derives the tick spacing, draws the rulers and then puts the tracking
 * marks and guides on the overlay. BeginDrag picks what is dragged, OnMouseMove moves it and
 * EndDrag commits it as page positions. The origin and the unit are statics shared by every view,
 * while guides belong to one control. Because overlay marks toggle, each change draws the old
 * mark, changes the position and draws the new one.
 */
#include "app/cui/rulercontrol.h"

#include "view/vcw/framemanager.h"
#include "view/vcw/viewcontext.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <wx/window.h>

#include "app/app/application.h"
#include "app/app/frames.h"
#include "app/cui/statusbar.h"

#include "platform/gfx/cairodevice.h"
#include "platform/gfx/pixelcopy.h"
#include "platform/ui/canvas.h"
#include "platform/ui/cursor.h"
#include "platform/ui/font.h"
#include "platform/ui/system.h"

#include "core/mat/transform.h"
#include "core/reg/profiles.h"

namespace {

constexpr std::uint32_t kFaceString = 23500;
constexpr std::uint32_t kCursorHorizontal = 4140; // a vertical guide or the origin, top ruler
constexpr std::uint32_t kCursorCorner = 4157;
constexpr std::uint32_t kCursorVertical = 4160; // a horizontal guide or the origin, left ruler
// Kept in ascending order, since ComputeTickSpacing takes the first step that is wide enough.
constexpr std::int32_t kLabelSteps[] = {1, 2, 5, 10, 20, 50};
constexpr gfx_Color kBlack{0, 0, 0};
constexpr gfx_Color kGuideMark{255, 0, 0};
constexpr gfx_Color kGuideLine{128, 0, 255};

// The origin and the unit, shared by every view.
Point2<float> s_origin{0.0f, 0.0f};
// Holds inches only until the first control is constructed, which loads the setting through
// ReloadUnits.
std::int32_t s_units = uip_OptionsProfile::kInches;

gfx_Color SysColor(ui_SysColour colour) {
    const wxColour c = ui_GetSystemColour(colour);
    return {c.Red(), c.Green(), c.Blue()};
}

// Puts the previous pen back, so a call leaves the image's drawing state as it found it.
void Line(gfx_CairoDevice& image, gfx_Point from, gfx_Point to, gfx_Color colour) {
    const gfx_Pen pen = image.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 0, colour});
    image.MoveTo(from);
    image.LineTo(to);
    image.SelectPen(pen);
}

// The null pen keeps Rectangle from adding an outline to the fill; both former tools are selected
// again afterwards.
void FillRect(gfx_CairoDevice& image, const gfx_Rect& rect, gfx_Color colour) {
    const gfx_Pen pen = image.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    const gfx_Brush brush = image.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, colour});
    image.Rectangle(rect);
    image.SelectBrush(brush);
    image.SelectPen(pen);
}

// The degenerate rectangle from one point to the other, grown by the tolerance.
bool HitMark(gfx_Point from, gfx_Point to, std::int32_t tolerance, gfx_Point at) {
    // The upper bounds are exclusive, so a mark at window x 120 with a tolerance of 7 is hit from
    // 113 to 126. The tolerance also extends the mark's ends: with a thickness of 20, a vertical
    // guide can be grabbed up to window y 26, a few pixels into the page.
    return at.x >= from.x - tolerance && at.x < to.x + tolerance && at.y >= from.y - tolerance &&
           at.y < to.y + tolerance;
}

ui_FontSpec RulerFont(std::int32_t height, std::int32_t escapement) {
    ui_FontSpec font = ui_FontSpec::DefaultGui();
    font.face = app_BasicApplication::LoadString(kFaceString);
    font.height = height;
    font.weight = fnt_kWeightNormal;
    font.escapement = escapement;
    return font;
}

} // namespace

// Reads the saved origin into the shared static, so a new view affects all of them. Finished drags
// and the corner double click save the origin too, which keeps the two in step outside a drag.
cui_RulerControl::cui_RulerControl()
    : m_horzFont(std::make_unique<ui_Font>(RulerFont(12, 0))),
      m_vertFont(std::make_unique<ui_Font>(RulerFont(10, 900))) {
    ReloadUnits();
    uip_RulersProfile::GetRulerOrigin(s_origin.x, s_origin.y);
}

cui_RulerControl::~cui_RulerControl() {
    // The frame manager still refers to this object's pixel vectors, so it is given empty lists
    // before they are destroyed. The context therefore has to be alive here.
    if (m_context)
        m_context->GetFrameManager().ConfigureSnap({}, {}, kTolerance, kTolerance, nullptr);
}

void cui_RulerControl::SetViewContext(vcw_ViewContextImpl* context, wxWindow* window,
                                      const std::uint8_t* snapSwitch) {
    // A context being left must drop its views of the pixel lists, or it would go on snapping to
    // this control's guides. Passing null detaches the control: the old context is cleared and
    // UpdateSnap then does nothing.
    if (m_context && m_context != context)
        m_context->GetFrameManager().ConfigureSnap({}, {}, kTolerance, kTolerance, nullptr);
    m_context = context;
    m_window = window;
    m_snapSwitch = snapSwitch;
    UpdateSnap();
}

// Affects only the tick density, from the next Paint on; positions come from the context's matrix.
void cui_RulerControl::SetZoom(std::int32_t percent) {
    m_zoom = percent;
}

// Changes the unit for every control, but label step and subdivisions follow only when each one
// next runs ComputeTickSpacing in Paint.
void cui_RulerControl::ReloadUnits() {
    s_units = uip_OptionsProfile::GetUnitsOfMeasure();
}

void cui_RulerControl::RepaintRulers() {
    if (m_window)
        m_window->Refresh(false);
}

Point2<float> cui_RulerControl::GetOrigin() {
    return s_origin;
}

// --- coordinates ---

gfx_Point cui_RulerControl::PageToPixel(Point2<float> page) const {
    if (!m_context)
        return {0, 0};
    const mat_Matrix2d* matrix = m_context->GetWorldToViewMatrix();
    if (!matrix)
        return {0, 0};
    // Inches become document units first, because the matrix maps world coordinates to view
    // pixels.
    const float units = m_context->GetDocumentUnits();
    Point2<float> point[1]{{page.x * units, page.y * units}};
    matrix->Apply(std::span(point));
    // The casts drop the fraction toward zero, so both 0.9 and -0.9 become pixel 0.
    return {static_cast<std::int32_t>(point[0].x), static_cast<std::int32_t>(point[0].y)};
}

Point2<float> cui_RulerControl::PixelToPage(gfx_Point pixel) const {
    if (!m_context)
        return {0.0f, 0.0f};
    const mat_Matrix2d* matrix = m_context->GetWorldToViewMatrix();
    mat_Matrix2d inverse;
    // Invert fills the inverse only for a usable matrix; a missing or singular one yields the page
    // origin instead.
    if (!matrix || !matrix->Invert(inverse))
        return {0.0f, 0.0f};
    Point2<float> point[1]{{static_cast<float>(pixel.x), static_cast<float>(pixel.y)}};
    inverse.Apply(std::span(point));
    // Undoes PageToPixel in reverse order: the matrix first, then the scale from inches to
    // document units.
    const float units = m_context->GetDocumentUnits();
    return {point[0].x / units, point[0].y / units};
}

gfx_Rect cui_RulerControl::GetClientRect() const {
    if (!m_window)
        return {};
    const wxSize size = m_window->GetClientSize();
    return {0, 0, size.GetWidth() - m_thickness, size.GetHeight() - m_thickness};
}

// --- painting ---

void cui_RulerControl::ComputeTickSpacing(std::int32_t dpi) {
    const double unitsPerInch = uip_OptionsProfile::UnitsPerInch(s_units);
    // Rounded up, so a positive zoom and resolution give at least 1. At 96 dpi and 100 percent,
    // one unit per inch gives 96 pixels, and 25.4 units per inch give 3.78, hence 4.
    m_pixelsPerUnit =
        static_cast<std::int32_t>(std::ceil(double(dpi) * m_zoom / (unitsPerInch * 100)));
    // The smallest step whose labels lie more than 16 pixels apart wins. With 4 pixels per unit,
    // steps 1 and 2 give 4 and 8, so 5 is taken at 20 pixels. The preset 50 stands when no step
    // passes, as at zoom 0.
    m_labelStep = 50;
    for (const std::int32_t step : kLabelSteps) {
        if (m_pixelsPerUnit * step > 16) {
            m_labelStep = step;
            break;
        }
    }
    // Units are divided only when each one carries a label; with a wider step the ticks between
    // labels are left out.
    m_subdivisionLevels = 0;
    if (m_labelStep != 1)
        return;
    // The caps protect two limits: m_tickLengths has five entries, and a metric unit has just two
    // distinct levels in ForEachSubdivision. For 96 pixels per non-metric unit, 96 / 5 is 19 and
    // its root gives 4 levels; for 38 pixels per metric unit, 38 / 8 is 4 and gives 2.
    if (uip_OptionsProfile::IsMetric(s_units))
        m_subdivisionLevels =
            std::min(2, static_cast<std::int32_t>(std::sqrt(double(m_pixelsPerUnit / 8))));
    else
        m_subdivisionLevels =
            std::min(5, static_cast<std::int32_t>(std::sqrt(double(m_pixelsPerUnit / 5))));
}

ui_Canvas& cui_RulerControl::Paint(const gfx_CairoDevice& page, std::int32_t width,
                                   std::int32_t height, bool shown) {
    // Keeps the canvas at least one pixel in each direction, even for a window collapsed to
    // nothing. The canvas is then reused until the clamped size changes.
    width = std::clamp(width, 1, 32767);
    height = std::clamp(height, 1, 32767);
    if (!m_canvas || m_canvas->GetImage().GetWidth() != width ||
        m_canvas->GetImage().GetHeight() != height)
        m_canvas = std::make_unique<ui_Canvas>(width, height);
    gfx_CopyPixels(page, gfx_Rect{0, 0, page.GetWidth(), page.GetHeight()}, m_canvas->GetImage(),
                   gfx_Point{m_thickness, m_thickness});
    // Page positions are the lasting ones; pixels are derived again here because scrolling or
    // zooming changes the matrix. A dragged origin is skipped, since OnMouseMove sets its pixel
    // straight from the mouse.
    if (!m_dragOriginX && !m_dragOriginY)
        m_originPixel = PageToPixel(s_origin);
    // During a drag the whole list keeps its pixels: the dragged guide follows the mouse, and a
    // new one has no page position yet. Values are overwritten in place, so the frame manager's
    // views stay valid without UpdateSnap.
    if (m_dragVert == -1)
        for (std::size_t i = 0; i < m_vertPages.size() && i < m_vertPixels.size(); ++i)
            m_vertPixels[i] = PageToPixel({m_vertPages[i], 0.0f}).x;
    if (m_dragHorz == -1)
        for (std::size_t i = 0; i < m_horzPages.size() && i < m_horzPixels.size(); ++i)
            m_horzPixels[i] = PageToPixel({0.0f, m_horzPages[i]}).y;
    // Has to come before PaintRulers, whose labels and ticks depend on the step and levels
    // computed here.
    ComputeTickSpacing(m_context ? static_cast<std::int32_t>(m_context->GetResolution().x)
                                 : ui_kScreenDpi);
    if (shown)
        PaintRulers(width, height);
    // The marks must start from a fresh overlay, because drawing one over itself would remove it.
    m_canvas->ResetOverlay();
    if (shown) {
        DrawTrackingMarks();
        DrawGuides();
    }
    return *m_canvas;
}

// Works from back to front: band faces, bevels and black edges, then the origin grooves, and the
// scales last so that ticks and labels lie on top.
void cui_RulerControl::PaintRulers(std::int32_t width, std::int32_t height) {
    gfx_CairoDevice& image = m_canvas->GetImage();
    const std::int32_t t = m_thickness;
    const gfx_Color face = SysColor(ui_SysColour::BtnFace);
    const gfx_Color highlight = SysColor(ui_SysColour::BtnHighlight);
    const gfx_Color shadow = SysColor(ui_SysColour::BtnShadow);
    FillRect(image, {0, 0, t, height}, face);
    FillRect(image, {0, 0, width, t}, face);
    Line(image, {1, 1}, {width, 1}, highlight);
    Line(image, {1, 1}, {1, height}, highlight);
    Line(image, {t - 1, 0}, {t - 1, height}, shadow);
    Line(image, {0, t - 1}, {width, t - 1}, shadow);
    Line(image, {0, 0}, {0, height}, kBlack);
    Line(image, {0, 0}, {width, 0}, kBlack);
    Line(image, {t, 0}, {t, height}, kBlack);
    Line(image, {0, t}, {width, t}, kBlack);
    // Grooves across each ruler at the origin.
    const std::int32_t ox = m_originPixel.x + t;
    // The grooves leave the origin's own column free for the tick of unit 0. An origin at client x
    // 80 with thickness 20 gives ox 100: shadow at 98 and 99, highlight at 101 and 102. An origin
    // at or before the client edge gets none.
    if (ox > t) {
        Line(image, {ox - 1, 2}, {ox - 1, t}, shadow);
        Line(image, {ox - 2, 3}, {ox - 2, t - 1}, shadow);
        Line(image, {ox + 1, 2}, {ox + 1, t}, highlight);
        Line(image, {ox + 2, 3}, {ox + 2, t - 1}, highlight);
    }
    const std::int32_t oy = m_originPixel.y + t;
    if (oy > t) {
        Line(image, {2, oy - 1}, {t, oy - 1}, shadow);
        Line(image, {3, oy - 2}, {t - 1, oy - 2}, shadow);
        Line(image, {2, oy + 1}, {t, oy + 1}, highlight);
        Line(image, {3, oy + 2}, {t - 1, oy + 2}, highlight);
    }
    PaintScale(false, width);
    PaintScale(true, height);
}

namespace {

// The fractions of a unit that the subdivision level divides it into: (k, n) for k / n.
template <typename Tick>
void ForEachSubdivision(bool metric, std::int32_t level, const Tick& tick) {
    if (metric && level == 1) {
        // Tenths without 5/10, which level 0 has already drawn as the longer half tick.
        for (std::int32_t k = 1; k < 10; ++k)
            if (k % 5 != 0)
                tick(k, 10);
        return;
    }
    // Odd numerators alone give the fractions not drawn by a coarser level: 1/2 at level 0, 1/4
    // and 3/4 at level 1, then the odd eighths. A metric unit has only the half here.
    const std::int32_t n = metric ? 2 : (2 << level);
    for (std::int32_t k = 1; k < n; k += 2)
        tick(k, n);
}

} // namespace

// Goes from units to inches, adds the origin, maps to a client pixel and then adds the thickness
// to get a window position. The other coordinate is passed as 0, which relies on the matrix
// keeping the two axes independent.
std::int32_t cui_RulerControl::UnitPosition(bool vertical, double unit) const {
    const float page = static_cast<float>(unit / uip_OptionsProfile::UnitsPerInch(s_units));
    if (vertical)
        return PageToPixel({0.0f, page + s_origin.y}).y + m_thickness;
    return PageToPixel({page + s_origin.x, 0.0f}).x + m_thickness;
}

std::vector<cui_RulerUnit> cui_RulerControl::GetLabelledUnits(bool vertical,
                                                              std::int32_t extent) const {
    // The page positions at the client area's start and at the window's extent.
    const Point2<float> low = PixelToPage({0, 0});
    const Point2<float> high = PixelToPage({extent, extent});
    const float origin = vertical ? s_origin.y : s_origin.x;
    const double perInch = uip_OptionsProfile::UnitsPerInch(s_units);
    // Rounding outward includes the unit just before the visible edge, whose subdivisions may
    // already be in view.
    const double a = std::floor(((vertical ? low.y : low.x) - origin) * perInch);
    const double b = std::ceil(((vertical ? high.y : high.x) - origin) * perInch);
    std::vector<cui_RulerUnit> units;
    // Ordering the ends lets the loop work for a matrix that mirrors the axis as well.
    const auto first = static_cast<std::int32_t>(std::min(a, b));
    const auto last = static_cast<std::int32_t>(std::max(a, b));
    // The remainder test also holds left of the origin: for units -7 to 12 and a step of 5 it
    // keeps -5, 0, 5 and 10.
    for (std::int32_t u = first; u <= last; ++u)
        if (u % m_labelStep == 0)
            units.push_back({u, UnitPosition(vertical, u)});
    return units;
}

void cui_RulerControl::PaintScale(bool vertical, std::int32_t extent) {
    gfx_CairoDevice& image = m_canvas->GetImage();
    const std::int32_t t = m_thickness;
    const bool metric = uip_OptionsProfile::IsMetric(s_units);
    const wxColour face = ui_GetSystemColour(ui_SysColour::BtnFace);
    const ui_Font& font = vertical ? *m_vertFont : *m_horzFont;
    for (const cui_RulerUnit& unit : GetLabelledUnits(vertical, extent)) {
        const std::int32_t at = unit.position;
        // Skips labels in the corner box or beyond the window. The subdivisions below are tested
        // one by one instead, since some can be visible when their unit is not.
        if (at > t && at < extent) {
            const std::string label = std::to_string(unit.unit);
            const wxSize size = font.GetTextExtent(label);
            // Centres the text around the label offset, moved by 3 pixels: a height of 12 with
            // offset 5 gives 5 - 6 + 3 = 2.
            const std::int32_t across = m_labelOffset - size.GetHeight() / 2 + 3;
            if (vertical) {
                // The upward text ends 4 pixels below the tick.
                Line(image, {0, at}, {t, at}, kBlack);
                m_canvas->DrawTextAt(font, label, {across, at + size.GetWidth() + 4}, *wxBLACK,
                                     face);
            } else {
                Line(image, {at, 0}, {at, t}, kBlack);
                m_canvas->DrawTextAt(font, label, {at + 4, across}, *wxBLACK, face);
            }
        }
        for (std::int32_t level = 0; level < m_subdivisionLevels; ++level)
            ForEachSubdivision(metric, level, [&](std::int32_t k, std::int32_t n) {
                const std::int32_t tick = UnitPosition(vertical, unit.unit + double(k) / n);
                if (tick <= t || tick >= extent)
                    return;
                const std::int32_t length = m_tickLengths[level];
                if (vertical)
                    Line(image, {t - length, tick}, {t, tick}, kBlack);
                else
                    Line(image, {tick, t - length}, {tick, t}, kBlack);
            });
    }
}

// A coordinate of 0 or less has no mark, which is what lets (0, 0) stand for hidden. Since the
// marks toggle, callers must call this with the old position before storing a new one.
void cui_RulerControl::DrawTrackingMarks() {
    if (!m_canvas)
        return;
    const std::int32_t t = m_thickness;
    if (m_tracking.x > 0)
        m_canvas->MarkLine({m_tracking.x + t, 0}, {m_tracking.x + t, t}, kBlack);
    if (m_tracking.y > 0)
        m_canvas->MarkLine({0, m_tracking.y + t}, {t, m_tracking.y + t}, kBlack);
}

void cui_RulerControl::DrawGuide(bool vertical, std::int32_t pixel) {
    if (!m_canvas)
        return;
    const std::int32_t t = m_thickness;
    const gfx_CairoDevice& image = m_canvas->GetImage();
    if (vertical) {
        // The guide has two parts, a solid mark across the ruler and a dotted line over the page
        // from the ruler's edge on.
        m_canvas->MarkLine({pixel + t, 1}, {pixel + t, t}, kGuideMark);
        m_canvas->MarkDottedLine({pixel + t, t}, {pixel + t, image.GetHeight()}, kGuideLine,
                                 kBlack);
    } else {
        m_canvas->MarkLine({1, pixel + t}, {t, pixel + t}, kGuideMark);
        m_canvas->MarkDottedLine({t, pixel + t}, {image.GetWidth(), pixel + t}, kGuideLine, kBlack);
    }
}

// A guide scrolled out past the client area's start is skipped, or it would show over the ruler.
// During a drag along that axis the test is lifted, because the dragged guide may be at a negative
// pixel and the next RedrawGuide can remove it only if it was drawn.
void cui_RulerControl::DrawGuides() {
    for (const std::int32_t x : m_vertPixels)
        if (x >= 0 || m_dragVert != -1)
            DrawGuide(true, x);
    for (const std::int32_t y : m_horzPixels)
        if (y >= 0 || m_dragHorz != -1)
            DrawGuide(false, y);
}

// --- the mouse ---

void cui_RulerControl::RefreshBands() {
    if (!m_window)
        return;
    const wxSize size = m_window->GetClientSize();
    // One pixel more than the thickness, to include the black line that PaintRulers draws at
    // exactly that position.
    m_window->RefreshRect(wxRect(0, 0, size.GetWidth(), m_thickness + 1), false);
    m_window->RefreshRect(wxRect(0, 0, m_thickness + 1, size.GetHeight()), false);
}

// Toggles the guide on the overlay and invalidates just its one-pixel strip. Moving a guide takes
// two calls, one at the old pixel and one at the new.
void cui_RulerControl::RedrawGuide(bool vertical, std::int32_t pixel) {
    DrawGuide(vertical, pixel);
    if (!m_window)
        return;
    const wxSize size = m_window->GetClientSize();
    if (vertical)
        m_window->RefreshRect(wxRect(pixel + m_thickness, 0, 1, size.GetHeight()), false);
    else
        m_window->RefreshRect(wxRect(0, pixel + m_thickness, size.GetWidth(), 1), false);
}

// The HasCapture tests here and in Release keep captures balanced; wxWidgets expects each
// CaptureMouse to be matched by one ReleaseMouse.
void cui_RulerControl::Capture() {
    if (m_window && !m_window->HasCapture())
        m_window->CaptureMouse();
}

void cui_RulerControl::Release() {
    if (m_window && m_window->HasCapture())
        m_window->ReleaseMouse();
}

void cui_RulerControl::UpdateSnap() {
    // The frame manager holds views of the pixel lists, made again whenever a list changes size.
    if (m_context)
        m_context->GetFrameManager().ConfigureSnap(m_horzPixels, m_vertPixels, kTolerance,
                                                   kTolerance, m_snapSwitch);
}

bool cui_RulerControl::BeginDrag(gfx_Point client) {
    const std::int32_t t = m_thickness;
    const gfx_Point at{client.x + t, client.y + t};
    // The last guide within tolerance wins where several overlap. A vertical and a horizontal
    // guide can both be taken near the corner, and they then move together.
    for (std::size_t i = 0; i < m_vertPixels.size(); ++i)
        if (HitMark({m_vertPixels[i] + t, 1}, {m_vertPixels[i] + t, t}, kTolerance, at))
            m_dragVert = static_cast<std::int32_t>(i);
    for (std::size_t j = 0; j < m_horzPixels.size(); ++j)
        if (HitMark({1, m_horzPixels[j] + t}, {t, m_horzPixels[j] + t}, kTolerance, at))
            m_dragHorz = static_cast<std::int32_t>(j);
    if (m_dragVert != -1 || m_dragHorz != -1) {
        Capture();
        return true;
    }
    // Reached only when no guide was hit, so a guide lying on the origin is dragged in preference
    // to it.
    if (HitMark({m_originPixel.x + t, 1}, {m_originPixel.x + t, t}, kTolerance, at))
        m_dragOriginX = true;
    if (HitMark({1, m_originPixel.y + t}, {t, m_originPixel.y + t}, kTolerance, at))
        m_dragOriginY = true;
    if (at.x >= 0 && at.x < t && at.y >= 0 && at.y < t)
        m_dragOriginX = m_dragOriginY = true;
    if (m_dragOriginX || m_dragOriginY) {
        Capture();
        // Clears the tracking marks for the origin drag; OnMouseMove does not move them while
        // dragging.
        m_tracking = {0, 0};
        RefreshBands();
        return true;
    }
    if (client.y < 0) {
        // A new guide starts outside the window: a press at client y -5 with thickness 20 stores
        // -25, which is window y -5. The first move brings it in, and a release without a move
        // makes EndDrag discard it. Its page position is added only in EndDrag, so until then the
        // pixel list is one longer.
        m_horzPixels.push_back(client.y - t);
        m_dragHorz = static_cast<std::int32_t>(m_horzPixels.size()) - 1;
    } else if (client.x < 0) {
        m_vertPixels.push_back(client.x - t);
        m_dragVert = static_cast<std::int32_t>(m_vertPixels.size()) - 1;
    } else {
        return false;
    }
    // The push_back may have moved the vector's storage, so the frame manager needs new views of
    // it.
    UpdateSnap();
    Capture();
    return true;
}

void cui_RulerControl::OnMouseMove(gfx_Point client, bool dragging, bool shown) {
    auto* app = app_GetApplication();
    if (cui_StatusBar* status =
            app && app->GetMainFrame() ? app->GetMainFrame()->GetAppStatusBar() : nullptr) {
        // From the origin, except while the origin itself is dragged.
        const Point2<float> page = PixelToPage(client);
        status->ShowMousePosition(&page, !(m_dragOriginX || m_dragOriginY));
    }
    if (!dragging)
        MoveTrackingMarks(client, shown);
    // Moves one guide: toggled off at its old pixel, stored, toggled on at the new one. The order
    // matters, as a toggle at the wrong pixel would leave a stray line behind.
    const auto follow = [this](bool vertical, std::int32_t index, std::int32_t to) {
        if (index == -1)
            return;
        std::int32_t& pixel = (vertical ? m_vertPixels : m_horzPixels)[index];
        if (pixel == to)
            return;
        RedrawGuide(vertical, pixel);
        pixel = to;
        RedrawGuide(vertical, pixel);
    };
    follow(true, m_dragVert, client.x);
    follow(false, m_dragHorz, client.y);
    // The shared origin changes with each move, so the scale runs along with the mouse, but it is
    // saved to the settings only in EndDrag.
    if (m_dragOriginX || m_dragOriginY) {
        const Point2<float> page = PixelToPage(client);
        if (m_dragOriginX) {
            s_origin.x = page.x;
            m_originPixel.x = client.x;
        }
        if (m_dragOriginY) {
            s_origin.y = page.y;
            m_originPixel.y = client.y;
        }
        RepaintRulers();
    }
}

// Commits whatever BeginDrag took. Guide indices stay valid through both finish calls because each
// erases from its own pair of lists, and the drag state is reset only after them.
void cui_RulerControl::EndDrag(gfx_Point client) {
    Release();
    const gfx_Rect inside = GetClientRect();
    const auto finish = [this](std::int32_t index, std::vector<float>& pages,
                               std::vector<std::int32_t>& pixels, bool vertical, std::int32_t low,
                               std::int32_t high) {
        if (index == -1)
            return;
        const std::int32_t pixel = pixels[index];
        // Both edges are exclusive, so a guide released at client pixel 0 is removed.
        if (pixel > low && pixel < high) {
            const Point2<float> page =
                PixelToPage(vertical ? gfx_Point{pixel, 0} : gfx_Point{0, pixel});
            const float position = vertical ? page.x : page.y;
            // An existing guide has a page entry to replace; a new one was appended to the pixels
            // alone, so appending here makes the lists parallel again.
            if (static_cast<std::size_t>(index) < pages.size())
                pages[index] = position;
            else
                pages.push_back(position);
            return;
        }
        // Must precede the erase: the toggle takes the line off the overlay while its pixel is
        // still known.
        RedrawGuide(vertical, pixel);
        pixels.erase(pixels.begin() + index);
        // A new guide dropped outside never received a page position, so there may be nothing to
        // erase.
        if (static_cast<std::size_t>(index) < pages.size())
            pages.erase(pages.begin() + index);
        UpdateSnap();
    };
    finish(m_dragVert, m_vertPages, m_vertPixels, true, inside.left, inside.right);
    finish(m_dragHorz, m_horzPages, m_horzPixels, false, inside.top, inside.bottom);
    if (m_dragOriginX || m_dragOriginY) {
        const Point2<float> page = PixelToPage(client);
        if (m_dragOriginX)
            s_origin.x = page.x;
        if (m_dragOriginY)
            s_origin.y = page.y;
        m_dragOriginX = m_dragOriginY = false;
        uip_RulersProfile::SetRulerOrigin(s_origin.x, s_origin.y);
    }
    m_dragVert = m_dragHorz = -1;
    m_dragOriginX = m_dragOriginY = false;
    RepaintRulers();
}

void cui_RulerControl::OnNcLButtonDblClk(gfx_Point client) {
    const std::int32_t t = m_thickness;
    // The corner box in client points: with a thickness of 20, both coordinates must be from -20
    // to -1.
    if (client.x < -t || client.x >= 0 || client.y < -t || client.y >= 0)
        return;
    s_origin = {0.0f, 0.0f};
    uip_RulersProfile::SetRulerOrigin(0.0f, 0.0f);
    RepaintRulers();
}

// Tests in the order in which BeginDrag chooses, guides first, then the origin and the corner, so
// the cursor announces what a press would take.
bool cui_RulerControl::OnSetCursor(gfx_Point client) {
    const std::int32_t t = m_thickness;
    const gfx_Point at{client.x + t, client.y + t};
    std::uint32_t id = 0;
    for (const std::int32_t x : m_vertPixels)
        if (HitMark({x + t, 1}, {x + t, t}, kTolerance, at))
            id = kCursorHorizontal;
    for (const std::int32_t y : m_horzPixels)
        if (id == 0 && HitMark({1, y + t}, {t, y + t}, kTolerance, at))
            id = kCursorVertical;
    if (id == 0 && HitMark({m_originPixel.x + t, 1}, {m_originPixel.x + t, t}, kTolerance, at))
        id = kCursorHorizontal;
    if (id == 0 && HitMark({1, m_originPixel.y + t}, {t, m_originPixel.y + t}, kTolerance, at))
        id = kCursorVertical;
    if (id == 0 && at.x >= 0 && at.x < t && at.y >= 0 && at.y < t)
        id = kCursorCorner;
    // Without a window no cursor can be set, and the result tells only whether something was hit.
    if (!m_window)
        return id != 0;
    if (id == 0) {
        m_window->SetCursor(wxCursor(wxCURSOR_ARROW));
        return false;
    }
    // A cursor that does not load leaves the current one.
    const wxCursor cursor = ui_LoadCursor(id);
    if (cursor.IsOk())
        m_window->SetCursor(cursor);
    return true;
}

void cui_RulerControl::MoveTrackingMarks(gfx_Point client, bool shown) {
    if (!shown || client == m_tracking)
        return;
    // The first call removes the marks at the old position and the second draws them at the new
    // one, so m_tracking must change between the two. The early return for an unchanged point
    // saves a needless repaint of the bands.
    DrawTrackingMarks();
    m_tracking = client;
    DrawTrackingMarks();
    RefreshBands();
}

void cui_RulerControl::HideTrackingMarks(bool shown) {
    // Neither coordinate is above 0 there, so the old marks are removed and none are drawn in
    // their place.
    MoveTrackingMarks({0, 0}, shown);
}
