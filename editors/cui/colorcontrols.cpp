/*
 * Implements the colour picker controls: a scrolling grid of colour cells, a saturation and
 * lightness field, and a hue bar. The grid keeps the first visible index, which layout, scrolling,
 * hit testing and drawing share. The other two cache a picture of their background and draw a
 * marker over it at each paint; a change of size, or of the field's hue, drops the picture. User
 * actions reach the owner as cui_EVT_COLOR_NOTIFY. Set the field's hue before its colour, because
 * a changed hue replaces the stored colour with the one under the marker.
 */
#include "editors/cui/colorcontrols.h"

#include "core/dia/invalidparameterexception.h"
#include "core/dia/logger.h"
#include "editors/cui/hslcolor.h"
#include "platform/ui/canvas.h"
#include "platform/ui/system.h"

#include <wx/dcclient.h>

#include <algorithm>

wxDEFINE_EVENT(cui_EVT_COLOR_NOTIFY, wxCommandEvent);

namespace {

gfx_Color Gfx(const wxColour& colour) {
    return gfx_Color{colour.Red(), colour.Green(), colour.Blue()};
}

gfx_Color Gfx(typ_RGBA colour) {
    return gfx_Color{colour.red, colour.green, colour.blue};
}

// Fills the rectangle (right and bottom excluded) without an outline.
void Fill(gfx_DeviceContext& device, const wxRect& rect, gfx_Color colour) {
    device.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    device.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, colour, {}});
    device.Rectangle(gfx_Rect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
}

// A 1-pixel outline just inside the rectangle.
void Frame(gfx_DeviceContext& device, const wxRect& rect, gfx_Color colour) {
    device.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 1, colour});
    device.SelectBrush(gfx_Brush{gfx_BrushStyle::Null, {}, {}});
    device.Rectangle(gfx_Rect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
}

void Line(gfx_DeviceContext& device, wxPoint from, wxPoint to, gfx_Color colour) {
    device.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 1, colour});
    device.MoveTo(gfx_Point{from.x, from.y});
    device.LineTo(gfx_Point{to.x, to.y});
}

// The colour of one cell: an outer ring of the face colour, a two-pixel sunken edge, the colour
// inside it, and a cross for a colour with alpha 0.
void DrawCell(gfx_DeviceContext& device, const wxRect& cell, int margin, typ_RGBA colour) {
    const gfx_Color face = Gfx(ui_GetSystemColour(ui_SysColour::BtnFace));
    const gfx_Color shadow = Gfx(ui_GetSystemColour(ui_SysColour::BtnShadow));
    const gfx_Color highlight = Gfx(ui_GetSystemColour(ui_SysColour::BtnHighlight));
    const gfx_Color black{0, 0, 0};
    Fill(device, cell, face);
    // The ring of margin pixels around the edge keeps the face colour.
    const wxRect edge = wxRect(cell).Deflate(margin);
    // The sunken edge takes two pixels on each side, so a smaller cell has no room for it and
    // stays plain face colour.
    if (edge.width < 4 || edge.height < 4)
        return;
    const int l = edge.x, t = edge.y, r = edge.GetRight(), b = edge.GetBottom();
    // The order decides the corners: the highlight strips come after the shadow and take the
    // bottom left and top right pixels, and the inner face strips likewise cover the ends of the
    // black ones.
    Fill(device, wxRect(l, t, edge.width, 1), shadow);
    Fill(device, wxRect(l, t, 1, edge.height), shadow);
    Fill(device, wxRect(l + 1, t + 1, edge.width - 2, 1), black);
    Fill(device, wxRect(l + 1, t + 1, 1, edge.height - 2), black);
    Fill(device, wxRect(l, b, edge.width, 1), highlight);
    Fill(device, wxRect(r, t, 1, edge.height), highlight);
    Fill(device, wxRect(l + 1, b - 1, edge.width - 2, 1), face);
    Fill(device, wxRect(r - 1, t + 1, 1, edge.height - 2), face);
    // An edge of 20 by 20 leaves 16 by 16 for the colour.
    Fill(device, wxRect(edge).Deflate(2), Gfx(colour));
    if (colour.alpha == 0) {
        Line(device, wxPoint(l, t), wxPoint(r + 1, b + 1), black);
        Line(device, wxPoint(r, t), wxPoint(l - 1, b + 1), black);
    }
}

