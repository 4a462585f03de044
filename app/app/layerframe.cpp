/*
 * Runs the bottom row and the scroll bars of a project pane. LoadLayers turns the cursor manager's
 * layers into tabs, RecalcLayout gives them rectangles and outlines, and Draw and HitTest both
 * read those outlines, so painting and clicking agree on the shapes. Clicks go from the strip or
 * the spinner to the pane, which passes tab notices on to the view and handles spinner scrolls
 * itself. The strip's first visible index is shared state: layout, painting, hit testing and the
 * spinner's arrows depend on it, so changing it calls for a new layout, a repaint and
 * UpdateSpinner.
 */
#include "app/app/layerframe.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/scrolbar.h>

#include "app/app/application.h"

#include "document/doc/cursormanager.h"
#include "document/doc/treehelpers.h"

#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/system.h"
#include "platform/ui/textlayout.h"

#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guids.h"

namespace {

// Matches the 8 pixel slant of a tab's sides in Outline, so the slanted edges of neighbours cross
// instead of leaving a wedge between them.
constexpr int kTabOverlap = 8; // neighbouring tabs share this many pixels
constexpr std::int32_t kSpinnerRange = 255;

// Asked of the system on each call and not kept, so the next layout takes up a changed scroll bar
// size.
int HScrollHeight() {
    return ui_GetSystemMetric(ui_Metric::CyHScroll);
}

int VScrollWidth() {
    return ui_GetSystemMetric(ui_Metric::CxVScroll);
}

gfx_Color ColorOf(const wxColour& colour) {
    return {colour.Red(), colour.Green(), colour.Blue()};
}

gfx_Color SysColor(ui_SysColour colour) {
    return ColorOf(ui_GetSystemColour(colour));
}

void Line(gfx_CairoDevice& image, gfx_Point from, gfx_Point to, gfx_Color colour) {
    // SelectPen hands back the pen in use, which is selected again at the end so that the caller's
    // drawing state survives.
    const gfx_Pen pen = image.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 0, colour});
    image.MoveTo(from);
    image.LineTo(to);
    image.SelectPen(pen);
}

void Fill(gfx_CairoDevice& image, std::span<const gfx_Point> polygon, gfx_Color colour) {
    // The null pen keeps the polygon free of an outline; CLayerTab::Draw adds the edges itself, in
    // differing colours.
    const gfx_Pen pen = image.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    const gfx_Brush brush = image.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, colour});
    image.Polygon(polygon);
    image.SelectBrush(brush);
    image.SelectPen(pen);
}

app_ScrollCode CodeOf(wxEventType type) {
    if (type == wxEVT_SCROLL_LINEUP)
        return app_ScrollCode::LineUp;
    if (type == wxEVT_SCROLL_LINEDOWN)
        return app_ScrollCode::LineDown;
    if (type == wxEVT_SCROLL_PAGEUP)
        return app_ScrollCode::PageUp;
    if (type == wxEVT_SCROLL_PAGEDOWN)
        return app_ScrollCode::PageDown;
    if (type == wxEVT_SCROLL_THUMBRELEASE)
        return app_ScrollCode::ThumbPosition;
    if (type == wxEVT_SCROLL_THUMBTRACK)
        return app_ScrollCode::ThumbTrack;
    if (type == wxEVT_SCROLL_TOP)
        return app_ScrollCode::Top;
    if (type == wxEVT_SCROLL_BOTTOM)
        return app_ScrollCode::Bottom;
    // Of the types CLayerFrame binds, only wxEVT_SCROLL_CHANGED falls through to here.
    return app_ScrollCode::EndScroll;
}

} // namespace

// --- one tab ---

std::array<gfx_Point, 4> CLayerTab::Outline(const gfx_Rect& r) {
    // The order is top left, bottom left, bottom right, top right, and Draw relies on these
    // indices. A rectangle from 0 to 80, 17 high, gives (0,0), (8,17), (71,17), (79,0).
    return {gfx_Point{r.left, r.top}, gfx_Point{r.left + 8, r.bottom},
            gfx_Point{r.right - 9, r.bottom}, gfx_Point{r.right - 1, r.top}};
}

std::int32_t CLayerTab::Layout(const ui_Font& font, std::int32_t x) {
    const wxSize extent = font.GetTextExtent(name);
    // The 20 extra pixels are the 10 pixel margins that Draw leaves on each side of the text. A
    // name 60 pixels wide placed at x 72 gets the rectangle 72 to 152 and answers 80.
    rect = {0, 0, extent.GetWidth() + 20, HScrollHeight()};
    rect.left += x;
    rect.right += x;
    region = Outline(rect);
    return rect.right - rect.left;
}

