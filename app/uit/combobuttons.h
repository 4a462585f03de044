// Combo boxes on the toolbars: the page list with images, the zoom percentage, and the font
// name and point size boxes. Each reports its changes to the toolbar that owns it, draws its
// own list, and keeps the editing keys typed in it away from the frame's accelerators.
#pragma once

#include "platform/ui/app.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <wx/bitmap.h>
#include <wx/bmpcbox.h>
#include <wx/odcombo.h>

class uit_ComboButton;
class uit_ComboButtonEx;
class uit_ToolBar;

// Combo notification codes that reach the toolbar's owner; -4 comes from Enter and Escape.
inline constexpr int uit_kSelChange = 1;
inline constexpr int uit_kEditUpdate = 6;
inline constexpr int uit_kCloseUp = 8;
inline constexpr int uit_kSelEndOk = 9;
inline constexpr int uit_kReturn = -4;

// The event uit_NotifyOwner sends: its id is the window's id, its int the code.
wxDECLARE_EVENT(uit_EVT_COMBO_NOTIFY, wxCommandEvent);

// --- value rules ---

// The zoom typed in the box: -1 when the text holds no number at its start, else that number
// (as atoi reads it: "150%" is 150).
std::int16_t uit_ZoomValueOf(std::string_view text);
// Below 5 becomes 5 and above 400 becomes 400, but only once more than one character is typed
// and when there is a value; true when the value changed.
bool uit_ClampZoom(std::int16_t& value, std::size_t textLength);
// The point size typed in the box: the number at its start, 1 when the text is empty.
std::int16_t uit_PointSizeValueOf(std::string_view text);
// Clamps to 1..235; true when the value was already in range.
bool uit_ClampPointSize(std::int16_t& value);

// --- key rules ---

// The letters of Copy, Cut and Paste (strings 1, 2 and 3; "C", "X", "V" without them).
struct uit_ComboKeys {
    char copy = 'C';
    char cut = 'X';
    char paste = 'V';

    static uit_ComboKeys Load();
};

enum class uit_ComboKeyAction {
    None,
    Copy,
    Cut,
    Paste,
    CaretToStart,
    CaretToEnd,
    NextTabStop,
    NotifyReturn, // the owner is told -4 and the list closes
    OpenList,
    ClearAfterCaret, // the selection, or the character after the caret, is deleted
};

struct uit_ComboKeyDecision {
    uit_ComboKeyAction action = uit_ComboKeyAction::None;
    bool eaten = false; // the key goes no further

    friend bool operator==(const uit_ComboKeyDecision&, const uit_ComboKeyDecision&) = default;
};

// What a key pressed in a toolbar combo box does (wx key code, modifiers, whether the list is
// open).
uit_ComboKeyDecision uit_DecideComboKey(const uit_ComboKeys& keys, int keyCode, bool ctrl,
                                        bool shift, bool alt, bool listOpen);

// --- combo windows ---

// The owner-drawn combo of a uit_ComboButton, a child of the toolbar's bar, which destroys it.
class uit_ComboBox : public wxOwnerDrawnComboBox, public ui_KeyPreview {
public:
    uit_ComboBox(uit_ComboButton* button, wxWindow* parent, int id, int width, long style);
    ~uit_ComboBox() override;

    uit_ComboButton* GetButton() const { return m_button; }
    // The item drawn highlighted last in the open list; -1 before any.
    int GetHighlighted() const { return m_highlighted; }
    // Changes the text or selection without reporting an edit.
    void SetTextQuietly(const wxString& text);
    void SetSelectionQuietly(int index);

    bool PreviewKey(const wxKeyEvent& event) override;

protected:
    wxCoord OnMeasureItem(size_t item) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;

private:
    friend class uit_ComboButton;
    void OnNotify(wxCommandEvent& event);
    void Measure() const;

    mutable std::int32_t m_itemHeight = -1; // from the font of the combo, on first use
    mutable std::int32_t m_aveCharWidth = -1;
    mutable int m_highlighted = -1;
    uit_ComboButton* m_button; // the button that made it; null once the button is gone
    bool m_quiet = false;
};

// The image combo of a uit_ComboButtonEx.
class uit_ComboBoxEx : public wxBitmapComboBox, public ui_KeyPreview {
public:
    uit_ComboBoxEx(uit_ComboButtonEx* button, wxWindow* parent, int id, int width, long style);
    ~uit_ComboBoxEx() override;

    uit_ComboButtonEx* GetButton() const { return m_button; }
    bool IsListShown() const { return m_listShown; }

    bool PreviewKey(const wxKeyEvent& event) override;

private:
    friend class uit_ComboButtonEx;
    void OnNotify(wxCommandEvent& event);

    uit_ComboButtonEx* m_button; // null once the button is gone
    bool m_listShown = false;
};

// --- buttons ---

// A combo box on a toolbar. The toolbar owns the button; the combo window belongs to the bar.
class uit_ComboButton {
public:
    // Width in pixels; style: the wx combo styles (wxCB_READONLY for a list without edit field).
    uit_ComboButton(std::uint32_t command, int width, long style);
    virtual ~uit_ComboButton();
    uit_ComboButton(const uit_ComboButton&) = delete;
    uit_ComboButton& operator=(const uit_ComboButton&) = delete;

    // Makes the combo window on the bar with the command as its id; null when that fails.
    virtual uit_ComboBox* CreateCombo(wxWindow* parent);
    // Handles a notification of the combo, then tells the bar's owner; false for codes it
    // leaves alone.
    bool NotifyCommand(int code);