// The handlers run before this returns, so callers update their state first. The code travels as
// the event's int and the cell index as its extra long, -1 meaning no cell.
void SendNotify(wxWindow& control, int code, int hit = -1) {
    wxCommandEvent event(cui_EVT_COLOR_NOTIFY, control.GetId());
    event.SetEventObject(&control);
    event.SetInt(code);
    event.SetExtraLong(hit);
    control.ProcessWindowEvent(event);
}

// A point of the client area: the mouse may leave it while the control holds the capture.
wxPoint ClampToClient(const wxWindow& window, wxPoint point) {
    // The inner max keeps the upper bound at 0 for an empty client area; std::clamp needs bounds
    // in order.
    const wxSize size = window.GetClientSize();
    return wxPoint(std::clamp(point.x, 0, std::max(size.x - 1, 0)),
                   std::clamp(point.y, 0, std::max(size.y - 1, 0)));
}

std::unique_ptr<ui_Canvas> CopyOfOverlay(const ui_Canvas& canvas) {
    const wxImage image = canvas.ToImage();
    auto copy = std::make_unique<ui_Canvas>(image.GetWidth(), image.GetHeight());
    copy->DrawImage(image, gfx_Point{0, 0});
    copy->ResetOverlay();
    return copy;
}

} // namespace

// cui_ColorWellControl

bool cui_ColorWellControl::Create(long style, const wxRect& rect, wxWindow* parent, wxWindowID id) {
    // The paint handler covers the whole client area, so the background need not be erased first,
    // which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(), style | wxVSCROLL))
        return false;
    Bind(wxEVT_PAINT, &cui_ColorWellControl::OnPaint, this);
    Bind(wxEVT_SIZE, &cui_ColorWellControl::OnSize, this);
    for (const auto type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &cui_ColorWellControl::OnScroll, this);
    Bind(wxEVT_LEFT_DOWN, &cui_ColorWellControl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &cui_ColorWellControl::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &cui_ColorWellControl::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &cui_ColorWellControl::OnRightDown, this);
    Bind(wxEVT_MOTION, &cui_ColorWellControl::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &cui_ColorWellControl::OnLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &cui_ColorWellControl::OnCaptureLost, this);
    // Size events sent during creation came before OnSize was bound, so the first layout is made
    // here.
    RecalcLayout();
    return true;
}

void cui_ColorWellControl::SetColors(std::vector<typ_RGBA> colours) {
    m_colors = std::move(colours);
    // A selection that still fits keeps its index, though the colour there may be a different one;
    // no notification is sent either way.
    if (m_selection >= static_cast<int>(m_colors.size()))
        m_selection = -1;
    m_hot = -1;
    m_first = 0;
    RecalcLayout();
    Refresh();
}

void cui_ColorWellControl::SetCellSize(int width, int height) {
    // RecalcLayout divides by both sizes, so neither may be 0.
    m_cellWidth = std::max(width, 1);
    m_cellHeight = std::max(height, 1);
    RecalcLayout();
    Refresh();
}

// Logs, then throws for a bad index. With no colours every index is bad, and -1 is never accepted,
// so SetSelection cannot clear the selection.
void cui_ColorWellControl::CheckIndex(int index) const {
    if (index >= 0 && index < static_cast<int>(m_colors.size()))
        return;
    dia_DiagnosticLogger::Instance().Log("Invalid Parameter Range Value", 5);
    throw dia_InvalidParameterException();
}

typ_RGBA cui_ColorWellControl::GetColorAt(int index) const {
    CheckIndex(index);
    return m_colors[static_cast<std::size_t>(index)];
}

bool cui_ColorWellControl::SetSelection(int index) {
    CheckIndex(index);
    if (index == m_selection)
        return false;
    // The old cell is marked while m_selection and m_first still describe where it is on the
    // screen.
    RefreshCell(m_selection);
    m_selection = index;
    if (m_rows > 0 && m_columns > 0) {
        // Scrolls just far enough. With 4 rows and 3 columns starting at 0, index 13 gives 4 *
        // ((13 - 8) / 4) = 4, which puts its column last in view; an index before the view puts
        // its column first.
        if (index < m_first)
            ScrollTo(m_rows * (index / m_rows));
        else if (index >= m_first + m_rows * m_columns)
            ScrollTo(m_rows * ((index - m_rows * (m_columns - 1)) / m_rows));
    }
    RefreshCell(m_selection);
    // Sent last, so that a handler sees the new selection and scroll place.
    Notify(cui_kColorSelChange);
    return true;
}

