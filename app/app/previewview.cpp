/*
 * Shows a document page by page as it will print and lets the user change print settings beside
 * it. A panel window turns control events into handler calls, the panel objects work out the new
 * state, and the shared change handler writes that state back and repaints the page area. Painting
 * passes the settings' starting slot and the current index to the renderer, then stores the number
 * of rendered slots in the settings. Commands from buttons, Escape and the close box meet in
 * OnCommand, while an idle handler fills the panels once and keeps Restore and Save in step with
 * pending changes. Once m_released is set, callbacks must leave the project alone.
 */
#include "app/app/previewview.h"

#include "app/app/application.h"
#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/xtp/keys.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/printsettings.h"
#include "document/doc/runtimedoccontainer.h"
#include "platform/os/codepage.h"
#include "platform/res/module.h"
#include "platform/shell/help.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "view/print/pagerenderer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

constexpr std::uint32_t kNextPage = 58114;
constexpr std::uint32_t kPrevPage = 58115;
constexpr std::uint32_t kPrint = 58116;
constexpr std::uint32_t kClose = 58112;
// Two different ids for printing: this one is the toolbar button inside the preview, kPrintCommand
// is what gets posted to the application's router after the preview has gone.
constexpr std::uint32_t kPrintCommand = 57607;
constexpr std::uint32_t kHelp = 149;
constexpr std::uint32_t kRestore = 147;
constexpr std::uint32_t kSave = 137;
constexpr std::uint32_t kTabControl = 146;
// String resource ids for the labels of the two tabs, not control ids like those above.
constexpr std::uint32_t kPageSetupName = 194;
constexpr std::uint32_t kOptionsName = 195;
constexpr gfx_Color kWorkspace{128, 128, 128};

// The function-local static runs the registration once per process, however many previews are
// opened.
void RegisterTabControl() {
    static const bool registered = [] {
        ui_Dialog::RegisterControlClass(
            "tab control",
            [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) {
                return new wxNotebook(parent, static_cast<int>(control.id), at.GetPosition(),
                                      at.GetSize());
            });
        return true;
    }();
    (void)registered; // only the one registration matters, not its answer
}

} // namespace

// app_PanelWindow

bool app_PanelWindow::Create(wxWindow* parent, std::uint32_t templateId, Handlers handlers) {
    if (!ui_Panel::Create(parent, templateId))
        return false;
    m_handlers = std::move(handlers);
    for (const res_DialogControl& control : res_FindDialog(templateId)->controls)
        if (wxWindow* window = GetControl(control.id); window && control.id != 0xFFFF)
            Watch(control.id, *window);
    ui_Panel::Bind(wxEVT_CHAR_HOOK, &app_PanelWindow::OnKey, this);
    return true;
}

// Binds events according to the control's actual wx class; a control of another class gets no
// binding. The lambdas look up m_handlers when the event arrives and skip empty functions, which
// is why the options panel can leave typed, focusIn, focusOut and spin unset.
void app_PanelWindow::Watch(std::uint32_t id, wxWindow& control) {
    const auto changed = [this] {
        if (m_handlers.changed)
            m_handlers.changed();
    };
    if (dynamic_cast<wxCheckBox*>(&control)) {
        control.Bind(wxEVT_CHECKBOX, [this, id, changed](wxCommandEvent& event) {
            if (m_handlers.clicked)
                m_handlers.clicked(id, event.IsChecked());
            changed();
        });
    } else if (dynamic_cast<wxRadioButton*>(&control)) {
        control.Bind(wxEVT_RADIOBUTTON, [this, id, changed](wxCommandEvent&) {
            if (m_handlers.clicked)
                m_handlers.clicked(id, true);
            changed();
        });
    } else if (auto* edit = dynamic_cast<wxTextCtrl*>(&control)) {
        // Typing reports only the text, converted to code page 1252, and does not call changed.
        // The controls are therefore not rewritten under the user's caret; that waits until the
        // edit loses the focus.
        edit->Bind(wxEVT_TEXT, [this, id, edit](wxCommandEvent&) {
            if (m_handlers.typed)
                m_handlers.typed(id, os_Utf8ToCp1252(edit->GetValue().utf8_string()));
        });
        edit->Bind(wxEVT_SET_FOCUS, [this, id](wxFocusEvent& event) {
            if (m_handlers.focusIn)
                m_handlers.focusIn(id);
            event.Skip();
        });
        // focusOut runs before changed, so the state written back to the controls already includes
        // what the panel made of the finished entry. Focus events must be skipped on, or the
        // native control misses its own focus handling.
        edit->Bind(wxEVT_KILL_FOCUS, [this, id, changed](wxFocusEvent& event) {
            if (m_handlers.focusOut)
                m_handlers.focusOut(id);
            changed();
            event.Skip();
        });
    } else if (dynamic_cast<wxSpinButton*>(&control)) {
        // Up is a step towards larger values; the panel reads its edit, not the spin's value.
        const auto spin = [this, id, changed](int delta) {
            if (m_handlers.spin)
                m_handlers.spin(id, delta);
            changed();
        };
        // The veto keeps the spin button's own position where it was, so repeated presses do not
        // run it into the end of its range, where it would stop sending events.
        control.Bind(wxEVT_SPIN_UP, [spin](wxSpinEvent& event) {
            spin(-1);
            event.Veto();
        });
        control.Bind(wxEVT_SPIN_DOWN, [spin](wxSpinEvent& event) {
            spin(1);
            event.Veto();
        });
    }
}

