// Command routing, menus and accelerators from the resource chain, and message boxes.
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <tuple>

#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <string>
#include <vector>

namespace {

// Follows a command id from a menu item, tool or key through a router to a handler, and checks
// that the same targets also decide whether items are enabled, marked or renamed. Some tests use a
// router of their own; others register targets with the application's router, reached through
// App(), which needs wxTheApp to be a ui_App. Those declare a Routes object, because the targets
// are locals and the application outlives them. Menus and key tables are loaded by number from the
// resource chain. Message boxes and file dialogs are answered by hooks, which are put back before
// the recorded requests are examined.
ui_App& App() {
    return static_cast<ui_App&>(*wxTheApp);
}

// Clears the application's routes when a test ends.
struct Routes {
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so the
    // application's router is not left with pointers to that test's targets.
    ~Routes() {
        // A target set on a route missing from this list would stay registered for the tests that
        // follow.
        for (const auto route : {ui_Route::View, ui_Route::Document, ui_Route::ChildFrame,
                                 ui_Route::MainFrame, ui_Route::Application})
            App().GetRouter().SetTarget(route, nullptr);
    }
};

// The key and modifiers an item shows at its right edge.
std::pair<guint, GdkModifierType> ShownShortcut(const wxMenuItem& item) {
    // Reads the shortcut from GTK's label widget, because wx's own GetAccel reports bound keys and
    // these items bind none. The casts need the item's GTK widget to hold an accel label as its
    // direct child.
    guint key = 0;
    GdkModifierType modifiers{};
    gtk_accel_label_get_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item.GetMenuItem()))), &key,
                              &modifiers);
    return {key, modifiers};
}

TEST(UiCommandRouter, AsksTheViewFirstAndDisablesWhatNoTargetAnswers) {
    // childFrame never gets a handler and the main frame route gets no target, so a command that
    // reaches application shows that both an empty target and an unset route are passed over.
    ui_CommandTarget view, document, childFrame, application;
    std::vector<std::string> calls;
    view.OnCommand(57634, [&] { calls.push_back("view"); });
    document.OnCommand(57634, [&] { calls.push_back("document"); });
    document.OnCommand(57603, [&] { calls.push_back("document save"); });
    application.OnCommand(57600, [&] { calls.push_back("application"); });
    // 57616 has an update callback but no command handler; its state comes wholly from what the
    // callback writes.
    application.OnUpdate(57616, [](ui_CommandUpdate& update) {
        update.enabled = false;
        update.text = "No files";
    });

    ui_CommandRouter router;
    router.SetTarget(ui_Route::View, &view);
    router.SetTarget(ui_Route::Document, &document);
    router.SetTarget(ui_Route::ChildFrame, &childFrame);
    router.SetTarget(ui_Route::Application, &application);

    // The search stops at the first target with a handler: 57634 ends at the view although the
    // document handles it too, 57603 falls through to the document, 57600 goes on to the
    // application, and 203 finds nobody and returns false.
    EXPECT_TRUE(router.Send(57634));
    EXPECT_TRUE(router.Send(57603));
    EXPECT_TRUE(router.Send(57600));
    EXPECT_FALSE(router.Send(203));
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "document save", "application"}));

    // Without an update callback the state follows from the handlers: 57600 has one and is
    // enabled, 203 has none and is disabled.
    EXPECT_TRUE(router.Update(57600).enabled);
    EXPECT_FALSE(router.Update(203).enabled);
    const ui_CommandUpdate recent = router.Update(57616);
    EXPECT_FALSE(recent.enabled);
    EXPECT_EQ(recent.text, "No files");
}

TEST(UiCommandRouter, PostedCommandRunsWhenIdle) {
    Routes routes;
    ui_CommandTarget application;
    int runs = 0;
    application.OnCommand(57665, [&] { ++runs; });
    App().GetRouter().SetTarget(ui_Route::Application, &application);
    App().GetRouter().Post(57665);
    // Still zero: Post queues the command, where Send would have run the handler before returning.
    EXPECT_EQ(runs, 0);
    // The test body drains the event queue by hand, which is when the posted command is delivered.
    App().ProcessPendingEvents();
    EXPECT_EQ(runs, 1);
}

