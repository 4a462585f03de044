/*
 * Draws the dialogs' own controls and holds the helpers that build, close and resize a dialog.
 * ab_CreateDialog registers the control classes, builds the dialog from its template and then
 * corrects its button sizes. Both tab controls keep a selection index that is -1 while there are
 * no tabs; a click goes through SelectByUser, which changes the selection and then sends an event,
 * while SetSelection changes it silently. Letter labels hold no selection of their own but ask
 * their ab_LetterTabs. On a resize ab_LayOutDialog works out new rectangles from the recorded ones
 * and hands them to ab_MoveControl.
 */
#include "addressbook/controls.h"

#include "addressbook/layout.h"
#include "addressbook/module.h"

#include "platform/os/codepage.h"
#include "platform/res/resource.h"
#include "platform/ui/command.h"
#include "platform/ui/compactbutton.h"
#include "platform/ui/dialog.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

wxDEFINE_EVENT(ab_EVT_LETTER_TAB_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(ab_EVT_PAGE_TAB_CHANGED, wxCommandEvent);

namespace {

wxString Utf8(const std::string& text) {
    return wxString::FromUTF8(text);
}

// Makes a factory for a control built from parent, ID, position and size alone; the template's
// text for the control is not passed on.
template <class Control>
ui_ControlFactory Plain() {
    return [](wxWindow* parent, const res_DialogControl& control, const wxRect& pixels) {
        return new Control(parent, ui_ToWindowId(control.id), pixels.GetPosition(),
                           pixels.GetSize());
    };
}

constexpr unsigned char kRowLineGrey = 191;

} // namespace

void ab_RegisterControls() {
    ui_Dialog::RegisterControlClass("entry list", Plain<CEntryListBox>());
    ui_Dialog::RegisterControlClass("letter tabs", Plain<ab_LetterTabs>());
    ui_Dialog::RegisterControlClass("size grip", Plain<ab_SizeGrip>());
    ui_Dialog::RegisterControlClass("edit entry tabs", Plain<ab_EditEntryTabs>());
    // The label needs its text as well, so it has a factory of its own. Template text is in code
    // page 1252 and goes through UTF-8 to reach the toolkit.
    ui_Dialog::RegisterControlClass(
        "letter label",
        [](wxWindow* parent, const res_DialogControl& control, const wxRect& pixels) {
            return new ab_LetterLabel(parent, ui_ToWindowId(control.id),
                                      Utf8(os_Cp1252ToUtf8(control.text)), pixels.GetPosition(),
                                      pixels.GetSize());
        });
}

bool ab_CreateDialog(ui_Dialog& dialog, wxWindow* parent, std::uint32_t templateId) {
    ab_RegisterControls();
    const res_DialogTemplate* made = ab_GetModule().FindDialog(templateId);
    if (!made || !dialog.Create(parent, templateId, *made))
        return false;
    // The buttons exist once Create has succeeded, so their sizes are corrected last.
    ab_FitButtons(dialog, *made);
    return true;
}

void ab_FitButtons(ui_Dialog& dialog, const res_DialogTemplate& made) {
    // The template is walked, not the dialog's children, because the wanted size is held there in
    // dialog units. The cast passes over controls that are not buttons and IDs that have no
    // control.
    for (const res_DialogControl& control : made.controls)
        if (auto* button = dynamic_cast<wxButton*>(dialog.GetControl(control.id))) {
            ui_SetCompactButton(*button);
            button->SetSize(dialog.DialogToPixels(
                wxRect(control.x, control.y, control.width, control.height)));
        }
}

void ab_OnButton(ui_Dialog& dialog, std::uint32_t id, std::function<void()> handler) {
    dialog.GetControl(id)->Bind(wxEVT_BUTTON,
                                [handler = std::move(handler)](wxCommandEvent&) { handler(); });
}

void ab_EndDialog(wxDialog& dialog, int code) {
    // EndModal is valid only inside a modal loop; a dialog shown without one is given its code
    // directly and hidden.
    if (dialog.IsModal()) {
        dialog.EndModal(code);
        return;
    }
    dialog.SetReturnCode(code);
    dialog.Hide();
}

void ab_FitDropDownList(wxWindow* list) {
    if (!list)
        return;
    // Read before the minimum size is dropped, because its width is kept below.
    const wxSize templateSize = list->GetSize();
    list->SetMinSize(wxDefaultSize); // the template's size, which the control took as least
    // Discards the cached best size, so that GetBestSize below measures the control anew.
    list->InvalidateBestSize();
    list->SetSize(wxSize(templateSize.x, list->GetBestSize().y));
}

ab_ControlRect ab_RecordControlRect(const wxWindow& control) {
    const wxRect rect = control.GetRect();
    return {rect.x, rect.y, rect.width, rect.height};
}

void ab_MoveControl(wxWindow* control, const ab_ControlRect& rect, bool show) {
    if (!control)
        return;
    if (show)
        control->Hide();
    // The rectangle is set for a hidden control too, so it is already in place when its page is
    // shown later.
    control->SetSize(rect.x, rect.y, rect.width, rect.height);
    if (show) {
        control->Refresh();
        control->Show();
    }
}

// Growth in either direction walks the table forwards; a pure shrink, or an unchanged size, walks
// it backwards. The table's order therefore matters.
void ab_LayOutDialog(ui_Dialog& dialog, std::span<const ab_ControlMove> moves, wxSize initial,
                     wxSize previous,
                     const std::function<const ab_ControlRect*(std::uint32_t id)>& rectOf,
                     const std::function<bool(ab_ShownWhen when)>& shownNow) {
    const wxSize client = dialog.GetClientSize();
    // The offsets are counted from the recorded size, not the previous one, so repeated resizes do
    // not add up errors. A client width of 460 recorded at 400 gives dx 60, and 380 gives -20.
    const int dx = client.x - initial.x;
    const int dy = client.y - initial.y;
    const auto move = [&](const ab_ControlMove& row) {
        if (const ab_ControlRect* recorded = rectOf(row.id))
            ab_MoveControl(dialog.GetControl(row.id), ab_MovedRect(row, *recorded, dx, dy),
                           shownNow(row.shown));
    };
    // The controls the window grows toward move first, so none is drawn over another.
    if (client.x > previous.x || client.y > previous.y)
        std::ranges::for_each(moves, move);
    else
        std::ranges::for_each(moves.rbegin(), moves.rend(), move);
    if (wxWindow* grip = dialog.GetControl(1062))
        grip->Show(!dialog.IsMaximized());
}

// --- ab_EditEntryTabs ---

namespace {

constexpr int kTabPadding = 6; // pixels left and right of a tab's text
constexpr int kTabRaise = 2;   // the selected tab stands this much taller

} // namespace

ab_EditEntryTabs::ab_EditEntryTabs(wxWindow* parent, wxWindowID id, const wxPoint& at,
                                   const wxSize& size)
    : wxWindow(parent, id, at, size, wxFULL_REPAINT_ON_RESIZE) {
    Bind(wxEVT_PAINT, &ab_EditEntryTabs::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ab_EditEntryTabs::OnLeftDown, this);
}

void ab_EditEntryTabs::AppendTab(const std::string& text) {
    m_texts.push_back(Utf8(text));
    // The first tab added becomes the selected one, without an event. From then on m_selection is
    // a valid index, since SetSelection refuses others.
    if (m_selection < 0)
        m_selection = 0;
    Refresh();
}

void ab_EditEntryTabs::SetSelection(int tab) {
    if (tab < 0 || tab >= static_cast<int>(m_texts.size()) || tab == m_selection)
        return;
    m_selection = tab;
    Refresh();
}

// Clicking the tab that is already selected sends nothing. The selection changes before the event
// goes out, so a handler that calls GetSelection sees the new tab.
void ab_EditEntryTabs::SelectByUser(int tab) {
    if (tab < 0 || tab >= static_cast<int>(m_texts.size()) || tab == m_selection)
        return;
    SetSelection(tab);
    wxCommandEvent event(ab_EVT_PAGE_TAB_CHANGED, GetId());
    event.SetEventObject(this);
    event.SetInt(tab);
    ProcessWindowEvent(event);
}

// Adds up the widths of the tabs before this one. With texts 40 and 30 pixels wide, tab 0 starts
// at x 2 and is 52 wide, and tab 1 starts at 54 and is 42 wide; a character height of 16 makes
// both 22 high. Painting and click tests both use these rectangles, so they have to agree with
// what is drawn.
wxRect ab_EditEntryTabs::GetItemRect(int tab) const {
    if (tab < 0 || tab >= static_cast<int>(m_texts.size()))
        return {};
    const int height = GetCharHeight() + 2 * kTabRaise + 2;
    int x = kTabRaise;
    for (int before = 0; before < tab; ++before)
        x += GetTextExtent(m_texts[before]).x + 2 * kTabPadding;
    return {x, 0, GetTextExtent(m_texts[tab]).x + 2 * kTabPadding, height};
}

void ab_EditEntryTabs::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    const wxColour page = ab_LetterTabs::SelectedFace();
    const wxColour edge = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const wxSize size = GetClientSize();
    // The page's frame starts on the last pixel row of the tabs. Without tabs the empty
    // rectangle's bottom is -1, which puts the frame's top edge just outside the control.
    const int top = GetItemRect(0).GetBottom();
    dc.SetPen(wxPen(edge));
    dc.SetBrush(wxBrush(page));
    dc.DrawRectangle(0, top, size.x, size.y - top);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    for (int tab = 0; tab < static_cast<int>(m_texts.size()); ++tab) {
        const bool selected = tab == m_selection;
        wxRect item = GetItemRect(tab);
        // Deflating by 1 and moving down by 2 turns a tab at y 0 and 22 high into one at y 3 and
        // 20 high, so the selected tab stands out above its neighbours.
        if (!selected)
            item.Deflate(0, kTabRaise / 2).Offset(0, kTabRaise);
        dc.SetBrush(wxBrush(selected ? page : ab_LetterTabs::OtherFace()));
        dc.DrawRoundedRectangle(item.x, item.y, item.width, item.height + 3, 3);
        if (selected) {
            // The selected tab opens into the page.
            dc.SetPen(wxPen(page));
            dc.DrawLine(item.x + 1, top, item.GetRight(), top);
            dc.SetPen(wxPen(edge));
        }
        const wxSize text = dc.GetTextExtent(m_texts[tab]);
        dc.DrawText(m_texts[tab], item.x + (item.width - text.x) / 2,
                    item.y + (item.height - text.y) / 2 + (selected ? 0 : -1));
    }
}

