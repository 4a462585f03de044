/*
 * Runs the zoom, font, point size and image combo boxes that sit in toolbars, splitting each into
 * a window and a button object that holds its behaviour. Window events go through OnNotify to the
 * button's NotifyCommand, which runs the button's handler and then, for most codes, sends
 * uit_EVT_COMBO_NOTIFY to the toolbar's owner. Window and button hold plain pointers to each
 * other, and whichever is destroyed first clears the other's, so code tests them again after
 * calling out. Values written by the program use the quiet setters, which keep them from coming
 * back as user edits. CreateCombo must run before a button can show or read anything.
 */
#include "app/uit/combobuttons.h"

#include "app/uit/toolbar.h"

#include "platform/os/codepage.h"
#include "platform/res/module.h"
#include "platform/ui/font.h"
#include "platform/ui/picture.h"
#include "platform/ui/system.h"

#include <wx/aui/aui.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/docview.h>

#include <cctype>
#include <cstdlib>

// Sent by uit_NotifyOwner with the toolbar's id and object; the integer carries the uit_k... code.
wxDEFINE_EVENT(uit_EVT_COMBO_NOTIFY, wxCommandEvent);

namespace {

// Shown with a percent sign, which also keeps the prefix search in uit_SelectComboString exact
// enough: "10%" does not match "100%".
constexpr int kZoomValues[] = {10, 25, 35, 50, 65, 75, 100, 150, 200, 400};
constexpr int kPointSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Accepts the same start as atoi: blanks, one optional sign, then a digit. It lets uit_ZoomValueOf
// tell a typed 0 from text without a number, for which atoi answers 0 as well.
bool StartsWithNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

// The copy into a std::string supplies the terminating zero that atoi needs and a string_view does
// not promise. The length limits of the zoom box (4) and the size box (3) keep typed numbers
// within 16 bits.
std::int16_t LeadingNumber(std::string_view text) {
    return static_cast<std::int16_t>(std::atoi(std::string(text).c_str()));
}

// The edit part of either kind of combo.
wxTextEntry* EntryOf(wxWindow* combo) {
    // A plain dynamic_cast, because wxTextEntry is not a wxObject and wxDynamicCast cannot reach
    // it. Null for a window without an edit part, so callers test it.
    return dynamic_cast<wxTextEntry*>(combo);
}

// The owner-drawn combo can be asked directly; the image combo answers from the flag that its own
// drop-down and close-up events keep.
bool IsListShown(wxWindow* combo) {
    if (auto* drawn = wxDynamicCast(combo, wxComboCtrl))
        return drawn->IsPopupShown();
    if (auto* images = dynamic_cast<uit_ComboBoxEx*>(combo))
        return images->IsListShown();
    return false;
}

void ShowList(wxWindow* combo, bool show) {
    if (auto* drawn = wxDynamicCast(combo, wxComboCtrl)) {
        if (show)
            drawn->Popup();
        else if (drawn->IsPopupShown())
            drawn->Dismiss();
    } else if (auto* box = wxDynamicCast(combo, wxComboBox)) {
        if (show)
            box->Popup();
        else
            box->Dismiss();
    }
}

// Stops at the first child that is shown and takes the focus, searching in child order and
// wrapping round once. The combo itself is not a candidate, so when nothing else qualifies the
// focus stays where it is.
void FocusNextTabStop(wxWindow* toolbar, wxWindow* combo) {
    const wxWindowList& children = toolbar->GetChildren();
    auto at = children.Find(combo);
    if (!at)
        return;
    // The children after the combo first, then from the start round to it.
    for (auto* node = at->GetNext(); node; node = node->GetNext())
        if (node->GetData()->IsShown() && node->GetData()->CanAcceptFocus()) {
            node->GetData()->SetFocus();
            return;
        }
    for (auto* node = children.GetFirst(); node && node != at; node = node->GetNext())
        if (node->GetData()->IsShown() && node->GetData()->CanAcceptFocus()) {
            node->GetData()->SetFocus();
            return;
        }
}

} // namespace

// --- value rules ---

std::int16_t uit_ZoomValueOf(std::string_view text) {
    // Trailing text is ignored, so "75%" gives 75; "abc" and empty text give -1, which the zoom
    // code treats as "no value".
    return StartsWithNumber(text) ? LeadingNumber(text) : std::int16_t(-1);
}