TEST(UiMenus, MenuBarFromTheLibrary) {
    const auto bar = ui_LoadMenuBar(92);
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
        titles.push_back(bar->GetMenuLabel(i).utf8_string());
    EXPECT_EQ(titles,
              (std::vector<std::string>{"&File", "&Edit", "&View", "&Insert", "Fo&rmat", "&Object",
                                        "&Navigation", "&Tools", "&Window", "&Help"}));
    wxMenu* file = bar->GetMenu(0);
    // The row index is also the item's position in the File menu, so the rows must stay in menu
    // order.
    const struct {
        int id;
        const char* label;
    } kFile[] = {{57600, "&New..."}, {57601, "&Open..."},    {57602, "&Close"},
                 {57603, "&Save"},   {57604, "Save &As..."}, {196, "Re&vert"}};
    for (std::size_t i = 0; i < std::size(kFile); ++i) {
        const wxMenuItem* item = file->FindItemByPosition(i);
        // Items carry window ids, so the id is converted back before it is compared with the
        // command number.
        EXPECT_EQ(ui_FromWindowId(item->GetId()), std::uint32_t(kFile[i].id));
        EXPECT_EQ(item->GetItemLabel().utf8_string(), kFile[i].label);
    }
    // No update pass has run yet, so these states come from the loaded menu itself and not from a
    // router.
    EXPECT_FALSE(file->IsEnabled(ui_ToWindowId(196)));
    EXPECT_FALSE(file->IsEnabled(ui_ToWindowId(57616)));
    EXPECT_TRUE(file->IsEnabled(ui_ToWindowId(57600)));
    EXPECT_TRUE(file->FindItemByPosition(6)->IsSeparator());
    // An assertion that ends the test, because the next line dereferences the submenu.
    ASSERT_NE(file->FindItemByPosition(14)->GetSubMenu(), nullptr);
    EXPECT_EQ(file->FindItemByPosition(14)->GetSubMenu()->GetMenuItemCount(), 2u);
    // The prompt is the command's string up to its line feed.
    EXPECT_EQ(file->FindItem(ui_ToWindowId(196))->GetHelp().utf8_string(),
              "Return to last saved version of project.");

    // The shortcut is shown at the right edge of its item but bound to no key.
    const wxMenuItem* save = file->FindItem(ui_ToWindowId(57603));
    // GetAccel covers what wx would bind and ShownShortcut what the user sees; both are checked
    // because either could change without the other. A key bound here would be a second way to the
    // command beside the accelerator tables.
    EXPECT_EQ(save->GetAccel(), nullptr);
    EXPECT_EQ(ShownShortcut(*save), std::pair(guint(GDK_KEY_s), GDK_CONTROL_MASK));

    wxMenu* window = bar->GetMenu(8);
    EXPECT_TRUE(window->FindItemByPosition(window->GetMenuItemCount() - 1)->IsSeparator());

    // A number with no menu bar gives null, not an empty bar.
    EXPECT_EQ(ui_LoadMenuBar(1), nullptr);
    const auto context = ui_LoadPopupMenu(126);
    ASSERT_NE(context, nullptr);
    // 231 is compared directly because this id is its own window id.
    EXPECT_EQ(context->FindItemByPosition(0)->GetId(), 231);
    // The mapping must be reversible and keep neighbouring commands apart, or a menu event could
    // be taken for another command.
    EXPECT_EQ(ui_FromWindowId(ui_ToWindowId(57600)), 57600u);
    EXPECT_NE(ui_ToWindowId(57600), ui_ToWindowId(57601));
}

