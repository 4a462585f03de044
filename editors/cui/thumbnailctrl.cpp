/*
 * Draws a scrolling grid of thumbnails whose contents come from a callback on demand, and turns
 * mouse and keyboard input into selection, scrolling and notifications to the parent. The parallel
 * item vectors share one index, and the size of m_bitmaps is the item count. LayOutGrid derives
 * columns, rows and scroll range from the window size; ScrollToIndex then fixes m_top and loads
 * what became visible. Painting only reads items already loaded, so loading has to come before it.
 * Create must succeed before the grid is filled or painted, because layout and drawing need the
 * window and its font.
 */
#include "editors/cui/thumbnailctrl.h"

#include "editors/cui/notify.h"
#include "editors/cui/paint.h"
#include "platform/imaging/bitmap.h"
#include "platform/res/module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/system.h"
#include "platform/ui/textlayout.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcclient.h>

namespace {

constexpr std::uint32_t kFaceString = 23500;
// Wheel rotation that counts as one notch; OnWheel scrolls one row for each.
constexpr int kWheelStep = 120;

// The face stays Arial unless the resource lookup replaces it.
std::string FaceName() {
    std::string face = "Arial";
    res_FindString(kFaceString, face);
    return face;
}

wxColour ToWx(gfx_Color c) { return wxColour(c.r, c.g, c.b); }

} // namespace

CThumbnailCtrl::CThumbnailCtrl(std::uint32_t emptyTextId) : m_emptyTextId(emptyTextId) {}

CThumbnailCtrl::~CThumbnailCtrl() {
    m_callback = nullptr;
    m_bitmaps.clear();
}

bool CThumbnailCtrl::Create(long style, std::uint32_t gridFlags, std::int32_t cellSize,
                            const wxRect& rect, wxWindow* parent, wxWindowID id) {
    // Flags and cell size are stored first because LayOutGrid at the end of Create works from
    // them.
    m_flags = gridFlags;
    m_cellSize = cellSize;
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(),
                          style | wxVSCROLL | wxBORDER_SUNKEN | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE,
                          "ThumbnailCtrl"))
        return false;
    // The system does not erase the background in this style, so Draw has to fill the whole canvas
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    ui_FontSpec look = ui_FontSpec::DefaultGui();
    look.face = FaceName();
    look.height = 12;
    look.weight = fnt_kWeightNormal;
    // The font must exist before LayOutGrid runs, since the caption height is measured from it.
    // Binding the size handler after this point keeps early size events away from a half-built
    // grid.
    m_font = std::make_unique<ui_Font>(look);
    // Create resets both public colours, so an owner that wants others has to set them afterwards.
    background = {255, 255, 255};
    textColour = {0, 0, 0};
    Bind(wxEVT_PAINT, &CThumbnailCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &CThumbnailCtrl::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &CThumbnailCtrl::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CThumbnailCtrl::OnFocus, this);
    Bind(wxEVT_LEFT_DOWN, &CThumbnailCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CThumbnailCtrl::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CThumbnailCtrl::OnLeftDClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CThumbnailCtrl::OnRightDown, this);
    Bind(wxEVT_MOTION, &CThumbnailCtrl::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CThumbnailCtrl::OnWheel, this);
    Bind(wxEVT_KEY_DOWN, &CThumbnailCtrl::OnKeyDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CThumbnailCtrl::OnCaptureLost, this);
    for (const wxEventTypeTag<wxScrollWinEvent>& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CThumbnailCtrl::OnScroll, this);
    LayOutGrid();
    return true;
}

void CThumbnailCtrl::SetSmallThumbnails(bool small) {
    m_smallThumbnails = small;
    m_cellSize = small ? 80 : 107;
    m_hSpacing = small ? 10 : 20;
    m_vSpacing = small ? 6 : 12;
    // Draw divides the cell width by the nominal width, so a picture 80 wide fills a small cell at
    // scale 1, and one 107 wide fills a large cell.
    m_nominalWidth = m_nominalHeight = small ? 80.0 : 107.0;
    // The font is replaced before the layout, because a new text height changes the caption height
    // and with it the row height.
    SetFont(m_font ? m_font->GetSpec().face : FaceName(), 16);
    LayOutGrid();
    Redraw();
}

