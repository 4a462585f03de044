/*
 * Runs a virtual list whose rows live in m_items and are painted one at a time through an
 * off-screen canvas. Appending and clearing must keep the control's item count equal to the size
 * of m_items, because wxVListBox knows the rows only by number. SetupList supplies the pictures,
 * whose size also decides the row height and where the text starts. The control calls
 * OnMeasureItem and OnDrawItem when it needs a row, and DrawItem does the painting.
 */
#include "editors/cui/listctrlbase.h"

#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/picture.h"
#include "platform/ui/system.h"
#include "platform/ui/textlayout.h"

#include <algorithm>

#include <wx/dc.h>

namespace {

constexpr std::size_t kMaxDrawnText = 100;
constexpr int kTextLeft = 20;
constexpr int kPictureLeft = 2;

// The null pen leaves out the outline. wxRect::GetRight is the last column inside, so 1 is added
// to reach the edge just past it: x 0 and width 10 give 10.
void FillRect(ui_Canvas& canvas, const wxRect& rect, const wxColour& colour) {
    gfx_CairoDevice& image = canvas.GetImage();
    image.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    image.SelectBrush(
        gfx_Brush{gfx_BrushStyle::Solid, {colour.Red(), colour.Green(), colour.Blue()}, {}});
    image.Rectangle(gfx_Rect{rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1});
}

} // namespace

// Owner drawing starts the text at a fixed offset and highlights only the text; otherwise the text
// follows the picture's width and the highlight fills the row.
cui_ListCtrlBase::cui_ListCtrlBase(bool ownerDraw)
    : m_ownerDraw(ownerDraw), m_font(std::make_unique<ui_Font>(ui_FontSpec::DefaultGui())) {}

cui_ListCtrlBase::~cui_ListCtrlBase() = default;

bool cui_ListCtrlBase::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                              const wxSize& size, long style) {
    if (!wxVListBox::Create(parent, id, pos, size, style | wxBORDER_SUNKEN))
        return false;
    SetBackgroundColour(*wxWHITE);
    return true;
}

bool cui_ListCtrlBase::SetupList(std::uint32_t bitmapId, int colorDepth, int width, int height,
                                 const wxColour& mask, bool trackSelect, bool masked) {
    m_colorDepth = colorDepth;
    m_pictureSize = wxSize(width, height);
    if (trackSelect)
        Bind(wxEVT_MOTION, &cui_ListCtrlBase::OnMotion, this);
    const wxImage strip = ui_LoadImage(bitmapId);
    // Unmasked: a colour no 24-bit pixel has, so that nothing turns transparent.
    m_pictures = strip.IsOk()
                     ? ui_CutStrip(strip, m_pictureSize, masked ? mask : wxColour(0, 0, 0, 0))
                     : std::vector<wxImage>();
    // Without an alpha channel the pictures are drawn fully opaque.
    if (!masked)
        for (wxImage& picture : m_pictures)
            picture.ClearAlpha();
    // The new picture size can change the row height, so the whole list is shown afresh. This
    // happens even when the strip failed to load; the rows then show text only.
    RefreshAll();
    return strip.IsOk();
}

int cui_ListCtrlBase::AppendItem(const std::string& text, int image) {
    return AppendItemWithData(text, image, 0);
}

int cui_ListCtrlBase::AppendItemWithData(const std::string& text, int image,
                                         std::intptr_t data) {
    m_items.push_back(Item{text, image, data});
    SetItemCount(m_items.size());
    return GetItemCount() - 1;
}

std::intptr_t cui_ListCtrlBase::GetItemData(int index) const {
    // Callers cannot tell this -1 from a stored value of -1.
    if (index < 0 || index >= GetItemCount())
        return -1;
    return m_items[static_cast<std::size_t>(index)].data;
}

std::string cui_ListCtrlBase::GetItemText(int index) const {
    if (index < 0 || index >= GetItemCount())
        return {};
    return m_items[static_cast<std::size_t>(index)].text;
}

void cui_ListCtrlBase::DeleteAllItems() {
    m_items.clear();
    SetItemCount(0);
}

int cui_ListCtrlBase::GetSelectedIndex() const {
    // GetSelection is meant for single-selection lists only, hence the other call for multiple
    // selection. Both give -1 when nothing is selected.
    if (!HasMultipleSelection())
        return GetSelection();
    unsigned long cookie = 0;
    return GetFirstSelected(cookie);
}

void cui_ListCtrlBase::SelectItem(int index) {
    if (index < 0 || index >= GetItemCount())
        return;
    // With multiple selection, Select adds the row to those already selected, and the current row
    // has to be moved separately.
    if (HasMultipleSelection()) {
        Select(static_cast<std::size_t>(index));
        DoSetCurrent(index);
    } else {
        SetSelection(index);
    }
    ScrollToRow(static_cast<std::size_t>(index));
}