TEST(UiMenus, UpdatesDisableUnhandledCommandsAndSetTexts) {
    ui_CommandTarget application;
    // The empty body is enough: having a handler is what enables the item.
    application.OnCommand(57600, [] {});
    application.OnUpdate(
        57643, [](ui_CommandUpdate& update) { update.text = "&Undo Move\tAlt+Backspace"; });
    // Captured by reference, so changing it later alters what the next update pass reports.
    int rulers = 1;
    application.OnUpdate(218, [&](ui_CommandUpdate& update) { update.check = rulers; });
    application.OnUpdate(57603, [](ui_CommandUpdate& update) { update.check = 1; });
    ui_CommandRouter router;
    router.SetTarget(ui_Route::Application, &application);
    const auto bar = ui_LoadMenuBar(92);
    ASSERT_NE(bar, nullptr);
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
        ui_UpdateMenu(*bar->GetMenu(i), router);
    EXPECT_TRUE(bar->IsEnabled(ui_ToWindowId(57600)));
    EXPECT_FALSE(bar->IsEnabled(ui_ToWindowId(57601)));
    // 57643 has an update callback and no handler, and that callback leaves it enabled.
    EXPECT_TRUE(bar->IsEnabled(ui_ToWindowId(57643)));
    const wxMenuItem* undo = bar->FindItem(ui_ToWindowId(57643));
    // The callback's text is split at the tab: the left part becomes the label, and
    // "Alt+Backspace" becomes the shortcut shown, with GDK_MOD1_MASK standing for Alt.
    EXPECT_EQ(undo->GetItemLabel().utf8_string(), "&Undo Move");
    EXPECT_EQ(ShownShortcut(*undo), std::pair(guint(GDK_KEY_BackSpace), GDK_MOD1_MASK));
    // An item rebuilt for its first mark still shows its shortcut, and still binds no key.
    const wxMenuItem* save = bar->FindItem(ui_ToWindowId(57603));
    EXPECT_TRUE(save->IsChecked());
    EXPECT_EQ(save->GetAccel(), nullptr);
    EXPECT_EQ(ShownShortcut(*save), std::pair(guint(GDK_KEY_s), GDK_CONTROL_MASK));

    // Marks: checked, then the indeterminate state, which shows unchecked; the item keeps its
    // place and label.
    wxMenu* view = bar->GetMenu(2);
    const wxMenuItem* marked = view->FindItem(218);
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->IsCheckable());
    EXPECT_TRUE(marked->IsChecked());
    EXPECT_EQ(marked->GetItemLabel().utf8_string(), "&Rulers and Guides");
    // Taken before the second pass, so that an update which appended or dropped an item would show
    // in the count.
    const std::size_t count = view->GetMenuItemCount();
    rulers = 2;
    ui_UpdateMenu(*view, router);
    // The item is looked up again instead of going through marked, since an update may rebuild an
    // item and leave the old pointer stale.
    EXPECT_FALSE(view->FindItem(218)->IsChecked());
    EXPECT_EQ(view->GetMenuItemCount(), count);
}

TEST(UiToolBar, UnhandledCommandsAreDisabledAndTogglesFollowTheirCheck) {
    Routes routes;
    ui_CommandTarget application;
    application.OnCommand(57600, [] {});
    int rulers = 1;
    // Rulers has no command handler; this callback alone keeps its tool enabled and supplies its
    // pressed state.
    application.OnUpdate(218, [&](ui_CommandUpdate& update) { update.check = rulers; });
    App().GetRouter().SetTarget(ui_Route::Application, &application);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Tools");
    wxToolBar* tools = frame->CreateToolBar();
    const wxBitmap blank(16, 16);
    tools->AddTool(ui_ToWindowId(57600), "New", blank);
    tools->AddSeparator();
    tools->AddTool(ui_ToWindowId(203), "Delete", blank);
    tools->AddCheckTool(ui_ToWindowId(218), "Rulers", blank);
    tools->Realize();
    // Remembered so that the application gets its own top window back once the test's frame has
    // served.
    wxWindow* top = App().GetTopWindow();
    App().SetTopWindow(frame);
    // The idle update reaches the top frame's toolbar.
    App().ProcessIdle();
    EXPECT_TRUE(tools->GetToolEnabled(ui_ToWindowId(57600)));
    EXPECT_FALSE(tools->GetToolEnabled(ui_ToWindowId(203)));
    EXPECT_TRUE(tools->GetToolEnabled(ui_ToWindowId(218)));
    EXPECT_TRUE(tools->GetToolState(ui_ToWindowId(218)));
    rulers = 2;
    // Updates the toolbar directly, without another idle pass; the indeterminate value 2 shows as
    // not pressed.
    App().UpdateToolBar(*tools);
    EXPECT_FALSE(tools->GetToolState(ui_ToWindowId(218)));
    // The top window is restored before the frame is destroyed, so the application does not go on
    // naming a frame that is being deleted.
    App().SetTopWindow(top);
    frame->Destroy();
}

