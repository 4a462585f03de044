/*
 * Builds the program's main window and the window of each open project, and carries menu commands
 * to their handlers. A menu event goes through app_RunMenuCommand to the application's router,
 * which can reach the main frame once LoadFrame has set it as a target. SetupToolBars comes later
 * and hands the frame's layout to m_dock; sizing, wallpaper, saving and destruction test m_dock's
 * managed window to learn whether that has happened. ShowBar and the label toggles save the bar
 * settings at once, while the window's placement is written in OnClose, after the projects have
 * agreed to close.
 */
#include "app/app/frames.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/tokenzr.h>
#include <wx/window.h>
#include <wx/wupdlock.h>

#include "app/app/application.h"
#include "app/app/comclient.h"
#include "app/app/document.h"
#include "app/app/layerframe.h"
#include "app/app/view.h"
#include "app/cui/statusbar.h"
#include "app/cui/toolbars.h"

#include "browsers/cui/prefssheet.h"
#include "browsers/uic/collectionsmanager.h"

#include "platform/os/codepage.h"
#include "platform/ui/canvas.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picture.h"

#include "core/reg/profiles.h"
#include "core/reg/registry.h"
#include "core/reg/settings.h"

namespace {

constexpr std::uint32_t kWallpaper = 114;
// Serves both as the status bar's window id and as the command that shows or hides it.
constexpr std::uint32_t kStatusBar = 59393;
// Also identifies the Window menu: UpdateWindowMenu looks for the popup that holds this command.
constexpr std::uint32_t kNextWindow = 313;
constexpr std::uint32_t kPreviousWindow = 314;
constexpr std::uint32_t kSaveReminder = 164;
constexpr std::uint32_t kNoBrowser = 388;
constexpr std::uint32_t kAddressBookCommand = 337;
constexpr std::uint32_t kAddressBookFile = 3901;
constexpr std::uint32_t kNoAddressBook = 339;
constexpr std::int32_t kProgramAction = 0;
constexpr std::uint32_t kOptionsCommand = 202;
constexpr std::uint32_t kOptionsCaption = 150;
constexpr std::uint32_t kContentPacksCommand = 356;
constexpr const char* kAddressBookAppPath =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\HalvornAddressBook.exe";
// The kind of action asked before a web page is handed to the browser.
constexpr std::int32_t kWebAction = 1;
constexpr std::uint32_t kShowMaximized = 3;
constexpr std::uint32_t kProgramIcon = 91;
constexpr std::uint32_t kShowNormal = 1;
constexpr std::uint32_t kToolbarMenu = 129;
constexpr const char* kLayoutValue = "Layout";
// This name is written into the saved layout. If it changes, stored layouts name a pane the
// manager lacks, and RestoreDockState ignores them.
constexpr const char* kClientPane = "projects";

// Whether a saved layout names a bar, not floating, that the manager lacks.
bool NamesAMissingDockedBar(wxAuiManager& manager, const wxString& layout) {
    // The layout is a list of parts split by "|", each made of fields split by ";". From
    // "name=a;state=0" come the name "a" and the state 0.
    for (const wxString& part : wxStringTokenize(layout, "|")) {
        wxString name;
        unsigned long state = 0;
        for (const wxString& field : wxStringTokenize(part, ";")) {
            if (field.StartsWith("name=", &name))
                continue;
            wxString value;
            if (field.StartsWith("state=", &value))
                value.ToULong(&state);
        }
        // Parts without a name, such as the version tag at the front, describe no bar. A hidden
        // bar still counts as docked here, because only the floating bit exempts it.
        if (name.empty() || (state & wxAuiPaneInfo::optionFloating))
            continue;
        if (!manager.GetPane(name).IsOk())
            return true;
    }
    return false;
}

// The web commands the generic frame answers, with their page kinds.
constexpr std::pair<std::uint32_t, std::int32_t> kWebCommands[] = {
    {273, 1},  // the product's home page
    {5797, 5}, // the Internet button
    {274, 3},  // customer support
};

// The popup of a menu bar that holds the command.
wxMenu* MenuHolding(wxMenuBar& bar, std::uint32_t command) {
    for (std::size_t i = 0; i < bar.GetMenuCount(); ++i) {
        wxMenu* menu = bar.GetMenu(i);
        // FindItem searches submenus too, so the result is the top-level popup even when the
        // command sits deeper.
        if (menu->FindItem(ui_ToWindowId(command)))
            return menu;
    }
    return nullptr;
}

} // namespace

