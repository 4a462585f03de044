/*
 * Turns what a frame manager reports, or where the mouse is, into the text and icons of the panes.
 * An event from the frame manager becomes a cui_FrameReadout snapshot, ShowFrameReadout decides
 * which values to show, ShowPair and ShowAngle format them, and SetPane stores the result that
 * DrawFieldText paints. m_objectInfo arbitrates pane 2: while it is set, ShowMousePosition does
 * nothing. Unit and ruler origin are cached from the profiles and enter only when a value is
 * formatted.
 */
#include "app/cui/statusbar.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include <wx/dc.h>

#include "app/app/application.h"

#include "view/vcw/framemanager.h"

#include "platform/os/codepage.h"
#include "platform/ui/picture.h"

#include "core/reg/profiles.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kIconGap = 2;
constexpr std::uint32_t kMouseIcon = 4197;
constexpr std::uint32_t kPositionIcon = 4198;
constexpr std::uint32_t kSizeIcon = 4199;
constexpr std::uint32_t kSkewIcon = 4200;
constexpr std::uint32_t kRotationIcon = 4201;
constexpr std::uint32_t kPositionFormat = 4752;
constexpr std::uint32_t kSizeFormat = 4753;
constexpr std::uint32_t kSkewFormat = 4754;
constexpr std::uint32_t kRotationFormat = 4755;

// The string's printf format with the values; the format is the program's own resource.
template <class... Values>
typ_String Format(std::uint32_t format, Values... values) {
    // The values go through varargs unchecked, so a format resource has to hold as many
    // floating-point conversions as its caller passes: two from ShowPair, one from ShowAngle. Text
    // beyond 127 characters is cut off.
    const typ_String pattern = app_BasicApplication::LoadString(format);
    char text[128];
    std::snprintf(text, sizeof text, pattern.c_str(), values...);
    return text;
}

} // namespace

cui_FrameReadout cui_FrameReadout::Read(const vcw_FrameManagerImpl& manager, bool newPrimaryFrame) {
    cui_FrameReadout out;
    out.newPrimaryFrame = newPrimaryFrame;
    manager.GetPrimaryText(out.name);
    if (Point2<float> size; manager.GetPrimarySize(size, true))
        out.size = size;
    if (Point2<float> position; manager.GetPrimaryPosition(position, true))
        out.position = position;
    out.skewing = manager.IsSkewMode();
    out.rotating = manager.IsRotateMode();
    if (trkr_Frame* primary = manager.GetPrimaryFrame()) {
        if (float skew = 0; primary->GetSkew(skew))
            out.skew = skew;
        float rotation = 0;
        primary->GetRotation(rotation);
        out.rotation = rotation;
    }
    return out;
}

cui_StatusBar::cui_StatusBar() : m_units(uip_OptionsProfile::GetUnitsOfMeasure()) {
    uip_RulersProfile::GetRulerOrigin(m_origin.x, m_origin.y);
}

cui_StatusBar::~cui_StatusBar() {
    SetFrameManager(nullptr);
    // Only a successful Create attaches to the profiles, so a bar that was never created has
    // nothing to detach here.
    if (m_attached) {
        uip_OptionsProfile::Detach(this);
        uip_RulersProfile::Detach(this);
    }
}

bool cui_StatusBar::Create(wxWindow* parent, long style, wxWindowID id) {
    if (!wxStatusBar::Create(parent, id, style))
        return false;
    SetFieldsCount(kPaneCount);
    SetMinHeight(kIconSize);
    Bind(wxEVT_SIZE, &cui_StatusBar::OnSize, this);
    uip_OptionsProfile::Attach(this);
    uip_RulersProfile::Attach(this);
    m_attached = true;
    return true;
}

void cui_StatusBar::OnSize(wxSizeEvent& event) {
    const int cx = event.GetSize().GetWidth();
    const int cy = event.GetSize().GetHeight();
    if (cx == 0)
        return;
    // Positive widths are fixed pixels in wxWidgets, so each resize works them out again. A strip
    // as wide as the bar is high stays out of the division: 820 by 20 gives four panes of 200.
    const int q = static_cast<int>(static_cast<unsigned>(cx - cy) / 4);
    const int widths[kPaneCount] = {q, q, q, q};
    SetStatusWidths(kPaneCount, widths);
    Refresh();
}

void cui_StatusBar::SetFrameManager(vcw_FrameManagerImpl* manager) {
    if (manager == m_frameManager)
        return;
    if (m_frameManager)
        m_frameManager->Detach(this);
    m_frameManager = manager;
    if (m_frameManager)
        m_frameManager->Attach(this);
}

void cui_StatusBar::Update(typ_Subject* source, typ_AbstractEvent* event) {
    if (const auto* frames = dynamic_cast<vcw_FrameManagerImpl::Event*>(event)) {
        OnFrameManagerEvent(*frames->manager,
                            dynamic_cast<vcw_FrameManagerImpl::NewPrimaryFrame*>(event) != nullptr);
        return;
    }
    if (dynamic_cast<typ_Subject::DestroyEvent*>(event) && m_frameManager &&
        source == static_cast<typ_Subject*>(m_frameManager)) {
        // The manager is being destroyed, so the pointer is just dropped; otherwise the next
        // SetFrameManager or the destructor would call Detach on a dead object.
        m_frameManager = nullptr;
        return;
    }
    if (dynamic_cast<uip_OptionsProfile::MeasurementChange*>(event))
        m_units = uip_OptionsProfile::GetUnitsOfMeasure();
    else if (dynamic_cast<uip_RulersProfile::RulerOriginChange*>(event))
        uip_RulersProfile::GetRulerOrigin(m_origin.x, m_origin.y);
}