// Keeps the other attributes of the present font and changes face and height only. It neither lays
// out nor redraws; the caption height follows at the next LayOutGrid.
void CThumbnailCtrl::SetFont(const std::string& face, std::int32_t height) {
    ui_FontSpec look = m_font ? m_font->GetSpec() : ui_FontSpec::DefaultGui();
    look.face = face;
    look.height = height;
    m_font = std::make_unique<ui_Font>(look);
}

void CThumbnailCtrl::SetShowEmptyText(bool show) {
    m_showEmptyText = show;
    if (m_bitmaps.empty())
        Redraw();
}

int CThumbnailCtrl::SetItemCount(cui_IThumbnailCallback* callback, std::int32_t count) {
    // Clearing first drops the old callback, selection and scroll position, so nothing of the
    // previous listing survives, even when the new callback is null.
    Clear();
    if (!callback)
        return 0;
    m_callback = callback;
    // A negative count is taken as an empty listing.
    const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    // These vectors must keep equal lengths: indexes are checked against m_bitmaps alone and then
    // used on the others.
    m_bitmaps.resize(n);
    m_ids.resize(n);
    m_names.resize(n);
    m_files.resize(n);
    m_kinds.resize(n, kUnloaded);
    // While this is false, EnsureItem and LoadVisibleItems refuse to work, so the scrolling done
    // inside LayOutGrid cannot call the callback before the position is settled.
    m_ready = false;
    // The window's width less a scroll bar's decides the layout whether or not the bar shows,
    // so one layout after setting the range is the final one.
    LayOutGrid();
    m_scrollPos = 0;
    SetScrollPos(wxVERTICAL, 0);
    m_ready = true;
    LoadVisibleItems();
    Redraw();
    return 1;
}

// Drops the items and the callback but leaves the layout values alone. The selection goes back to
// -1 without a notification to the parent.
void CThumbnailCtrl::Clear() {
    m_bitmaps.clear();
    m_ids.clear();
    m_names.clear();
    m_files.clear();
    m_kinds.clear();
    m_callback = nullptr;
    m_selected = -1;
    m_top = 0;
    // Without a native window there is no scroll bar to set and nothing to repaint.
    if (GetHandle()) {
        SetScrollMax(0);
        Redraw();
    }
}

void CThumbnailCtrl::LoadVisibleItems() {
    if (!m_ready || !m_callback)
        return;
    // Loads in index order and stops at the first item the callback cannot supply. Draw stops at
    // the first missing bitmap in the same way.
    for (std::int32_t slot = 0; slot < SlotCount() && m_top + slot < GetItemCount(); ++slot)
        if (!EnsureItem(m_top + slot))
            break;
}

// Releases the items that have no cell at the present scroll position. They are fetched again
// through EnsureItem when next needed, which is why nothing is freed without a callback.
void CThumbnailCtrl::FreeInvisibleItems() {
    if (!m_callback)
        return;
    const auto [first, last] = VisibleRange();
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        if (i < first || i >= last)
            FreeItem(static_cast<std::size_t>(i));
}

void CThumbnailCtrl::FreeItem(std::size_t index) {
    m_bitmaps[index].reset();
    m_ids[index].clear();
    m_names[index].clear();
    m_files[index].clear();
    m_kinds[index] = kUnloaded;
}

// The bitmap doubles as the loaded mark: an item that has one is never asked for again until it is
// freed. A failed item stays unmarked, so a later call asks the callback once more.
bool CThumbnailCtrl::EnsureItem(std::int32_t index) {
    if (!m_ready || index < 0 || index >= GetItemCount())
        return false;
    const auto i = static_cast<std::size_t>(index);
    if (m_bitmaps[i])
        return true;
    if (!m_callback)
        return false;
    // The callback fills locals, so a refusal, or a success without a bitmap, leaves the stored
    // item untouched.
    std::unique_ptr<imk_Bitmap> bitmap;
    std::string name, id, file;
    std::uint8_t kind = 0;
    if (!m_callback->GetItem(index, bitmap, name, id, file, kind) || !bitmap)
        return false;
    m_bitmaps[i] = std::move(bitmap);
    m_names[i] = std::move(name);
    m_ids[i] = std::move(id);
    m_files[i] = std::move(file);
    m_kinds[i] = kind;
    return true;
}