std::int32_t CLayerTab::Draw(ui_Canvas& canvas, const ui_Font& font, bool selected) const {
    gfx_CairoDevice& image = canvas.GetImage();
    ui_SysColour background = ui_SysColour::BtnShadow;
    ui_SysColour text = ui_SysColour::BtnHighlight;
    // A disabled tab keeps the shadow colours even when it is selected, which happens when the
    // current layer is hidden or locked.
    if (enabled && selected) {
        background = ui_SysColour::Window;
        text = ui_SysColour::WindowText;
    } else if (enabled) {
        background = ui_SysColour::BtnFace;
        text = ui_SysColour::BtnText;
    }
    Fill(image, region, SysColor(background));
    // The edges use a copy with every corner but the top left raised by one pixel. The bottom edge
    // then falls on the last row inside the rectangle, and the stored outline stays as HitTest
    // needs it.
    auto points = region;
    for (std::size_t i = 1; i < points.size(); ++i)
        points[i].y -= 1;
    const gfx_Color black{0, 0, 0};
    const gfx_Color shadow = SysColor(ui_SysColour::BtnShadow);
    Line(image, points[0], points[1], black);
    Line(image, points[1], points[2], shadow);
    Line(image, points[2], points[3], black);
    if (!selected)
        Line(image, {points[2].x - 1, points[2].y}, {points[3].x - 1, points[3].y}, shadow);
    const wxRect textRect(rect.left + 10, rect.top + 1, rect.right - rect.left - 20,
                          rect.bottom - rect.top - 2);
    canvas.DrawText(font, name, textRect, ui_kTextCenter | ui_kTextVCenter | ui_kTextSingleLine,
                    ui_GetSystemColour(text));
    return rect.right;
}

// --- the spinner ---

CLayerSpinner::CLayerSpinner(CLayerFrame& pane, int id)
    : wxWindow(&pane, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_pane(pane) {
    // The paint handler fills the whole client area, so the system need not erase the background
    // first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CLayerSpinner::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { Click(event.GetPosition()); });
}

void CLayerSpinner::EnableArrows(bool left, bool right) {
    // LoadLayers and each scroll end in this call, so unchanged arrows cost no repaint.
    if (left == m_left && right == m_right)
        return;
    m_left = left;
    m_right = right;
    Refresh(false);
}

void CLayerSpinner::SetPosition(std::int32_t position) {
    // Holds the stored number within 0 to 255, so 300 becomes 255. The tabs scroll by the strip's
    // own index, so this limit does not stop them.
    m_position = std::clamp(position, 0, kSpinnerRange);
}

void CLayerSpinner::Click(wxPoint at) {
    // Uses the same halving as OnPaint. At a width of 35 the half is 17, so x 16 is the left arrow
    // and x 17 the right one.
    const bool left = at.x < GetClientSize().GetWidth() / 2;
    if (left ? m_left : m_right)
        m_pane.OnSpinnerScroll(left ? app_ScrollCode::LineUp : app_ScrollCode::LineDown);
}

void CLayerSpinner::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(ui_GetSystemColour(ui_SysColour::BtnFace)));
    dc.Clear();
    const int half = size.GetWidth() / 2;
    const int cy = size.GetHeight() / 2;
    const int arm = std::max(2, size.GetHeight() / 4);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (const bool left : {true, false}) {
        const bool enabled = left ? m_left : m_right;
        dc.SetBrush(
            wxBrush(ui_GetSystemColour(enabled ? ui_SysColour::BtnText : ui_SysColour::BtnShadow)));
        const int cx = left ? half / 2 : half + half / 2;
        const int dir = left ? -1 : 1;
        // The tip comes first, then the two base corners. For a 32 by 16 spinner, arm is 4 and the
        // left arrow has cx 8, so its tip is at (6,8) and its base runs from (10,4) to (10,12).
        const wxPoint arrow[] = {{cx + dir * arm / 2, cy},
                                 {cx - dir * arm / 2, cy - arm},
                                 {cx - dir * arm / 2, cy + arm}};
        dc.DrawPolygon(3, arrow);
    }
    dc.SetPen(wxPen(ui_GetSystemColour(ui_SysColour::BtnShadow)));
    dc.DrawLine(half, 0, half, size.GetHeight());
}