// Answers true when the value had to be changed, as 450 to 400 or 3 to 5. Text of one character is
// left alone, since it may be the start of a longer number: the 2 of "200" must not turn into 5
// while the user types.
bool uit_ClampZoom(std::int16_t& value, std::size_t textLength) {
    if (value == -1 || textLength <= 1)
        return false;
    const std::int16_t clamped = std::clamp<std::int16_t>(value, 5, 400);
    const bool changed = clamped != value;
    value = clamped;
    return changed;
}

// Empty text counts as 1. Other text without a number gives 0 from atoi, which uit_ClampPointSize
// then raises to 1.
std::int16_t uit_PointSizeValueOf(std::string_view text) {
    return text.empty() ? std::int16_t(1) : LeadingNumber(text);
}

// The answer has the opposite sense to uit_ClampZoom: true means the value was already within 1 to
// 235 and is unchanged.
bool uit_ClampPointSize(std::int16_t& value) {
    const std::int16_t clamped = std::clamp<std::int16_t>(value, 1, 235);
    const bool inRange = clamped == value;
    value = clamped;
    return inRange;
}

// --- key rules ---

uit_ComboKeys uit_ComboKeys::Load() {
    // The shortcut letters are the first characters of string resources 1 to 3, so they can differ
    // by language. A missing or empty string leaves that key as uit_ComboKeys initialises it.
    // Letters are stored in upper case to match the comparison in uit_DecideComboKey.
    uit_ComboKeys keys;
    std::string text;
    if (res_FindString(1, text) && !text.empty())
        keys.copy = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (res_FindString(2, text) && !text.empty())
        keys.cut = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (res_FindString(3, text) && !text.empty())
        keys.paste = char(std::toupper(static_cast<unsigned char>(text[0])));
    return keys;
}

// Decides only, touching no window; uit_HandleComboKey carries the decision out. The second member
// of a decision tells whether the key is used up, so {None, true} swallows a key without doing
// anything.
uit_ComboKeyDecision uit_DecideComboKey(const uit_ComboKeys& keys, int keyCode, bool ctrl,
                                        bool shift, bool alt, bool listOpen) {
    using Action = uit_ComboKeyAction;
    // toupper is defined only for character values, and the wxWidgets codes of special keys lie
    // above them, so those pass unchanged.
    const int letter = keyCode < 128 ? std::toupper(keyCode) : keyCode;
    // The three letters are tested before the switch. Without Ctrl they give the default decision
    // and not an action, as they are also ordinary letters.
    if (letter == keys.copy)
        return ctrl ? uit_ComboKeyDecision{Action::Copy, true} : uit_ComboKeyDecision{};
    if (letter == keys.cut)
        return ctrl ? uit_ComboKeyDecision{Action::Cut, true} : uit_ComboKeyDecision{};
    if (letter == keys.paste)
        return ctrl ? uit_ComboKeyDecision{Action::Paste, true} : uit_ComboKeyDecision{};
    switch (keyCode) {
    case WXK_HOME:
        return {Action::CaretToStart, true};
    case WXK_END:
        return {Action::CaretToEnd, true};
    case WXK_TAB:
        return {Action::NextTabStop, true};
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
        return {Action::NotifyReturn, true};
    // Swallowed, so paging does nothing in these boxes.
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
        return {Action::None, true};
    case WXK_UP:
    case WXK_DOWN:
        // Opens the list only when it is closed and neither Alt nor Ctrl is down. With the list
        // open the key gets the default decision instead of a second request to open.
        if (!alt && !ctrl && !listOpen)
            return {Action::OpenList, true};
        return {};
    case WXK_INSERT:
        // Ctrl is tested before Shift, so Ctrl+Shift+Insert copies. Insert alone is swallowed.
        if (ctrl)
            return {Action::Copy, true};
        if (shift)
            return {Action::Paste, true};
        return {Action::None, true};
    case WXK_DELETE:
        return {shift ? Action::Cut : Action::ClearAfterCaret, true};
    default:
        return {};
    }
}