TEST(UiAccelerators, KeysBecomeCommandsOnlyThroughTheActiveTable) {
    Routes routes;
    ui_CommandTarget view;
    std::vector<int> commands;
    view.OnCommand(203, [&] { commands.push_back(203); });
    view.OnCommand(57643, [&] { commands.push_back(57643); });
    App().GetRouter().SetTarget(ui_Route::View, &view);

    // Hands a made-up key press to the application's filter. Event_Processed means the key was
    // used up as a command; Event_Skip lets it go on to normal handling.
    auto press = [](int key, bool ctrl = false, bool alt = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetControlDown(ctrl);
        // wx keeps a raw Control state that differs from the ordinary one on macOS only; both are
        // set so the event is consistent.
        event.SetRawControlDown(ctrl);
        event.SetAltDown(alt);
        return App().FilterEvent(event);
    };
    ASSERT_TRUE(App().GetAccelerators().Load(360));
    // Table 360 has no command for Delete but has one for Alt+Backspace; loading 91 then replaces
    // it, and Delete becomes 203.
    EXPECT_EQ(press(WXK_DELETE), wxApp::Event_Skip);
    EXPECT_EQ(press(WXK_BACK, false, true), wxApp::Event_Processed);
    ASSERT_TRUE(App().GetAccelerators().Load(91));
    EXPECT_EQ(press(WXK_DELETE), wxApp::Event_Processed);
    EXPECT_EQ(press('z', true), wxApp::Event_Processed);
    EXPECT_EQ(press('K', true), wxApp::Event_Skip); // 312 has no handler: disabled
    // The commands ran inside FilterEvent, with no queue to drain: Alt+Backspace gave 57643 under
    // table 360, then Delete gave 203 and Ctrl+Z gave 57643 under table 91.
    EXPECT_EQ(commands, (std::vector<int>{57643, 203, 57643}));

    // A failed load leaves the active table in place, so the id is still 91 and the lookups below
    // use that table.
    EXPECT_FALSE(App().GetAccelerators().Load(1));
    EXPECT_EQ(App().GetAccelerators().GetId(), 91u);
    // Zoom in and out from the keypad and from the main keyboard's minus, equals and plus.
    const std::tuple<int, bool, std::uint32_t> zoomKeys[] = {
        {WXK_NUMPAD_ADD, false, 213}, {'=', false, 213},      {'+', true, 213},
        {'+', false, 213},            {WXK_NUMPAD_SUBTRACT, false, 214}, {'-', false, 214}};
    // Translate just looks the key up: it returns 213 or 214 although this test handles neither,
    // whereas FilterEvent skips a disabled command.
    for (const auto& [key, shift, command] : zoomKeys)
        EXPECT_EQ(App().GetAccelerators().Translate(key, true, shift, false), command) << key;
    EXPECT_EQ(App().GetAccelerators().Translate('-', false, false, false), std::nullopt);
    EXPECT_EQ(App().GetAccelerators().Translate(WXK_F6, false, true, false), 314u);
}