// --- the tab strip ---

CLayerTabCtrl::CLayerTabCtrl() = default;

CLayerTabCtrl::~CLayerTabCtrl() {
    // Ends the observation, so the cursor manager is not left notifying a destroyed strip.
    Detach();
}

bool CLayerTabCtrl::Create(CLayerFrame& pane, int id) {
    if (!wxWindow::Create(&pane, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE))
        return false;
    // Set only once the window exists; until then Notify and LoadLayers skip the pane.
    m_pane = &pane;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const std::string face = app_BasicApplication::LoadString(23500);
    // The fonts follow the height of the strip, which is that of a horizontal scroll bar: at 17
    // pixels the sizes are 16 and 15. Layout measures with the normal font only, so the selected
    // tab's bold text is drawn in a rectangle made for the normal one.
    m_normalFont = std::make_unique<ui_Font>(ui_FontSpec{face, HScrollHeight() - 1});
    ui_FontSpec bold{face, HScrollHeight() - 2};
    bold.weight = fnt_kWeightBold;
    m_boldFont = std::make_unique<ui_Font>(bold);
    Bind(wxEVT_PAINT, &CLayerTabCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { LeftDown(event.GetPosition()); });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { RightUp(event.GetPosition()); });
    return true;
}

// The new tab has an empty rectangle until RecalcLayout runs. Tabs are held by pointer, so one
// already handed out by GetTab stays put when the vector grows.
std::int32_t CLayerTabCtrl::AddTab(const typ_String& name) {
    auto tab = std::make_unique<CLayerTab>();
    tab->name = name;
    m_tabs.push_back(std::move(tab));
    return GetTabCount() - 1;
}

// Leaves the selected and first visible indices as they are, so they may point past the end until
// the caller sets them again, as LoadLayers does after emptying the strip.
bool CLayerTabCtrl::RemoveTab(std::int32_t index) {
    if (index < 0 || index >= GetTabCount())
        return false;
    m_tabs.erase(m_tabs.begin() + index);
    return true;
}

CLayerTab* CLayerTabCtrl::GetTab(std::int32_t index) {
    if (index < 0 || index >= GetTabCount())
        return nullptr;
    return m_tabs[static_cast<std::size_t>(index)].get();
}

void CLayerTabCtrl::RecalcLayout() {
    if (!m_normalFont)
        return;
    // Tabs before the first visible one keep their old rectangles, which is why Draw and HitTest
    // start at the same index. Texts of 60 and 40 pixels give rectangles 0 to 80 and 72 to 132.
    std::int32_t x = 0;
    const CLayerTab* last = nullptr;
    for (std::int32_t i = m_firstVisible; i < GetTabCount(); ++i) {
        CLayerTab& tab = *m_tabs[static_cast<std::size_t>(i)];
        x += tab.Layout(*m_normalFont, x) - kTabOverlap;
        last = &tab;
    }
    // The spinner is two scroll bar widths wide and sits left of the strip, so it counts towards
    // the tab area: a last edge of 132 with 17 pixel bars makes 166. With no tab laid out the
    // former total stays.
    if (last)
        m_totalWidth = last->rect.right + 2 * VScrollWidth();
}

void CLayerTabCtrl::SetFirstVisible(std::int32_t index) {
    // The inner max keeps the upper bound at 0 for an empty strip, since std::clamp needs its
    // bounds in order.
    m_firstVisible = std::clamp(index, 0, std::max(0, GetTabCount() - 1));
    RecalcLayout();
}

std::int32_t CLayerTabCtrl::SelectTab(std::int32_t index) {
    if (index < 0 || index >= GetTabCount())
        return -1;
    if (index == m_selected)
        return index;
    // The old index can be stale after a reload, so it is checked before use. The pane is not told
    // here; LeftDown does that, so a selection made by LoadLayers is not reported back to the
    // view.
    if (GetTab(m_selected))
        InvalidateTab(m_selected, true);
    InvalidateTab(index, true);
    m_selected = index;
    return index;
}