// The answer tells the caller whether the key is used up. The shortcut letters are loaded at the
// first key and kept for the run. A null toolbar is allowed: the actions that need one then skip
// that part.
bool uit_HandleComboKey(const wxKeyEvent& event, wxWindow* toolbar, wxWindow* combo) {
    static const uit_ComboKeys keys = uit_ComboKeys::Load();
    const uit_ComboKeyDecision decision =
        uit_DecideComboKey(keys, event.GetKeyCode(), event.ControlDown(), event.ShiftDown(),
                           event.AltDown(), IsListShown(combo));
    wxTextEntry* entry = EntryOf(combo);
    switch (decision.action) {
    case uit_ComboKeyAction::None:
        break;
    case uit_ComboKeyAction::Copy:
        if (entry)
            entry->Copy();
        break;
    case uit_ComboKeyAction::Cut:
        if (entry)
            entry->Cut();
        break;
    case uit_ComboKeyAction::Paste:
        if (entry)
            entry->Paste();
        break;
    case uit_ComboKeyAction::CaretToStart:
        if (entry)
            entry->SetInsertionPoint(0);
        break;
    case uit_ComboKeyAction::CaretToEnd:
        if (entry)
            entry->SetInsertionPointEnd();
        break;
    case uit_ComboKeyAction::NextTabStop:
        if (toolbar)
            FocusNextTabStop(toolbar, combo);
        break;
    case uit_ComboKeyAction::NotifyReturn:
        // The owner is told before the list closes. While a drawn list is open uit_GetComboText
        // answers the item under the pointer, so closing first could change the text an owner
        // reads here.
        if (toolbar)
            uit_NotifyOwner(toolbar, uit_kReturn);
        ShowList(combo, false);
        break;
    case uit_ComboKeyAction::OpenList:
        ShowList(combo, true);
        break;
    case uit_ComboKeyAction::ClearAfterCaret:
        if (entry) {
            long from = 0, to = 0;
            entry->GetSelection(&from, &to);
            // With no selection, the one character after the caret goes: in "125" with the caret
            // at 1, the range 1 to 2 is removed and "15" remains. At the end of the text the range
            // stays empty and nothing is removed.
            if (from == to)
                to = std::min(from + 1, entry->GetLastPosition());
            if (from != to)
                entry->Remove(from, to);
        }
        break;
    }
    return decision.eaten;
}

// --- owner-drawn combo ---

uit_ComboBox::uit_ComboBox(uit_ComboButton* button, wxWindow* parent, int id, int width, long style)
    : wxOwnerDrawnComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), 0, nullptr,
                           style),
      m_button(button) {
    Bind(wxEVT_COMBOBOX, &uit_ComboBox::OnNotify, this);
    Bind(wxEVT_TEXT, &uit_ComboBox::OnNotify, this);
    Bind(wxEVT_COMBOBOX_CLOSEUP, &uit_ComboBox::OnNotify, this);
    Bind(wxEVT_COMBOBOX_DROPDOWN, &uit_ComboBox::OnNotify, this);
}

uit_ComboBox::~uit_ComboBox() {
    // The button may outlive its window, and its methods test m_combo before using it.
    if (m_button)
        m_button->m_combo = nullptr;
}

// m_quiet makes OnNotify ignore what the change raises. The former value is put back rather than
// false, so a quiet call inside another does not end the outer one's silence.
void uit_ComboBox::SetTextQuietly(const wxString& text) {
    const bool quiet = m_quiet;
    m_quiet = true;
    // Must come before ChangeValue, because clearing the selection of an owner-drawn combo also
    // blanks its text.
    SetSelection(wxNOT_FOUND);
    ChangeValue(text);
    m_quiet = quiet;
}

void uit_ComboBox::SetSelectionQuietly(int index) {
    const bool quiet = m_quiet;
    m_quiet = true;
    SetSelection(index);
    m_quiet = quiet;
}

// Enter goes straight to the button's OnSelEndOk, without a notice to the owner. Other keys, and
// Enter once the button is gone, follow the common key rules with the parent as toolbar.
bool uit_ComboBox::PreviewKey(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && m_button) {
        m_button->OnSelEndOk();
        return true;
    }
    return uit_HandleComboKey(event, GetParent(), this);
}

void uit_ComboBox::Measure() const {
    // A negative height means not measured yet; the font is measured once and the result kept for
    // later items.
    if (m_itemHeight >= 0)
        return;
    wxClientDC dc(const_cast<uit_ComboBox*>(this));
    dc.SetFont(GetFont());
    const wxFontMetrics metrics = dc.GetFontMetrics();
    m_itemHeight = metrics.height;
    m_aveCharWidth = metrics.averageWidth;
}

