// The CD loader: copies the start menu and its help files from the medium into a private
// temporary folder and starts the menu there with the medium's root, so that the disc can be
// changed while the menu runs. Nothing happens while a menu or the product's setup is shown.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The window titles that stop the loader; the first is also the name of the menu's lock.
inline constexpr std::string_view cdl_kMenuTitle = "HalvornHome Autorun";
inline constexpr std::string_view cdl_kSetupTitle = "Quillan 2003 Setup";
// The menu's name on the medium (below "Autorun/") and in the private folder.
inline constexpr std::string_view cdl_kMenuFile = "cdmenu.pvb";

// Whether a top-level window of the display, or a client window inside a window manager's
// frame, has a title that starts with prefix (case-sensitive). False without a display.
bool cdl_IsWindowShown(std::string_view prefix);

// Whether the menu runs (its lock is held) or a window of the menu or the setup is shown.
bool cdl_IsMenuOrSetupShown();

// Whether folder is a private folder that the loader made: "cdmenu-" and six characters in the
// temporary folder ($TMPDIR, else /tmp), a real folder of this user with mode 0700.
bool cdl_IsLoaderFolder(const std::filesystem::path& folder);

// Copies the menu and the help files into a new private folder (the menu 0700, the rest 0600),
// each copy read back and compared with its source; a missing help file is passed over. Starts
// the copied menu with the argument vector (menu, root) in that folder, in a session of its own.
// Answers the folder; on failure removes it and reports the system's text for the error.
std::filesystem::path cdl_LoadMenu(const std::filesystem::path& root,
                                   const std::function<void(const std::string&)>& report);
