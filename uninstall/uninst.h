// The uninstall helper: keeps the user's catalogue settings across an uninstall, tells the user
// which files stay, removes the installation's leftovers and starts the chained uninstaller.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

inline constexpr const char* kUninstProductKey = "Software\\Halvorn\\Quillan 2003";
inline constexpr const char* kUninstUserDatastoreKey =
    "Software\\Halvorn\\Quillan 2003\\Paths\\UserDatastore";
inline constexpr const char* kUninstSettingsKey =
    "Software\\Halvorn\\Quillan 2003\\Settings\\Paths\\UserDatastore";
inline constexpr const char* kUninstBackupKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Uninstqn";
inline constexpr const char* kUninstChainedKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    "{7CE979C6-E5FF-41C5-B6CC-4EE18071563B}";
inline constexpr const char* kUninstCaption = "Uninstall Information";

// The two messages, the first formatted with the catalogue's name.
std::string UninstCatalogKeptMessage();
std::string UninstCatalogNotKeptMessage();

// The steps, all on the machine-wide root unless said otherwise.
void UninstCreateBackupKey();
// Copies every value of the user-datastore key into the backup key with its type and bytes, then
// writes "ResetRegistry" "0"; catalogPath gets the "Path" value's text ("" without one).
void UninstBackupUserDatastore(std::string& catalogPath);
// True when "HasData" is missing, empty, or its first byte is 1.
bool UninstHasUserData();
void UninstSetResetFlag();
// Removes the five leftover files directly inside the installation folder.
void UninstDeleteLeftoverFiles();
// The "UninstallString" of the key; false when the key or the value is missing.
bool UninstReadUninstallString(std::string_view keyPath, std::string& command);
// Copies the backup back (all but "ResetRegistry") when "ResetRegistry" is exactly "1".
void UninstRestoreUserDatastore();
void UninstDeleteBackupKey();
// rootName "HKLM" or "HKCU" (exactly); the key goes when it has no subkeys.
void UninstDeleteKeyIfEmpty(std::string_view rootName, std::string_view keyPath);

// The program's per-user data folder, and the installation folder: "Directory" when it names an
// existing absolute folder holding the installed quillan, canonical; empty otherwise.
std::filesystem::path UninstDataFolder();
std::filesystem::path UninstInstallFolder();
// The catalogue file: the backed-up "Path" when there is one, otherwise the file the settings
// name ("Path" and "RelPath", "U:" standing for the data folder).
std::filesystem::path UninstCatalogFile(const std::string& backedUpPath);
// Deletes the file only when it is a regular file (not a link) inside the data folder or the
// installation folder; false (and a log line) otherwise.
bool UninstDeleteCatalog(const std::filesystem::path& file);
// Starts the command with the argument "/@" when it names one executable by its absolute path
// (surrounding quotes removed); false (and a log line) otherwise.
bool UninstStartChained(const std::string& command);

// Shows the message captioned "Uninstall Information"; without an application, on standard
// error. The owner is the caller's window handle, which cannot parent a dialog here.
void UninstShowMessage(const std::string& text, void* owner);

// The two exports' work; both answer 0.
int UninstRunInitialize(void* owner);
int UninstRunUnInitialize();