// The char hook sees keys before the focused control does. Enter moves to the next control and
// Shift+Enter to the previous one, as Tab would; keys not handled here must be skipped or the
// edits would receive no typing.
void app_PanelWindow::OnKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                   : wxNavigationKeyEvent::IsForward);
        return;
    case WXK_ESCAPE:
        if (m_handlers.escape)
            m_handlers.escape();
        return;
    default:
        event.Skip();
    }
}

// Copies the panel's state into the real controls, passing over ids that have no window. Enabled
// states and texts are written only when they differ, which avoids needless redraws and leaves the
// caret alone in an edit that is already right.
void app_PanelWindow::ShowState(const app_PanelControls& controls) {
    for (const auto& [id, state] : controls.All()) {
        wxWindow* window = GetControl(id);
        if (!window)
            continue;
        if (window->IsEnabled() != state.enabled)
            window->Enable(state.enabled);
        const wxString text = ui_Shown(state.text);
        // ChangeValue, unlike SetValue, sends no text event, so showing a state does not come back
        // through the typed handler as if the user had entered it.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
            if (state.hasText && edit->GetValue() != text)
                edit->ChangeValue(text);
        } else if (auto* label = dynamic_cast<wxStaticText*>(window)) {
            if (state.hasText && label->GetLabel() != text)
                label->SetLabel(text);
        } else if (auto* check = dynamic_cast<wxCheckBox*>(window)) {
            check->SetValue(state.checked);
        } else if (auto* radio = dynamic_cast<wxRadioButton*>(window)) {
            // Only the checked button is set; wx clears the others of its group by itself.
            if (state.checked)
                radio->SetValue(true);
        }
    }
}

// app_PrintPreviewView

app_PrintPreviewView::app_PrintPreviewView(doc_DocDocument& document, doc_PrintSettings& settings,
                                           doc_IRuntimeDocContainer* container,
                                           const prn_PrinterGeometry& printer,
                                           std::int64_t largestCoordinate)
    : m_document(document), m_settings(settings), m_container(container), m_surface(1, 1),
      m_renderer(std::make_unique<app_PageRenderer>(&document, settings)) {
    // The order matters here: the settings get their document first, and the renderer must exist
    // before the page setup panel, which is handed a reference to it.
    m_settings.SetDocument(&document);
    m_renderer->AttachView(false, &m_surface);
    m_renderer->SetPrinterDC(printer);
    m_pageSetup = std::make_unique<app_PPPageSetupDialog>(settings, *m_renderer,
                                                          uip_OptionsProfile::GetUnitsOfMeasure());
    m_pageSetup->SetLargestCoordinate(largestCoordinate);
    bool regularFaces = false;
    prs_GetBoolByProxy(document.GetSettingsObject(), pk_regularfaces, regularFaces);
    m_options = std::make_unique<app_PPOptionDialog>(settings, regularFaces);
}

app_PrintPreviewView::~app_PrintPreviewView() {
    // The panels' windows call into the panels while they go, so they go first; nothing is
    // shown on them any more.
    m_released = true;
    // Destroying a focused edit can still fire focusOut into m_pageSetup, so the children are
    // destroyed while the members are alive. With m_released already set, the change handler
    // returns early.
    DestroyChildren();
    // The renderer is null here if ReleaseProject ran earlier. Otherwise it must let go of
    // m_surface, a member of this window.
    if (m_renderer)
        m_renderer->DetachView();
    if (m_disabled)
        m_disabled->Enable();
}