// When the picture cannot be loaded the bitmap is not OK; HasWallpaper is then false and the frame
// makes no wallpaper window.
app_Wallpaper::app_Wallpaper(std::uint32_t bitmapId) : m_bitmap(ui_LoadBitmap(bitmapId)) {}

bool app_RunMenuCommand(int windowId) {
    auto* app = app_GetApplication();
    const std::uint32_t command = ui_FromWindowId(windowId);
    // Id 0 means that the window id stands for no command of the router; the callers then skip the
    // event so that other handlers can have it.
    if (!app || command == 0)
        return false;
    auto& router = app->GetRouter();
    // The state is asked for again at this moment, so a command whose menu item was drawn enabled
    // does not run if it has since become disabled.
    if (!router.Update(command).enabled)
        return false;
    return router.Send(command);
}

// --- main frame ---

app_BasicMainFrame::app_BasicMainFrame(wxDocManager& manager, const wxString& title)
    : wxDocMDIParentFrame(&manager, nullptr, wxID_ANY, title, wxDefaultPosition,
                          wxSize(1024, 768)) {
    // The program's icon, in every size it has; the program's other windows take it from here.
    wxIconBundle icons;
    // A size that the icon resource lacks is passed over, so the bundle can hold fewer than three
    // icons or none.
    for (const int size : {16, 32, 48}) {
        const wxImage image = ui_LoadIcon(kProgramIcon, size);
        if (!image.IsOk())
            continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        icons.AddIcon(icon);
    }
    SetIcons(icons);
    Bind(wxEVT_MENU, &app_BasicMainFrame::OnMenu, this);
    Bind(wxEVT_CLOSE_WINDOW, &app_BasicMainFrame::OnClose, this);
    Bind(wxEVT_MENU_HIGHLIGHT, &app_BasicMainFrame::OnMenuHighlight, this);
    // The pointer over the frame itself is over no page.
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        // Motion events can arrive before LoadFrame has made the status bar, hence the test.
        if (cui_StatusBar* status = GetAppStatusBar())
            status->ShowMousePosition(nullptr, false);
        event.Skip();
    });
    // The title follows the active project through every change: a project closed, opened,
    // failed to open, renamed or marked modified.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        UpdateTitle();
        event.Skip();
    });
    // The Graphics Grabber goes away with the minimised window and comes back on restore when
    // it was showing; the flag is process-wide.
    Bind(wxEVT_ICONIZE, [](wxIconizeEvent& event) {
        static bool grabberWasShown = false;
        event.Skip();
        auto* app = app_GetApplication();
        if (!app)
            return;
        // The argument is true to hide and false to show. The flag is read before hiding, since
        // afterwards the grabber would always count as not shown.
        if (event.IsIconized()) {
            grabberWasShown = app->IsGraphicsGrabberVisible();
            app->ShowHideGraphicsGrabber(true);
        } else if (grabberWasShown) {
            app->ShowHideGraphicsGrabber(false);
        }
    });
    m_wallpaper = std::make_unique<app_Wallpaper>(kWallpaper);
    if (HasWallpaper()) {
        m_wallpaperWindow = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxFULL_REPAINT_ON_RESIZE);
        // The paint handler covers the whole window, so the background is not erased first, which
        // would flicker.
        m_wallpaperWindow->SetBackgroundStyle(wxBG_STYLE_PAINT);
        m_wallpaperWindow->Bind(wxEVT_PAINT, &app_BasicMainFrame::OnPaintWallpaper, this);
        // With a second child the frame no longer fills its client area with the project tabs
        // itself.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            if (m_dock.GetManagedWindow()) {
                // The manager does its layout only after this handler returns. The wallpaper is
                // therefore updated in a later call, when the client window has its new rectangle.
                event.Skip(); // the docking manager lays out the frame
                CallAfter([this] { UpdateWallpaper(); });
                return;
            }
            // Before the toolbars are set up nothing else sizes the project area, so it is
            // stretched over the client area here.
            if (wxWindow* client = GetClientWindow())
                client->SetSize(wxRect(GetClientSize()));
            UpdateWallpaper();
        });
    }
    AddCommands();
}