// The grid keeps ownership. The pointer is good only until the item is freed, or the grid is
// cleared or given a new listing. With load false, an item not yet fetched gives null.
const imk_Bitmap* CThumbnailCtrl::GetBitmap(std::int32_t index, bool load) {
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    if (load)
        EnsureItem(index);
    return m_bitmaps[static_cast<std::size_t>(index)].get();
}

std::string CThumbnailCtrl::GetItemId(std::int32_t index) {
    if (index < 0 || index >= GetItemCount())
        return {};
    // May call the callback. If that fails, the stored string is returned as it is, which is empty
    // for an item that was never loaded or has been freed.
    EnsureItem(index);
    return m_ids[static_cast<std::size_t>(index)];
}

std::string CThumbnailCtrl::GetItemName(std::int32_t index) {
    if (index < 0 || index >= GetItemCount())
        return {};
    EnsureItem(index);
    return m_names[static_cast<std::size_t>(index)];
}

std::string CThumbnailCtrl::GetItemFile(std::int32_t index) {
    if (index < 0 || index >= GetItemCount())
        return {};
    EnsureItem(index);
    return m_files[static_cast<std::size_t>(index)];
}

// Changes the stored text without repainting. On an item that is not loaded, the text lasts only
// until EnsureItem fetches the item and stores the callback's name over it.
void CThumbnailCtrl::SetItemName(std::int32_t index, const std::string& text) {
    if (index >= 0 && index < GetItemCount())
        m_names[static_cast<std::size_t>(index)] = text;
}

void CThumbnailCtrl::SetItemFile(std::int32_t index, const std::string& text) {
    if (index >= 0 && index < GetItemCount())
        m_files[static_cast<std::size_t>(index)] = text;
}

// Recomputes the grid from the window size, then scrolls back to the old top item. For 400 usable
// pixels, cells of 80 and spacing of 10, the columns are (400 - 20) / 90 = 4.
void CThumbnailCtrl::LayOutGrid() {
    const wxSize size = GetSize();
    const std::int32_t w = size.x - ui_GetSystemMetric(ui_Metric::CyHScroll);
    const std::int32_t h = size.y;
    const std::int32_t oldColumns = m_columns;
    const std::int32_t oldCell = m_cellWidth;
    // Room for three lines of text under each picture, or none without the captions flag.
    m_captionHeight =
        (m_flags & kCaptions) && m_font ? 3 * m_font->GetTextExtent(" ").y : 0;
    if (m_flags & kFixedColumns) {
        // Here m_cellSize holds the number of columns and the cell width is derived: 400 usable
        // pixels, 4 columns and spacing of 10 give (400 - 60) / 4 = 85.
        m_columns = std::max(m_cellSize, 1);
        m_cellWidth = m_cellHeight = (w - (m_columns + 2) * m_hSpacing) / m_columns;
    } else {
        m_cellWidth = m_cellHeight = m_cellSize;
        m_columns = std::max((w - 2 * m_hSpacing) / (m_cellSize + m_hSpacing), 1);
    }
    // A very narrow window can make the derived cell size negative; the lower bound keeps the
    // division below valid.
    const std::int32_t rowHeight = std::max(m_cellHeight + m_vSpacing + m_captionHeight, 1);
    m_visibleRows = std::max((h - 2 * m_vSpacing) / rowHeight, 1);
    const std::int32_t m = GetItemCount() - 1;
    // The maximum is 0 while the items fit in the full rows. With 4 columns and 3 rows, 12 items
    // give 0, and 13 give 12 / 4 + 1 = 4.
    SetScrollMax(m < m_columns * m_visibleRows ? 0 : m / m_columns + 1);
    // ScrollToIndex returns early when the top does not change. The impossible value -1 forces it
    // through, so newly exposed items are loaded and the scroll position is recomputed for the new
    // column count.
    const std::int32_t top = m_top;
    m_top = -1; // re-clamp even when the top index stays
    ScrollToIndex(top);
    if (m_columns != oldColumns || m_cellWidth != oldCell)
        Redraw();
}

// Expects m_visibleRows to be up to date, since it becomes the thumb size. The position is lowered
// if the new maximum is smaller.
void CThumbnailCtrl::SetScrollMax(std::int32_t max) {
    m_scrollMax = max;
    m_scrollPos = std::min(m_scrollPos, max);
    SetScrollbar(wxVERTICAL, m_scrollPos, max > 0 ? m_visibleRows : 0, max > 0 ? max + 1 : 0);
}

