/*
 * Runs a set of pages as tabs or wizard steps in a modal dialog, a modeless dialog or a panel that
 * replaces a placeholder. DoModal, Create and CreateEmbedded make the window and pass it to Fill,
 * which builds a panel for each page. Start then activates the first page, at once for an embedded
 * panel and on the init-dialog event for a dialog. Tab clicks, wizard buttons and SetActivePage
 * meet in Activate, which calls the page's handlers. Sheet and pages point at each other without
 * ownership, so each destructor unhooks the other side.
 */
#include "platform/ui/propertysheet.h"

#include "platform/res/module.h"
#include "platform/shell/help.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/text.h"

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <utility>

namespace {

wxString ButtonText(std::uint32_t id) {
    switch (id) {
    case ui_kSheetOk:
        return "OK";
    case ui_kSheetCancel:
        return "Cancel";
    case ui_kSheetApply:
        return "&Apply";
    case ui_kSheetHelp:
        return "&Help";
    case ui_kSheetBack:
        return "< &Back";
    case ui_kSheetNext:
        return "&Next >";
    case ui_kSheetFinish:
        return "Finish";
    default:
        return wxString();
    }
}

// The least width that shows every tab side by side. The toolkit's tab row scrolls when it is
// narrower than its tabs, and its tabs are wider than the pages' templates allow for.
int TabRowWidth(wxNotebook& tabs) {
    GtkWidget* widget = tabs.GetHandle();
    if (!widget || !GTK_IS_NOTEBOOK(widget))
        return 0;
    GtkNotebook* notebook = GTK_NOTEBOOK(widget);
    // A notebook that may not scroll has to ask for room for its whole tab row, so its minimum
    // width is the width wanted here. The old setting is put back after measuring.
    const gboolean scrollable = gtk_notebook_get_scrollable(notebook);
    gtk_notebook_set_scrollable(notebook, FALSE);
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(widget, &minimum, &natural);
    gtk_notebook_set_scrollable(notebook, scrollable);
    return minimum;
}

// Narrows the tabs' side padding when the tab row would be wider than the space it has.
void NarrowTabsToFit(wxNotebook& tabs, int width) {
    GtkWidget* widget = tabs.GetHandle();
    if (!widget || TabRowWidth(tabs) <= width)
        return;
    // The provider is made on first use and shared by later calls. It is added to this notebook's
    // own style context, so other notebooks keep their padding.
    static GtkCssProvider* const provider = [] {
        GtkCssProvider* made = gtk_css_provider_new();
        gtk_css_provider_load_from_data(
            made, "tab { padding-left: 3px; padding-right: 3px; min-width: 0; }", -1, nullptr);
        return made;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                   GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// Margins and button sizes of a top-level sheet, in dialog units of its font.
constexpr int kMargin = 7;
constexpr int kButtonGap = 4;
const wxSize kButtonSize(50, 14);

} // namespace

// ui_PropertyPage

ui_PropertyPage::ui_PropertyPage(std::uint32_t templateId) : m_templateId(templateId) {}

// A page may go before its sheet: it takes itself out of the sheet's list here, and the sheet's
// destructor clears m_sheet for pages that outlive it.
ui_PropertyPage::~ui_PropertyPage() {
    if (m_sheet)
        m_sheet->RemovePage(*this);
}

ui_Panel* ui_PropertyPage::GetWindow() const {
    return m_window.get();
}

wxWindow* ui_PropertyPage::GetControl(std::uint32_t id) const {
    return m_window ? m_window->GetControl(id) : nullptr;
}

// OnButton relies on this to send OnOK to the pages that have been opened and to skip the rest.
bool ui_PropertyPage::IsActivated() const {
    return m_window && m_activated;
}

// ui_PropertySheet

ui_PropertySheet::ui_PropertySheet(std::uint32_t captionId, wxWindow* parent, std::size_t firstPage)
    : m_captionId(captionId), m_parent(parent), m_active(firstPage) {}

ui_PropertySheet::~ui_PropertySheet() {
    // Runs before the loop because, with a window open, it also drops the null slots left by
    // RemovePage, and the loop dereferences the entries.
    DestroyWindow();
    for (ui_PropertyPage* page : m_pages)
        page->m_sheet = nullptr;
}

bool ui_PropertySheet::AddPage(ui_PropertyPage& page) {
    // The tabs are built from m_pages when the window is filled, so the list may not grow while a
    // window lives.
    if (m_window)
        return false;
    // A page belongs to one sheet at a time. Adding it to a second sheet takes it from the first,
    // and adding it again to the same sheet moves it to the end.
    if (page.m_sheet)
        page.m_sheet->RemovePage(page);
    page.m_sheet = this;
    m_pages.push_back(&page);
    return true;
}

void ui_PropertySheet::RemovePage(ui_PropertyPage& page) {
    const auto it = std::ranges::find(m_pages, &page);
    if (it == m_pages.end())
        return;
    // While a window lives its tab stays, so that tab indexes keep naming the same pages.
    if (m_window)
        *it = nullptr;
    else
        m_pages.erase(it);
    page.m_sheet = nullptr;
}

void ui_PropertySheet::SetButtons(std::vector<std::uint32_t> ids) {
    m_buttonIds = std::move(ids);
}

void ui_PropertySheet::SetTabImages(std::vector<wxBitmap> images) {
    m_tabImages = std::move(images);
}

// Call this before DoModal, which lays out the buttons from m_buttonIds. It replaces an earlier
// SetButtons list, and Next stands before Finish because the layout depends on that order.
void ui_PropertySheet::SetWizardMode() {
    m_wizard = true;
    m_buttonIds = {ui_kSheetBack, ui_kSheetNext, ui_kSheetFinish, ui_kSheetCancel, ui_kSheetHelp};
}

// Either finish flag puts Finish in Next's place, but only ui_kWizardFinish enables it. Buttons
// exist only while a modal window is open, so a call made earlier has no effect; a page can make
// it from OnActivate.
void ui_PropertySheet::SetWizardButtons(std::uint32_t flags) {
    const bool finish = flags & (ui_kWizardFinish | ui_kWizardDisabledFinish);
    if (wxButton* back = GetButton(ui_kSheetBack))
        back->Enable(flags & ui_kWizardBack);
    if (wxButton* next = GetButton(ui_kSheetNext)) {
        next->Show(!finish);
        next->Enable(flags & ui_kWizardNext);
        if (!finish)
            next->SetDefault();
    }
    if (wxButton* done = GetButton(ui_kSheetFinish)) {
        done->Show(finish);
        done->Enable(flags & ui_kWizardFinish);
        if (finish)
            done->SetDefault();
    }
}

// Returns -1 when a window is already open or a page cannot be made, otherwise the code the modal
// loop ended with.
int ui_PropertySheet::DoModal() {
    if (m_window)
        return -1;
    std::string caption;
    res_FindString(m_captionId, caption);
    auto* dialog = new wxDialog(m_parent.get(), wxID_ANY, ui_Shown(caption), wxDefaultPosition,
                                wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    if (!Fill(*dialog, Mode::Modal)) {
        delete dialog;
        return -1;
    }
    if (!m_wizard)
        dialog->SetAffirmativeId(ui_ToWindowId(ui_kSheetOk));
    // Escape then acts as a press of the Cancel button, when the sheet has one, and takes the same
    // path through OnButton as a click.
    dialog->SetEscapeId(ui_ToWindowId(ui_kSheetCancel));
    dialog->CentreOnParent();
    const int result = dialog->ShowModal();
    // The pages' panels go with the dialog, so a page has to read its controls before this point,
    // for example in OnOK.
    DestroyWindow();
    return result;
}

// Ends a running modal sheet; for a modeless or embedded one it does nothing. The first result
// given during start-up wins, since later calls return while m_endPending is set.
void ui_PropertySheet::EndDialog(int result) {
    auto* dialog = dynamic_cast<wxDialog*>(m_window.get());
    if (!dialog || !dialog->IsModal() || m_endPending)
        return;
    if (m_starting) {
        // The modal loop runs only once the first page is activated; a page that runs the event
        // loop meanwhile (a clipboard read) can see the sheet ended before then.
        m_endPending = result;
        return;
    }
    dialog->EndModal(result);
}

bool ui_PropertySheet::Create(bool show) {
    if (m_window)
        return false;
    std::string caption;
    res_FindString(m_captionId, caption);
    auto* dialog = new wxDialog(m_parent.get(), wxID_ANY, ui_Shown(caption), wxDefaultPosition,
                                wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    if (!Fill(*dialog, Mode::Modeless)) {
        dialog->Destroy();
        return false;
    }
    // Without show the pages are built but not activated: Start waits for the init-dialog event
    // that comes when the dialog is first shown.
    if (show)
        dialog->Show();
    return true;
}

bool ui_PropertySheet::CreateEmbedded(wxWindow& placeholder) {
    if (m_window || !placeholder.GetParent())
        return false;
    // The panel is a sibling of the placeholder with the same position and size, so it fills the
    // spot the surrounding layout kept free.
    auto* panel = new wxPanel(placeholder.GetParent(), wxID_ANY, placeholder.GetPosition(),
                              placeholder.GetSize(), wxTAB_TRAVERSAL);
    if (!Fill(*panel, Mode::Embedded)) {
        panel->Destroy();
        return false;
    }
    m_tabs->SetSize(panel->GetClientSize());
    NarrowTabsToFit(*m_tabs, panel->GetClientSize().x);
    // Keeps the keyboard order of the surrounding window: Tab reaches the sheet where the
    // placeholder stood.
    panel->MoveAfterInTabOrder(&placeholder);
    placeholder.Hide();
    // Fill binds no init-dialog handler for an embedded sheet, so it is started by hand, after the
    // tabs have their final size.
    Start();
    return true;
}

// Builds the notebook and page panels inside a window the caller made. On failure it resets
// m_window and m_tabs and leaves the window itself for the caller to dispose of.
bool ui_PropertySheet::Fill(wxWindow& window, Mode mode) {
    m_mode = mode;
    m_window = &window;
    auto* tabs = new wxNotebook(&window, wxID_ANY);
    m_tabs = tabs;
    for (ui_PropertyPage* page : m_pages) {
        auto* panel = new ui_Panel;
        // A panel that was not created has no parent to delete it, so it is deleted here; those
        // already added go with the notebook.
        if (!page || !panel->Create(tabs, page->GetTemplateId())) {
            delete panel;
            wxLogError("property sheet %u: a page cannot be made", m_captionId);
            m_window = nullptr;
            m_tabs = nullptr;
            return false;
        }
        tabs->AddPage(panel, ui_Shown(res_FindDialog(page->GetTemplateId())->caption));
        page->m_window = panel;
        page->m_activated = false;
    }
    if (!m_tabImages.empty()) {
        wxVector<wxBitmapBundle> images(m_tabImages.begin(), m_tabImages.end());
        tabs->SetImages(images);
        // Image i belongs to tab i. With five pages and three images, tabs 0 to 2 get one and the
        // last two stay plain.
        for (std::size_t i = 0; i < std::min(m_pages.size(), m_tabImages.size()); ++i)
            tabs->SetPageImage(i, static_cast<int>(i));
    }
    // In a modal wizard the user moves with Back and Next, so that the pages can refuse or
    // redirect a move; visible tabs would bypass them.
    if (m_wizard && mode == Mode::Modal)
        gtk_notebook_set_show_tabs(GTK_NOTEBOOK(tabs->GetHandle()), FALSE);
    if (mode != Mode::Embedded)
        LayOutTopLevel(window);
    // Bound after the pages are in, so that a change event raised while adding them cannot
    // activate a page too early.
    tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &ui_PropertySheet::OnPageChanged, this);
    window.Bind(wxEVT_CLOSE_WINDOW, &ui_PropertySheet::OnClose, this);
    // A top-level sheet starts once it is shown, when its controls have their places.
    m_started = false;
    m_endPending.reset();
    if (mode != Mode::Embedded)
        window.Bind(wxEVT_INIT_DIALOG, &ui_PropertySheet::OnInitWindow, this);
    return true;
}

void ui_PropertySheet::LayOutTopLevel(wxWindow& window) {
    // Dialog units depend on the window's font, so the first page's font must be set before the
    // conversions below, or margins and buttons would not match the pages.
    if (!m_pages.empty())
        window.SetFont(m_pages.front()->GetWindow()->GetFont());
    const wxSize margin = window.ConvertDialogToPixels(wxSize(kMargin, kMargin));
    const wxSize button = window.ConvertDialogToPixels(kButtonSize);
    const int gap = window.ConvertDialogToPixels(wxSize(kButtonGap, 0)).x;
    m_tabs->SetPosition(wxPoint(margin.x, margin.y));
    wxSize size = m_tabs->GetBestSize();
    size.x = std::max(size.x, TabRowWidth(*m_tabs));
    m_tabs->SetSize(size);
    const wxRect tabs = m_tabs->GetRect();
    // wxRect's right edge is its last pixel, hence the + 1: tabs at x 10 and 300 wide end at 309,
    // and with a margin of 10 the client width is 320.
    wxSize client(tabs.GetRight() + 1 + margin.x, tabs.GetBottom() + 1 + margin.y);
    m_buttons.clear();
    if (m_mode == Mode::Modal && !m_buttonIds.empty()) {
        // A wizard's Finish takes Next's place.
        const bool wizard = m_wizard && std::ranges::count(m_buttonIds, ui_kSheetNext) &&
                            std::ranges::count(m_buttonIds, ui_kSheetFinish);
        // The row is aligned to the right edge of the tabs, and a shared Finish takes no slot of
        // its own. The five wizard buttons need four slots: at 75 pixels each and gaps of 6 they
        // take 318, so with the tabs ending at 400 the row starts at 82.
        const int count = static_cast<int>(m_buttonIds.size()) - (wizard ? 1 : 0);
        int x = tabs.GetRight() + 1 - count * button.x - (count - 1) * gap;
        const int y = tabs.GetBottom() + 1 + margin.y;
        int nextX = x;
        for (const std::uint32_t id : m_buttonIds) {
            // Finish reuses the x saved when Next was placed, so Next has to come first in
            // m_buttonIds. It starts hidden, and SetWizardButtons swaps the two.
            const bool shared = wizard && id == ui_kSheetFinish;
            auto* made = new wxButton(&window, ui_ToWindowId(id), ButtonText(id),
                                      wxPoint(shared ? nextX : x, y), button);
            made->Bind(wxEVT_BUTTON, &ui_PropertySheet::OnButton, this);
            if (id == ui_kSheetOk || id == ui_kSheetNext)
                made->SetDefault();
            if (id == ui_kSheetApply)
                made->Disable();
            if (id == ui_kSheetHelp)
                made->Enable(shell_IsHelpAvailable());
            if (shared)
                made->Hide();
            m_buttons[id] = made;
            if (id == ui_kSheetNext)
                nextX = x;
            if (!shared)
                x += button.x + gap;
        }
        client.y = y + button.y + margin.y;
    }
    window.SetClientSize(client);
}

void ui_PropertySheet::FitTabsToPage(wxSize pageSize) {
    if (!m_tabs || !m_window)
        return;
    wxSize size = m_tabs->CalcSizeFromPage(pageSize);
    size.x = std::max(size.x, TabRowWidth(*m_tabs));
    m_tabs->SetSize(size);
    // Only a modeless window follows the new tab size. A modal one also holds a button row placed
    // at layout time, and an embedded one keeps the size of its placeholder.
    if (m_mode != Mode::Modeless)
        return;
    const wxSize margin = m_window->ConvertDialogToPixels(wxSize(kMargin, kMargin));
    const wxRect tabs = m_tabs->GetRect();
    m_window->SetClientSize(tabs.GetRight() + 1 + margin.x, tabs.GetBottom() + 1 + margin.y);
}

void ui_PropertySheet::OnInitWindow(wxInitDialogEvent& event) {
    event.Skip();
    // A modeless sheet is hidden and shown again rather than rebuilt, and m_started keeps a
    // repeated init event from starting it twice.
    if (!m_started)
        Start();
}

void ui_PropertySheet::Start() {
    m_started = true;
    // A first page given to the constructor may lie past the end once the pages are known; the
    // sheet then opens on page 0.
    if (m_active >= m_pages.size())
        m_active = 0;
    if (m_pages.empty())
        return;
    m_starting = true;
    // ChangeSelection sends no page-changed event, so the page is activated once, by the explicit
    // call. OnInitDialog follows and can rely on the first page being set up.
    m_tabs->ChangeSelection(m_active);
    Activate(m_active);
    OnInitDialog();
    m_starting = false;
    // Taking the value also clears it; EndDialog ignores calls while a result is pending.
    if (const auto result = std::exchange(m_endPending, std::nullopt)) {
        // Ended from the modal loop, which this call precedes.
        if (auto* dialog = dynamic_cast<wxDialog*>(m_window.get()))
            dialog->CallAfter([dialog, code = *result] {
                // Checked again when the queued call runs, because the dialog may have stopped
                // being modal by then.
                if (dialog->IsModal())
                    dialog->EndModal(code);
            });
    }
}

void ui_PropertySheet::Activate(std::size_t index) {
    m_active = index;
    ui_PropertyPage* page = m_pages[index];
    if (!page)
        return;
    // The flag is set before the call, so a page that causes its own activation again from
    // OnFirstActivate does not run it twice. DestroyWindow resets it, and the next window starts
    // afresh.
    if (!page->m_activated) {
        page->m_activated = true;
        page->OnFirstActivate();
    }
    page->OnActivate();
}

void ui_PropertySheet::DestroyWindow() {
    if (!m_window)
        return;
    // While the window is torn down the notebook may still change its selection; the flag and the
    // Unbind keep that from activating pages that are going away.
    m_closing = true;
    if (m_tabs)
        m_tabs->Unbind(wxEVT_NOTEBOOK_PAGE_CHANGED, &ui_PropertySheet::OnPageChanged, this);
    wxWindow* window = m_window.get();
    // Cleared before the window is deleted, so code called during the deletion finds the sheet
    // without a window.
    m_window = nullptr;
    if (m_mode == Mode::Modal)
        delete window; // the modal loop is over: nothing refers to the window any more
    else
        window->Destroy();
    // Without tabs the indexes need not hold still any longer, so the slots of removed pages close
    // up: A, null, C becomes A, C.
    std::erase(m_pages, nullptr);
    for (ui_PropertyPage* page : m_pages)
        page->m_activated = false;
    m_buttons.clear();
    m_closing = false;
}

wxButton* ui_PropertySheet::GetButton(std::uint32_t id) const {
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second.get();
}

// Null for an index past the end and also for a page removed while the window is open, so callers
// test the result.
ui_PropertyPage* ui_PropertySheet::GetPage(std::size_t index) const {
    return index < m_pages.size() ? m_pages[index] : nullptr;
}

ui_PropertyPage* ui_PropertySheet::GetActivePage() const {
    return GetPage(m_active);
}

bool ui_PropertySheet::SetActivePage(std::size_t index) {
    if (index >= m_pages.size() || !m_pages[index])
        return false;
    // With no window yet, this only picks the page that Start will open on.
    if (!m_window || !m_tabs) {
        m_active = index;
        return true;
    }
    // Choosing the page that is already open does not call OnActivate again; one that is selected
    // but not yet activated goes on.
    if (index == m_active && m_pages[index]->m_activated)
        return true;
    m_tabs->ChangeSelection(index);
    Activate(index);
    return true;
}

bool ui_PropertySheet::SetActivePage(const ui_PropertyPage& page) {
    const auto it = std::ranges::find(m_pages, &page);
    return it != m_pages.end() && SetActivePage(static_cast<std::size_t>(it - m_pages.begin()));
}

// Each page has its own help topic, numbered from its dialog template id; 0 means there is no
// active page.
std::uint32_t ui_PropertySheet::GetHelpContext() const {
    const ui_PropertyPage* page = GetActivePage();
    return page ? shell_kHelpDialogBase + page->GetTemplateId() : 0;
}

void ui_PropertySheet::OnPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    const int index = event.GetSelection();
    // A negative index means no selection. Changes made by SetActivePage do not come through here,
    // so they are not activated twice.
    if (m_closing || index < 0 || static_cast<std::size_t>(index) >= m_pages.size())
        return;
    Activate(static_cast<std::size_t>(index));
}

void ui_PropertySheet::OnButton(wxCommandEvent& event) {
    switch (ui_FromWindowId(event.GetId())) {
    case ui_kSheetOk:
        // Pages that were never opened are skipped, as the user cannot have changed them. The
        // sheet ends only after the loop, while the controls can still be read.
        for (ui_PropertyPage* page : m_pages)
            if (page && page->IsActivated())
                page->OnOK();
        EndDialog(ui_kSheetOk);
        break;
    case ui_kSheetCancel:
        EndDialog(ui_kSheetCancel);
        break;
    case ui_kSheetHelp:
        shell_ShowHelp(shell_HelpFile::Reference, shell_kHelpContext, GetHelpContext());
        break;
    case ui_kSheetBack:
        if (ui_PropertyPage* page = GetActivePage())
            MoveInWizard(page->OnWizardBack(), false);
        break;
    case ui_kSheetNext:
        if (ui_PropertyPage* page = GetActivePage())
            MoveInWizard(page->OnWizardNext(), true);
        break;
    case ui_kSheetFinish:
        // A page that returns false from OnWizardFinish keeps the wizard open. OnOK is not called
        // on this path, so a wizard's pages have to store their results elsewhere.
        if (ui_PropertyPage* page = GetActivePage(); page && page->OnWizardFinish())
            EndDialog(static_cast<int>(ui_kSheetFinish));
        break;
    // Apply has no case of its own, so its click is passed on to handlers outside the sheet, as
    // are ids added through SetButtons.
    default:
        event.Skip();
        break;
    }
}

// The page's answer picks the target: -1 stays, 0 goes to the neighbour, and another value is the
// template id of the page to open. On the last of three pages, 0 with forward set fails 2 + 1 < 3
// and stays; an unknown id also stays.
void ui_PropertySheet::MoveInWizard(std::int32_t answer, bool forward) {
    if (answer == -1 || !m_window)
        return;
    if (answer == 0) {
        if (forward ? m_active + 1 < m_pages.size() : m_active > 0)
            SetActivePage(forward ? m_active + 1 : m_active - 1);
        return;
    }
    const auto it = std::ranges::find_if(m_pages, [answer](const ui_PropertyPage* page) {
        return page && page->GetTemplateId() == static_cast<std::uint32_t>(answer);
    });
    if (it != m_pages.end())
        SetActivePage(static_cast<std::size_t>(it - m_pages.begin()));
}

void ui_PropertySheet::OnClose(wxCloseEvent& event) {
    // The close box counts as Cancel. The event is not skipped, so EndDialog alone decides when
    // the modal loop ends.
    if (m_mode == Mode::Modal) {
        EndDialog(ui_kSheetCancel);
        return;
    }
    // Closing only hides a modeless sheet, which keeps its pages and their contents for the next
    // showing. A close that cannot be vetoed goes on to wx's own handling.
    if (m_mode == Mode::Modeless && event.CanVeto()) {
        event.Veto();
        m_window->Hide();
        return;
    }
    event.Skip();
}
