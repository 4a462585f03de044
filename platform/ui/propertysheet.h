// Property sheets: pages made from child templates on one tab control, run modally with their
// buttons, modelessly, or embedded in another window over a placeholder control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/weakref.h>

class ui_Panel;
class ui_PropertySheet;
class wxBookCtrlEvent;
class wxButton;
class wxInitDialogEvent;
class wxNotebook;
class wxWindow;

// The buttons a modal sheet can show, by the ids of their commands.
inline constexpr std::uint32_t ui_kSheetOk = 1;
inline constexpr std::uint32_t ui_kSheetCancel = 2;
inline constexpr std::uint32_t ui_kSheetApply = 12321;
inline constexpr std::uint32_t ui_kSheetHelp = 57670;
// The buttons of a wizard; a wizard's run ends with ui_kSheetFinish after Finish.
inline constexpr std::uint32_t ui_kSheetBack = 12323;
inline constexpr std::uint32_t ui_kSheetNext = 12324;
inline constexpr std::uint32_t ui_kSheetFinish = 12325;

// The wizard buttons a page enables (ui_PropertySheet::SetWizardButtons); Finish, shown in Next's
// place, is enabled with ui_kWizardFinish and shown disabled with ui_kWizardDisabledFinish.
inline constexpr std::uint32_t ui_kWizardBack = 0x1;
inline constexpr std::uint32_t ui_kWizardNext = 0x2;
inline constexpr std::uint32_t ui_kWizardFinish = 0x4;
inline constexpr std::uint32_t ui_kWizardDisabledFinish = 0x8;

// One page: the controls of its template on a panel in the template's own font. The page object
// outlives its windows (usually it is a member of the sheet's class): each window of the sheet
// makes the page's panel anew, and the page is activated for the first time in each. Derived
// pages bind their handlers as methods of the page, so that they are unbound when the page goes.
class ui_PropertyPage : public wxEvtHandler {
public:
    explicit ui_PropertyPage(std::uint32_t templateId);
    // Leaves its sheet; the panel stays with the sheet's window.
    ~ui_PropertyPage() override;
    ui_PropertyPage(const ui_PropertyPage&) = delete;
    ui_PropertyPage& operator=(const ui_PropertyPage&) = delete;

    std::uint32_t GetTemplateId() const { return m_templateId; }
    // Null while the sheet has no window.
    ui_Panel* GetWindow() const;
    // A control of the page's template; null without a window or such a control.
    wxWindow* GetControl(std::uint32_t id) const;
    // Whether the page has been activated in the sheet's present window.
    bool IsActivated() const;
    ui_PropertySheet* GetSheet() const { return m_sheet; }

protected:
    // The first activation in a window, before OnActivate.
    virtual void OnFirstActivate() {}
    // Every activation, the first one included.
    virtual void OnActivate() {}
    // OK of a modal sheet, for each page activated during the run, before the window closes.
    virtual void OnOK() {}
    // Back and Next of a wizard on the active page: 0 goes to the page before or after it, -1
    // stays, any other value goes to the page of that template id.
    virtual std::int32_t OnWizardBack() { return 0; }
    virtual std::int32_t OnWizardNext() { return 0; }
    // Finish of a wizard on the active page: true ends the run with ui_kSheetFinish.
    virtual bool OnWizardFinish() { return true; }

private:
    friend class ui_PropertySheet;

    std::uint32_t m_templateId;
    ui_PropertySheet* m_sheet = nullptr; // the sheet that holds this page; both leave together
    wxWeakRef<ui_Panel> m_window;        // owned by the sheet's tab control
    bool m_activated = false;
};

// The program's property sheet. It holds its pages in tab order (not owned) and has at most one
// window at a time; destroying the sheet destroys its window.
class ui_PropertySheet : public wxEvtHandler {
public:
    // The caption is a string of the resource chain. The parent may be null; the first page is
    // active when a window is first made (0 when there is no such page).
    ui_PropertySheet(std::uint32_t captionId, wxWindow* parent, std::size_t firstPage = 0);
    ~ui_PropertySheet() override;
    ui_PropertySheet(const ui_PropertySheet&) = delete;
    ui_PropertySheet& operator=(const ui_PropertySheet&) = delete;

