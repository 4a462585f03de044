/*
 * Draws and manages two lists of named colours. The combo keeps no colour list of its own: each
 * colour is packed into its item's client data, which AddColor and SetSelectedColor write and
 * GetItemColor reads for drawing and searching. The list box stores names and colours in a vector
 * and tells wxVListBox only the row count, so the two must change together. Both draw their
 * swatches with the same box helpers, and the palette fillers feed the combo through AddColor.
 */
#include "editors/cui/colorcombo.h"

#include "editors/cui/palettes.h"
#include "platform/res/module.h"
#include "platform/ui/system.h"
#include "platform/ui/text.h"

#include <wx/dc.h>
#include <wx/renderer.h>

#include <algorithm>
#include <cstdint>

namespace {

// The pointer value is the packed colour itself, not an address: nothing is allocated or freed,
// and it must not be dereferenced.
void* ItemData(typ_RGBA colour) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(colour.ToPacked()));
}

typ_RGBA FromItemData(void* data) {
    return typ_RGBA::FromPacked(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data)));
}

// Alpha is dropped, so a colour with alpha 0 still fills its swatch and only the cross tells it
// apart.
wxColour Wx(typ_RGBA colour) {
    return wxColour(colour.red, colour.green, colour.blue);
}

// Filled boxes only, so that every edge lands on whole pixels.
void FillBox(wxDC& dc, const wxRect& rect, const wxColour& colour) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect);
}

void FrameBox(wxDC& dc, const wxRect& rect, const wxColour& colour) {
    FillBox(dc, wxRect(rect.x, rect.y, rect.width, 1), colour);
    // GetBottom and GetRight are inclusive: y 10 with height 5 gives row 14, the last one inside.
    FillBox(dc, wxRect(rect.x, rect.GetBottom(), rect.width, 1), colour);
    FillBox(dc, wxRect(rect.x, rect.y, 1, rect.height), colour);
    FillBox(dc, wxRect(rect.GetRight(), rect.y, 1, rect.height), colour);
}

// Both diagonals of the rectangle, one pixel wide.
void CrossBox(wxDC& dc, const wxRect& rect, const wxColour& colour) {
    // One step per pixel of the longer side leaves no gaps: in a 20 by 10 box, step 10 lies at dx
    // 10, dy 5. An empty box gives 0 steps, so the divisions are never reached.
    const int steps = std::max(rect.width, rect.height);
    for (int k = 0; k < steps; ++k) {
        const int dx = k * rect.width / steps, dy = k * rect.height / steps;
        FillBox(dc, wxRect(rect.x + dx, rect.y + dy, 1, 1), colour);
        FillBox(dc, wxRect(rect.GetRight() - dx, rect.y + dy, 1, 1), colour);
    }
}

// A filled swatch with a 1-pixel frame, crossed from corner to corner when its colour stands
// for no colour.
void DrawSwatch(wxDC& dc, const wxRect& rect, const wxColour& fill, const wxColour& frame,
                bool crossed, const wxColour& cross) {
    FillBox(dc, rect, fill);
    FrameBox(dc, rect, frame);
    if (crossed)
        CrossBox(dc, rect, cross);
}

// Adds to whatever the combo already holds. The prefix is part of the name that AddColor sorts by,
// so item 0 is the first in alphabetical order, not the palette's first entry.
void FillPalette(cui_ColorCombo* combo, cui_Palette palette, std::uint32_t prefixId,
                 cui_ColorPrefix prefix) {
    if (!combo)
        return;
    std::string before;
    if (prefix == cui_ColorPrefix::Palette)
        res_FindString(prefixId, before);
    for (const cui_PaletteEntry& entry : cui_GetPalette(palette))
        combo->AddColor(before + cui_GetColorName(entry), entry.colour);
    combo->SetSelection(0);
}

} // namespace

// cui_ColorCombo

cui_ColorCombo::cui_ColorCombo(wxWindow* parent, wxWindowID id, const wxPoint& position,
                               const wxSize& size)
    : wxOwnerDrawnComboBox(parent, id, wxString(), position, size, 0, nullptr, wxCB_READONLY) {}