std::int32_t CLayerTabCtrl::HitTest(wxPoint point) const {
    const wxSize client = GetClientSize();
    if (point.x < 0 || point.y < 0 || point.x >= client.GetWidth() || point.y >= client.GetHeight())
        return -1;
    // Outlines of neighbours overlap near the top edge and the lower index wins. With tabs at 0 to
    // 80 and 72 to 152, the point (75,1) lies in both and answers the first.
    for (std::int32_t i = m_firstVisible; i < GetTabCount(); ++i)
        if (ui_PolygonContains(m_tabs[static_cast<std::size_t>(i)]->region, {point.x, point.y}))
            return i;
    return -1;
}

void CLayerTabCtrl::InvalidateTab(std::int32_t index, bool) {
    if (const CLayerTab* tab = GetTab(index))
        RefreshRect(wxRect(tab->rect.left, tab->rect.top, tab->rect.right - tab->rect.left,
                           tab->rect.bottom - tab->rect.top),
                    false);
}

void CLayerTabCtrl::Attach(doc_CursorManager* cursor, doc_CommandController* controller) {
    // Drops the former cursor manager before its pointer is overwritten; otherwise it would go on
    // notifying this strip.
    Detach();
    m_cursor = cursor;
    m_controller = controller;
    if (!IsBound())
        return;
    // Loading comes before observing, so the tabs are complete when the first change is reported.
    LoadLayers();
    m_cursor->Attach(this);
}

void CLayerTabCtrl::Detach() {
    if (m_cursor)
        m_cursor->Detach(this);
    // Clearing the cursor alone makes IsBound false, whatever the controller is.
    m_cursor = nullptr;
}

bool CLayerTabCtrl::LoadLayers() {
    if (!IsBound())
        return true;
    // RemoveTab answers false on an empty strip, which ends the loop.
    while (RemoveTab(0)) {
    }
    prs_PersistentObjectSet layers;
    m_cursor->GetLayers(layers);
    for (auto it = layers.GetIterator(); !it.IsDone(); it.Next()) {
        const prs_ObjectProxy layer = it.GetCurrent();
        // Stopping here instead of skipping keeps tab indices equal to layer positions: for two
        // ordinary layers, a reserved one and another ordinary one, only tabs 0 and 1 are made.
        if (doc_HasReservedSubtype(layer))
            break;
        typ_String name;
        xtp_GetStringProperty(layer, "name", name);
        CLayerTab& tab = *GetTab(AddTab(name));
        bool visible = false;
        bool locked = false;
        prs_GetBoolByProxy(layer, "visible", visible);
        prs_GetBoolByProxy(layer, "locked", locked);
        tab.enabled = visible && !locked;
    }
    RecalcLayout();
    std::int16_t index = 0;
    m_cursor->GetCurrentWithIndex(guid_LayerType, index);
    SelectTab(index);
    // Brings a current layer left of the visible range into view. It also repairs a first visible
    // index left beyond a now shorter list, for which the layout above placed no tabs. A current
    // layer too far right does not scroll the strip.
    if (index < m_firstVisible)
        SetFirstVisible(index);
    if (m_pane)
        m_pane->UpdateSpinner();
    return true;
}

void CLayerTabCtrl::Update(typ_Subject* source, typ_AbstractEvent*) {
    if (!m_cursor || source != m_cursor)
        return;
    switch (m_cursor->GetChangeReason()) {
    case doc_CursorReason::Destroying:
        // The pointer must be forgotten before the cursor manager is gone. The tabs already loaded
        // stay in the strip.
        Detach();
        break;
    case doc_CursorReason::Moved:
    case doc_CursorReason::StructureChanged:
        LoadLayers();
        Refresh();
        break;
    default:
        break;
    }
}

void CLayerTabCtrl::Notify(int code, std::int32_t index) {
    // The tab pointer is borrowed from the strip and dies with the next reload, so a receiver must
    // not keep it. OnNotify passes on only the index.
    if (m_pane)
        m_pane->OnNotify(NMLAYERTAB{code, index, GetTab(index)});
}

void CLayerTabCtrl::LeftDown(wxPoint at) {
    const std::int32_t index = HitTest(at);
    // The -1 test has to come first, because GetTab answers null for it.
    if (index == -1 || index == m_selected || !GetTab(index)->enabled)
        return;
    // Selecting first means that the view already finds the new index in GetSelected when it is
    // notified.
    SelectTab(index);
    Notify(1, index);
}

void CLayerTabCtrl::RightUp(wxPoint at) {
    const std::int32_t index = HitTest(at);
    // Unlike a left press, this also reports disabled tabs, so the view hears of right clicks on
    // hidden or locked layers.
    if (index != -1)
        Notify(2, index);
}