// Slots count from the top left of the view, not from item 0. The rectangle includes the spacing,
// half on each side, so neighbours touch: with 4 columns, cells of 80 and spacing of 10, slot 5 is
// column 1, row 1 and spans x from 95 to 185.
gfx_Rect CThumbnailCtrl::GetCellRect(std::int32_t slot) const {
    const std::int32_t c = slot % m_columns;
    const std::int32_t r = slot / m_columns;
    gfx_Rect cell;
    cell.left = c * (m_cellWidth + m_hSpacing) + m_hSpacing / 2;
    cell.right = cell.left + m_cellWidth + m_hSpacing;
    cell.top = r * (m_cellHeight + m_captionHeight + m_vSpacing) + m_vSpacing / 2;
    cell.bottom = cell.top + m_cellHeight + m_captionHeight + m_vSpacing;
    return cell;
}

std::pair<std::int32_t, std::int32_t> CThumbnailCtrl::VisibleRange() const {
    const std::int32_t count = GetItemCount();
    // SlotCount includes one row beyond the full ones, so a row cut off by the bottom edge is
    // loaded and drawn too.
    return {std::min(m_top, count), std::min(count, m_top + SlotCount())};
}

std::int32_t CThumbnailCtrl::HitTest(gfx_Point point) const {
    for (std::int32_t slot = 0; slot < SlotCount() && m_top + slot < GetItemCount(); ++slot) {
        const gfx_Rect cell = GetCellRect(slot);
        // Right and bottom edges are exclusive, so a point on a shared border belongs to one cell
        // only.
        if (point.x >= cell.left && point.x < cell.right && point.y >= cell.top &&
            point.y < cell.bottom)
            return m_top + slot;
    }
    return -1;
}

// Makes the row holding index the top one, as far as the last page allows. Out-of-range values are
// clamped, so callers pass sums and differences unchecked. m_top thus stays a multiple of
// m_columns.
void CThumbnailCtrl::ScrollToIndex(std::int32_t index) {
    const std::int32_t count = GetItemCount();
    index = std::clamp(index, 0, count);
    std::int32_t wanted = m_columns * (index / m_columns);
    const std::int32_t rows = count / m_columns + (count % m_columns ? 1 : 0);
    // Stops the view where the last row becomes the lowest full row: 13 items in 4 columns make 4
    // rows, and with 3 visible the top goes no further than item 4.
    wanted = std::min(wanted, std::max(0, m_columns * (rows - m_visibleRows)));
    if (wanted == m_top)
        return;
    m_top = wanted;
    LoadVisibleItems();
    const std::int32_t row = m_top / m_columns;
    // The bar's position is one more than the row, except at the top. In the case of 13 items, 4
    // columns and 3 rows, top item 4 gives position 2, which is the range of 5 less the thumb of
    // 3.
    m_scrollPos = row == 0 ? 0 : row + 1;
    if (GetHandle())
        SetScrollPos(wxVERTICAL, m_scrollPos);
    Redraw();
}

bool CThumbnailCtrl::SetSelection(std::int32_t index) {
    // The comparison comes before the clamping, so a step past the end still redraws and notifies
    // although the selection stays on the last item.
    if (index == m_selected)
        return false;
    bool selected = false;
    if (GetItemCount() > 0) {
        m_selected = std::clamp(index, 0, GetItemCount() - 1);
        selected = true;
        const std::int32_t page = m_visibleRows * m_columns;
        if (m_selected < m_top)
            ScrollToIndex(m_selected);
        else if (m_selected >= m_top + page)
            ScrollToIndex(m_selected - (m_visibleRows - 1) * m_columns);
    }
    Redraw();
    cui_Notify(*this, cui_kThumbSelChanged);
    return selected;
}

void CThumbnailCtrl::Redraw() {
    if (GetHandle())
        Refresh(false);
}