// Safe to call twice, since the second call returns at the flag. The flag comes first, then the
// child windows, then the renderer and panels those windows call into. Clearing m_disabled after
// enabling the main frame keeps the destructor from enabling it again.
void app_PrintPreviewView::ReleaseProject() {
    if (m_released)
        return;
    m_released = true;
    DestroyChildren();
    m_toolbar = m_sideBar = nullptr;
    m_tabs = nullptr;
    m_pageSetupWindow = m_optionWindow = nullptr;
    m_pageArea = nullptr;
    m_scrollBar = nullptr;
    m_renderer->DetachView();
    m_renderer.reset();
    m_pageSetup.reset();
    m_options.reset();
    m_container = nullptr;
    app_PrintColorSwatch = false;
    if (m_disabled)
        m_disabled->Enable();
    m_disabled = nullptr;
    Hide();
    // A preview closed by a command may already be waiting for deletion, in which case it must not
    // be destroyed a second time.
    if (!wxTheApp->IsScheduledForDestruction(this))
        Destroy();
}

bool app_PrintPreviewView::Create(wxWindow* parent) {
    // Must precede the creation of the side bar, whose template needs this control class; without
    // it the cast to wxNotebook below finds nothing and Create fails.
    RegisterTabControl();
    if (!wxFrame::Create(parent, wxID_ANY, "Print Preview", wxDefaultPosition, wxSize(960, 720)))
        return false;
    m_toolbar = new ui_Panel;
    m_sideBar = new ui_Panel;
    if (!m_toolbar->Create(this, 30723) || !m_sideBar->Create(this, 148))
        return false;
    m_tabs = dynamic_cast<wxNotebook*>(m_sideBar->GetControl(kTabControl));
    if (!m_tabs)
        return false;
    for (const std::uint32_t id : {kNextPage, kPrevPage, kPrint, kClose, kHelp})
        m_toolbar->GetControl(id)->Bind(wxEVT_BUTTON,
                                        [this, id](wxCommandEvent&) { OnCommand(id); });
    // Help is enabled or disabled once, here; Restore and Save follow the pending flag at idle
    // time instead.
    m_toolbar->GetControl(kHelp)->Enable(IsCommandEnabled(kHelp));
    for (const std::uint32_t id : {kRestore, kSave})
        m_sideBar->GetControl(id)->Bind(wxEVT_BUTTON,
                                        [this, id](wxCommandEvent&) { OnCommand(id); });

    // Shared by both panels, because a change in one may affect the controls of the other as well
    // as the page. It shows the states the panels hold now, whereas RefreshPanels first has them
    // updated.
    const auto changed = [this] {
        // While the windows go, a focused edit loses its focus after the other panel is gone.
        if (m_released)
            return;
        m_pageSetupWindow->ShowState(m_pageSetup->Controls());
        m_optionWindow->ShowState(m_options->Controls());
        m_pageArea->Refresh();
    };
    // Closing is deferred with CallAfter so that the window is not torn down from inside the key
    // handler of one of its own panels.
    const auto escape = [this] { CallAfter([this] { OnCommand(kClose); }); };
    app_PanelWindow::Handlers pageSetup;
    pageSetup.clicked = [this](std::uint32_t id, bool checked) {
        m_pageSetup->OnClicked(id, checked);
    };
    pageSetup.typed = [this](std::uint32_t id, const std::string& text) {
        m_pageSetup->SetTyped(id, text);
    };
    pageSetup.focusIn = [this](std::uint32_t id) { m_pageSetup->OnFocusIn(id); };
    pageSetup.focusOut = [this](std::uint32_t id) { m_pageSetup->OnFocusOut(id); };
    pageSetup.spin = [this](std::uint32_t id, int delta) { m_pageSetup->OnSpin(id, delta); };
    pageSetup.changed = changed;
    pageSetup.escape = escape;
    app_PanelWindow::Handlers options;
    options.clicked = [this](std::uint32_t id, bool checked) { m_options->OnClicked(id, checked); };
    options.changed = changed;
    options.escape = escape;
    m_pageSetupWindow = new app_PanelWindow;
    m_optionWindow = new app_PanelWindow;
    if (!m_pageSetupWindow->Create(m_tabs, 165, std::move(pageSetup)) ||
        !m_optionWindow->Create(m_tabs, 166, std::move(options)))
        return false;
    if (m_tabs->GetPageCount() != 2) {
        m_tabs->DeleteAllPages();
        m_tabs->AddPage(m_pageSetupWindow,
                        ui_Shown(app_BasicApplication::LoadString(kPageSetupName)));
        m_tabs->AddPage(m_optionWindow, ui_Shown(app_BasicApplication::LoadString(kOptionsName)));
    }
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        // A selection other than 1, including wxNOT_FOUND, counts as the first tab.
        m_currentTab = event.GetSelection() == 1 ? 1 : 0;
    });

    m_pageArea = new wxWindow(this, wxID_ANY);
    // This style tells wx not to erase the background, as PaintPage covers the whole area itself;
    // erasing first would flicker.
    m_pageArea->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_pageArea->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintPage(); });
    m_scrollBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    m_scrollBar->Bind(wxEVT_SCROLL_LINEUP, &app_PrintPreviewView::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &app_PrintPreviewView::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_PAGEUP, &app_PrintPreviewView::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &app_PrintPreviewView::OnScrollEvent, this);
    // Thumb tracking is not bound, so dragging the thumb changes the page only when it is
    // released.
    m_scrollBar->Bind(wxEVT_SCROLL_THUMBRELEASE, &app_PrintPreviewView::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_TOP, &app_PrintPreviewView::OnScrollEvent, this);
    m_scrollBar->Bind(wxEVT_SCROLL_BOTTOM, &app_PrintPreviewView::OnScrollEvent, this);

    // Only the page area has proportion 1, so it takes the spare width while the side bar and
    // scroll bar keep theirs; the row likewise takes the spare height below the toolbar.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_sideBar, 0, wxEXPAND);
    row->Add(m_pageArea, 1, wxEXPAND);
    row->Add(m_scrollBar, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_toolbar, 0, wxEXPAND);
    column->Add(row, 1, wxEXPAND);
    SetSizer(column);
    Layout();

    Bind(wxEVT_CLOSE_WINDOW, &app_PrintPreviewView::OnClose, this);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        if (!m_released)
            UpdateCommands();
        event.Skip();
    });
    // The parent is disabled only after the steps that can fail, so a false return leaves the main
    // frame usable.
    if (parent) {
        parent->Disable();
        m_disabled = parent;
    }
    m_settings.SetPageCount(GetPageCount());
    SelectTab(0);
    ShowPage(0);
    return true;
}