TEST(UiMessageBox, HookAnswersAndSeesTheRequest) {
    std::vector<ui_MessageBoxRequest> seen;
    ui_SetMessageBoxCaption("Quillan");
    const auto previous = ui_SetMessageBoxHook([&](const ui_MessageBoxRequest& request) {
        // Requests are copied, so they can be examined after the calls have returned.
        seen.push_back(request);
        return ui_kIdYes;
    });
    EXPECT_EQ(ui_MessageBox("Save changes?", ui_MessageBoxButtons::YesNoCancel,
                            ui_MessageBoxIcon::Question),
              ui_kIdYes);
    // A box with a caption of its own shows it; the next box has the process's caption again.
    ui_MessageBox("Not found", ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::None, nullptr,
                  "Loader");
    ui_MessageBox("Again", ui_MessageBoxButtons::Ok);
    // Put back before the ASSERT, which may leave the test while the hook still refers to the
    // local vector.
    ui_SetMessageBoxHook(previous);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, "Save changes?");
    EXPECT_EQ(seen[0].caption, "Quillan");
    EXPECT_EQ(seen[0].buttons, ui_MessageBoxButtons::YesNoCancel);
    EXPECT_EQ(seen[0].icon, ui_MessageBoxIcon::Question);
    EXPECT_EQ(seen[1].caption, "Loader");
    EXPECT_EQ(seen[2].caption, "Quillan");
}

} // namespace

namespace {

TEST(UiFileDialog, HookAnswersAndSavedNamesGetTheDefaultExtension) {
    // The closing double bar is dropped, while the pairs of description and pattern stay as they
    // are.
    EXPECT_EQ(ui_ConvertFileFilter("Quillan Projects (*.qn)|*.qn|All Files (*.*)|*.*||"),
              "Quillan Projects (*.qn)|*.qn|All Files (*.*)|*.*");
    std::vector<ui_FileDialogRequest> seen;
    // The hook reads this by reference, so assigning it sets the path chosen in the next dialog.
    std::string answer = "/tmp/card";
    const std::size_t windowsBefore = wxTopLevelWindows.size();
    const auto previous = ui_SetFileDialogHook([&](const ui_FileDialogRequest& request) {
        seen.push_back(request);
        // The last member is the open-as-copy answer, true here for any request that is not a
        // save.
        return ui_FileDialogResult{true, answer, !request.save};
    });
    ui_FileDialogRequest save;
    save.save = true;
    save.defaultExtension = "qn";
    save.overwritePrompt = true;
    // The extension is added to the hook's answer afterwards, dot included: "/tmp/card" with "qn"
    // becomes "/tmp/card.qn". A name that already has one, such as "/tmp/card.old", is left alone.
    EXPECT_EQ(ui_FileDialog(save).path, "/tmp/card.qn");
    answer = "/tmp/card.old";
    EXPECT_EQ(ui_FileDialog(save).path, "/tmp/card.old");
    ui_FileDialogRequest open;
    open.openCopyBox = true;
    const ui_FileDialogResult opened = ui_FileDialog(open);
    EXPECT_EQ(opened.path, "/tmp/card.old");
    EXPECT_TRUE(opened.openCopy);
    // A folder keeps its name as chosen, whatever extension a save would add.
    ui_FileDialogRequest folder;
    folder.chooseFolder = true;
    // Set together with chooseFolder to show that choosing a folder wins over the save rule.
    folder.save = true;
    folder.defaultExtension = "qn";
    answer = "/tmp/pictures";
    EXPECT_EQ(ui_FileDialog(folder).path, "/tmp/pictures");
    // With a hook in place, none of the four calls leaves a top-level window behind.
    EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore);
    ui_SetFileDialogHook(previous);
    // Two saves, one open and one folder, in that order; the indices below rely on it.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].overwritePrompt);
    EXPECT_TRUE(seen[2].openCopyBox);
    EXPECT_TRUE(seen[3].chooseFolder);
}

} // namespace