void ab_EditEntryTabs::OnLeftDown(wxMouseEvent& event) {
    for (int tab = 0; tab < static_cast<int>(m_texts.size()); ++tab)
        if (GetItemRect(tab).Contains(event.GetPosition())) {
            SelectByUser(tab);
            return;
        }
    // A click beside the tabs goes on to the default handling.
    event.Skip();
}

// --- CEntryListBox ---

CEntryListBox::CEntryListBox(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size)
    : wxVListBox(parent, id, at, size, wxLB_MULTIPLE | wxBORDER_SUNKEN | wxHSCROLL) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

void CEntryListBox::AddRow(std::string firstLine, std::string secondLine) {
    m_rows.emplace_back(std::move(firstLine), std::move(secondLine));
    // The row is stored before the control's count is raised, so a row the control asks for has
    // its text.
    SetItemCount(m_rows.size());
    Refresh();
}

void CEntryListBox::ClearRows() {
    // The texts and the control's own count are emptied together, because the two have to stay
    // equal.
    m_rows.clear();
    Clear();
}

std::vector<std::size_t> CEntryListBox::GetSelectedRows() const {
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (IsSelected(row))
            rows.push_back(row);
    return rows;
}

int CEntryListBox::GetCaretRow() const {
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (IsCurrent(row))
            return static_cast<int>(row);
    return -1;
}