app_BasicMainFrame::~app_BasicMainFrame() {
    // The manager hooks itself into the frame's event handling and must be detached before the
    // frame is destroyed. Without SetupToolBars there is nothing to detach.
    if (m_dock.GetManagedWindow())
        m_dock.UnInit();
    if (auto* app = app_GetApplication()) {
        // The router and the application hold plain pointers to this frame; both are cleared so
        // that no command is sent to a destroyed window.
        app->GetRouter().SetTarget(ui_Route::MainFrame, nullptr);
        app->ForgetMainFrame(this);
    }
}

bool app_BasicMainFrame::LoadFrame(std::uint32_t menuId) {
    auto bar = ui_LoadMenuBar(menuId);
    // Leaving here means that no status bar is made, no placement is applied and the router is not
    // given this frame.
    if (!bar)
        return false;
    // The frame owns the menu bar from here on, so the smart pointer lets go of it.
    SetMenuBar(bar.release());
    auto* status = new cui_StatusBar;
    if (status->Create(this, wxSTB_DEFAULT_STYLE, ui_ToWindowId(kStatusBar)))
        SetStatusBar(status);
    else
        delete status; // no window was made
    prf_WindowPlacement placement;
    prf_GetAppWindowPlacement(placement);
    // The stored rectangle holds edges, not sizes: left 100 and right 1124 give a width of 1024.
    // OnClose does the reverse.
    const auto& rect = placement.rcNormalPosition;
    // A frame that lies on no display gives wxNOT_FOUND; the first display's work area is used
    // then.
    const int display = wxDisplay::GetFromWindow(this);
    SetSize(app_GetFramePlacement(
        wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
        wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea()));
    if (auto* app = app_GetApplication())
        app->GetRouter().SetTarget(ui_Route::MainFrame, this);
    return true;
}

wxRect app_GetFramePlacement(const wxRect& saved, const wxRect& workArea) {
    // Both limits are inclusive: 200 x 150 is kept, while 199 x 600 gives the work area. A
    // placement of zeros, with width and height 0, gives the work area too.
    return saved.width >= 200 && saved.height >= 150 ? saved : workArea;
}

void app_BasicMainFrame::UpdateTitle() {
    auto* app = app_GetApplication();
    // Product strings are Windows-1252 and are converted before they reach wxString. Without an
    // application the name is empty.
    wxString title =
        wxString::FromUTF8(os_Cp1252ToUtf8(app ? app->GetProductString(1) : typ_String()));
    if (auto* document = app ? app->GetActiveDocument() : nullptr)
        title += " - " + document->GetTitle();
    // This runs on every idle event, so the window is touched only when the text differs.
    if (GetTitle() != title)
        SetTitle(title);
}