void cui_ColorWellControl::RecalcLayout() {
    const wxSize client = GetClientSize();
    // Only whole cells count: a height of 50 with cells 12 high gives 4 rows.
    m_rows = std::max(client.y, 0) / m_cellHeight;
    m_columns = std::max(client.x, 0) / m_cellWidth;
    if (m_rows == 0 || m_columns == 0)
        return;
    const int count = static_cast<int>(m_colors.size());
    m_scroll.page = m_columns;
    // The number of columns all the colours need: 18 colours in 4 rows give 17 / 4 + 1 = 5.
    m_scroll.maximum = count > m_rows * m_columns ? (count - 1) / m_rows + 1 : 1;
    SetScrollbar(wxVERTICAL, m_scroll.position, m_scroll.page, m_scroll.maximum + 1);
    const int first = m_first;
    m_first = -1; // scroll again, even to the same place, to keep it within the new bounds
    // ScrollTo never arrives at -1, so its early return cannot happen here, and the scroll
    // position is worked out again for the new number of rows.
    ScrollTo(first);
    Refresh();
}

void cui_ColorWellControl::ScrollTo(int index) {
    if (m_rows == 0 || m_columns == 0)
        return;
    const int count = static_cast<int>(m_colors.size());
    index = std::clamp(index, 0, std::max(count - 1, 0));
    // Back to the top of its column, since the view moves by whole columns.
    index -= index % m_rows;
    const int whole = count / m_rows;
    // The furthest start that still fills the view. With 4 rows, 3 columns and 18 colours, whole
    // is 4 and the part column adds one: (4 - 3 + 1) * 4 = 8. If everything fits the result is 0
    // or negative, and the max below makes it 0.
    const int last =
        count % m_rows ? (whole - m_columns + 1) * m_rows : (whole - m_columns) * m_rows;
    const int first = std::min(index, std::max(last, 0));
    if (first == m_first)
        return;
    m_first = first;
    // Position 1 is left out, so column 2 becomes position 3. With 5 columns of colours and 3 in
    // view, that is the end of a range of 6 with a page of 3.
    m_scroll.position = first / m_rows == 0 ? 0 : first / m_rows + 1;
    SetScrollPos(wxVERTICAL, m_scroll.position);
    Refresh();
}

bool cui_ColorWellControl::IsVisibleIndex(int index) const {
    // Also false for -1, as m_first is not negative between calls, so RefreshCell can be given "no
    // cell".
    return index >= m_first && index < m_first + VisiblePositions() &&
           index < static_cast<int>(m_colors.size());
}

wxRect cui_ColorWellControl::CellOfPosition(int position) const {
    // Positions run down each column before the next: with 4 rows, position 6 is column 1, row 2.
    // m_rows must not be 0.
    return wxRect(position / m_rows * m_cellWidth, position % m_rows * m_cellHeight, m_cellWidth,
                  m_cellHeight);
}

wxRect cui_ColorWellControl::GetCellRect(int index) const {
    CheckIndex(index);
    if (m_rows == 0)
        return wxRect();
    return CellOfPosition(index - m_first);
}

int cui_ColorWellControl::HitTest(const wxPoint& point) const {
    const int count = static_cast<int>(m_colors.size());
    // The strips beyond the last whole row and column, and places past the last colour, hit
    // nothing.
    for (int p = 0; p < VisiblePositions() && m_first + p < count; ++p)
        if (CellOfPosition(p).Contains(point))
            return m_first + p;
    return -1;
}

void cui_ColorWellControl::RefreshCell(int index) {
    if (IsVisibleIndex(index))
        RefreshRect(CellOfPosition(index - m_first), false);
}