void CLayerTabCtrl::Draw(ui_Canvas& canvas) const {
    gfx_CairoDevice& image = canvas.GetImage();
    const std::int32_t width = image.GetWidth();
    const std::array<gfx_Point, 4> all{gfx_Point{0, 0}, gfx_Point{0, image.GetHeight()},
                                       gfx_Point{width, image.GetHeight()}, gfx_Point{width, 0}};
    Fill(image, all, SysColor(ui_SysColour::BtnFace));
    if (!m_normalFont || !m_boldFont)
        return;
    const CLayerTab* selected = nullptr;
    for (std::int32_t i = m_firstVisible; i < GetTabCount(); ++i) {
        const CLayerTab& tab = *m_tabs[static_cast<std::size_t>(i)];
        if (tab.rect.left >= width)
            break; // beyond the strip: neither drawn nor cut out of the top line
        // Held back and drawn after the loop, so that it lies over the slanted edges of both
        // neighbours.
        if (i == m_selected) {
            selected = &tab;
            continue;
        }
        if (tab.Draw(canvas, *m_normalFont, false) > width)
            break;
    }
    const gfx_Color black{0, 0, 0};
    if (!selected) {
        Line(image, {0, 0}, {width, 0}, black);
    } else {
        selected->Draw(canvas, *m_boldFont, true);
        // The black line along the top is left out over the selected tab, which so joins the view
        // above it.
        Line(image, {selected->region[3].x, 0}, {width, 0}, black);
        Line(image, {0, 0}, {selected->region[0].x, 0}, black);
    }
    canvas.ResetOverlay();
}

void CLayerTabCtrl::OnPaint(wxPaintEvent&) {
    // wxWidgets requires a wxPaintDC in each paint handler, even when nothing is drawn, so it is
    // made before the size test.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return;
    ui_Canvas canvas(size.GetWidth(), size.GetHeight());
    Draw(canvas);
    canvas.Paint(dc);
}

// --- the view base ---

wxScrollBar* CLayerView::GetScrollBarCtrl(int orientation) const {
    return m_pane ? m_pane->GetScrollBar(orientation) : nullptr;
}

// --- the pane ---

bool CLayerFrame::Create(wxWindow* parent, CLayerView& view, std::int32_t tabAreaWidth) {
    if (!wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxCLIP_CHILDREN | wxBORDER_NONE))
        return false;
    m_view = &view;
    // Set before CreateViewWindow, so the view can already reach its pane and the scroll bars
    // while making its window.
    view.m_pane = this;
    m_tabAreaWidth = tabAreaWidth;
    // wxWidgets destroys child windows with their parent, so these are never deleted here.
    m_horz = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    m_vert = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_sizeBox = new wxWindow(this, wxID_ANY);
    m_sizeBox->SetBackgroundColour(ui_GetSystemColour(ui_SysColour::BtnFace));
    // The spinner has to exist before the strip loads layers, because a load calls UpdateSpinner.
    m_spinner = new CLayerSpinner(*this, kLayerSpinnerId);
    m_spinner->SetPosition(0);
    m_tabs = new CLayerTabCtrl;
    m_tabs->Create(*this, kLayerTabStripId);
    m_tabs->LoadLayers();
    // Scroll events are command events and travel up from the bars to their parent, so one binding
    // on the pane serves both bars.
    for (const auto& type :
         {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
          wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM,
          wxEVT_SCROLL_CHANGED})
        Bind(type, &CLayerFrame::OnScrollEvent, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Layout(GetClientSize()); });
    m_viewWindow = view.CreateViewWindow(*this);
    if (!m_viewWindow)
        return false;
    ShowTabs(m_tabAreaWidth);
    Layout(GetClientSize());
    return true;
}

void CLayerFrame::ShowTabs(std::int32_t width) {
    // The total already includes the spinner. Only here does -1 mean a fitted width;
    // SetTabAreaWidth takes it as any other negative number.
    SetTabAreaWidth(width == -1 ? m_tabs->GetTotalWidth() : width);
    const bool show = m_tabAreaWidth > 0;
    for (wxWindow* window :
         std::initializer_list<wxWindow*>{m_spinner, m_horz, m_vert, m_sizeBox, m_tabs})
        window->Show(show);
    // Needed even after SetTabAreaWidth, which returns without a layout when the width has not
    // changed.
    if (show)
        RecalcLayout();
}