void cui_ListCtrlBase::ClearSelection() {
    const int selected = GetSelectedIndex();
    if (selected < 0)
        return;
    if (HasMultipleSelection())
        Select(static_cast<std::size_t>(selected), false);
    else
        SetSelection(wxNOT_FOUND);
}

int cui_ListCtrlBase::SelectByText(const std::string& text, int start) {
    const wxString wanted = wxString::From8BitData(text.c_str());
    // The search begins after start, so passing the last hit finds the next one, and -1 searches
    // from the top. It does not wrap round; whole texts are compared, ignoring case.
    for (int i = std::max(start + 1, 0); i < GetItemCount(); ++i)
        if (wxString::From8BitData(m_items[static_cast<std::size_t>(i)].text.c_str())
                .IsSameAs(wanted, false)) {
            SelectItem(i);
            return i;
        }
    return -1;
}

void cui_ListCtrlBase::DrawItem(ui_Canvas& canvas, const wxRect& rect, std::size_t index) const {
    // Skips rows that no longer exist or lie above the first visible one.
    if (index >= m_items.size() || static_cast<int>(index) < static_cast<int>(GetVisibleBegin()))
        return;
    const Item& item = m_items[index];
    const std::string text = item.text.substr(0, kMaxDrawnText);
    const int firstSelected = GetSelectedIndex();
    // Owner drawing marks just the first selected row, even in a list with multiple selection.
    const bool selected = m_ownerDraw ? static_cast<int>(index) == firstSelected
                                      : IsSelected(index);
    wxColour textColour = *wxBLACK;
    FillRect(canvas, rect, *wxWHITE);
    // With rect.x 0 and pictures 16 wide, the text starts at 20 when owner-drawn and at 2 + 16 + 4
    // = 22 otherwise.
    const int textLeft =
        m_ownerDraw ? rect.x + kTextLeft : rect.x + kPictureLeft + m_pictureSize.x + 4;
    // A disabled list shows grey text and no highlight, even on a selected row.
    if (!IsThisEnabled()) {
        textColour = ui_GetSystemColour(ui_SysColour::BtnShadow);
    } else if (selected) {
        const int textWidth = m_font->GetTextExtent(text).x;
        wxRect fill = rect;
        if (m_ownerDraw) {
            fill.x = rect.x + kTextLeft;
            fill.width = textWidth + 2;
        }
        FillRect(canvas, fill, ui_GetSystemColour(ui_SysColour::Highlight));
        textColour = ui_GetSystemColour(ui_SysColour::HighlightText);
    }
    // The width is kept at 1 or more, since a narrow row can end before the text starts.
    canvas.DrawText(*m_font, text,
                    wxRect(textLeft, rect.y, std::max(rect.GetRight() - textLeft, 1), rect.height),
                    ui_kTextNoPrefix | ui_kTextSingleLine |
                        (m_ownerDraw ? 0u : ui_kTextVCenter),
                    textColour);
    // An image number of -1 or one past the strip draws no picture, which also covers a list
    // without pictures. Drawn after the fill, the picture lies on top of the highlight.
    if (item.image >= 0 && static_cast<std::size_t>(item.image) < m_pictures.size())
        canvas.DrawImage(m_pictures[static_cast<std::size_t>(item.image)],
                         {rect.x + kPictureLeft, rect.y + 2});
    canvas.ResetOverlay();
}

void cui_ListCtrlBase::OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const {
    // An empty rectangle would ask for a canvas without pixels.
    if (rect.width <= 0 || rect.height <= 0)
        return;
    ui_Canvas canvas(rect.width, rect.height);
    // The canvas has its own origin, so the row is drawn at 0, 0 and then copied to its place in
    // the window.
    DrawItem(canvas, wxRect(0, 0, rect.width, rect.height), index);
    dc.DrawBitmap(wxBitmap(canvas.ToImage()), rect.GetTopLeft());
}

// Left empty because DrawItem fills the whole row itself; the base class would paint its own
// selection background here.
void cui_ListCtrlBase::OnDrawBackground(wxDC&, const wxRect&, size_t) const {}

wxCoord cui_ListCtrlBase::OnMeasureItem(size_t) const {
    // Takes the taller of picture and text: a picture 16 high with a font 13 high gives max(20,
    // 15) = 20. The 4 extra pixels leave 2 above and 2 below the picture.
    return std::max(m_pictureSize.y + 4, m_font->GetMetrics().height + 2);
}

void cui_ListCtrlBase::OnMotion(wxMouseEvent& event) {
    const int row = VirtualHitTest(event.GetY());
    // The hit test gives -1 where there is no row, which keeps the selection. Comparing with the
    // selected row avoids selecting and scrolling again on each move within it.
    if (row >= 0 && row != GetSelectedIndex())
        SelectItem(row);
    event.Skip();
}