    virtual void OnCloseUp();
    virtual void OnCommit();
    virtual void OnSelChange() { OnCommit(); }
    // An item of the open list was drawn highlighted.
    virtual void OnHighlight() { OnCommit(); }
    virtual void OnEditUpdate() {}
    // An item was accepted or Enter pressed.
    virtual void OnSelEndOk() {}

    std::uint32_t GetCommand() const { return m_command; }
    uit_ComboBox* GetCombo() const { return m_combo; }
    void SetListener(uit_ToolBar* listener) { m_listener = listener; }

private:
    friend class uit_ComboBox;

    std::uint32_t m_command;
    int m_width;
    long m_style;
    uit_ToolBar* m_listener = nullptr; // the owning toolbar; null until it inserts the button
    uit_ComboBox* m_combo = nullptr;   // null until made and once destroyed
};

// A combo box with images on a toolbar.
class uit_ComboButtonEx {
public:
    uit_ComboButtonEx(std::uint32_t command, int width, long style);
    virtual ~uit_ComboButtonEx();
    uit_ComboButtonEx(const uit_ComboButtonEx&) = delete;
    uit_ComboButtonEx& operator=(const uit_ComboButtonEx&) = delete;

    virtual uit_ComboBoxEx* CreateCombo(wxWindow* parent);
    bool NotifyCommand(int code);

    virtual void OnCloseUp();
    virtual void OnCommit();
    virtual void OnSelChange() { OnCommit(); }

    // The images of the items: pieces of the bitmap of that size, the mask colour transparent.
    // The colour depth is the picture's own.
    void SetImageList(std::uint32_t bitmapId, int depth, int width, int height,
                      const wxColour& mask);
    void ResetContent();
    // Appends an item; the selected image and indent are not shown apart from the image.
    void InsertItem(const wxString& text, int image, int selectedImage, int indent);
    void SetCurSel(int index);
    int GetCurSel() const;

    std::uint32_t GetCommand() const { return m_command; }
    uit_ComboBoxEx* GetCombo() const { return m_combo; }
    void SetListener(uit_ToolBar* listener) { m_listener = listener; }

private:
    friend class uit_ComboBoxEx;

    std::uint32_t m_command;
    int m_width;
    long m_style;
    std::vector<wxBitmap> m_images;
    uit_ToolBar* m_listener = nullptr;
    uit_ComboBoxEx* m_combo = nullptr;
};

// The page list of the navigation bar.
class uit_ImageButton : public uit_ComboButtonEx {
public:
    using uit_ComboButtonEx::uit_ComboButtonEx;
};

// The zoom box: 10% to 400%, at most 4 characters.
class uit_ZoomPercentButton : public uit_ComboButton {
public:
    using uit_ComboButton::uit_ComboButton;

    uit_ComboBox* CreateCombo(wxWindow* parent) override;
    void OnHighlight() override {}
    // One digit below 5 is held back, more characters are applied at once, out-of-range input
    // is replaced by 5% or 400%, and text without a number shows the current zoom again.
    void OnEditUpdate() override;
    void OnSelEndOk() override;

    std::int16_t GetValue() const;
    // -1 empties the text.
    void SetValue(std::int16_t value);
    bool ClampValue(std::int16_t& value, bool redisplay);
    void ClearSelection();
};

// The font box: the installed faces, at most 32 characters; the face under the mouse in the
// open list is applied at once.
class uit_FontButton : public uit_ComboButton {
public:
    using uit_ComboButton::uit_ComboButton;

    uit_ComboBox* CreateCombo(wxWindow* parent) override;
    void OnSelEndOk() override;

    // Windows-1252 face names.
    void SetText(const std::string& face);
    void GetText(std::string& face) const;
};

// The point size box: 8 to 72, at most 3 characters, values clamped to 1..235.
class uit_PointSizeButton : public uit_ComboButton {
public:
    using uit_ComboButton::uit_ComboButton;

    uit_ComboBox* CreateCombo(wxWindow* parent) override;
    void OnHighlight() override;
    void OnEditUpdate() override;
    void OnSelEndOk() override;

    std::int16_t GetValue() const;
    void SetValue(std::int16_t value);
};

// --- shared functions ---

// The combo's text: the selected item's (while the list is open, the item under the pointer),
// or the edit field's; empty without a combo. UTF-8.
std::string uit_GetComboText(const uit_ComboBox* combo);
// Selects the first item equal to the text (exact) or starting with it, ignoring case; when
// none matches no item is selected and the text goes into the edit field. The item's index, or
// -1.
int uit_SelectComboString(uit_ComboBox* combo, const wxString& text, bool exact);
// Shows the clamped point size when the combo's value is out of range.
void uit_FixPointSize(uit_ComboBox* combo);
void uit_FillFontCombo(uit_ComboBox* combo);
void uit_FillPointSizes(uit_ComboBox* combo);
// Sends uit_EVT_COMBO_NOTIFY with the window's id and the code to the frame that holds it.
void uit_NotifyOwner(wxWindow* window, int code);
// The keyboard focus to the active view of the main window; nothing when there is none.
void uit_FocusActiveView();
// Applies the key rules to a key pressed in a combo of the toolbar; true when the key is eaten.
bool uit_HandleComboKey(const wxKeyEvent& event, wxWindow* toolbar, wxWindow* combo);
