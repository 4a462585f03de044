// Menus of the window layer, built from the menus of the resource chain, and their command
// states and prompts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wx/gdicmn.h>

class ui_CommandRouter;
class wxMenu;
class wxMenuBar;
class wxWindow;

// The menu bar of a menu resource; null (logged) when the chain has no menu of that id. A
// label's "&" marks its mnemonic; the text after a tab is shown at the item's right edge and is
// never bound to a key: keys become commands only through the active accelerator table.
std::unique_ptr<wxMenuBar> ui_LoadMenuBar(std::uint32_t id);
// The first popup of a menu resource, as context menus use it; null (logged) when missing.
std::unique_ptr<wxMenu> ui_LoadPopupMenu(std::uint32_t id);

// Applies the router's update of every command item of the menu and its submenus: enabled,
// check (2 shows unchecked; an item that gets its first mark becomes a check or radio item at
// its place) and text.
void ui_UpdateMenu(wxMenu& menu, const ui_CommandRouter& router);

// The status-bar prompt of a command: its string up to the first line feed, in UTF-8; empty
// when the chain has no string of that id.
std::string ui_GetCommandPrompt(std::uint32_t id);
// The tooltip of a command: its string after the first line feed, in UTF-8; empty when it has
// none.
std::string ui_GetCommandTip(std::uint32_t id);

// The label and shortcut text of an item as the window layer shows them: the resource text's
// label in UTF-8 with its mnemonic, and the shortcut after the tab (empty when none).
struct ui_MenuText {
    std::string label;
    std::string shortcut;
};
ui_MenuText ui_SplitMenuText(const std::string& resourceText);

// Shows the first popup of a menu resource at a client point of the owner, its items updated by
// the router when one is given, and waits; a chosen command reaches the owner as its menu event.
// False when the chain has no such menu. A hook, when set, is asked instead of showing the menu
// (tests record which menu appeared where).
bool ui_TrackPopupMenu(wxWindow& owner, std::uint32_t id, wxPoint at,
                       const ui_CommandRouter* router = nullptr);
// The same for a menu the caller loaded (and changed); id is what the hook is told.
void ui_TrackPopupMenu(wxWindow& owner, wxMenu& menu, std::uint32_t id, wxPoint at,
                       const ui_CommandRouter* router = nullptr);
using ui_PopupMenuHook = std::function<void(std::uint32_t id, wxPoint at)>;
ui_PopupMenuHook ui_SetPopupMenuHook(ui_PopupMenuHook hook);
