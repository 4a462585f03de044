// The shell's menu bar and docking toolbars: toolbars built from toolbar resources and their
// image strips, label modes, drop-down menu buttons, and the hooks through which combo boxes,
// dialog buttons and the document observer reach a concrete toolbar.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class prs_PersistentObject;
class uit_ComboButton;
class uit_ComboButtonEx;
class uit_DialogButton;
class wxAuiManager;
class wxAuiToolBar;
class wxAuiToolBarEvent;
class wxAuiToolBarItem;
class wxFrame;
class wxIdleEvent;
class wxMenu;
class wxMenuBar;
class wxWindow;
class wxWindowDestroyEvent;

// The frame's menu bar, fixed at the top.
class uit_MenuBar {
public:
    // Loads the menu resource into the frame's menu bar; false (logged) when the chain has no
    // such menu, the frame keeping its bar.
    bool Create(wxFrame* frame, std::uint32_t menuId);

    wxFrame* GetFrame() const { return m_frame; }
    wxMenuBar* GetBar() const;

private:
    wxFrame* m_frame = nullptr; // owns the bar; null until created
};

// A command whose button drops a menu down: the first popup of the menu resource.
struct uit_MenuButtonEntry {
    std::uint32_t command = 0;
    std::uint32_t menuId = 0;
    std::int32_t index = -1; // the button's position when registered; -1 when it had none
    bool menuOnly = false;   // the whole button drops the menu; else only its arrow does
};

enum class uit_DockSide { None, Top, Bottom, Left, Right };

// One docking toolbar of the frame's docking manager. The wx bar is a child of the frame, which
// destroys it; the toolbar object may be destroyed before or after its bar. Window thread only.
class uit_ToolBar {
public:
    uit_ToolBar();
    virtual ~uit_ToolBar();
    uit_ToolBar(const uit_ToolBar&) = delete;
    uit_ToolBar& operator=(const uit_ToolBar&) = delete;

    // Each concrete toolbar creates itself, usually through CreateBar.
    virtual bool Create(wxFrame* frame, std::uint32_t id) = 0;
    // Rebuilds the drop-down menu buttons in registration order, then applies the label mode.
    virtual void ResetButtons();
    // A combo box's list closed, or its edit text holds no value.
    virtual void OnComboCloseUp(std::uint32_t /*command*/) {}
    // A combo box's value was chosen or typed and is to be applied.
    virtual void OnComboCommit(std::uint32_t /*command*/) {}
    virtual void OnTextSelectionSet() {}
    virtual void OnSelectionSet() {}
    virtual void OnObjectChanged(prs_PersistentObject* /*object*/) {}
    // The current page or layer changed.
    virtual void OnCursorChanged() {}
    // The arrow of a dialog button was clicked at that screen point.
    virtual void OnDialogButton(std::uint32_t /*command*/, wxPoint /*screenPoint*/) {}

    // Creates the bar on the frame with the resource's buttons (16 x 16 images cut from the
    // cold, hot and disabled strips), the title as its caption and the commands' tooltips, and
    // adds it to the frame's docking manager when it has one (docked at the top, named by the
    // control id). False when the bar or the toolbar resource cannot be made; the title is set
    // all the same when the bar exists.
    bool CreateBar(wxFrame* frame, const wxString& title, std::uint32_t controlId,
                   std::uint32_t toolbarId, std::uint32_t coldBitmap, std::uint32_t hotBitmap,
                   std::uint32_t disabledBitmap);

    // Label modes: off shows images with tooltips, on shows text under the images, right shows
    // it beside them; with text there are no tooltips. Switching labels off clears right.
    void SetLabelMode(bool labels, bool right);
    void ShowLabels(bool labels);
    void SetLabelsRight(bool right);
    void ApplyLabelMode();
    bool AreLabelsShown() const { return m_labelsShown; }
    bool AreLabelsRight() const { return m_labelsRight; }

    // Registers or updates the drop-down of a command; the button takes it at ResetButtons.
    bool AddMenuButton(std::uint32_t command, std::uint32_t menuId, bool menuOnly);
    const uit_MenuButtonEntry* FindMenuButton(std::uint32_t command) const;
    void ClearMenuButtons();
    // Makes the command's button a dialog button: its arrow calls OnDialogButton, its face runs
    // the command. Nothing when the bar has no button for the command.
    void AddDialogButton(std::uint32_t command);

    // Removes the button at the index and inserts the given one there, or at the end when the
    // bar has fewer buttons (an index past the end appends).
    void ReplaceButton(int index, const wxAuiToolBarItem& button);
    // Puts a combo box in place of the button at the index (appended past the end); the toolbar
    // owns the button and is its listener.
    uit_ComboButton* InsertComboButton(int index, std::unique_ptr<uit_ComboButton> button);
    uit_ComboButtonEx* InsertComboButton(int index, std::unique_ptr<uit_ComboButtonEx> button);
    // Lays the bar out again after its buttons changed.
    void RefreshButtons();
    // The index of the command's images among those of every toolbar made so far; -1 when none.
    static int GetCommandImage(std::uint32_t command);

    // Docks this bar on the side and in the row of the other, just after it; nothing when the
    // other floats or is not docked.
    void DockNextTo(const uit_ToolBar& other);
    // The command's button in bar coordinates; false when the bar has no such button.
    bool GetButtonRect(std::uint32_t command, wxRect& out) const;
    // Where the bar is: its docking side, None while it floats or is outside a docking manager.
    uit_DockSide GetDockSide() const;
    bool IsFloating() const;
    bool IsVertical() const;

    wxFrame* GetFrame() const { return m_frame; }
    wxAuiToolBar* GetBar() const { return m_bar; }

    // Tests answer drop-down menus through this instead of a menu on the screen: it gets the
    // menu and its screen position and returns the chosen window id (wxID_NONE for none).
    using MenuPopupHook = std::function<int(wxMenu& menu, wxPoint screenPoint)>;
    static void SetMenuPopupHook(MenuPopupHook hook);

protected:
    // A drop-down menu is about to show; the bar may fill it.
    virtual void PrepareMenu(std::uint32_t /*command*/, wxMenu& /*menu*/) {}

private:
    wxAuiManager* Manager() const;
    void OnDropDown(wxAuiToolBarEvent& event);
    void DropMenu(std::uint32_t command, const wxRect& buttonRect);
    int PlaceControl(int index, wxWindow* control);
    template <class Button>
    Button* PlaceCombo(int index, std::unique_ptr<Button> button,
                       std::vector<std::unique_ptr<Button>>& owned);
    void OnIdle(wxIdleEvent& event);
    void OnBarDestroyed(wxWindowDestroyEvent& event);

    std::vector<std::unique_ptr<uit_MenuButtonEntry>> m_menuButtons;
    wxFrame* m_frame = nullptr;
    bool m_labelsShown = true;
    bool m_labelsRight = false;
    wxAuiToolBar* m_bar = nullptr; // a child of the frame, which destroys it
    std::vector<std::pair<std::uint32_t, std::unique_ptr<wxMenu>>> m_menus; // the buttons' own
    std::vector<std::unique_ptr<uit_DialogButton>> m_dialogButtons;
    std::vector<std::unique_ptr<uit_ComboButton>> m_combos;
    std::vector<std::unique_ptr<uit_ComboButtonEx>> m_imageCombos;
};