void app_BasicMainFrame::AddCommands() {
    // Each handler keeps its own copy of the kind, as the loop variables are gone when the command
    // runs.
    for (const auto& [command, kind] : kWebCommands)
        OnCommand(command, [this, kind = kind] { OpenWebPage(kind); });
    OnCommand(kAddressBookCommand, [this] { OnAddressBook(); });
    OnCommand(kOptionsCommand, [this] { OnOptions(); });
    OnCommand(kContentPacksCommand, [this] { OnContentPacks(); });
    OnUpdate(kAddressBookCommand,
             [this](ui_CommandUpdate& update) { OnUpdateAddressBook(update); });
    OnCommand(kStatusBar, [this] {
        if (wxStatusBar* bar = GetStatusBar()) {
            bar->Show(!bar->IsShown());
            // The frame lays out its contents again, so the project area takes or gives up the
            // bar's height.
            SendSizeEvent();
        }
    });
    OnUpdate(kStatusBar, [this](ui_CommandUpdate& update) {
        update.enabled = GetStatusBar() != nullptr;
        update.check = GetStatusBar() && GetStatusBar()->IsShown() ? 1 : 0;
    });
    for (std::uint32_t i = 0; i < kProjectWindowCommands; ++i) {
        // The command's offset is the project's index: 65282 is 65280 + 2 and activates the third
        // project. The list is fetched anew on each call because projects open and close between
        // calls, and an index past its end does nothing.
        OnCommand(kFirstProjectWindowCommand + i, [this, i] {
            const auto documents = app_GetApplication()->GetDocuments();
            if (i >= documents.size())
                return;
            if (wxView* view = documents[i]->GetFirstView())
                if (auto* frame = dynamic_cast<wxMDIChildFrame*>(view->GetFrame()))
                    frame->Activate();
        });
        OnUpdate(kFirstProjectWindowCommand + i, [this, i](ui_CommandUpdate& update) {
            const auto documents = app_GetApplication()->GetDocuments();
            update.enabled = i < documents.size();
            // The index test comes first, so documents[i] is not read past the end of the list.
            update.check =
                update.enabled && documents[i] == app_GetApplication()->GetActiveDocument();
        });
    }
}

void app_BasicMainFrame::SetupToolBars() {
    // Drawing stays frozen until the method returns, so the bars do not appear one by one and then
    // jump to their saved places.
    wxWindowUpdateLocker locked(this);
    // This has to come before the panes are added. From here on SaveToolbarSettings writes, and
    // UpdateWallpaper follows the client window's rectangle.
    m_dock.SetManagedWindow(this);
    // The project area is the centre pane and takes what the bars leave free. It must be in the
    // manager before RestoreDockState, which looks up every docked name of the saved layout.
    if (wxWindow* client = GetClientWindow())
        m_dock.AddPane(client, wxAuiPaneInfo().Name(kClientPane).CenterPane());
    for (const cui_ToolBarRow& row : cui_GetToolBarRows()) {
        auto bar = cui_MakeAppToolBar(row.barId);
        bar->Create(this, row.barId); // a bar that cannot be made is left out quietly
        bar->ResetButtons();
        if (wxAuiToolBar* window = bar->GetBar()) {
            window->Bind(wxEVT_AUITOOLBAR_RIGHT_CLICK, [this, window](wxAuiToolBarEvent& event) {
                OnToolbarMenu(window, window->ClientToScreen(event.GetClickPoint()));
            });
            wxAuiPaneInfo& pane = m_dock.GetPane(window);
            if (row.side == uit_DockSide::Left)
                pane.Left();
            else if (row.side == uit_DockSide::Bottom)
                pane.Bottom();
            m_dock.Update();
            // A right-hand bar is placed beside bar 59638 only if that one is already in m_bars,
            // so the order of the rows matters. Otherwise it stays where the update put it.
            if (row.side == uit_DockSide::Right)
                if (const cui_AppToolBar* text = GetBar(59638))
                    bar->DockNextTo(*text);
        }
        // A bar whose window was not made is kept as well; GetBar skips it, so the rest of the
        // class treats it as missing.
        m_bars.push_back(std::move(bar));
    }
    m_dock.Update();
    // The default docking above must be complete by now, as it is what remains when the saved
    // layout is ignored.
    RestoreDockState();
    // With toggle off no bar changes its visibility, but the settings are saved, so a layout that
    // was ignored is replaced by the one now in use.
    for (const cui_ToolBarRow& row : cui_GetToolBarRows())
        ShowBar(row.barId, false);
    for (const cui_ToolBarRow& row : cui_GetToolBarRows()) {
        const std::uint32_t id = row.barId;
        OnCommand(row.toggle, [this, id] { ShowBar(id, true); });
        // A bar that could not be made leaves its menu item disabled and unchecked.
        OnUpdate(row.toggle, [this, id](ui_CommandUpdate& update) {
            update.enabled = GetBar(id) != nullptr;
            update.check = IsBarVisible(id) ? 1 : 0;
        });
    }
    // Events from child windows can arrive here too; OnToolbarMenu drops those that come from
    // neither the frame nor a bar. An event object that is no window gives null and is dropped as
    // well.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        OnToolbarMenu(dynamic_cast<wxWindow*>(event.GetEventObject()), event.GetPosition());
    });
}