    // A page belongs to one sheet at a time. False, and nothing added, while a window exists.
    bool AddPage(ui_PropertyPage& page);
    // The buttons of a modal run from left to right, by the ids above; OK, Cancel and Apply
    // unless set. Apply starts disabled; Help is enabled while help is available and asks for
    // the active page's help context.
    void SetButtons(std::vector<std::uint32_t> ids);
    // Picture i on tab i, from the next window on.
    void SetTabImages(std::vector<wxBitmap> images);
    // From the next modal window on: no tabs, and the buttons Back, Next (Finish in its place),
    // Cancel and Help, which move between the pages as the active page answers.
    void SetWizardMode();
    bool IsWizard() const { return m_wizard; }
    // Enables Back and Next and shows Finish instead of Next, by the ui_kWizard flags.
    void SetWizardButtons(std::uint32_t flags);

    // Runs the sheet in a modal window, which is gone afterwards. Answers 1 (OK) or 2 (Cancel,
    // Escape or the close box), or -1 when a window exists already or cannot be made.
    int DoModal();
    // Ends a modal run with the result; nothing otherwise.
    void EndDialog(int result);
    // A modeless window without buttons, shown unless asked otherwise (its first page is
    // activated once it is first shown); closing it hides it and keeps its state. False when a
    // window exists already or cannot be made.
    bool Create(bool show = true);
    // A child window of the placeholder's parent in the placeholder's place and Tab position,
    // its tab control filling it; the placeholder is hidden. False as for Create.
    bool CreateEmbedded(wxWindow& placeholder);

    // Resizes the tab control to hold pages of that size (pixels), and a modeless window around
    // it; a page that shows less than its template asks for this.
    void FitTabsToPage(wxSize pageSize);

    wxWindow* GetWindow() const { return m_window.get(); }
    wxNotebook* GetTabControl() const { return m_tabs.get(); }
    // A button of a modal window; null when it has none.
    wxButton* GetButton(std::uint32_t id) const;

    std::size_t GetPageCount() const { return m_pages.size(); }
    // Null for an index past the last page.
    ui_PropertyPage* GetPage(std::size_t index) const;
    std::size_t GetActiveIndex() const { return m_active; }
    // Null when the sheet has no pages.
    ui_PropertyPage* GetActivePage() const;
    // Makes the page active, activating it when the sheet has a window; false when the sheet
    // has no such page.
    bool SetActivePage(std::size_t index);
    bool SetActivePage(const ui_PropertyPage& page);
    // 0x20000 + the active page's template id; 0 without pages.
    std::uint32_t GetHelpContext() const;

protected:
    // Once a window is made and its first page activated.
    virtual void OnInitDialog() {}

private:
    friend class ui_PropertyPage; // leaves the sheet when destroyed
    enum class Mode { Modal, Modeless, Embedded };

    // Puts the tab control and the pages (and a modal window's buttons) on the new window.
    bool Fill(wxWindow& window, Mode mode);
    void LayOutTopLevel(wxWindow& window);
    void OnInitWindow(wxInitDialogEvent& event);
    // Activates the active page and runs OnInitDialog, once per window.
    void Start();
    void Activate(std::size_t index);
    void DestroyWindow();
    void RemovePage(ui_PropertyPage& page);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnButton(wxCommandEvent& event);
    // Back or Next: to the page the active page's answer names, or nowhere for -1.
    void MoveInWizard(std::int32_t answer, bool forward);
    void OnClose(wxCloseEvent& event);

    std::uint32_t m_captionId;
    wxWeakRef<wxWindow> m_parent;
    std::vector<ui_PropertyPage*> m_pages; // not owned; a page removes itself when destroyed
    std::vector<std::uint32_t> m_buttonIds{ui_kSheetOk, ui_kSheetCancel, ui_kSheetApply};
    std::vector<wxBitmap> m_tabImages;
    std::size_t m_active;
    Mode m_mode = Mode::Modal;
    wxWeakRef<wxWindow> m_window; // top-level or child window, see the mode
    wxWeakRef<wxNotebook> m_tabs; // child of m_window
    std::map<std::uint32_t, wxWeakRef<wxButton>> m_buttons;
    bool m_started = false; // the present window's first page is activated
    bool m_starting = false; // set while the first page is activated
    std::optional<int> m_endPending; // a modal run ended while it was starting
    bool m_closing = false; // set while the window is being destroyed
    bool m_wizard = false;
};
