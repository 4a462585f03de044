/*
 * Keeps each text twice, once as the shown item and once as the copy that Rebuild refills the list
 * from, so adding, inserting and resetting must change both vectors alike. The list control asks
 * OnMeasureItem for an item's height and OnDrawItem for its picture, and both wrap the text anew
 * through WrapLines, which keeps height and drawn lines in agreement. A change of client width
 * leads through OnSize to Rebuild. The quote list takes the paint event first and draws a message
 * instead of the items when one is due.
 */
#include "editors/cui/textlistbox.h"

#include "platform/res/module.h"
#include "platform/ui/font.h"
#include "platform/ui/system.h"
#include "platform/ui/text.h"
#include "platform/ui/textlayout.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace {

// Tabs stop at every eighth character.
std::string ExpandTabs(std::string_view text) {
    std::string expanded;
    for (const char c : text) {
        if (c != '\t') {
            expanded += c;
            continue;
        }
        // A tab gives at least one space: after "ab" it adds six, after eight characters a full
        // eight. Columns count from the start of the text passed in.
        do
            expanded += ' ';
        while (expanded.size() % 8 != 0);
    }
    return expanded;
}

} // namespace

cui_TextListBox::cui_TextListBox(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                 const wxSize& size)
    : wxVListBox(parent, id, position, size, wxBORDER_SUNKEN),
      m_font(std::make_unique<ui_Font>(ui_FontSpec::DefaultGui())) {
    SetFont(m_font->GetWxFont());
    SetBackgroundColour(ui_GetSystemColour(ui_SysColour::Window));
    // Recorded before the size handler is bound, so a size event that leaves the width unchanged
    // does not rebuild the list.
    m_wrapWidth = GetClientSize().x;
    Bind(wxEVT_SIZE, &cui_TextListBox::OnSize, this);
}

// Defined here because the header only forward-declares ui_Font, and unique_ptr needs the complete
// type to delete it.
cui_TextListBox::~cui_TextListBox() = default;

int cui_TextListBox::AddString(const std::string& text) {
    m_items.push_back(text);
    m_kept.push_back(text);
    // The count is raised after the text is stored, since the control may measure the new item at
    // once.
    SetItemCount(m_items.size());
    Refresh();
    return int(m_items.size()) - 1;
}

int cui_TextListBox::InsertString(int index, const std::string& text) {
    if (index < 0 || index > int(m_items.size()))
        index = int(m_items.size());
    m_items.insert(m_items.begin() + index, text);
    m_kept.insert(m_kept.begin() + index, text);
    SetItemCount(m_items.size());
    Refresh();
    return index;
}

void cui_TextListBox::ResetContent() {
    // The kept texts must go too, or the next change of width would bring the old items back.
    m_kept.clear();
    m_items.clear();
    SetItemCount(0);
    Refresh();
}

cui_WrappedText cui_TextListBox::WrapLines(std::string_view text) const {
    const int width = GetClientSize().x - m_rightMargin - m_leftMargin;
    // Pieces are measured with their tabs expanded because DrawItemText expands them before
    // drawing. With the default margins, a client width of 200 leaves 190 pixels for a line.
    return cui_WrapText(text, width, [this](std::string_view piece) {
        const wxSize size = m_font->GetTextExtent(ExpandTabs(piece));
        return cui_TextSize{size.x, size.y};
    });
}

void cui_TextListBox::Rebuild() {
    m_items.clear();
    SetItemCount(0);
    for (const std::string& text : m_kept)
        m_items.push_back(text);
    SetItemCount(m_items.size());
    SetSelection(wxNOT_FOUND);
    Refresh();
}

wxCoord cui_TextListBox::OnMeasureItem(size_t n) const {
    // Covers an index without a text, as can occur when the vector has been emptied but the
    // control's count has not yet been lowered.
    if (n >= m_items.size())
        return m_topMargin + m_bottomMargin;
    const cui_WrappedText wrapped = WrapLines(m_items[n]);
    // Three lines of height 13 with the default margins give 39 + 10 = 49 pixels. DrawItemText
    // places its lines by the same margin and line height, so the two must change together.
    return int(wrapped.lines.size()) * wrapped.lineHeight + m_topMargin + m_bottomMargin;
}

void cui_TextListBox::DrawItemText(wxDC& dc, const wxRect& rect, int index) const {
    if (index < 0 || index >= GetCount())
        return;
    const cui_WrappedText wrapped = WrapLines(m_items[index]);
    // The text colour is the caller's concern: DrawSelected and DrawNormal set it beforehand,
    // DrawEntire leaves the one already in the DC.
    dc.SetFont(m_font->GetWxFont());
    // Transparent, so the letters do not paint boxes over the background already filled.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (std::size_t line = 0; line < wrapped.lines.size(); ++line)
        dc.DrawText(ui_Shown(ExpandTabs(wrapped.lines[line])), rect.x + m_leftMargin,
                    rect.y + m_topMargin + int(line) * wrapped.lineHeight);
}