void cui_ColorWellControl::Draw(ui_Canvas& canvas) const {
    gfx_CairoDevice& device = canvas.GetImage();
    const gfx_Color face = Gfx(ui_GetSystemColour(ui_SysColour::BtnFace));
    // The strip right of the last whole column and the rows below the last whole row.
    Fill(device, wxRect(0, 0, device.GetWidth(), device.GetHeight()), face);
    const int count = static_cast<int>(m_colors.size());
    // The test of m_rows comes first because CellOfPosition divides by it.
    for (int p = 0; m_rows > 0 && p < VisiblePositions() && m_first + p < count; ++p)
        DrawCell(device, CellOfPosition(p), m_margin,
                 m_colors[static_cast<std::size_t>(m_first + p)]);
    const gfx_Color highlight = Gfx(ui_GetSystemColour(ui_SysColour::Highlight));
    // Drawn after all the cells, so no neighbour paints over a frame.
    for (const int framed : {m_selection, m_hot})
        if (IsVisibleIndex(framed))
            Frame(device, CellOfPosition(framed - m_first), highlight);
    canvas.ResetOverlay();
}

void cui_ColorWellControl::Notify(int code, int hit) {
    SendNotify(*this, code, hit);
}

void cui_ColorWellControl::OnPaint(wxPaintEvent&) {
    // Needed even when nothing is drawn: on Windows a paint event without a wxPaintDC leaves the
    // area invalid and is sent again.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // Everything is drawn off screen and shown in one go.
    ui_Canvas canvas(size.x, size.y);
    Draw(canvas);
    canvas.Paint(dc);
}

void cui_ColorWellControl::OnSize(wxSizeEvent& event) {
    RecalcLayout();
    event.Skip();
}

void cui_ColorWellControl::OnScroll(wxScrollWinEvent& event) {
    const wxEventType type = event.GetEventType();
    const int count = static_cast<int>(m_colors.size());
    const int page = m_rows * m_columns;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        ScrollTo(m_first - m_rows);
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        ScrollTo(m_first + m_rows);
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        ScrollTo(m_first - page);
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        ScrollTo(m_first + page);
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK)
        ScrollTo(event.GetPosition() * m_rows - 1);
    else if (type == wxEVT_SCROLLWIN_TOP)
        ScrollTo(0);
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        ScrollTo(count - 1);
}

void cui_ColorWellControl::OnLeftDown(wxMouseEvent& event) {
    const int hit = HitTest(event.GetPosition());
    SetFocus();
    if (!HasCapture())
        CaptureMouse();
    // A change of selection is announced before the click. The click is sent even when no cell was
    // hit, with -1.
    if (hit >= 0)
        SetSelection(hit);
    Notify(cui_kColorClick, hit);
}

void cui_ColorWellControl::OnLeftUp(wxMouseEvent&) {
    // ReleaseMouse may only be called by the window that holds the capture.
    if (HasCapture())
        ReleaseMouse();
}

void cui_ColorWellControl::OnLeftDoubleClick(wxMouseEvent& event) {
    const int hit = HitTest(event.GetPosition());
    // The first press has usually selected the cell already, in which case SetSelection does
    // nothing and only the double click is sent.
    if (hit >= 0)
        SetSelection(hit);
    Notify(cui_kColorDblClick, hit);
}

void cui_ColorWellControl::OnRightDown(wxMouseEvent& event) {
    const int hit = HitTest(event.GetPosition());
    if (hit >= 0)
        SetSelection(hit);
    Notify(cui_kColorRClick, hit);
}

void cui_ColorWellControl::OnMotion(wxMouseEvent& event) {
    const int hit = HitTest(event.GetPosition());
    // Moving within one cell repaints nothing; crossing into another repaints just the two cells.
    if (hit == m_hot)
        return;
    RefreshCell(m_hot);
    m_hot = hit;
    RefreshCell(m_hot);
}

void cui_ColorWellControl::OnLeave(wxMouseEvent&) {
    RefreshCell(m_hot);
    m_hot = -1;
}

// wxWidgets requires a window that captures the mouse to handle this event. Nothing needs undoing,
// because the handlers ask HasCapture instead of keeping a flag.
void cui_ColorWellControl::OnCaptureLost(wxMouseCaptureLostEvent&) {}

// Keeps the palette's order and drops the names.
void cui_FillWell(cui_ColorWellControl& well, cui_Palette palette) {
    std::vector<typ_RGBA> colours;
    for (const cui_PaletteEntry& entry : cui_GetPalette(palette))
        colours.push_back(entry.colour);
    well.SetColors(std::move(colours));
}

// cui_ColorPictureControl

cui_ColorPictureControl::cui_ColorPictureControl() = default;
// Defined here, where ui_Canvas is a complete type, as deleting the cached picture needs.
cui_ColorPictureControl::~cui_ColorPictureControl() = default;