bool app_BasicMainFrame::RestoreDockState() {
    const typ_String layout = reg_ReadString(kRegPerUser, prf_GetToolBarStateKey(), kLayoutValue);
    if (layout.empty())
        return false;
    const wxString text = wxString::FromUTF8(layout);
    if (NamesAMissingDockedBar(m_dock, text))
        return false; // the bars stay where SetupToolBars docked them
    return m_dock.LoadPerspective(text, true);
}

cui_StatusBar* app_BasicMainFrame::GetAppStatusBar() const {
    return dynamic_cast<cui_StatusBar*>(GetStatusBar());
}

cui_AppToolBar* app_BasicMainFrame::GetBar(std::uint32_t barId) const {
    // All three tests matter: a bar can lack its row or its window, and callers use both of a
    // returned bar without checking again.
    for (const auto& bar : m_bars)
        if (bar->GetRow() && bar->GetRow()->barId == barId && bar->GetBar())
            return bar.get();
    return nullptr;
}

bool app_BasicMainFrame::IsBarVisible(std::uint32_t barId) const {
    const cui_AppToolBar* bar = GetBar(barId);
    return bar && bar->GetBar()->IsShown();
}

typ_String app_BasicMainFrame::GetBarName(std::uint32_t barId) const {
    const cui_AppToolBar* bar = GetBar(barId);
    return bar ? app_BasicApplication::LoadString(bar->GetRow()->title) : typ_String();
}

bool app_BasicMainFrame::AreLabelsShown(std::uint32_t barId) const {
    const cui_AppToolBar* bar = GetBar(barId);
    return bar && bar->AreLabelsShown();
}

bool app_BasicMainFrame::AreLabelsRight(std::uint32_t barId) const {
    const cui_AppToolBar* bar = GetBar(barId);
    return bar && bar->AreLabelsRight();
}

void app_BasicMainFrame::ShowBar(std::uint32_t barId, bool toggle) {
    cui_AppToolBar* bar = GetBar(barId);
    if (!bar)
        return;
    const bool visible = IsBarVisible(barId);
    // The manager decides what is shown at its next update, so the change is made on the pane and
    // not on the window itself.
    m_dock.GetPane(bar->GetBar()).Show(toggle ? !visible : visible);
    m_dock.Update();
    SaveToolbarSettings();
}

void app_BasicMainFrame::ToggleLabels(std::uint32_t barId) {
    ToggleLabelMode(barId, &uit_ToolBar::AreLabelsShown, &uit_ToolBar::ShowLabels);
}

void app_BasicMainFrame::ToggleLabelsRight(std::uint32_t barId) {
    ToggleLabelMode(barId, &uit_ToolBar::AreLabelsRight, &uit_ToolBar::SetLabelsRight);
}