int CEntryListBox::GetItemHeight() const {
    // -1 means not measured yet. The result is kept, so a later change of the system font does not
    // alter the row height. A character height of 16 gives 2 * 16 + 3 = 35 pixels.
    if (m_itemHeight < 0) {
        // Measured with the system's default font, not the list's own.
        wxClientDC dc(const_cast<CEntryListBox*>(this));
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        int height = dc.GetCharHeight();
        // Some fonts may report no character height; the height of a sample text then takes its
        // place.
        if (height <= 0)
            height = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").y;
        m_itemHeight = 2 * height + 3;
    }
    return m_itemHeight;
}

wxCoord CEntryListBox::OnMeasureItem(size_t) const {
    return GetItemHeight();
}

// wxVListBox calls this before OnDrawItem, so the fill and the line lie under the text. In a row
// 35 pixels high the fill and the focus rectangle take the upper 34, and the grey line takes the
// last.
void CEntryListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t row) const {
    wxRect face = rect;
    face.height -= 1; // the bottom pixel row is the grey line
    const bool selected = IsSelected(row);
    const wxColour fill =
        selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : GetBackgroundColour();
    dc.SetBrush(wxBrush(fill));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(face);
    dc.SetPen(wxPen(wxColour(kRowLineGrey, kRowLineGrey, kRowLineGrey)));
    // DrawLine leaves out its end point, hence the + 1 to reach the right edge.
    dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetRight() + 1, rect.GetBottom());
    if (HasFocus() && IsCurrent(row))
        wxRendererNative::Get().DrawFocusRect(const_cast<CEntryListBox*>(this), dc, face);
}

void CEntryListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const {
    if (row >= m_rows.size())
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsSelected(row) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                         : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.DrawText(Utf8(m_rows[row].first), rect.GetLeft() + 2, rect.GetTop() + 2);
    // The second line starts at half the row height, with integer division: 17 pixels down in a
    // row of 35.
    dc.DrawText(Utf8(m_rows[row].second), rect.GetLeft() + 2, rect.GetTop() + GetItemHeight() / 2);
}

// --- ab_LetterTabs ---

ab_LetterTabs::ab_LetterTabs(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size)
    : wxWindow(parent, id, at, size, wxFULL_REPAINT_ON_RESIZE) {
    // OnPaint covers the whole control itself, so the system need not erase the background first,
    // which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ab_LetterTabs::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ab_LetterTabs::OnLeftDown, this);
}

// Replaces the number and sizes of the tabs and goes back to the first one without an event; a
// count of 0 leaves nothing selected.
void ab_LetterTabs::SetTabs(int count, int itemWidth, int itemHeight) {
    m_count = count;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_selection = count > 0 ? 0 : -1;
    Refresh();
}

void ab_LetterTabs::SetSelection(int tab) {
    if (tab < 0 || tab >= m_count || tab == m_selection)
        return;
    m_selection = tab;
    // The labels over the tabs are drawn on the tabs' faces.
    GetParent()->Refresh();
    Refresh();
}

// Both a click on a tab and a click on its label end here. As the event comes after the change,
// its handler can read the new selection.
void ab_LetterTabs::SelectByUser(int tab) {
    if (tab < 0 || tab >= m_count || tab == m_selection)
        return;
    SetSelection(tab);
    wxCommandEvent event(ab_EVT_LETTER_TAB_CHANGED, GetId());
    event.SetEventObject(this);
    event.SetInt(tab);
    ProcessWindowEvent(event);
}

wxRect ab_LetterTabs::GetItemRect(int tab) const {
    if (tab < 0 || tab >= m_count)
        return {};
    // Width and height change places because the tabs stand in a column. With itemWidth 20 and
    // itemHeight 30, tab 3 starts at y 60 and is 30 wide and 20 tall.
    return wxRect(0, tab * m_itemWidth, m_itemHeight, m_itemWidth);
}