void CLayerFrame::SetTabAreaWidth(std::int32_t width) {
    // With a client width of 400 and 17 pixel bars the limit is 332, so a request for 500 is
    // stored as 332.
    if (width > 0)
        width = std::min(width, GetClientSize().GetWidth() - 4 * VScrollWidth());
    if (width == m_tabAreaWidth)
        return;
    m_tabAreaWidth = width;
    RecalcLayout();
}

void CLayerFrame::SetFocus() {
    if (m_viewWindow)
        m_viewWindow->SetFocus();
    else
        wxWindow::SetFocus();
}

void CLayerFrame::RecalcLayout() {
    Layout(GetClientSize());
}

void CLayerFrame::Layout(wxSize client) {
    const int cx = client.GetWidth();
    const int cy = client.GetHeight();
    const int h = HScrollHeight();
    const int w = VScrollWidth();
    // Limited again because the pane may have shrunk since the width was stored. The member keeps
    // its value, so widening the pane brings the full tab area back.
    const std::int32_t a = std::min(m_tabAreaWidth, cx - 4 * w);
    // Reached when the row is off or the pane is narrower than four bars; the view then takes the
    // whole client area.
    if (a < 0) {
        if (m_viewWindow)
            m_viewWindow->SetSize(0, 0, cx, cy);
        return;
    }
    const int right = cx - w;
    const int bottom = cy - h;
    const int left = a > 0 ? a : 0;
    // The toolkit takes no negative sizes; a strip narrower than the spinner gets none.
    const auto place = [](wxWindow* window, int x, int y, int width, int height) {
        if (window)
            window->SetSize(x, y, std::max(0, width), std::max(0, height));
    };
    // For a 400 by 300 pane, 17 pixel bars and a tab area of 166, the view gets 383 by 283, the
    // spinner x 0 to 34, the tabs 34 to 166 and the horizontal bar 166 to 383.
    place(m_viewWindow, 0, 0, right, bottom);
    place(m_vert, right, 0, w, bottom);
    place(m_horz, left, bottom, right - left, h);
    place(m_tabs, 2 * w, bottom, a - 2 * w, h);
    place(m_sizeBox, right, bottom, w, h);
    place(m_spinner, 0, bottom, 2 * w, h);
    Refresh(false);
}

void CLayerFrame::UpdateSpinner() {
    const std::int32_t count = m_tabs->GetTabCount();
    if (count <= 1) {
        m_spinner->EnableArrows(false, false);
        return;
    }
    const std::int32_t first = m_tabs->GetFirstVisible();
    // The right arrow goes off only when the last tab is the first visible one. Three tabs give
    // right only at 0, both at 1 and left only at 2.
    m_spinner->EnableArrows(first != 0, first == 0 || first != count - 1);
}

wxScrollBar* CLayerFrame::GetScrollBar(int orientation) const {
    if (orientation == wxHORIZONTAL)
        return m_horz;
    if (orientation == wxVERTICAL)
        return m_vert;
    return nullptr;
}

void CLayerFrame::OnSpinnerScroll(app_ScrollCode code) {
    std::int32_t index = m_tabs->GetFirstVisible();
    if (code == app_ScrollCode::LineUp)
        index = std::max(0, index - 1);
    else if (code == app_ScrollCode::LineDown)
        index = std::min(index + 1, std::max(0, m_tabs->GetTabCount() - 1));
    m_tabs->SetFirstVisible(index);
    // SetFirstVisible lays the tabs out but does not repaint them.
    m_tabs->Refresh();
    m_spinner->SetPosition(index);
    UpdateSpinner();
}

void CLayerFrame::OnNotify(const NMLAYERTAB& notice) {
    if (!m_view)
        return;
    if (notice.code == 1)
        m_view->OnLayerTabSelected(notice.index);
    else if (notice.code == 2)
        m_view->OnLayerTabMenu(notice.index);
}

void CLayerFrame::OnScrollEvent(wxScrollEvent& event) {
    if (!m_view)
        return;
    const unsigned code = static_cast<unsigned>(CodeOf(event.GetEventType()));
    // The byte of the other direction is filled with 0xFF: PageDown, 3, becomes 0xFF03 from the
    // horizontal bar and 0x03FF from the vertical one.
    if (event.GetOrientation() == wxHORIZONTAL)
        m_view->OnScroll(code | 0xFF00u, event.GetPosition(), true);
    else
        m_view->OnScroll(0xFFu | (code << 8), event.GetPosition(), true);
}