// The two label modes differ only in their getter and setter, so both are passed as member
// pointers and the rest of the steps is shared.
void app_BasicMainFrame::ToggleLabelMode(std::uint32_t barId, bool (uit_ToolBar::*get)() const,
                                         void (uit_ToolBar::*set)(bool)) {
    cui_AppToolBar* bar = GetBar(barId);
    if (!bar)
        return;
    const bool old = (bar->*get)();
    (bar->*set)(!old);
    bar->RefreshButtons();
    // Only turning a mode on brings a hidden bar into view; turning it off leaves the bar hidden.
    if (!old && !IsBarVisible(barId)) {
        m_dock.GetPane(bar->GetBar()).Show();
        m_dock.Update();
    }
    SaveToolbarSettings();
}

void app_BasicMainFrame::SaveToolbarSettings() {
    // Before SetupToolBars the manager has no panes, and saving would overwrite the stored layout
    // with an empty one. OnClose can call this that early.
    if (!m_dock.GetManagedWindow())
        return;
    reg_WriteString(kRegPerUser, prf_GetToolBarStateKey(), kLayoutValue,
                    m_dock.SavePerspective().utf8_string());
    for (const auto& bar : m_bars) {
        if (!bar->GetRow())
            continue;
        // The label modes are stored under the row's bar number, not under the bar id that the
        // methods here take.
        prf_SetToolbarText(bar->GetRow()->barNumber, bar->AreLabelsShown());
        prf_SetToolbarTextOnRight(bar->GetRow()->barNumber, bar->AreLabelsRight());
    }
}

void app_BasicMainFrame::OnToolbarMenu(wxWindow* clicked, wxPoint screenPoint) {
    // The null test keeps a null window from matching a bar whose own window was never made.
    const bool isBar = std::ranges::any_of(
        m_bars, [clicked](const auto& bar) { return clicked && bar->GetBar() == clicked; });
    if (clicked != this && !isBar)
        return;
    auto* app = app_GetApplication();
    // The popup takes its position in the frame's client coordinates. Its commands go through the
    // router like those of the menu bar.
    ui_TrackPopupMenu(*this, kToolbarMenu, ScreenToClient(screenPoint),
                      app ? &app->GetRouter() : nullptr);
}

void app_BasicMainFrame::OpenWebPage(std::int32_t kind) {
    if (auto* app = app_GetApplication())
        app->ShellOpen(app_MakeWebAddress(kind), kNoBrowser, 1, kWebAction);
}

void app_BasicMainFrame::OnAddressBook() {
    typ_String folder;
    const reg_Registry* registry = reg_Registry::Instance();
    if (!registry || !registry->ReadString(kAddressBookAppPath, "Path", folder, kRegAbsolute))
        return;
    if (auto* app = app_GetApplication())
        app->ShellOpenResource(kAddressBookFile, kNoAddressBook, 1, kProgramAction, folder);
}

void app_BasicMainFrame::OnOptions() {
    std::vector<typ_GUID> layouts;
    {
        // The wait cursor covers only the gathering of the layouts; the inner block ends it before
        // the sheet opens for input.
        const ui_WaitCursor wait;
        layouts = GetBlankLayoutIds();
    }
    CPrefsSheet sheet(kOptionsCaption, std::move(layouts), this, 0);
    sheet.SetButtons({ui_kSheetOk, ui_kSheetCancel});
    sheet.DoModal();
}

void app_BasicMainFrame::OnContentPacks() {
    const ui_WaitCursor wait;
    uic_CollectionsManager dialog(nullptr);
    dialog.DoModal();
}

void app_BasicMainFrame::OnUpdateAddressBook(ui_CommandUpdate& update) {
    update.enabled = app_IsAddressBookEngineInstalled();
}