void ab_LetterTabs::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxColour page = SelectedFace();
    const wxColour edge = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const wxSize size = GetClientSize();
    dc.SetPen(wxPen(edge));
    dc.SetBrush(wxBrush(page));
    // The frame shares the tabs' last pixel column: with itemHeight 30 and a control 200 wide it
    // starts at x 29 and is 171 wide.
    dc.DrawRectangle(m_itemHeight - 1, 0, size.x - m_itemHeight + 1, size.y);
    for (int tab = 0; tab < m_count; ++tab) {
        const wxRect item = GetItemRect(tab);
        dc.SetBrush(wxBrush(tab == m_selection ? page : OtherFace()));
        dc.DrawRoundedRectangle(item.x + 2, item.y + 1, item.width + 2, item.height - 1, 3);
    }
    // A selection of -1 gives an empty rectangle, so nothing is opened when there are no tabs.
    if (const wxRect selected = GetItemRect(m_selection); !selected.IsEmpty()) {
        // The selected tab opens into the frame.
        dc.SetPen(wxPen(page));
        dc.DrawLine(m_itemHeight - 1, selected.y + 2, m_itemHeight - 1, selected.GetBottom());
    }
}

wxColour ab_LetterTabs::SelectedFace() {
    return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
}

wxColour ab_LetterTabs::OtherFace() {
    // A value below 100 darkens the colour, which sets these tabs apart from the selected one.
    return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).ChangeLightness(88);
}

void ab_LetterTabs::OnLeftDown(wxMouseEvent& event) {
    const wxPoint at = event.GetPosition();
    // The rectangles are stacked without overlap, so at most one tab matches.
    for (int tab = 0; tab < m_count; ++tab)
        if (GetItemRect(tab).Contains(at))
            SelectByUser(tab);
}

// --- ab_LetterLabel ---

ab_LetterLabel::ab_LetterLabel(wxWindow* parent, wxWindowID id, const wxString& text,
                               const wxPoint& at, const wxSize& size)
    : wxWindow(parent, id, at, size) {
    // The text is kept as the window's label, where OnPaint reads it back.
    SetLabel(text);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ab_LetterLabel::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ab_LetterLabel::OnLeftDown, this);
}

// Until this is called the label has no tabs: it is drawn as unselected and ignores clicks.
void ab_LetterLabel::AttachTab(ab_LetterTabs* tabs, int tab) {
    m_tabs = tabs;
    m_tab = tab;
    Refresh();
}

void ab_LetterLabel::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The selection is read at each paint and not stored here, so a change shows once the label is
    // repainted; ab_LetterTabs::SetSelection refreshes the parent for that.
    const bool selected = m_tabs && m_tabs->GetSelection() == m_tab;
    dc.SetBackground(
        wxBrush(selected ? ab_LetterTabs::SelectedFace() : ab_LetterTabs::OtherFace()));
    dc.Clear();
    wxFont font = GetParent()->GetFont();
    // The bold face is set on a local copy, so the parent's font stays as it is.
    if (selected)
        font.MakeBold();
    dc.SetFont(font);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    const wxSize text = dc.GetTextExtent(GetLabel());
    const wxSize size = GetClientSize();
    dc.DrawText(GetLabel(), (size.x - text.x) / 2, (size.y - text.y) / 2);
}

void ab_LetterLabel::OnLeftDown(wxMouseEvent&) {
    // The click counts as one on the tab itself, so the event carries the tab control's ID and not
    // the label's.
    if (m_tabs)
        m_tabs->SelectByUser(m_tab);
}

// --- ab_SizeGrip ---

ab_SizeGrip::ab_SizeGrip(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size) {
    // The base is made empty and gets its window here; Bind follows once that window exists.
    Create(parent, id, at, size);
    Bind(wxEVT_PAINT, &ab_SizeGrip::OnPaint, this);
}

void ab_SizeGrip::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    // In a grip 12 pixels square the lines start at offsets 2, 5, 8 and 11, growing shorter toward
    // the corner.
    for (int offset = 2; offset < size.x; offset += 3)
        dc.DrawLine(size.x - 1, offset, offset, size.y - 1);
}
