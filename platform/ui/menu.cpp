/*
 * Builds wx menu bars and popup menus from menu resources, brings their items up to date through a
 * command router and shows popups. Each resource text is split at its tab: the label goes to wx,
 * while the shortcut is only displayed, through the GTK label of the finished item. Items must
 * therefore be added before their shortcuts are shown. Updating may add, remove or replace items
 * while it walks a menu, so it finds its place again after each handler. A popup hook, when set,
 * takes the place of showing the menu.
 */
#include "platform/ui/menu.h"

#include "platform/ui/command.h"

#include "platform/os/codepage.h"
#include "platform/res/module.h"

#include <gtk/gtk.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <cctype>
#include <map>
#include <string_view>
#include <utility>

namespace {

// Shortcut words of the resource texts and the keys they stand for.
guint KeyOfWord(std::string word) {
    // Whole words are matched first, with exact case; single characters and function keys follow.
    static const std::map<std::string, guint> kKeys = {
        {"Del", GDK_KEY_Delete},    {"Ins", GDK_KEY_Insert},
        {"Home", GDK_KEY_Home},     {"End", GDK_KEY_End},
        {"Pg Up", GDK_KEY_Page_Up}, {"Pg Dn", GDK_KEY_Page_Down},
        {"Plus", GDK_KEY_plus},     {"Minus", GDK_KEY_minus},
        {"Enter", GDK_KEY_Return},  {"Backspace", GDK_KEY_BackSpace}};
    if (const auto it = kKeys.find(word); it != kKeys.end())
        return it->second;
    // Letters become their lower-case key, as Shift is kept apart as a modifier: "S" gives the key
    // of "s".
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])))
        return gdk_unicode_to_keyval(static_cast<guint32>(std::tolower(word[0])));
    // The function keys have consecutive values, so "F5" is GDK_KEY_F1 + 4.
    if (word.size() >= 2 && word[0] == 'F' && std::isdigit(static_cast<unsigned char>(word[1])))
        return GDK_KEY_F1 + static_cast<guint>(std::stoi(word.substr(1)) - 1);
    // Zero means that no key is known; callers then show no shortcut.
    return 0;
}

// The shortcut an item shows at its right edge, as GTK keeps it.
struct ShownKey {
    guint key = 0;
    GdkModifierType modifiers{};
};

// Null when the item has no GTK widget yet or its child is not an accelerator label. Reading then
// gives an empty shortcut and setting does nothing.
GtkAccelLabel* AccelLabelOf(wxMenuItem& item) {
    GtkWidget* widget = item.GetMenuItem();
    GtkWidget* child = widget ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    return child && GTK_IS_ACCEL_LABEL(child) ? GTK_ACCEL_LABEL(child) : nullptr;
}

ShownKey ShortcutOf(wxMenuItem& item) {
    ShownKey shown;
    if (GtkAccelLabel* label = AccelLabelOf(item))
        gtk_accel_label_get_accel(label, &shown.key, &shown.modifiers);
    return shown;
}

// Shows the key without binding it: the accelerator is set on the item's label only, not in an
// accelerator group.
void ShowKey(wxMenuItem& item, ShownKey shown) {
    if (GtkAccelLabel* label = AccelLabelOf(item))
        gtk_accel_label_set_accel(label, shown.key, shown.modifiers);
}

// Strips the modifiers in whatever order they stand and looks up what remains: "Ctrl+Shift+S" sets
// two flags and leaves "S". Each plus sign goes with its modifier's name, and the plus key itself
// is written as the word "Plus".
ShownKey KeyOfShortcut(const std::string& shortcut) {
    std::string rest = shortcut;
    while (!rest.empty() && rest.front() == ' ')
        rest.erase(rest.begin());
    int modifiers = 0;
    for (const auto& [name, flag] :
         {std::pair{"Ctrl+", GDK_CONTROL_MASK}, std::pair{"Shift+", GDK_SHIFT_MASK},
          std::pair{"Alt+", GDK_MOD1_MASK}}) {
        for (auto at = rest.find(name); at != std::string::npos; at = rest.find(name)) {
            modifiers |= flag;
            rest.erase(at, std::string_view(name).size());
        }
    }
    const guint key = KeyOfWord(rest);
    // An unknown key drops the modifiers too, so the result equals an empty shortcut.
    return {key, key ? GdkModifierType(modifiers) : GdkModifierType{}};
}