void app_BasicMainFrame::SaveReminder(app_BasicDocument* document) {
    // While the mouse is captured, for instance in a drag, a message box would break into the
    // action. The reminder time is left unchanged, so a later call can still remind.
    if (!document || wxWindow::GetCapture())
        return;
    const std::string title = document->GetTitleWithoutMark();
    std::string text = os_Cp1252ToUtf8(app_BasicApplication::LoadString(kSaveReminder));
    for (int i = 0; i < 2; ++i)
        if (const auto at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, title);
    ui_MessageBox(text, ui_MessageBoxButtons::Ok);
    // The time is taken after the message box call returns, in whole seconds.
    document->SetReminderTime(static_cast<std::int64_t>(std::time(nullptr)));
}

void app_BasicMainFrame::UpdateWindowMenu(wxMenuBar& bar) const {
    wxMenu* menu = MenuHolding(bar, kNextWindow);
    if (!menu)
        return;
    auto* app = app_GetApplication();
    const auto documents = app ? app->GetDocuments() : std::vector<app_BasicDocument*>();
    std::vector<wxString> labels;
    // The labels run from "&1" to "&9", so each project has a single digit as its access key;
    // projects beyond the ninth are not listed.
    for (std::size_t i = 0; i < documents.size() && i < kProjectWindowCommands; ++i)
        labels.push_back(wxString::Format("&%zu %s", i + 1, documents[i]->GetTitle()));
    std::vector<wxMenuItem*> listed;
    for (std::uint32_t i = 0; i < kProjectWindowCommands; ++i)
        if (wxMenuItem* item = menu->FindItem(ui_ToWindowId(kFirstProjectWindowCommand + i)))
            listed.push_back(item);
    // The lengths are compared too, so a project opened or closed counts as a change. Leaving an
    // equal list alone avoids rebuilding the menu each time.
    const bool same = std::ranges::equal(listed, labels, [](wxMenuItem* item, const wxString& l) {
        return item->GetItemLabel() == l;
    });
    if (same)
        return;
    // Destroy removes the item from the menu and deletes it, so the pointers in listed are dead
    // after this loop.
    for (wxMenuItem* item : listed)
        menu->Destroy(item);
    // The check marks come with the command updates.
    for (std::size_t i = 0; i < labels.size(); ++i)
        menu->AppendCheckItem(ui_ToWindowId(kFirstProjectWindowCommand + i), labels[i]);
}

void app_BasicMainFrame::UpdateWallpaper() {
    if (!m_wallpaperWindow)
        return;
    const bool show = !GetActiveChild();
    wxWindow* client = GetClientWindow();
    // Once the bars are docked the project area is only what they leave free, so the client
    // window's rectangle is used; before that it is the frame's whole client area.
    const wxRect area =
        m_dock.GetManagedWindow() && client ? client->GetRect() : wxRect(GetClientSize());
    // The size is set before the window is shown, so it does not appear first at its old place. A
    // hidden wallpaper is not resized.
    if (show && m_wallpaperWindow->GetRect() != area)
        m_wallpaperWindow->SetSize(area);
    if (show != m_wallpaperWindow->IsShown()) {
        m_wallpaperWindow->Show(show);
        // The wallpaper and the project area are siblings in the same place; without raising it
        // the project area could cover it.
        if (show)
            m_wallpaperWindow->Raise();
    }
}

void app_BasicMainFrame::OnPaintWallpaper(wxPaintEvent&) {
    // The handler belongs to the frame but is bound to the wallpaper window, so the paint DC must
    // be made for that window.
    wxPaintDC dc(m_wallpaperWindow);
    ui_PaintWallpaper(dc, m_wallpaper->GetBitmap(), wxRect(m_wallpaperWindow->GetClientSize()));
}

void app_BasicMainFrame::OnMenu(wxCommandEvent& event) {
    if (!app_RunMenuCommand(event.GetId()))
        event.Skip();
}

void app_BasicMainFrame::OnMenuHighlight(wxMenuEvent& event) {
    // Separators and other entries without a command give 0 and clear the prompt of the entry
    // before.
    const std::uint32_t command = ui_FromWindowId(event.GetMenuId());
    if (GetStatusBar())
        SetStatusText(command ? wxString::FromUTF8(ui_GetCommandPrompt(command)) : wxString());
}