void CThumbnailCtrl::DrawFrame(ui_Canvas& canvas, bool erase) const {
    // Also covers no selection, as -1 lies below any top index.
    if (m_selected < m_top || m_selected >= m_top + SlotCount())
        return;
    gfx_CairoDevice& image = canvas.GetImage();
    const bool focused = HasFocus();
    image.SelectPen(gfx_Pen{focused ? gfx_PenStyle::Solid : gfx_PenStyle::Dot, 1,
                            erase ? background : textColour});
    // A null brush draws the outline alone and leaves the picture under it visible.
    image.SelectBrush(gfx_Brush{gfx_BrushStyle::Null, {}, {}});
    image.Rectangle(GetCellRect(m_selected - m_top));
}

void CThumbnailCtrl::Draw(ui_Canvas& canvas) {
    cui_FillCanvas(canvas, ToWx(background));
    gfx_CairoDevice& image = canvas.GetImage();
    const auto [first, last] = VisibleRange();
    if (first < last) {
        for (std::int32_t index = first; index < last; ++index) {
            const imk_Bitmap* bitmap = m_bitmaps[static_cast<std::size_t>(index)].get();
            // Painting never calls the callback; it shows what LoadVisibleItems has fetched so
            // far.
            if (!bitmap)
                break;
            const gfx_Rect cell = GetCellRect(index - m_top);
            const std::int32_t x0 = cell.left + m_hSpacing / 2;
            const std::int32_t x1 = cell.right - m_hSpacing / 2;
            const std::int32_t y0 = cell.top + m_vSpacing / 2;
            const std::int32_t y1 = cell.bottom - m_vSpacing / 2 - m_captionHeight;
            // One scale from the width serves both directions and keeps the proportions. In a cell
            // of 120 with nominal width 80 it is 1.5, so a 60 by 40 picture becomes 90 by 60 and
            // is centred 15 from the left and 30 from the top.
            const double scale = (x1 - x0) / m_nominalWidth;
            const auto width = static_cast<std::int32_t>(bitmap->Width() * scale);
            const auto height = static_cast<std::int32_t>(bitmap->Height() * scale);
            const gfx_Point at{x0 + (x1 - x0 - width) / 2, y0 + (y1 - y0 - height) / 2};
            image.StretchBitmap(at, width, height,
                                gfx_PixelView{bitmap->Width(), bitmap->Height(),
                                              bitmap->Width() * 4, bitmap->Pixels().data()},
                                gfx_BlitOp::SrcCopy);
            if (m_flags & kCaptions)
                canvas.DrawText(*m_font, m_names[static_cast<std::size_t>(index)],
                                wxRect(wxPoint(cell.left + 2, y1),
                                       wxPoint(cell.right - 3, cell.bottom - 3)),
                                ui_kTextCenter | ui_kTextWordBreak | ui_kTextNoPrefix,
                                ToWx(textColour), ToWx(background));
            if (!m_smallThumbnails) {
                image.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 1, {220, 220, 220}});
                image.SelectBrush(gfx_Brush{gfx_BrushStyle::Null, {}, {}});
                image.Rectangle(gfx_Rect{at.x, at.y, at.x + width, at.y + height});
            }
        }
        // Drawn after the items so that no picture or caption covers the frame.
        DrawFrame(canvas, false);
    } else if (GetItemCount() == 0 && m_showEmptyText) {
        std::string text;
        if (res_FindString(m_emptyTextId, text))
            canvas.DrawText(*m_font, text, wxRect(0, 0, image.GetWidth(), image.GetHeight()),
                            ui_kTextCenter | ui_kTextWordBreak, ToWx(textColour),
                            ToWx(background));
    }
    canvas.ResetOverlay();
}

void CThumbnailCtrl::OnPaint(wxPaintEvent&) {
    cui_PaintWindow(*this, [this](ui_Canvas& canvas) { Draw(canvas); });
}

void CThumbnailCtrl::OnSize(wxSizeEvent& event) {
    LayOutGrid();
    event.Skip();
}

void CThumbnailCtrl::OnFocus(wxFocusEvent& event) {
    // The first item is selected directly, not through SetSelection, so gaining the focus sends no
    // selection notification.
    if (event.GetEventType() == wxEVT_SET_FOCUS && m_selected < 0 && GetItemCount() > 0)
        m_selected = 0;
    // The frame is solid with the focus and dotted without it, so either change needs a repaint.
    Redraw();
    event.Skip();
}