// A raised inner edge along the bottom: the shadow line.
void cui_TextListBox::DrawSeparator(wxDC& dc, const wxRect& rect) const {
    dc.SetPen(wxPen(ui_GetSystemColour(ui_SysColour::BtnShadow)));
    // GetRight is the last pixel inside the rectangle and DrawLine leaves out its end point, so
    // the extra 1 makes the line reach the edge.
    dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetRight() + 1, rect.GetBottom());
}

void cui_TextListBox::DrawEntire(wxDC& dc, const wxRect& rect, int index) const {
    DrawItemText(dc, rect, index);
    DrawSeparator(dc, rect);
}

void cui_TextListBox::DrawSelected(wxDC& dc, const wxRect& rect, int index) const {
    if (m_fillSelection) {
        const wxColour highlight = ui_GetSystemColour(ui_SysColour::Highlight);
        dc.SetTextForeground(ui_GetSystemColour(ui_SysColour::HighlightText));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(highlight));
        dc.DrawRectangle(rect);
        DrawSeparator(dc, rect);
    } else {
        dc.SetTextForeground(ui_GetSystemColour(ui_SysColour::WindowText));
        dc.SetPen(wxPen(*wxBLACK, 2));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // A 2-pixel pen straddles the outline, so the frame starts one pixel in to stay inside the
        // item at the left and top.
        dc.DrawRectangle(rect.x + 1, rect.y + 1, rect.width - 1, rect.height - 2);
    }
    DrawItemText(dc, rect, index);
}

void cui_TextListBox::DrawNormal(wxDC& dc, const wxRect& rect, int index) const {
    const wxColour window = ui_GetSystemColour(ui_SysColour::Window);
    dc.SetTextForeground(ui_GetSystemColour(ui_SysColour::WindowText));
    if (m_fillSelection) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(window));
        dc.DrawRectangle(rect);
        DrawSeparator(dc, rect);
    } else {
        // The pen is as wide as the frame DrawSelected draws, here in the window colour, so the
        // outline is painted over along with the inside.
        dc.SetPen(wxPen(window, 2));
        dc.SetBrush(wxBrush(window));
        dc.DrawRectangle(rect);
        DrawSeparator(dc, rect);
    }
    DrawItemText(dc, rect, index);
}

void cui_TextListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    if (IsSelected(n))
        DrawSelected(dc, rect, int(n));
    else
        DrawNormal(dc, rect, int(n));
}

// The base class would fill a selected item with a highlight colour, which would show behind the
// text in frame mode, where DrawSelected fills nothing.
void cui_TextListBox::OnDrawBackground(wxDC&, const wxRect&, size_t) const {
    // Each item paints its whole rectangle itself.
}

void cui_TextListBox::OnSize(wxSizeEvent& event) {
    event.Skip();
    const int width = GetClientSize().x;
    if (width == m_wrapWidth)
        return; // the wrapping depends on the width only
    // Stored before Rebuild, because changing the item count can show or hide the scroll bar and
    // so send another size event, which must compare with the new width.
    m_wrapWidth = width;
    Rebuild();
}

// cui_QuoteTextListBox

namespace {

constexpr std::uint32_t kNoItemsMessage = 5931;

} // namespace

cui_QuoteTextListBox::cui_QuoteTextListBox(wxWindow* parent, wxWindowID id,
                                           const wxPoint& position, const wxSize& size)
    : cui_TextListBox(parent, id, position, size) {
    // Handlers added with Bind run before the base class's event table, so OnPaint decides first
    // and Skip hands the painting on to the list.
    Bind(wxEVT_PAINT, &cui_QuoteTextListBox::OnPaint, this);
}

void cui_QuoteTextListBox::SetShowMessage(bool show) {
    m_showMessage = show;
    Refresh();
}

void cui_QuoteTextListBox::DrawMessage(wxDC& dc) const {
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ui_GetSystemColour(ui_SysColour::Window)));
    // Clears the whole client area first, so no earlier item shows around the message.
    dc.DrawRectangle(0, 0, client.x, client.y);
    std::string message;
    res_FindString(kNoItemsMessage, message);
    const ui_TextLayout layout =
        ui_LayOutText(GetListFont(), message, wxRect(0, 0, client.x, client.y),
                      ui_kTextCenter | ui_kTextWordBreak | ui_kTextNoPrefix);
    dc.SetFont(GetListFont().GetWxFont());
    dc.SetTextForeground(ui_GetSystemColour(ui_SysColour::WindowText));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const ui_TextLine& line : layout.lines)
        dc.DrawText(ui_Shown(line.text), line.origin);
}

void cui_QuoteTextListBox::OnPaint(wxPaintEvent& event) {
    if (!IsShowingMessage()) {
        event.Skip();
        return;
    }
    // Made only on this path, since the base class creates its own paint DC for a skipped event.
    // Without Skip, the items are not drawn over the message.
    wxPaintDC dc(this);
    DrawMessage(dc);
}