void app_BasicMainFrame::OnClose(wxCloseEvent& event) {
    // The bar settings are saved before the projects are asked, so they are kept even if the user
    // then cancels.
    SaveToolbarSettings();
    // Every project is asked to save first; one that answers Cancel keeps the program running.
    if (auto* manager = GetDocumentManager()) {
        // When the close cannot be refused, the argument is true and the documents are closed by
        // force.
        if (!manager->CloseDocuments(!event.CanVeto())) {
            event.Veto();
            return;
        }
    }
    // The closing screen comes before the placement is written.
    if (prf_IsOEMSKU())
        ShowSellupScreen();
    // The stored placement is read first so that the fields not set below keep their values.
    prf_WindowPlacement placement;
    prf_GetAppWindowPlacement(placement);
    const wxRect rect = GetRect();
    placement.length = 44;
    placement.rcNormalPosition = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    prf_SetAppWindowPlacement(placement);
    // Skipping passes the event on to the default handling, which destroys the frame.
    event.Skip();
}

// --- child frame ---

app_ChildFrame::app_ChildFrame(wxDocument* document, app_BasicView* view, wxMDIParentFrame* parent,
                               std::uint32_t menuId)
    : wxDocMDIChildFrame(document, view, parent, wxID_ANY, document->GetTitle()), m_view(view) {
    if (auto bar = ui_LoadMenuBar(menuId))
        SetMenuBar(bar.release());
    // No tab row until the view's first update sizes it.
    if (view) {
        // The pane becomes a child window of this frame, which deletes it. Without a view none is
        // made, and GetLayerFrame returns null.
        m_pane = new CLayerFrame;
        if (!m_pane->Create(this, *view, -2))
            m_pane = nullptr; // a window made in part goes with the frame
    }
    // The project tabs give the window its size only when they are next laid out; until then it
    // takes the size of the area they fill, so the view's first update sizes its tab row there.
    if (wxWindow* client = parent->GetClientWindow())
        SetSize(client->GetClientSize());
    // The pane is sized by hand because the frame has only just taken its size above.
    if (m_pane)
        m_pane->SetSize(GetClientSize());
    Bind(wxEVT_MENU, &app_ChildFrame::OnMenu, this);
    // The menu bar is the child's while a project is open; its prompts show in the main frame's
    // status bar.
    Bind(wxEVT_MENU_HIGHLIGHT, [parent](wxMenuEvent& event) {
        parent->GetEventHandler()->ProcessEvent(event);
    });
    // The first project window takes the stored show state; later ones the default.
    if (!parent->GetActiveChild() && prf_GetChildWindowShow(kShowMaximized) == kShowMaximized)
        Maximize();
    OnCommand(kNextWindow, [parent] { parent->ActivateNext(); });
    OnCommand(kPreviousWindow, [parent] { parent->ActivatePrevious(); });
    for (const std::uint32_t command : {kNextWindow, kPreviousWindow})
        OnUpdate(command, [](ui_CommandUpdate& update) {
            auto* app = app_GetApplication();
            update.enabled = app && app->GetDocuments().size() > 1;
        });
}

app_ChildFrame::~app_ChildFrame() {
    // The state is written by each project window as it goes, so the last one closed decides how
    // the next first window opens.
    if (GetDocument())
        prf_SetChildWindowShow(IsMaximized() ? kShowMaximized : kShowNormal);
    auto* app = app_GetApplication();
    // Another project window may have become the target by now; the router is cleared only if it
    // still points here.
    if (app && app->GetRouter().GetTarget(ui_Route::ChildFrame) == this)
        app->GetRouter().SetTarget(ui_Route::ChildFrame, nullptr);
}

void app_ChildFrame::OnMenu(wxCommandEvent& event) {
    // A command that did not run is passed on, so the toolkit's own handlers can still answer it.
    if (!app_RunMenuCommand(event.GetId()))
        event.Skip();
}