int cui_ColorCombo::AddColor(const std::string& name, typ_RGBA colour) {
    const wxString text = ui_Shown(name);
    unsigned int at = 0;
    // Relies on the items being sorted already. Adding "red" to Blue, Red, White passes the equal
    // Red and stops at White, giving index 2. Indexes answered earlier shift when a later name
    // lands before them.
    while (at < GetCount() && GetString(at).CmpNoCase(text) <= 0)
        ++at;
    return Insert(text, at, ItemData(colour));
}

typ_RGBA cui_ColorCombo::GetSelectedColor() const {
    const int selected = GetSelection();
    // The fallback equals a real opaque black item, so a caller that must tell them apart has to
    // check GetSelection.
    return selected < 0 ? typ_RGBA(0, 0, 0, 255) : GetItemColor(selected);
}

typ_RGBA cui_ColorCombo::GetItemColor(int index) const {
    if (index < 0 || index >= static_cast<int>(GetCount()))
        return typ_RGBA(0, 0, 0, 255);
    return FromItemData(GetClientData(static_cast<unsigned int>(index)));
}

int cui_ColorCombo::SelectColor(typ_RGBA colour) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(GetCount()); ++i)
        if (GetItemColor(i) == colour) {
            SetSelection(i);
            found = i;
        }
    return found;
}

int cui_ColorCombo::SelectByName(const std::string& name) {
    const wxString text = ui_Shown(name);
    int found = -1;
    for (int i = 0; i < static_cast<int>(GetCount()); ++i)
        if (GetString(static_cast<unsigned int>(i)).CmpNoCase(text) == 0) {
            SetSelection(i);
            found = i;
        }
    return found;
}

int cui_ColorCombo::SetSelectedColor(typ_RGBA colour, bool redraw) {
    const int selected = GetSelection();
    if (selected < 0)
        return -1;
    // Only the item data changes; the name and the place stay, so the sorted order holds.
    SetClientData(static_cast<unsigned int>(selected), ItemData(colour));
    if (redraw) {
        Refresh();
        // Refresh only marks the area; Update paints it before returning.
        Update();
    }
    return selected;
}

void cui_ColorCombo::OnDrawBackground(wxDC&, const wxRect&, int, int) const {
    // OnDrawItem fills the whole item itself.
}

void cui_ColorCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    // An index outside the list, such as -1 for no selection, draws nothing.
    if (item < 0 || item >= static_cast<int>(GetCount()))
        return;
    const bool selected = flags & wxODCB_PAINTING_SELECTED;
    const wxColour text = ui_GetSystemColour(ui_SysColour::WindowText);
    const wxColour background =
        ui_GetSystemColour(selected ? ui_SysColour::Highlight : ui_SysColour::Window);
    FillBox(dc, rect, background);
    // The control flag marks the closed field as opposed to a row of the open list, so only the
    // field shows the focus.
    if ((flags & wxODCB_PAINTING_CONTROL) && HasFocus())
        wxRendererNative::Get().DrawFocusRect(const_cast<cui_ColorCombo*>(this), dc, rect);

    const typ_RGBA colour = GetItemColor(item);
    const wxColour disabled = ui_GetSystemColour(ui_SysColour::InactiveCaptionText);
    // An item 100 wide and 20 high gets a swatch of 21 by 16. Below a width of 20 the quarter
    // leaves nothing, and the check that follows skips the swatch.
    const wxRect swatch(rect.x + 2, rect.y + 2, rect.width / 4 - 4, rect.height - 4);
    if (swatch.width > 0 && swatch.height > 0)
        DrawSwatch(dc, swatch, IsEnabled() ? Wx(colour) : disabled, *wxBLACK, colour.alpha == 0,
                   ui_GetSystemColour(ui_SysColour::WindowFrame));

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (!IsEnabled())
        dc.SetTextForeground(disabled);
    else if (selected) // the inverse of the window text colour
        dc.SetTextForeground(wxColour(255 - text.Red(), 255 - text.Green(), 255 - text.Blue()));
    else
        dc.SetTextForeground(text);
    // The font has to be set before the two spaces are measured, or the gap would follow another
    // font.
    dc.SetFont(GetFont());
    const int x = rect.x + rect.width / 4 + dc.GetTextExtent("  ").x;
    dc.DrawText(GetString(static_cast<unsigned int>(item)), x, rect.y + 2);
}

wxCoord cui_ColorCombo::OnMeasureItem(size_t) const {
    // Two pixels above the text, matching the offset in OnDrawItem, and two below.
    return GetCharHeight() + 4;
}