bool cui_ColorPictureControl::Create(long style, const wxRect& rect, wxWindow* parent,
                                     wxWindowID id) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The caller's border style is removed, so the sunken one always applies.
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(),
                          (style & ~wxBORDER_MASK) | wxBORDER_SUNKEN))
        return false;
    Bind(wxEVT_PAINT, &cui_ColorPictureControl::OnPaint, this);
    Bind(wxEVT_SIZE, &cui_ColorPictureControl::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &cui_ColorPictureControl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &cui_ColorPictureControl::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &cui_ColorPictureControl::OnLeftDoubleClick, this);
    Bind(wxEVT_MOTION, &cui_ColorPictureControl::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &cui_ColorPictureControl::OnCaptureLost, this);
    return true;
}

// Builds the picture on first use and keeps it until DropPicture. Null means the client area is
// empty, which callers have to check.
const ui_Canvas* cui_ColorPictureControl::Picture() const {
    if (m_picture)
        return m_picture.get();
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return nullptr;
    m_picture = std::make_unique<ui_Canvas>(size.x, size.y);
    DrawPicture(*m_picture);
    m_picture->ResetOverlay();
    return m_picture.get();
}

void cui_ColorPictureControl::DropPicture() {
    m_picture.reset();
    Refresh();
}

const ui_Canvas* cui_ColorPictureControl::Shown() const {
    if (!Picture())
        return nullptr;
    // The overlay is reset before each marker, or the markers of earlier paints would stay.
    m_picture->ResetOverlay();
    DrawMarker(*m_picture);
    return m_picture.get();
}

// The caller gets a canvas of its own, which later changes to the cached picture do not touch.
std::unique_ptr<ui_Canvas> cui_ColorPictureControl::Render() const {
    const ui_Canvas* shown = Shown();
    return shown ? CopyOfOverlay(*shown) : nullptr;
}

void cui_ColorPictureControl::Notify(int code) {
    SendNotify(*this, code);
}

void cui_ColorPictureControl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (const ui_Canvas* shown = Shown())
        shown->Paint(dc);
}

void cui_ColorPictureControl::OnSize(wxSizeEvent& event) {
    DropPicture();
    event.Skip();
}

void cui_ColorPictureControl::OnCaptureLost(wxMouseCaptureLostEvent&) {}

// cui_SaturationLuxControl

void cui_SaturationLuxControl::DrawPicture(ui_Canvas& canvas) const {
    const int width = canvas.GetImage().GetWidth(), height = canvas.GetImage().GetHeight();
    // Widened before multiplying, so that the byte count is worked out in size_t.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::size_t at = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Saturation grows to the right and lightness upwards: in a field of 200 by 100, the
            // pixel (50, 25) has saturation 0.25 and lightness 0.75. The casts to double prevent
            // integer division, which would give 0 throughout.
            const typ_RGBA colour =
                cui_HSLColor(m_hue, double(x) / width, 1 - double(y) / height).ToRGB();
            rgba[at++] = colour.red;
            rgba[at++] = colour.green;
            rgba[at++] = colour.blue;
            rgba[at++] = 255;
        }
    canvas.GetImage().StretchBitmap(gfx_Point{0, 0}, width, height,
                                    gfx_PixelView{width, height, width * 4, rgba.data()},
                                    gfx_BlitOp::SrcCopy);
}

void cui_SaturationLuxControl::DrawMarker(ui_Canvas& canvas) const {
    // A circle of radius 5 whose pixels are inverted.
    canvas.InvertEllipse(gfx_Rect{m_marker.x - 5, m_marker.y - 5, m_marker.x + 6, m_marker.y + 6});
}

typ_RGBA cui_SaturationLuxControl::PictureColorAt(wxPoint point) const {
    const ui_Canvas* picture = Picture();
    if (!picture)
        return typ_RGBA(0, 0, 0, 255);
    // Clamped here too, since the marker may lie outside after the control has shrunk.
    point = ClampToClient(*this, point);
    const gfx_Pixel pixel = const_cast<ui_Canvas*>(picture)->GetImage().GetPixel(point.x, point.y);
    return typ_RGBA(pixel.r, pixel.g, pixel.b, 255);
}

void cui_SaturationLuxControl::SetHue(int hue) {
    if (hue == m_hue)
        return;
    m_hue = hue;
    // The old picture has to go before the colour is read, so that PictureColorAt builds one with
    // the new hue. No notification is sent.
    DropPicture();
    m_color = PictureColorAt(m_marker);
}