// Needs the renderer, which ReleaseProject resets, so callers must rule out a released preview
// first, as OnCommand does.
int app_PrintPreviewView::GetPageCount() const {
    return m_renderer->GetPageCount();
}

// Clamps the index to the existing pages: with 3 pages, 7 becomes 2 and -1 becomes 0, and with no
// pages it stays 0. The scroll bar has a thumb of 1 and a range of at least 1, so its positions
// run from 0 to count - 1.
void app_PrintPreviewView::ShowPage(int index) {
    const int count = GetPageCount();
    m_index = count > 0 ? std::clamp(index, 0, count - 1) : 0;
    m_renderer->SetCurrentIndex(m_index);
    m_scrollBar->SetScrollbar(m_index, 1, std::max(count, 1), 1);
    m_pageArea->Refresh();
}

void app_PrintPreviewView::Scroll(app_PreviewScroll code, int thumb) {
    const int count = GetPageCount();
    if (count <= 0)
        return;
    ShowPage(app_ScrollPreviewIndex(code, m_index, count, thumb));
}

void app_PrintPreviewView::OnScrollEvent(wxScrollEvent& event) {
    const wxEventType type = event.GetEventType();
    app_PreviewScroll code = app_PreviewScroll::Other;
    if (type == wxEVT_SCROLL_LINEUP)
        code = app_PreviewScroll::LineUp;
    else if (type == wxEVT_SCROLL_LINEDOWN)
        code = app_PreviewScroll::LineDown;
    else if (type == wxEVT_SCROLL_PAGEUP)
        code = app_PreviewScroll::PageUp;
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        code = app_PreviewScroll::PageDown;
    else if (type == wxEVT_SCROLL_THUMBRELEASE)
        code = app_PreviewScroll::Thumb;
    else if (type == wxEVT_SCROLL_TOP)
        code = app_PreviewScroll::Top;
    else if (type == wxEVT_SCROLL_BOTTOM)
        code = app_PreviewScroll::Bottom;
    // Thumb numbers passed to Scroll start at 1: releasing the thumb at the end of a 5-page bar
    // gives position 4 and passes 5.
    Scroll(code, event.GetPosition() + 1); // the bar counts pages from 0
}

bool app_PrintPreviewView::IsCommandEnabled(std::uint32_t id) const {
    switch (id) {
    case kRestore:
    case kSave:
        return m_settings.pending;
    case kHelp:
        return shell_IsHelpAvailable();
    default:
        return true;
    }
}