// cui_NamedColorListBox

cui_NamedColorListBox::cui_NamedColorListBox(wxWindow* parent, wxWindowID id,
                                             const wxPoint& position, const wxSize& size)
    : wxVListBox(parent, id, position, size, wxBORDER_SUNKEN) {
    SetBackgroundColour(ui_GetSystemColour(ui_SysColour::Window));
    Bind(wxEVT_SIZE, &cui_NamedColorListBox::OnSize, this);
}

int cui_NamedColorListBox::AddString(const std::string& name) {
    m_items.push_back(Item{name, typ_RGBA(0, 0, 0, 0)});
    // The base class asks for rows by this count, so it follows every change of m_items.
    SetItemCount(m_items.size());
    Refresh();
    return static_cast<int>(m_items.size()) - 1;
}

void cui_NamedColorListBox::ResetContent() {
    m_items.clear();
    SetItemCount(0);
    Refresh();
}

std::string cui_NamedColorListBox::GetString(int index) const {
    if (index < 0 || index >= GetCount())
        return {};
    return m_items[static_cast<std::size_t>(index)].name;
}

void cui_NamedColorListBox::SetItemColor(int index, typ_RGBA colour) {
    if (index < 0 || index >= GetCount())
        return;
    m_items[static_cast<std::size_t>(index)].colour = colour;
    RefreshRow(static_cast<size_t>(index));
}

typ_RGBA cui_NamedColorListBox::GetItemColor(int index) const {
    if (index < 0 || index >= GetCount())
        return typ_RGBA(0, 0, 0, 0);
    return m_items[static_cast<std::size_t>(index)].colour;
}

wxCoord cui_NamedColorListBox::OnMeasureItem(size_t) const {
    return GetCharHeight() + 2;
}

void cui_NamedColorListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t) const {
    FillBox(dc, rect, ui_GetSystemColour(ui_SysColour::Window));
}

void cui_NamedColorListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t item) const {
    // Keeps the row access within m_items even if the base class asks for a row that is gone.
    if (item >= m_items.size())
        return;
    const Item& entry = m_items[item];
    const wxColour frame = ui_GetSystemColour(ui_SysColour::WindowFrame);
    const wxRect inside = wxRect(rect).Deflate(2);
    if (inside.width > 0 && inside.height > 0) {
        // With a character height of 16 the row is 18 high and the swatch 14 square.
        const int side = inside.height;
        // GetRight is inclusive, hence the + 1: for x 2, width 100 and side 14 the swatch starts
        // at 88 and ends at 101.
        const wxRect swatch(inside.GetRight() + 1 - side, inside.y, side, side);
        {
            // Keeps a long name out of the swatch. The clip ends with this block; otherwise it
            // would cut off the swatch drawn next.
            wxDCClipper clip(dc, wxRect(inside.x, inside.y, inside.width - side, inside.height));
            dc.SetFont(GetFont());
            dc.SetTextForeground(ui_GetSystemColour(ui_SysColour::WindowText));
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.DrawText(ui_Shown(entry.name), inside.GetTopLeft());
        }
        DrawSwatch(dc, swatch, Wx(entry.colour), frame, entry.colour.alpha == 0, frame);
    }
    FrameBox(dc, rect,
             ui_GetSystemColour(IsSelected(item) ? ui_SysColour::Highlight : ui_SysColour::Window));
}

void cui_NamedColorListBox::OnSize(wxSizeEvent& event) {
    // The swatches hang on the right edge, so a new width moves them in every visible row.
    Refresh();
    event.Skip();
}

void cui_FillRegularColors(cui_ColorCombo* combo) {
    // The id 0 is never looked up, because no prefix is asked for.
    FillPalette(combo, cui_Palette::Regular, 0, cui_ColorPrefix::None);
}

void cui_FillPastelColors(cui_ColorCombo* combo, cui_ColorPrefix prefix) {
    FillPalette(combo, cui_Palette::Pastel, 5927, prefix);
}

void cui_FillEarthColors(cui_ColorCombo* combo, cui_ColorPrefix prefix) {
    FillPalette(combo, cui_Palette::Earth, 5928, prefix);
}

void cui_FillMiscColors(cui_ColorCombo* combo, cui_ColorPrefix prefix) {
    FillPalette(combo, cui_Palette::Misc, 5929, prefix);
}