wxCoord uit_ComboBox::OnMeasureItem(size_t /*item*/) const {
    Measure();
    return m_itemHeight;
}

void uit_ComboBox::OnDrawBackground(wxDC& /*dc*/, const wxRect& /*rect*/, int /*item*/,
                                    int /*flags*/) const {
    // OnDrawItem fills each item itself.
}

// Paints the background and text of one item and also detects highlighting: the list has no event
// for it, so being painted as selected is the signal.
void uit_ComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    if (item == wxNOT_FOUND)
        return;
    Measure();
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    wxDCBrushChanger brush(dc, wxBrush(selected ? ui_GetSystemColour(ui_SysColour::Highlight)
                                                : GetBackgroundColour()));
    wxDCPenChanger pen(dc, *wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    wxDCTextColourChanger text(dc, selected ? ui_GetSystemColour(ui_SysColour::HighlightText)
                                            : GetForegroundColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(GetString(unsigned(item)), rect.x + m_aveCharWidth, rect.y);
    // The list repaints far more often than the pointer moves: an item counts as highlighted
    // once, when it becomes the one under the pointer.
    if (selected && !(flags & wxODCB_PAINTING_CONTROL) && item != m_highlighted) {
        // Stored before the call, because uit_PointSizeButton::OnHighlight reads the item back
        // through GetHighlighted().
        m_highlighted = item;
        if (m_button)
            m_button->OnHighlight();
    }
}

void uit_ComboBox::OnNotify(wxCommandEvent& event) {
    // Lets other handlers see the event too, even when it is ignored here.
    event.Skip();
    if (m_quiet || !m_button)
        return;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_COMBOBOX) {
        // A choice counts as both a change and its acceptance, in that order. The first notice
        // reaches the owner's handlers, which may destroy the button, and its destructor then
        // clears m_button; hence the second test.
        m_button->NotifyCommand(uit_kSelChange);
        if (m_button)
            m_button->NotifyCommand(uit_kSelEndOk);
    } else if (type == wxEVT_TEXT) {
        m_button->NotifyCommand(uit_kEditUpdate);
    } else if (type == wxEVT_COMBOBOX_CLOSEUP) {
        m_button->NotifyCommand(uit_kCloseUp);
    } else if (type == wxEVT_COMBOBOX_DROPDOWN) {
        // Starts from the current selection, so the first painting of that item in the opened list
        // does not count as a new highlight.
        m_highlighted = GetSelection();
    }
}

// --- image combo ---

uit_ComboBoxEx::uit_ComboBoxEx(uit_ComboButtonEx* button, wxWindow* parent, int id, int width,
                               long style)
    : wxBitmapComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), 0, nullptr,
                       style),
      m_button(button) {
    Bind(wxEVT_COMBOBOX, &uit_ComboBoxEx::OnNotify, this);
    Bind(wxEVT_COMBOBOX_CLOSEUP, &uit_ComboBoxEx::OnNotify, this);
    Bind(wxEVT_COMBOBOX_DROPDOWN, &uit_ComboBoxEx::OnNotify, this);
}

uit_ComboBoxEx::~uit_ComboBoxEx() {
    if (m_button)
        m_button->m_combo = nullptr;
}

bool uit_ComboBoxEx::PreviewKey(const wxKeyEvent& event) {
    return uit_HandleComboKey(event, GetParent(), this);
}

void uit_ComboBoxEx::OnNotify(wxCommandEvent& event) {
    event.Skip();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_COMBOBOX_DROPDOWN) {
        // The flag is kept up before m_button is looked at, so IsListShown stays right after the
        // button is gone.
        m_listShown = true;
        return;
    }
    if (type == wxEVT_COMBOBOX_CLOSEUP)
        m_listShown = false;
    if (!m_button)
        return;
    m_button->NotifyCommand(type == wxEVT_COMBOBOX ? uit_kSelChange : uit_kCloseUp);
}

// --- buttons ---

uit_ComboButton::uit_ComboButton(std::uint32_t command, int width, long style)
    : m_command(command), m_width(width), m_style(style) {}

uit_ComboButton::~uit_ComboButton() {
    // The window belongs to its parent and may live on; without the link its OnNotify passes
    // nothing further.
    if (m_combo)
        m_combo->m_button = nullptr;
}