void cui_SaturationLuxControl::SetColor(typ_RGBA colour) {
    if (colour == m_color)
        return;
    cui_HSLColor hsl;
    hsl.FromRGB(colour);
    const wxSize size = GetClientSize();
    // The inverse of DrawPicture: saturation 0.25 in a width of 200 gives x 50. The hue of the
    // colour is not taken over; that is left to SetHue.
    m_marker = wxPoint(static_cast<int>(hsl.GetSaturation() * size.x),
                       static_cast<int>((1 - hsl.GetLightness()) * size.y));
    // Stored as given, not read back from the picture, so rounding to a pixel cannot alter it.
    m_color = colour;
    Refresh();
}

void cui_SaturationLuxControl::Pick(wxPoint point) {
    m_marker = ClampToClient(*this, point);
    m_color = PictureColorAt(m_marker);
    Notify(cui_kColorClick);
    // Pick also runs for each movement of a drag, when the capture is already held.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
}

void cui_SaturationLuxControl::OnLeftDown(wxMouseEvent& event) {
    Pick(event.GetPosition());
}

void cui_SaturationLuxControl::OnMotion(wxMouseEvent& event) {
    // Each movement of a drag picks again and so notifies again, unlike in the hue bar.
    if (HasCapture() && event.LeftIsDown())
        Pick(event.GetPosition());
}

void cui_SaturationLuxControl::OnLeftUp(wxMouseEvent&) {
    if (HasCapture())
        ReleaseMouse();
}

void cui_SaturationLuxControl::OnLeftDoubleClick(wxMouseEvent&) {
    Notify(cui_kColorDblClick);
}

// cui_HueControl

void cui_HueControl::DrawPicture(ui_Canvas& canvas) const {
    const int width = canvas.GetImage().GetWidth(), height = canvas.GetImage().GetHeight();
    for (int i = 0; i < height; ++i) {
        // Hue 360 at the top falls towards 0 at the bottom: in a height of 180, row 90 has hue
        // 180.
        typ_RGBA colour = cui_HSLColor(360 - (i * 360) / height, 1, 0.5).ToRGB();
        colour.alpha = 255;
        Fill(canvas.GetImage(), wxRect(0, i, width, 1), Gfx(colour));
    }
}

void cui_HueControl::DrawMarker(ui_Canvas& canvas) const {
    // A band the bar's width around the hue's row, its outline inverted.
    const int width = canvas.GetImage().GetWidth(), height = canvas.GetImage().GetHeight();
    // The inverse of that scale: hue 90 in a height of 200 gives 270 * 200 / 360 = 150, and the
    // band spans rows 148 to 152.
    const int row = (360 - m_hue) * height / 360;
    canvas.InvertFrame(gfx_Rect{0, row - 2, width, row + 3});
}

void cui_HueControl::SetHue(int hue) {
    // The top row yields 360 from HueAt, which becomes 359 here.
    hue = std::clamp(hue, 0, 359);
    if (hue == m_hue)
        return;
    m_hue = hue;
    Refresh();
}

int cui_HueControl::HueAt(int y) const {
    const int height = GetClientSize().y;
    // Expects y within the client area, as ClampToClient makes it. In a height of 200, y 50 gives
    // 360 - 90 = 270.
    return height > 0 ? 360 - y * 360 / height : 0;
}

void cui_HueControl::OnLeftDown(wxMouseEvent& event) {
    SetHue(HueAt(ClampToClient(*this, event.GetPosition()).y));
    Notify(cui_kColorClick);
    if (!HasCapture())
        CaptureMouse();
}

void cui_HueControl::OnLeftDoubleClick(wxMouseEvent& event) {
    SetHue(HueAt(ClampToClient(*this, event.GetPosition()).y));
    Notify(cui_kColorDblClick);
}

void cui_HueControl::OnMotion(wxMouseEvent& event) {
    if (HasCapture() && event.LeftIsDown())
        SetHue(HueAt(ClampToClient(*this, event.GetPosition()).y));
}

void cui_HueControl::OnLeftUp(wxMouseEvent&) {
    if (HasCapture())
        ReleaseMouse();
    // Sent on every release, so a plain click notifies twice, on press and on release.
    Notify(cui_kColorClick);
}
