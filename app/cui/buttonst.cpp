/*
 * Paints and runs a push button with an icon and a caption, and a plain coloured rectangle, both
 * of which dialog templates can create once RegisterControlClasses has run. The mouse and focus
 * handlers keep the pressed and hovered flags and ask for a repaint; Draw then builds the picture
 * from the flags in layers: background, edge, icon, caption, focus line. A press captures the
 * mouse, and its release over the button, like the release of the Space key, ends in Click, which
 * sends the button event. Some setters repaint by themselves, others on request or not at all, so
 * a caller may have to refresh.
 */
#include "app/cui/buttonst.h"

#include "editors/cui/paint.h"
#include "platform/res/module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/picture.h"
#include "platform/ui/system.h"
#include "platform/ui/textlayout.h"

#include <wx/dcclient.h>

namespace {

gfx_Color Gfx(const wxColour& colour) {
    return gfx_Color{colour.Red(), colour.Green(), colour.Blue()};
}

wxColour Sys(ui_SysColour colour) {
    return ui_GetSystemColour(colour);
}

// A line from one point up to the other, the end point excluded.
void Line(gfx_CairoDevice& image, gfx_Point from, gfx_Point to, const wxColour& colour) {
    image.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 0, Gfx(colour)});
    image.MoveTo(from);
    image.LineTo(to);
}

// A one-pixel frame just inside rect: top and left in one colour, bottom and right in another.
void Frame3d(gfx_CairoDevice& image, const gfx_Rect& rect, const wxColour& topLeft,
             const wxColour& bottomRight) {
    // Right and bottom lie outside the rectangle, hence the - 1: a 10 by 6 rectangle at the origin
    // has its last pixels at 9 and 5. Since each line leaves out its end point, the last one runs
    // to l - 1 to reach the left column. It thereby repaints the bottom left corner, which ends up
    // in the second colour, as does the top right one.
    const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
    Line(image, {l, b}, {l, t}, topLeft);
    Line(image, {l, t}, {r, t}, topLeft);
    Line(image, {r, t}, {r, b}, bottomRight);
    Line(image, {r, b}, {l - 1, b}, bottomRight);
}