void app_PrintPreviewView::UpdateCommands() {
    // Happens on the first idle event after creation, or on an earlier direct call, and only once;
    // later refreshes come from Restore or the change handler.
    if (!m_panelsFilled) {
        RefreshPanels();
        m_panelsFilled = true;
    }
    for (const std::uint32_t id : {kRestore, kSave})
        if (wxWindow* button = m_sideBar->GetControl(id);
            button->IsEnabled() != IsCommandEnabled(id))
            button->Enable(IsCommandEnabled(id));
}

void app_PrintPreviewView::RefreshPanels() {
    m_pageSetup->Refresh();
    m_options->ShowChecks();
    m_pageSetupWindow->ShowState(m_pageSetup->Controls());
    m_optionWindow->ShowState(m_options->Controls());
    m_pageArea->Refresh();
}

void app_PrintPreviewView::SelectTab(int tab) {
    m_currentTab = tab == 1 ? 1 : 0;
    m_tabs->SetSelection(static_cast<std::size_t>(m_currentTab));
}

void app_PrintPreviewView::OnCommand(std::uint32_t id) {
    // Commands can also arrive from code rather than a button, so the enabled state is checked
    // again here. The released check must come before GetPageCount, which uses the renderer.
    if (m_released || !IsCommandEnabled(id))
        return;
    const int count = GetPageCount();
    switch (id) {
    case kNextPage:
        if (m_index + 1 < count)
            ShowPage(m_index + 1);
        break;
    case kPrevPage:
        if (m_index - 1 >= 0)
            ShowPage(m_index - 1);
        break;
    case kClose:
        // Closing ends the report's preview, so the container is told that the report is no longer
        // active; the Print command leaves that state as it is.
        if (m_container)
            m_container->SetReportActive(false);
        app_PrintColorSwatch = false;
        Destroy();
        break;
    case kRestore:
        m_settings.SetDocument(&m_document);
        m_settings.Load();
        // The panels take up the loaded values before Commit is called.
        RefreshPanels();
        m_settings.Commit();
        break;
    case kSave:
        m_settings.SetDocument(&m_document);
        m_settings.Save();
        break;
    case kPrint:
        // The preview closes first; the view prints once the event comes round. A report being
        // previewed stays active so that the report, not the project, is printed.
        Destroy();
        if (auto* app = app_GetApplication())
            app->GetRouter().Post(kPrintCommand);
        break;
    case kHelp:
        shell_ShowHelp(shell_HelpFile::Reference, shell_kHelpContext,
                       shell_kHelpDialogBase + m_toolbar->GetTemplateId());
        break;
    default:
        break;
    }
}

void app_PrintPreviewView::PaintPage() {
    // wx requires a paint DC to be created in every paint handler, even when the area is empty and
    // nothing gets drawn.
    wxPaintDC dc(m_pageArea);
    const wxSize size = m_pageArea->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    ui_Canvas canvas(size.x, size.y);
    DrawPage(canvas);
    canvas.Paint(dc);
}

void app_PrintPreviewView::DrawPage(ui_Canvas& canvas) {
    gfx_CairoDevice& device = canvas.GetImage();
    const wxSize size(device.GetWidth(), device.GetHeight());
    const gfx_Pen pen = device.SelectPen({gfx_PenStyle::Null, 0, {}});
    const gfx_Brush brush = device.SelectBrush({gfx_BrushStyle::Solid, kWorkspace, {}});
    device.Rectangle({0, 0, size.x + 1, size.y + 1});
    device.SelectPen(pen);
    device.SelectBrush(brush);
    // The surface starts out as 1 by 1, so it must take the canvas size before the renderer draws
    // through it.
    m_surface.SetClientSize({size.x, size.y});
    // Passed on at every draw, so a starting row or column changed in the panel takes effect with
    // the next repaint.
    m_renderer->SetStartingSlot(m_settings.startingRow, m_settings.startingColumn);
    m_renderer->SetCurrentIndex(m_index);
    m_renderer->Render(&device);
    // The slot count is known only after rendering, so the label on the page setup panel is
    // updated here, not with the other controls.
    m_settings.SetRenderedSlots(m_renderer->GetRenderedSlotCount());
    if (auto* items = dynamic_cast<wxStaticText*>(m_pageSetupWindow->GetControl(189)))
        items->SetLabel(wxString::Format("%d", m_settings.renderedSlots));
    canvas.ResetOverlay();
}

void app_PrintPreviewView::OnClose(wxCloseEvent&) {
    // OnCommand ignores a released preview, so the empty window left behind has to be destroyed
    // directly.
    if (m_released)
        Destroy();
    else
        OnCommand(kClose);
}