void ShowShortcut(wxMenuItem& item, const std::string& shortcut) {
    if (const ShownKey shown = KeyOfShortcut(shortcut); shown.key)
        ShowKey(item, shown);
}

// Appends exactly one wx item for each separator, command or popup, in resource order.
// ShowShortcuts depends on this when it pairs the two by position.
void AddItems(wxMenu& menu, const std::vector<res_MenuItem>& items) {
    for (const auto& item : items) {
        switch (item.kind) {
        case res_MenuItem::Kind::Separator:
            menu.AppendSeparator();
            break;
        case res_MenuItem::Kind::Command: {
            const ui_MenuText text = ui_SplitMenuText(item.text);
            // Only the label is passed, because wx would take text after a tab as an accelerator
            // and bind it.
            wxMenuItem* added = menu.Append(ui_ToWindowId(item.id), wxString::FromUTF8(text.label),
                                            wxString::FromUTF8(ui_GetCommandPrompt(item.id)));
            if (item.grayed)
                added->Enable(false);
            break;
        }
        case res_MenuItem::Kind::Popup: {
            auto popup = std::make_unique<wxMenu>();
            AddItems(*popup, item.items);
            // The parent menu takes ownership of the submenu, hence the release.
            menu.AppendSubMenu(popup.release(),
                               wxString::FromUTF8(ui_SplitMenuText(item.text).label));
            break;
        }
        }
    }
}

// The GTK widgets of a menu's items exist once the menu is built; their shortcuts are set then.
void ShowShortcuts(wxMenu& menu, const std::vector<res_MenuItem>& items) {
    std::size_t position = 0;
    for (const auto& item : items) {
        // The position advances for separators as well, since they also occupy a place in the
        // built menu.
        wxMenuItem* built = menu.FindItemByPosition(position++);
        if (item.kind == res_MenuItem::Kind::Command)
            ShowShortcut(*built, ui_SplitMenuText(item.text).shortcut);
        else if (item.kind == res_MenuItem::Kind::Popup && built->GetSubMenu())
            ShowShortcuts(*built->GetSubMenu(), item.items);
    }
}

const res_Menu* FindMenu(std::uint32_t id) {
    const res_Menu* menu = res_FindMenu(id);
    if (!menu)
        wxLogError("menu %u is not in the resources", id);
    return menu;
}

ui_PopupMenuHook& PopupHook() {
    static ui_PopupMenuHook hook;
    return hook;
}

} // namespace