gfx_Rect Shrunk(const gfx_Rect& rect, int by) {
    return gfx_Rect{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

// The first picture of the icon group at its own size; empty when the id does not load.
wxImage IconOf(std::uint32_t id) {
    // Id 0 means no picture, so a caller of SetStateIcons can leave a state out and get its
    // fallback.
    if (id == 0)
        return wxImage();
    const res_IconGroup* group = res_FindIcon(id);
    if (!group || group->images.empty())
        return wxImage();
    return ui_LoadIcon(id, group->images.front().width);
}

// Ids 0 and 0xFFFF count as none, and wx then picks one itself.
int WindowId(const res_DialogControl& control) {
    return control.id == 0 || control.id == 0xFFFF ? wxID_ANY : ui_ToWindowId(control.id);
}

wxString Caption(const res_DialogControl& control) {
    return wxString::FromUTF8(control.text); // template texts of these classes are ASCII
}

} // namespace

// CButtonST

CButtonST::CButtonST(wxWindow* parent, int id, const wxString& caption, const wxPoint& at,
                     const wxSize& size)
    : m_restBack(Sys(ui_SysColour::BtnFace)), m_restText(Sys(ui_SysColour::BtnText)),
      m_hoverBack(Sys(ui_SysColour::BtnFace)), m_hoverText(Sys(ui_SysColour::BtnText)),
      m_font(std::make_unique<ui_Font>(ui_FontSpec::DefaultGui())) {
    // The base is default-constructed and Create follows here, so the paint style is already set
    // when the window comes into being. DrawBackground fills the whole area, so nothing needs
    // erasing first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // No border from the toolkit, as DrawEdge paints the edge inside the client area.
    Create(parent, id, at, size, wxBORDER_NONE);
    SetLabel(caption);
    Bind(wxEVT_PAINT, &CButtonST::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CButtonST::OnLeftDown, this);
    // A double click is a second press, so that fast clicks all count.
    Bind(wxEVT_LEFT_DCLICK, &CButtonST::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CButtonST::OnLeftUp, this);
    Bind(wxEVT_ENTER_WINDOW, &CButtonST::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CButtonST::OnLeave, this);
    Bind(wxEVT_SET_FOCUS, &CButtonST::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CButtonST::OnFocus, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CButtonST::OnCaptureLost, this);
    Bind(wxEVT_KEY_UP, &CButtonST::OnKeyUp, this);
}

// Call it before building a dialog whose template names either class. The parent window owns the
// controls made here, as wx does with all child windows.
void CButtonST::RegisterControlClasses() {
    ui_Dialog::RegisterControlClass(
        "icon button", [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) {
            return new CButtonST(parent, WindowId(control), Caption(control), at.GetPosition(),
                                 at.GetSize());
        });
    ui_Dialog::RegisterControlClass(
        "colour static", [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) {
            return new cui_ColorStatic(parent, WindowId(control), at.GetPosition(), at.GetSize());
        });
}

void CButtonST::SetStateIcons(std::uint32_t normal, std::uint32_t hover, std::uint32_t pressed,
                              std::uint32_t disabled) {
    SetStateIcons(IconOf(normal), IconOf(hover), IconOf(pressed), IconOf(disabled));
}

void CButtonST::SetStateIcons(const wxImage& normal, const wxImage& hover, const wxImage& pressed,
                              const wxImage& disabled) {
    m_normal = normal;
    // Hover falls back to the normal picture now, the other two while drawing: without a pressed
    // picture the hover one is drawn a pixel lower and further right, and without a disabled one
    // the normal picture is greyed.
    m_hover = hover.IsOk() ? hover : normal;
    m_pressedIcon = pressed;
    m_disabled = disabled;
    Refresh();
    // Paints before returning, so a picture change is seen even if the caller stays busy.
    Update();
}

// Flat also switches on hover tracking (OnEnter) and drops the focus frame and dotted line;
// without it the button has the raised edge.
void CButtonST::SetFlatLook(bool flat) {
    m_flat = flat;
    Refresh();
}

void CButtonST::SetCaptionShown(bool shown) {
    m_captionShown = shown;
    Refresh();
}

// Matters to the flat look alone, and shows at the next paint, as nothing is refreshed here.
void CButtonST::SetEdgeDrawn(bool drawn) {
    m_edgeDrawn = drawn;
}

// Takes the background of the source window, or of the parent if no source is set. No method here
// turns it off again.
void CButtonST::SetParentBackground(bool repaint) {
    m_parentBackground = true;
    if (repaint)
        Refresh();
}

// The painter has no effect until SetParentBackground is called. The source is kept as a plain
// pointer and must live as long as the button uses it; null means the parent.
void CButtonST::SetBackgroundSource(wxWindow* source, BackgroundPainter painter) {
    m_source = source;
    m_painter = std::move(painter);
}

void CButtonST::SetRestBackColor(const wxColour& colour, bool repaint) {
    m_restBack = colour;
    if (repaint)
        Refresh();
}

// The hover colours serve the pressed state too, even in a button that isn't flat and so doesn't
// track hovering.
void CButtonST::SetHoverBackColor(const wxColour& colour, bool repaint) {
    m_hoverBack = colour;
    if (repaint)
        Refresh();
}

void CButtonST::SetRestTextColor(const wxColour& colour, bool repaint) {
    m_restText = colour;
    if (repaint)
        Refresh();
}

void CButtonST::SetHoverTextColor(const wxColour& colour, bool repaint) {
    m_hoverText = colour;
    if (repaint)
        Refresh();
}

void CButtonST::ResetRestBackColor() {
    SetRestBackColor(Sys(ui_SysColour::BtnFace), true);
}

void CButtonST::ResetHoverBackColor() {
    SetHoverBackColor(Sys(ui_SysColour::BtnFace), true);
}

void CButtonST::ResetRestTextColor() {
    SetRestTextColor(Sys(ui_SysColour::BtnText), true);
}

void CButtonST::ResetHoverTextColor() {
    SetHoverTextColor(Sys(ui_SysColour::BtnText), true);
}

void CButtonST::SetCaptionFont(const ui_FontSpec& font) {
    m_font = std::make_unique<ui_Font>(font);
    Refresh();
}

// The handlers run before this returns. As a command event it climbs to the parent windows if the
// button itself has no handler, so a dialog can catch it by id. A disabled button sends nothing.
void CButtonST::Click() {
    if (!IsEnabled())
        return;
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

void CButtonST::Draw(ui_Canvas& canvas, bool focused) const {
    gfx_CairoDevice& image = canvas.GetImage();
    gfx_Rect rect{0, 0, image.GetWidth(), image.GetHeight()};
    DrawBackground(canvas);
    // With the focus, a button that isn't flat gets a black outer frame, and rect comes back one
    // pixel smaller on each side, so the icon and caption are laid out inside that frame.
    DrawEdge(canvas, rect, focused);
    const wxRect captionArea = DrawIcon(canvas, rect);
    DrawCaption(canvas, captionArea);
    if (focused && !m_flat) {
        // Measured from the full image and not from the shrunk rect: on an 80 by 24 button the
        // dotted line encloses 3 to 77 across and 3 to 21 down.
        const gfx_Rect focus = Shrunk(gfx_Rect{0, 0, image.GetWidth(), image.GetHeight()}, 3);
        const gfx_Color black{0, 0, 0};
        ui_DrawDottedLine(image, {focus.left, focus.top}, {focus.right, focus.top}, black, {});
        ui_DrawDottedLine(image, {focus.right - 1, focus.top}, {focus.right - 1, focus.bottom},
                          black, {});
        ui_DrawDottedLine(image, {focus.right - 1, focus.bottom - 1},
                          {focus.left, focus.bottom - 1}, black, {});
        ui_DrawDottedLine(image, {focus.left, focus.bottom - 1}, {focus.left, focus.top}, black,
                          {});
    }
    canvas.ResetOverlay();
}

wxWindow* CButtonST::BackgroundWindow() const {
    return m_source ? m_source : GetParent();
}

void CButtonST::DrawBackground(ui_Canvas& canvas) const {
    const gfx_CairoDevice& image = canvas.GetImage();
    const gfx_Rect all{0, 0, image.GetWidth(), image.GetHeight()};
    if (!m_parentBackground) {
        cui_FillRect(canvas, all, m_hovered || m_pressed ? m_hoverBack : m_restBack);
        return;
    }
    wxWindow* source = BackgroundWindow();
    // The plain colour goes down first, so an area the painter leaves out still has a background.
    cui_FillRect(canvas, all, source ? source->GetBackgroundColour() : m_restBack);
    if (!m_painter || !source)
        return;
    // The button's rectangle in the source's client coordinates.
    const wxPoint origin = source->ScreenToClient(GetParent()->ClientToScreen(GetPosition()));
    m_painter(canvas, wxRect(origin, wxSize(image.GetWidth(), image.GetHeight())));
}

void CButtonST::DrawEdge(ui_Canvas& canvas, gfx_Rect& rect, bool focused) const {
    gfx_CairoDevice& image = canvas.GetImage();
    if (!m_flat) {
        if (focused) {
            Frame3d(image, rect, *wxBLACK, *wxBLACK);
            rect = Shrunk(rect, 1);
        }
        // Pressed, the two raised frames give way to a single one in the shadow colour.
        if (m_pressed) {
            const wxColour shadow = Sys(ui_SysColour::BtnShadow);
            Frame3d(image, rect, shadow, shadow);
            return;
        }
        // The raised look takes two nested frames, the outer one with the stronger contrast.
        Frame3d(image, rect, Sys(ui_SysColour::BtnHighlight), Sys(ui_SysColour::DkShadow3d));
        Frame3d(image, Shrunk(rect, 1), Sys(ui_SysColour::Light3d), Sys(ui_SysColour::BtnShadow));
        return;
    }
    if (!m_edgeDrawn)
        return;
    // The same two colours swapped turn raised into sunken. At rest a flat button has no edge.
    if (m_pressed)
        Frame3d(image, rect, Sys(ui_SysColour::BtnShadow), Sys(ui_SysColour::BtnHighlight));
    else if (m_hovered)
        Frame3d(image, rect, Sys(ui_SysColour::BtnHighlight), Sys(ui_SysColour::BtnShadow));
}

// Returns the area left for the caption: all of rect when there is no icon or no caption,
// otherwise the part right of the icon.
wxRect CButtonST::DrawIcon(ui_Canvas& canvas, const gfx_Rect& rect) const {
    const wxRect whole(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (!m_normal.IsOk())
        return whole;
    const bool withCaption = m_captionShown && !GetLabel().empty();
    const wxSize size = m_normal.GetSize();
    // Beside a caption the icon stands 7 pixels from the left; alone it is centred: a 16 pixel
    // icon in an 80 by 24 rect goes to x 32, y 4. The position comes from the normal picture's
    // size, whichever picture is drawn.
    int x = withCaption ? rect.left + 7 : rect.left + (whole.width - size.x) / 2;
    int y = rect.top + (whole.height - size.y) / 2;
    // The shift suggests the press; a button with a pressed picture shows it by the picture and
    // stays in place.
    if (m_pressed && !m_pressedIcon.IsOk()) {
        ++x;
        ++y;
    }
    wxImage icon = m_normal;
    // Disabled outranks pressed, and pressed outranks hovered.
    if (!IsEnabled())
        icon = m_disabled.IsOk() ? m_disabled : m_normal.ConvertToDisabled();
    else if (m_pressed)
        icon = m_pressedIcon.IsOk() ? m_pressedIcon : m_hover;
    else if (m_hovered)
        icon = m_hover;
    canvas.DrawImage(icon, gfx_Point{x, y});
    if (!withCaption)
        return whole;
    // For a 16 pixel icon in a rect from 0 to 80 the caption starts at 23 and is 57 wide. In a
    // button too narrow for both, the width stops at 0.
    const int left = rect.left + 7 + size.x;
    return wxRect(left, rect.top, std::max(0, rect.right - left), whole.height);
}

void CButtonST::DrawCaption(ui_Canvas& canvas, const wxRect& area) const {
    const wxString label = GetLabel();
    if (!m_captionShown || label.empty())
        return;
    const std::string text = label.utf8_string();
    wxRect placed = area;
    if (m_pressed)
        placed.Offset(1, 1);
    // This call just measures the wrapped text and draws nothing, so its colour doesn't matter.
    const wxRect measured = canvas.DrawText(
        *m_font, text, placed, ui_kTextWordBreak | ui_kTextCenter | ui_kTextCalcRect, *wxBLACK);
    // Centres vertically by hand: text 13 high in an area of 24 moves down by 5. The width stays
    // that of the area, since the centring flag works across it.
    placed.y += (placed.height - measured.height) / 2;
    placed.height = measured.height;
    const unsigned flags = ui_kTextWordBreak | ui_kTextCenter;
    if (!IsEnabled()) {
        // The embossed look of a disabled caption: the light copy, a pixel lower and further
        // right, must be drawn first so that the dark one lies over it.
        wxRect embossed = placed;
        embossed.Offset(1, 1);
        canvas.DrawText(*m_font, text, embossed, flags, Sys(ui_SysColour::BtnHighlight));
        canvas.DrawText(*m_font, text, placed, flags, Sys(ui_SysColour::BtnShadow));
        return;
    }
    canvas.DrawText(*m_font, text, placed, flags,
                    m_hovered || m_pressed ? m_hoverText : m_restText);
}

// Refreshes the source's part under the button as well as the button, so both are painted anew
// when the hover state changes.
void CButtonST::RepaintWithBackground() {
    wxWindow* source = BackgroundWindow();
    if (source && GetParent()) {
        const wxPoint origin = source->ScreenToClient(GetParent()->ClientToScreen(GetPosition()));
        source->RefreshRect(wxRect(origin, GetSize()));
    }
    Refresh();
}

void CButtonST::OnPaint(wxPaintEvent&) {
    cui_PaintWindow(*this, [this](ui_Canvas& canvas) { Draw(canvas, HasFocus()); });
}

void CButtonST::OnLeftDown(wxMouseEvent&) {
    if (!IsEnabled())
        return;
    m_pressed = true;
    // A second press can arrive while the capture is still held, and wx doesn't allow a window to
    // capture the mouse twice.
    if (!HasCapture())
        CaptureMouse();
    // Needed because the event isn't skipped, so the toolkit doesn't set the focus for the click.
    SetFocus();
    Refresh();
}

// A release without a press that began here does nothing, and one outside the button cancels the
// press. The capture and the pressed state are given up before Click, so a handler that opens a
// dialog finds the mouse free and the button up.
void CButtonST::OnLeftUp(wxMouseEvent& event) {
    if (HasCapture())
        ReleaseMouse();
    if (!m_pressed)
        return;
    m_pressed = false;
    Refresh();
    if (GetClientRect().Contains(event.GetPosition()))
        Click();
}

void CButtonST::OnEnter(wxMouseEvent& event) {
    event.Skip();
    // Tracked in the flat look alone; a repeated enter event causes no second repaint.
    if (!m_flat || m_hovered)
        return;
    m_hovered = true;
    RepaintWithBackground();
}

void CButtonST::OnLeave(wxMouseEvent& event) {
    event.Skip();
    if (!m_hovered)
        return;
    m_hovered = false;
    RepaintWithBackground();
}

void CButtonST::OnFocus(wxFocusEvent& event) {
    event.Skip();
    // Losing the focus ends the hover look too, even with the pointer still over the button.
    if (event.GetEventType() == wxEVT_KILL_FOCUS && m_flat)
        m_hovered = false;
    Refresh();
}

// Ends the press without a click: OnLeftUp ignores a release that comes later.
void CButtonST::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_pressed = false;
    RepaintWithBackground();
}

// Acts on the release, so a held key with its auto-repeat gives one click. Other keys go on to the
// toolkit.
void CButtonST::OnKeyUp(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_SPACE)
        Click();
    else
        event.Skip();
}

// cui_ColorStatic

cui_ColorStatic::cui_ColorStatic(wxWindow* parent, int id, const wxPoint& at, const wxSize& size)
    : m_colour(Sys(ui_SysColour::BtnFace)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, at, size, wxBORDER_NONE);
    Bind(wxEVT_PAINT, &cui_ColorStatic::OnPaint, this);
}

// The colour covers the whole control, so a change needs no more than a repaint.
void cui_ColorStatic::SetColor(const wxColour& colour) {
    m_colour = colour;
    Refresh();
}

void cui_ColorStatic::Draw(ui_Canvas& canvas) const {
    cui_FillCanvas(canvas, m_colour);
}

void cui_ColorStatic::OnPaint(wxPaintEvent&) {
    cui_PaintWindow(*this, [this](ui_Canvas& canvas) { Draw(canvas); });
}