void CThumbnailCtrl::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    // Capture brings motion and release here even outside the window, and also serves as the sign
    // that a press is in progress.
    if (!HasCapture())
        CaptureMouse();
    m_press = {event.GetX(), event.GetY()};
    const std::int32_t hit = HitTest(m_press);
    if (hit >= 0) {
        SetSelection(hit);
        // Paints the new selection at once, before the parent's click handler runs.
        Update();
        cui_Notify(*this, cui_kNmClick);
    }
}

void CThumbnailCtrl::OnLeftUp(wxMouseEvent&) {
    if (HasCapture())
        ReleaseMouse();
}

void CThumbnailCtrl::OnLeftDClick(wxMouseEvent&) {
    if (GetItemCount() > 0)
        cui_Notify(*this, cui_kNmDblClk);
}

void CThumbnailCtrl::OnRightDown(wxMouseEvent& event) {
    SetFocus();
    // Selecting first lets the parent's handler find the clicked item as the selected one. On
    // empty space the selection stays and the notification is still sent.
    const std::int32_t hit = HitTest({event.GetX(), event.GetY()});
    if (hit >= 0)
        SetSelection(hit);
    cui_Notify(*this, cui_kNmRClick);
}

void CThumbnailCtrl::OnMotion(wxMouseEvent& event) {
    if (!HasCapture())
        return;
    // A drag starts beyond 5 pixels on either axis: 5 is still a click, 6 is a drag.
    if (std::abs(event.GetX() - m_press.x) > 5 || std::abs(event.GetY() - m_press.y) > 5) {
        // Releasing before the notification leaves the mouse free for the parent's drag, and the
        // capture test above then keeps this press from reporting a second one.
        ReleaseMouse();
        cui_Notify(*this, cui_kThumbBeginDrag);
    }
}

// wxWidgets requires a window that captures the mouse to handle this event. Nothing needs undoing,
// since the press has no state besides the capture.
void CThumbnailCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) {}

void CThumbnailCtrl::OnWheel(wxMouseEvent& event) {
    const std::int32_t rows = event.GetWheelRotation() / kWheelStep;
    // Positive rotation moves towards the first item.
    ScrollToIndex(m_top - rows * m_columns);
}

void CThumbnailCtrl::OnKeyDown(wxKeyEvent& event) {
    const std::int32_t page = m_visibleRows * m_columns;
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        // The window asked for such keys with wxWANTS_CHARS, so moving on to the next control has
        // to be done here.
        if (GetParent())
            Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                       : wxNavigationKeyEvent::IsForward);
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        cui_Notify(*this, cui_kNmDblClk);
        return;
    case WXK_ESCAPE:
        if (GetParent())
            GetParent()->Close();
        return;
    // These cases rely on SetSelection to clamp: End passes the count and lands on the last item,
    // and Up from item 2 with 4 columns gives -2 and lands on item 0.
    case WXK_PAGEUP: SetSelection(m_selected - page); break;
    case WXK_PAGEDOWN: SetSelection(m_selected + page); break;
    case WXK_HOME: SetSelection(0); break;
    case WXK_END: SetSelection(GetItemCount()); break;
    case WXK_LEFT: SetSelection(m_selected - 1); break;
    case WXK_RIGHT: SetSelection(m_selected + 1); break;
    case WXK_UP:
    case WXK_DOWN: {
        const std::int32_t step = event.GetKeyCode() == WXK_UP ? -m_columns : m_columns;
        // With Ctrl the view moves by a row and the selection stays.
        if (event.ControlDown())
            ScrollToIndex(m_top + step);
        else
            SetSelection(m_selected + step);
        break;
    }
    default:
        return;
    }
    // Reached by the navigation keys, so the parent can treat them like a click on the selected
    // item.
    cui_Notify(*this, cui_kNmClick);
}

void CThumbnailCtrl::OnScroll(wxScrollWinEvent& event) {
    const wxEventType type = event.GetEventType();
    const std::int32_t page = m_visibleRows * m_columns;
    if (type == wxEVT_SCROLLWIN_LINEUP)
        ScrollToIndex(m_top - m_columns);
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        ScrollToIndex(m_top + m_columns);
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        ScrollToIndex(m_top - page);
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        ScrollToIndex(m_top + page);
    else if (type == wxEVT_SCROLLWIN_TOP)
        ScrollToIndex(0);
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        ScrollToIndex(GetItemCount());
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK)
        ScrollToIndex(event.GetPosition() * m_columns - 1);
}