ui_MenuText ui_SplitMenuText(const std::string& resourceText) {
    const std::string text = os_Cp1252ToUtf8(resourceText);
    // Splits at the first tab: "&Open\tCtrl+O" gives "&Open" and "Ctrl+O". Without a tab the whole
    // text is the label and the shortcut is empty.
    const auto tab = text.find('\t');
    if (tab == std::string::npos)
        return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

std::unique_ptr<wxMenuBar> ui_LoadMenuBar(std::uint32_t id) {
    const res_Menu* menu = FindMenu(id);
    if (!menu)
        return nullptr;
    auto bar = std::make_unique<wxMenuBar>();
    for (const auto& item : menu->items) {
        auto popup = std::make_unique<wxMenu>();
        AddItems(*popup, item.items);
        ShowShortcuts(*popup, item.items);
        bar->Append(popup.release(), wxString::FromUTF8(ui_SplitMenuText(item.text).label));
    }
    return bar;
}

std::unique_ptr<wxMenu> ui_LoadPopupMenu(std::uint32_t id) {
    const res_Menu* menu = FindMenu(id);
    // A popup resource wraps its items in a top-level popup. Only the first one is used, and its
    // own text is not shown.
    if (!menu || menu->items.empty() || menu->items.front().kind != res_MenuItem::Kind::Popup) {
        if (menu)
            wxLogError("menu %u has no popup", id);
        return nullptr;
    }
    auto popup = std::make_unique<wxMenu>();
    AddItems(*popup, menu->items.front().items);
    ShowShortcuts(*popup, menu->items.front().items);
    return popup;
}

// Asks the router about each command and applies the answer, going into submenus on the way. The
// item that opens a submenu is not itself put to the router.
void ui_UpdateMenu(wxMenu& menu, const ui_CommandRouter& router) {
    // The count is read again at each step because a handler may change the menu's length.
    for (std::size_t position = 0; position < menu.GetMenuItemCount(); ++position) {
        wxMenuItem* item = menu.FindItemByPosition(position);
        if (wxMenu* sub = item->GetSubMenu()) {
            ui_UpdateMenu(*sub, router);
            continue;
        }
        if (item->IsSeparator())
            continue;
        const ui_CommandUpdate update =
            router.Update(ui_FromWindowId(item->GetId()), &menu, int(position));
        // The handler may have taken the item out (the next one now stands here) or put items
        // in before it.
        const int now = menu.GetMenuItems().IndexOf(item);
        if (now == wxNOT_FOUND) {
            --position; // wraps at 0; the loop's step brings it back
            continue;
        }
        // Items the handler put in front are passed over in this walk: if the item moved from 3 to
        // 5, the loop goes on at 6.
        position = std::size_t(now);
        const wxItemKind kind = update.radio ? wxITEM_RADIO : wxITEM_CHECK;
        // This also replaces a check item by a radio item, or the reverse, when the router asks
        // for the other kind.
        if (update.check && item->GetKind() != kind) {
            // A plain item cannot show a mark: it is replaced, at its place, by one that can and
            // that shows the same shortcut.
            const ShownKey shown = ShortcutOf(*item);
            // The replacement and the saved shortcut both read the old item, so they must be made
            // before Destroy deletes it.
            auto* marked =
                new wxMenuItem(&menu, item->GetId(), item->GetItemLabel(), item->GetHelp(), kind);
            menu.Destroy(item);
            item = menu.Insert(position, marked);
            ShowKey(*item, shown);
        }
        item->Enable(update.enabled);
        // Only the value 1 sets the mark; any other value clears it. Without a value the present
        // state is left alone.
        if (update.check)
            item->Check(*update.check == 1);
        if (update.text) {
            // The new text brings its own shortcut, or none.
            const ui_MenuText text = ui_SplitMenuText(*update.text);
            item->SetItemLabel(wxString::FromUTF8(text.label));
            // An empty key is set as well, which removes the shortcut of the old text;
            // ShowShortcut, by contrast, leaves the label alone then.
            ShowKey(*item, KeyOfShortcut(text.shortcut));
        }
    }
}

// A command's string holds the prompt, a line feed and the tip: "Opens a file\nOpen" gives "Opens
// a file" here and "Open" from ui_GetCommandTip. Without a line feed the whole string is the
// prompt and the tip is empty.
std::string ui_GetCommandPrompt(std::uint32_t id) {
    std::string text;
    if (!res_FindString(id, text))
        return {};
    return os_Cp1252ToUtf8(text.substr(0, text.find('\n')));
}

std::string ui_GetCommandTip(std::uint32_t id) {
    std::string text;
    if (!res_FindString(id, text))
        return {};
    const auto lineFeed = text.find('\n');
    return lineFeed == std::string::npos ? std::string()
                                         : os_Cp1252ToUtf8(text.substr(lineFeed + 1));
}

ui_PopupMenuHook ui_SetPopupMenuHook(ui_PopupMenuHook hook) {
    return std::exchange(PopupHook(), std::move(hook));
}

bool ui_TrackPopupMenu(wxWindow& owner, std::uint32_t id, wxPoint at,
                       const ui_CommandRouter* router) {
    // The hook is asked before the resource is loaded, so with a hook the call succeeds whether or
    // not the menu exists.
    if (PopupHook()) {
        PopupHook()(id, at);
        return true;
    }
    // The menu is owned here and lives until the tracking call below has returned.
    auto menu = ui_LoadPopupMenu(id);
    if (!menu)
        return false;
    ui_TrackPopupMenu(owner, *menu, id, at, router);
    return true;
}

void ui_TrackPopupMenu(wxWindow& owner, wxMenu& menu, std::uint32_t id, wxPoint at,
                       const ui_CommandRouter* router) {
    if (PopupHook()) {
        PopupHook()(id, at);
        return;
    }
    // The states are brought up to date just before showing; without a router the menu appears as
    // it was built.
    if (router)
        ui_UpdateMenu(menu, *router);
    owner.PopupMenu(&menu, at);
}