// The parent owns the new window and the button only points to it. The window's id is derived from
// the command.
uit_ComboBox* uit_ComboButton::CreateCombo(wxWindow* parent) {
    auto* combo = new uit_ComboBox(this, parent, ui_ToWindowId(m_command), m_width, m_style);
    m_combo = combo;
    return combo;
}

// The button's own handler runs first, then the toolbar's owner is told, so the owner sees the
// handler's effects. m_combo is tested after the handler, which may have ended the window. Codes
// without a case answer false and reach nobody.
bool uit_ComboButton::NotifyCommand(int code) {
    switch (code) {
    case uit_kSelChange:
        OnSelChange();
        break;
    case uit_kEditUpdate:
        OnEditUpdate();
        break;
    case uit_kSelEndOk:
        OnSelEndOk();
        break;
    default:
        return false;
    }
    if (m_combo)
        uit_NotifyOwner(m_combo->GetParent(), code);
    return true;
}

void uit_ComboButton::OnCloseUp() {
    if (m_listener)
        m_listener->OnComboCloseUp(m_command);
}

// Tells the listener that the box holds a value to apply. The zoom and size boxes call it while
// the user is still typing, not just at the end.
void uit_ComboButton::OnCommit() {
    if (m_listener)
        m_listener->OnComboCommit(m_command);
}

uit_ComboButtonEx::uit_ComboButtonEx(std::uint32_t command, int width, long style)
    : m_command(command), m_width(width), m_style(style) {}

uit_ComboButtonEx::~uit_ComboButtonEx() {
    if (m_combo)
        m_combo->m_button = nullptr;
}

uit_ComboBoxEx* uit_ComboButtonEx::CreateCombo(wxWindow* parent) {
    auto* combo = new uit_ComboBoxEx(this, parent, ui_ToWindowId(m_command), m_width, m_style);
    m_combo = combo;
    return combo;
}

// Both selection codes run OnSelChange, and the owner receives the code as it came. Closing the
// list is not passed to the owner: it goes to the listener, and the focus moves to the toolbar.
bool uit_ComboButtonEx::NotifyCommand(int code) {
    switch (code) {
    case uit_kSelChange:
    case uit_kSelEndOk:
        OnSelChange();
        if (m_combo)
            uit_NotifyOwner(m_combo->GetParent(), code);
        return true;
    case uit_kCloseUp:
        OnCloseUp();
        if (m_combo && m_combo->GetParent())
            m_combo->GetParent()->SetFocus();
        return false;
    default:
        return false;
    }
}

void uit_ComboButtonEx::OnCloseUp() {
    if (m_listener)
        m_listener->OnComboCloseUp(m_command);
}

void uit_ComboButtonEx::OnCommit() {
    if (m_listener)
        m_listener->OnComboCommit(m_command);
}

void uit_ComboButtonEx::SetImageList(std::uint32_t bitmapId, int /*depth*/, int width, int height,
                                     const wxColour& mask) {
    // Cleared before loading, so a bitmap that cannot be loaded leaves the button without images
    // rather than with the former ones.
    m_images.clear();
    const wxImage strip = ui_LoadImage(bitmapId);
    if (!strip.IsOk())
        return;
    for (const wxImage& piece : ui_CutStrip(strip, wxSize(width, height), mask))
        m_images.emplace_back(piece);
}

void uit_ComboButtonEx::ResetContent() {
    if (m_combo)
        m_combo->Clear();
}

// Needs the window from CreateCombo, and the images from SetImageList, as the picture is taken
// when the item is added. An index outside the image list adds the item with text only.
void uit_ComboButtonEx::InsertItem(const wxString& text, int image, int /*selectedImage*/,
                                   int /*indent*/) {
    if (!m_combo)
        return;
    const bool known = image >= 0 && std::size_t(image) < m_images.size();
    m_combo->Append(text, known ? m_images[std::size_t(image)] : wxBitmap());
}

void uit_ComboButtonEx::SetCurSel(int index) {
    if (m_combo)
        m_combo->SetSelection(index < 0 ? wxNOT_FOUND : index);
}

int uit_ComboButtonEx::GetCurSel() const {
    if (!m_combo)
        return -1;
    const int selection = m_combo->GetSelection();
    return selection == wxNOT_FOUND ? -1 : selection;
}

// --- zoom ---