void cui_StatusBar::OnFrameManagerEvent(const vcw_FrameManagerImpl& manager, bool newPrimaryFrame) {
    ShowFrameReadout(cui_FrameReadout::Read(manager, newPrimaryFrame));
}

void cui_StatusBar::ShowFrameReadout(const cui_FrameReadout& readout) {
    if (readout.newPrimaryFrame)
        SetPane(1, 0, readout.name);
    if (readout.size)
        ShowPair(3, kSizeIcon, kSizeFormat, readout.size->x, readout.size->y, true, false);
    else
        SetPane(3, 0, {});
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    // Skew mode wins over rotate mode, and both over the position. A mode without its value does
    // not fall back to the position: pane 2 is then emptied and given back to the mouse.
    if (readout.skewing) {
        if (readout.skew) {
            m_objectInfo = true;
            // The sign is turned and the fraction dropped: 0.5 radians is 28.65 degrees and shows
            // as -28.
            ShowAngle(2, kSkewIcon, kSkewFormat, std::trunc(-(*readout.skew * kDegrees)));
            return;
        }
    } else if (readout.rotating) {
        if (readout.rotation) {
            // Turns the angle's direction and rounds to whole degrees: pi / 2 gives 270.5, cut to
            // 270. No rotation gives 360, which the next test shows as 0.
            double degrees =
                std::trunc((2 * std::numbers::pi - *readout.rotation) * kDegrees + 0.5);
            if (degrees >= 359.5)
                degrees = 0;
            m_objectInfo = true;
            ShowAngle(2, kRotationIcon, kRotationFormat, static_cast<float>(degrees));
            return;
        }
    } else if (readout.position) {
        m_objectInfo = true;
        ShowPair(2, kPositionIcon, kPositionFormat, readout.position->x, readout.position->y, true,
                 true);
        return;
    }
    m_objectInfo = false;
    SetPane(2, 0, {});
}

void cui_StatusBar::ClearPanes() {
    // The view that showed a frame is going: the next mouse move shows again.
    m_objectInfo = false;
    for (int pane = 1; pane < kPaneCount; ++pane)
        SetPane(pane, 0, {});
}

void cui_StatusBar::ShowMousePosition(const Point2<float>* inches, bool relative) {
    if (m_objectInfo)
        return;
    if (inches)
        ShowPair(2, kMouseIcon, kPositionFormat, inches->x, inches->y, false, relative);
    else
        SetPane(2, 0, {});
}

void cui_StatusBar::SetPane(int pane, std::uint32_t icon, const typ_String& text) {
    if (pane < 0 || pane >= kPaneCount)
        return;
    // The icon is loaded and the bar repainted only when the id changes. A failed load leaves an
    // invalid bitmap, and DrawFieldText then draws the text alone.
    if (m_icons[pane] != icon) {
        m_icons[pane] = icon;
        const wxImage image = icon ? ui_LoadIcon(icon, kIconSize) : wxImage();
        m_bitmaps[pane] = image.IsOk() ? wxBitmap(image) : wxBitmap();
        Refresh();
    }
    SetStatusText(wxString::FromUTF8(os_Cp1252ToUtf8(text)), pane);
}

void cui_StatusBar::ShowPair(int pane, std::uint32_t icon, std::uint32_t format, double x, double y,
                             bool divide, bool relative) {
    // The order matters: document units become inches first, because the origin is in inches, and
    // the unit of measure comes last. With 72 units per inch, an origin of 0.5 and a factor of
    // 2.54, 144 becomes 2, then 1.5, then 3.81.
    if (divide && m_documentUnits != 0) {
        x /= m_documentUnits;
        y /= m_documentUnits;
    }
    if (relative) {
        x -= m_origin.x;
        y -= m_origin.y;
    }
    const double factor = uip_OptionsProfile::UnitsPerInch(m_units);
    SetPane(pane, icon, Format(format, x * factor, y * factor));
}

void cui_StatusBar::ShowAngle(int pane, std::uint32_t icon, std::uint32_t format, float value) {
    SetPane(pane, icon, Format(format, static_cast<double>(value)));
}

std::uint32_t cui_StatusBar::GetPaneIcon(int pane) const {
    return pane >= 0 && pane < kPaneCount ? m_icons[pane] : 0;
}

void cui_StatusBar::DrawFieldText(wxDC& dc, const wxRect& rect, int pane, int textHeight) {
    if (pane < 0 || pane >= kPaneCount || !m_bitmaps[pane].IsOk()) {
        wxStatusBar::DrawFieldText(dc, rect, pane, textHeight);
        return;
    }
    dc.DrawBitmap(m_bitmaps[pane], rect.x + kIconGap, rect.y + (rect.height - kIconSize) / 2, true);
    wxRect rest = rect;
    // The text starts 20 pixels further right, past the 16-pixel icon and a gap of 2 on either
    // side, and the rectangle shrinks by as much to keep its right edge.
    rest.x += kIconSize + 2 * kIconGap;
    rest.width -= kIconSize + 2 * kIconGap;
    wxStatusBar::DrawFieldText(dc, rest, pane, textHeight);
}