uit_ComboBox* uit_ZoomPercentButton::CreateCombo(wxWindow* parent) {
    uit_ComboBox* combo = uit_ComboButton::CreateCombo(parent);
    combo->Clear();
    // Room for the longest entry, "400%".
    combo->SetMaxLength(4);
    for (const int value : kZoomValues)
        combo->Append(wxString::Format("%d%%", value));
    return combo;
}

std::int16_t uit_ZoomPercentButton::GetValue() const {
    return uit_ZoomValueOf(uit_GetComboText(GetCombo()));
}

// -1 empties the box. A value missing from the list, such as 120, appears as plain text "120%".
void uit_ZoomPercentButton::SetValue(std::int16_t value) {
    if (!GetCombo())
        return;
    if (value == -1) {
        GetCombo()->SetTextQuietly(wxString());
        return;
    }
    // Must not redisplay: ClampValue would call SetValue again from inside it.
    ClampValue(value, false);
    uit_SelectComboString(GetCombo(), wxString::Format("%d%%", value), false);
}

// True when the value was changed. Whether it may be changed depends on the length of the text now
// in the box, see uit_ClampZoom.
bool uit_ZoomPercentButton::ClampValue(std::int16_t& value, bool redisplay) {
    if (!uit_ClampZoom(value, uit_GetComboText(GetCombo()).size()))
        return false;
    if (redisplay)
        SetValue(value);
    return true;
}

void uit_ZoomPercentButton::ClearSelection() {
    if (GetCombo())
        GetCombo()->SetSelectionQuietly(wxNOT_FOUND);
}

// Runs on each edit. "450" is clamped, shown as "400%" and committed; "7" is committed as it is;
// "3" is neither changed nor committed, since it may become "35". Empty text reports a close-up to
// the listener and commits nothing. The redisplay is quiet and so does not call this again.
void uit_ZoomPercentButton::OnEditUpdate() {
    std::int16_t value = GetValue();
    std::string text;
    if (!ClampValue(value, true)) {
        text = uit_GetComboText(GetCombo());
        if (text.empty() && value != -1)
            SetValue(value);
        if (value == -1)
            OnCloseUp();
    }
    // text is filled only when nothing was clamped; a clamped value is at least 5 and passes the
    // second test.
    if (text.size() > 1 || value >= 5)
        OnCommit();
}

void uit_ZoomPercentButton::OnSelEndOk() {
    uit_FocusActiveView();
}

// --- font ---

uit_ComboBox* uit_FontButton::CreateCombo(wxWindow* parent) {
    uit_ComboBox* combo = uit_ComboButton::CreateCombo(parent);
    combo->SetMaxLength(32);
    uit_FillFontCombo(combo);
    return combo;
}

void uit_FontButton::OnSelEndOk() {
    uit_FocusActiveView();
}

// Face names are held in code page 1252 by callers and as Unicode in the box; GetText converts
// back.
void uit_FontButton::SetText(const std::string& face) {
    // An empty name names no face: the box empties rather than showing the first one.
    if (face.empty() && GetCombo()) {
        GetCombo()->SetTextQuietly(wxString());
        return;
    }
    uit_SelectComboString(GetCombo(), wxString::FromUTF8(os_Cp1252ToUtf8(face)), false);
}

void uit_FontButton::GetText(std::string& face) const {
    face = os_Utf8ToCp1252(uit_GetComboText(GetCombo()));
}

// --- point size ---

uit_ComboBox* uit_PointSizeButton::CreateCombo(wxWindow* parent) {
    uit_ComboBox* combo = uit_ComboButton::CreateCombo(parent);
    uit_FillPointSizes(combo);
    return combo;
}

// Applies a size while the pointer is still moving over the open list: the item's text goes into
// the box and is committed at once. The text is set quietly, or its change would run OnEditUpdate
// and commit a second time.
void uit_PointSizeButton::OnHighlight() {
    uit_ComboBox* combo = GetCombo();
    if (!combo || combo->GetHighlighted() < 0)
        return;
    combo->SetTextQuietly(combo->GetString(unsigned(combo->GetHighlighted())));
    OnCommit();
}

void uit_PointSizeButton::OnEditUpdate() {
    uit_FixPointSize(GetCombo());
    OnCommit();
    // The combo is fetched again because the listener called by OnCommit may have removed it. The
    // caret goes to the end, since a corrected text may have displaced it.
    if (uit_ComboBox* combo = GetCombo())
        combo->SetInsertionPointEnd();
}

void uit_PointSizeButton::OnSelEndOk() {
    uit_FocusActiveView();
}

std::int16_t uit_PointSizeButton::GetValue() const {
    return uit_PointSizeValueOf(uit_GetComboText(GetCombo()));
}

void uit_PointSizeButton::SetValue(std::int16_t value) {
    if (!GetCombo())
        return;
    if (value == -1) {
        GetCombo()->SetTextQuietly(wxString());
        return;
    }
    // The answer is not needed here: the text is written either way, and 300 is shown as 235.
    uit_ClampPointSize(value);
    uit_SelectComboString(GetCombo(), wxString::Format("%d", value), false);
}

// --- shared functions ---

std::string uit_GetComboText(const uit_ComboBox* combo) {
    if (!combo)
        return {};
    // While the list is open its selection is the item under the pointer.
    const int highlighted = combo->GetHighlighted();
    // The range test covers a highlighted index left from a list that has since become shorter.
    if (combo->IsPopupShown() && highlighted >= 0 && unsigned(highlighted) < combo->GetCount())
        return combo->GetString(unsigned(highlighted)).utf8_string();
    return combo->GetValue().utf8_string();
}

// Ignores case and takes the first match in list order; without exact, an item that merely starts
// with the text matches. Empty text would match the first item, so the SetValue and SetText
// methods deal with empty values beforehand. Text not found is still shown, and -1 is answered.
// Both ways are quiet.
int uit_SelectComboString(uit_ComboBox* combo, const wxString& text, bool exact) {
    if (!combo)
        return -1;
    const wxString wanted = text.Lower();
    int found = -1;
    for (unsigned i = 0; i < combo->GetCount() && found < 0; ++i) {
        const wxString item = combo->GetString(i).Lower();
        if (exact ? item == wanted : item.StartsWith(wanted))
            found = int(i);
    }
    if (found >= 0)
        combo->SetSelectionQuietly(found);
    else
        combo->SetTextQuietly(text);
    return found;
}

void uit_FixPointSize(uit_ComboBox* combo) {
    if (!combo)
        return;
    std::int16_t value = uit_PointSizeValueOf(uit_GetComboText(combo));
    // Text already in range is not rewritten, which leaves the user's typing undisturbed; "300"
    // becomes "235".
    if (!uit_ClampPointSize(value))
        uit_SelectComboString(combo, wxString::Format("%d", value), false);
}

void uit_FillFontCombo(uit_ComboBox* combo) {
    if (!combo)
        return;
    combo->Clear();
    for (const std::string& face : ui_GetFaceList())
        combo->Append(wxString::FromUTF8(os_Cp1252ToUtf8(face)));
}

void uit_FillPointSizes(uit_ComboBox* combo) {
    if (!combo)
        return;
    combo->Clear();
    // Enough for 235, the largest size uit_ClampPointSize allows.
    combo->SetMaxLength(3);
    for (const int size : kPointSizes)
        combo->Append(wxString::Format("%d", size));
}

// The window passed is the toolbar, not the combo, and the event goes to the toolbar's parent.
void uit_NotifyOwner(wxWindow* window, int code) {
    if (!window)
        return;
    wxWindow* owner = window->GetParent();
    // A floating bar sits in a frame of the docking manager; its owner is still the main frame.
    if (auto* floating = wxDynamicCast(owner, wxAuiFloatingFrame))
        owner = floating->GetParent();
    if (!owner)
        return;
    wxCommandEvent notify(uit_EVT_COMBO_NOTIFY, window->GetId());
    notify.SetEventObject(window);
    notify.SetInt(code);
    // Handlers run before this returns and may destroy the combo or its button, so callers must
    // not rely on either afterwards without testing.
    owner->GetEventHandler()->ProcessEvent(notify);
}

// Gives the focus back to the document after a choice, to the first child of the view's frame that
// is shown and accepts it. Without a document manager, current view or frame the focus stays put.
void uit_FocusActiveView() {
    auto* manager = wxDocManager::GetDocumentManager();
    wxView* view = manager ? manager->GetCurrentView() : nullptr;
    wxWindow* frame = view ? view->GetFrame() : nullptr;
    if (!frame)
        return;
    for (wxWindow* child : frame->GetChildren()) {
        if (child->IsShown() && child->CanAcceptFocus()) {
            child->SetFocus();
            return;
        }
    }
}
