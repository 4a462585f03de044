/*
 * Does the uninstall helper's work in two halves around an outside uninstaller.
 * UninstRunInitialize copies the datastore values to a backup key, tells the user what stays,
 * deletes the catalogue when there is no user data, clears leftovers and starts the chained
 * uninstaller. UninstRunUnInitialize copies the values back if the flag in the backup says so and
 * then drops the backup. Nothing is kept in memory between the halves; the backup key is their
 * only link. Failures are at most logged, and the remaining steps still run.
 */
#include "uninstall/uninst.h"

#include "platform/os/datafolder.h"
#include "platform/os/storedpath.h"
#include "platform/registry/registry.h"
#include "platform/shell/open.h"
#include "platform/ui/messagebox.h"

#include <wx/app.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kLeftovers[] = {"Reference.gid", "Tutorial.gid", "Velloscope.gid",
                                      "Enabled.cp", "_UNODBC.LOG"};

void Log(const std::string& line) {
    std::fprintf(stderr, "UninstQn: %s\n", line.c_str());
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Compares both lengths too, so a prefix is not equal. The casts are needed because tolower is
    // undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A string value's text, up to its terminating zero.
std::string Text(const registry_Value& value) {
    // Data without a zero is taken whole. The bytes '1', 0 give "1", which is what the exact
    // comparison of the flag relies on.
    const auto zero = std::find(value.data.begin(), value.data.end(), 0);
    return std::string(value.data.begin(), zero);
}

// The value's type is not looked at, and out keeps its old content when false is returned.
bool ReadString(std::string_view key, std::string_view name, std::string& out) {
    registry_Key handle;
    registry_Value value;
    if (registry_Key::Open(registry_Root::LocalMachine, key, registry_Access::Read, handle) !=
            registry_Status::Ok ||
        handle.QueryValue(name, value) != registry_Status::Ok)
        return false;
    out = Text(value);
    return true;
}

void WriteResetFlag(const char* flag) {
    registry_Key backup;
    if (registry_Key::Open(registry_Root::LocalMachine, kUninstBackupKey,
                           registry_Access::ReadWrite, backup) != registry_Status::Ok)
        return;
    // Stores one character and its terminating zero, so "0" becomes the two bytes '0' and 0. The
    // key is opened, not created, so without a backup key no flag is written.
    const std::uint8_t data[] = {static_cast<std::uint8_t>(flag[0]), 0};
    (void)backup.SetValue("ResetRegistry", kRegistryTypeString, data);
}

// Copies every value of from into to, with its type and bytes, except the one named skip.
void CopyValues(const registry_Key& from, registry_Key& to, std::string_view skip,
                std::string* catalogPath) {
    registry_Value value;
    // The first status other than Ok ends the loop. A value that cannot be written is logged, and
    // the others are still copied.
    for (std::uint32_t index = 0; from.EnumValue(index, value) == registry_Status::Ok; ++index) {
        // An empty skip switches the filter off, which is how the backup copies everything.
        if (!skip.empty() && EqualsNoCase(value.name, skip))
            continue;
        if (to.SetValue(value.name, value.type, value.data) != registry_Status::Ok)
            Log("the value \"" + value.name + "\" could not be copied");
        if (catalogPath && EqualsNoCase(value.name, "Path"))
            *catalogPath = Text(value);
    }
}

// Whether inner lies inside folder (both canonical).
bool IsInside(const std::filesystem::path& inner, const std::filesystem::path& folder) {
    if (folder.empty())
        return false;
    // The comparison works on the text of the paths, hence the need for canonical ones. For the
    // folder /data, /data/a.db gives "a.db" and is inside, /other/a.db gives "../other/a.db" and
    // is not, and /data itself gives "." and is not.
    const auto relative = inner.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

} // namespace

std::string UninstCatalogKeptMessage() {
    char text[512];
    std::snprintf(text, sizeof text,
                  "Your Quillan project files (*.qn) and Imported Graphics Catalog (%s) will not "
                  "be deleted.  If you reinstall the Quillan software, you will be able to use "
                  "these files again, to open old projects and use previously imported graphics.",
                  "ImportCatalog.dat");
    return text;
}

std::string UninstCatalogNotKeptMessage() {
    return "Your Quillan project files (*.qn) will not be deleted.  If you reinstall the Quillan "
           "software, you will be able to use these files again.";
}

void UninstCreateBackupKey() {
    registry_Key backup;
    // The later steps open this key and do not create it, so a failure here means no backup and no
    // flag, while the rest of the run goes on.
    if (registry_Key::Create(registry_Root::LocalMachine, kUninstBackupKey, backup) !=
        registry_Status::Ok)
        Log("the backup key could not be made");
}

void UninstBackupUserDatastore(std::string& catalogPath) {
    // Cleared before anything can return, so the caller cannot mistake an old path for a backed-up
    // one.
    catalogPath.clear();
    registry_Key backup;
    if (registry_Key::Open(registry_Root::LocalMachine, kUninstBackupKey,
                           registry_Access::ReadWrite, backup) != registry_Status::Ok)
        return;
    registry_Key datastore;
    if (registry_Key::Open(registry_Root::LocalMachine, kUninstUserDatastoreKey,
                           registry_Access::Read, datastore) == registry_Status::Ok)
        CopyValues(datastore, backup, {}, &catalogPath);
    // Written after the copy so that a value of the same name from the datastore key cannot
    // replace the flag.
    WriteResetFlag("0");
}

// Any doubt counts as user data, because the other answer leads to the catalogue being deleted.
bool UninstHasUserData() {
    registry_Key datastore;
    registry_Value value;
    if (registry_Key::Open(registry_Root::LocalMachine, kUninstUserDatastoreKey,
                           registry_Access::Read, datastore) != registry_Status::Ok ||
        datastore.QueryValue("HasData", value) != registry_Status::Ok || value.data.empty())
        return true;
    // Bytes 1, 0, 0, 0 mean yes; 0, 0, 0, 0 and also 2, 0, 0, 0 mean no.
    return value.data[0] == 1;
}

void UninstSetResetFlag() {
    WriteResetFlag("1");
}

std::filesystem::path UninstDataFolder() {
    const auto base = os_UserDataBase();
    return base.empty() ? base : os_DataFolderPath(base, "Quillan", 18, 0);
}

std::filesystem::path UninstInstallFolder() {
    std::string directory;
    if (!ReadString(kUninstProductKey, "Directory", directory))
        return {};
    const std::filesystem::path folder = os_NativePath(directory);
    std::error_code error;
    if (!folder.is_absolute() || !std::filesystem::is_directory(folder, error)) {
        Log("the installation folder \"" + directory + "\" is not an absolute folder");
        return {};
    }
    const auto canonical = std::filesystem::canonical(folder, error);
    // symlink_status looks at the entry itself, so a link named quillan does not make the folder
    // an installation.
    if (error || !std::filesystem::is_regular_file(
                     std::filesystem::symlink_status(canonical / "quillan", error))) {
        Log("the folder \"" + directory + "\" holds no installed quillan");
        return {};
    }
    return canonical;
}

void UninstDeleteLeftoverFiles() {
    const auto folder = UninstInstallFolder();
    if (folder.empty())
        return;
    // The files are then addressed through this descriptor, so the check and the deletion work in
    // the same folder even if its path changes meanwhile. O_NOFOLLOW refuses a folder that was
    // replaced by a link.
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory < 0)
        return;
    for (const char* name : kLeftovers) {
        struct stat status {};
        if (::fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // a missing file is passed over
        // Folders, links and devices stay. The status was read without following links, so a link
        // to a regular file is caught too.
        if (!S_ISREG(status.st_mode)) {
            Log(std::string("\"") + name + "\" is not a plain file and stays");
            continue;
        }
        if (::unlinkat(directory, name, 0) != 0)
            Log(std::string("\"") + name + "\" could not be deleted");
    }
    ::close(directory);
}

bool UninstReadUninstallString(std::string_view keyPath, std::string& command) {
    return ReadString(keyPath, "UninstallString", command);
}

void UninstRestoreUserDatastore() {
    registry_Key backup;
    std::string flag;
    // Anything but exactly "1", a missing flag included, means nothing is restored.
    if (!ReadString(kUninstBackupKey, "ResetRegistry", flag) || flag != "1" ||
        registry_Key::Open(registry_Root::LocalMachine, kUninstBackupKey, registry_Access::Read,
                           backup) != registry_Status::Ok)
        return;
    registry_Key datastore;
    // Created, not opened, because the outside uninstaller may have removed the key.
    if (registry_Key::Create(registry_Root::LocalMachine, kUninstUserDatastoreKey, datastore) !=
        registry_Status::Ok) {
        Log("the user-datastore key could not be made");
        return;
    }
    CopyValues(backup, datastore, "ResetRegistry", nullptr);
}

void UninstDeleteBackupKey() {
    (void)registry_DeleteKey(registry_Root::LocalMachine, kUninstBackupKey);
}

void UninstDeleteKeyIfEmpty(std::string_view rootName, std::string_view keyPath) {
    registry_Root root;
    if (rootName == "HKLM")
        root = registry_Root::LocalMachine;
    else if (rootName == "HKCU")
        root = registry_Root::CurrentUser;
    else
        return;
    registry_Key key;
    std::string first;
    // Success at index 0 means there is at least one subkey, and the key stays. Values do not
    // protect it: a key holding nothing but values is deleted.
    if (registry_Key::Open(root, keyPath, registry_Access::Read, key) != registry_Status::Ok ||
        key.EnumSubKey(0, first) == registry_Status::Ok)
        return;
    // The handle is released before its key is deleted.
    key.Close();
    (void)registry_DeleteKey(root, keyPath);
}

std::filesystem::path UninstCatalogFile(const std::string& backedUpPath) {
    if (!backedUpPath.empty())
        return os_NativePath(backedUpPath);
    std::string path;
    std::string relative;
    // Both values are needed; with one missing the answer is an empty path, and the caller then
    // deletes nothing.
    if (!ReadString(kUninstSettingsKey, "Path", path) ||
        !ReadString(kUninstSettingsKey, "RelPath", relative))
        return {};
    const auto data = UninstDataFolder();
    if (data.empty())
        return {};
    // Has to come before os_NativePath reads the stored path, which may start with "U:".
    os_SetDriveRoot('U', data.string());
    return os_JoinPath(os_NativePath(path), relative);
}

bool UninstDeleteCatalog(const std::filesystem::path& file) {
    std::error_code error;
    if (file.empty() || !file.is_absolute()) {
        Log("the catalogue path \"" + file.string() + "\" is not absolute and stays");
        return false;
    }
    // Looks at the entry itself, so a link is refused here even when it points to a regular file.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) {
        Log("the catalogue \"" + file.string() + "\" is not a plain file and stays");
        return false;
    }
    // Resolves links among the parent folders, so a file reached through a linked folder is judged
    // by where it really lies.
    const auto canonical = std::filesystem::canonical(file, error);
    const auto data = UninstDataFolder();
    std::error_code ignored;
    // A data folder that does not exist gives an empty path, and IsInside answers false for that.
    const auto dataCanonical = data.empty() ? data : std::filesystem::canonical(data, ignored);
    if (error ||
        !(IsInside(canonical, dataCanonical) || IsInside(canonical, UninstInstallFolder()))) {
        Log("the catalogue \"" + file.string() +
            "\" lies outside the data and installation folders and stays");
        return false;
    }
    // remove answers false without an error when the file has gone meanwhile; that also counts as
    // not deleted.
    if (!std::filesystem::remove(canonical, error) || error) {
        Log("the catalogue \"" + file.string() + "\" could not be deleted");
        return false;
    }
    return true;
}

bool UninstStartChained(const std::string& command) {
    std::string program = command;
    // Quotes go only as a pair around the whole string; the size test keeps a lone quote from
    // matching both ends. Nothing is split at spaces, so a command with arguments is looked up as
    // one file name and refused.
    if (program.size() >= 2 && program.front() == '"' && program.back() == '"')
        program = program.substr(1, program.size() - 2);
    const std::filesystem::path path = program;
    std::error_code error;
    if (!path.is_absolute() || !std::filesystem::is_regular_file(path, error) ||
        ::access(path.c_str(), X_OK) != 0) {
        Log("the uninstall command \"" + command + "\" names no program and is not started");
        return false;
    }
    if (const auto started = shell_Start({program, "/@"}); !started) {
        Log("the uninstaller \"" + program + "\" could not be started");
        return false;
    }
    return true;
}

void UninstShowMessage(const std::string& text, void* /*owner*/) {
    // Without an application object there can be no dialog, as when a plain command-line program
    // loads the helper.
    if (!wxTheApp) {
        std::fprintf(stderr, "%s: %s\n", kUninstCaption, text.c_str());
        return;
    }
    (void)ui_MessageBox(text, ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::None, nullptr,
                        kUninstCaption);
}

int UninstRunInitialize(void* owner) {
    const std::string kept = UninstCatalogKeptMessage();
    const std::string notKept = UninstCatalogNotKeptMessage();
    UninstCreateBackupKey();
    std::string catalogPath;
    UninstBackupUserDatastore(catalogPath);
    // The backup has just written "0". Only this branch raises it to "1", the value
    // UninstRestoreUserDatastore asks for.
    if (UninstHasUserData()) {
        UninstSetResetFlag();
        UninstShowMessage(kept, owner);
    } else {
        UninstShowMessage(notKept, owner);
        const auto file = UninstCatalogFile(catalogPath);
        // Empty when neither the backup nor the settings name a catalogue; then there is nothing
        // to delete.
        if (!file.empty())
            UninstDeleteCatalog(file);
    }
    UninstDeleteLeftoverFiles();
    std::string command;
    // Comes last, after the helper's own deletions, and its result does not change the answer.
    if (UninstReadUninstallString(kUninstChainedKey, command))
        UninstStartChained(command);
    return 0;
}

int UninstRunUnInitialize() {
    // Has to run before the backup key is deleted, since that key is the source of the values.
    UninstRestoreUserDatastore();
    UninstDeleteBackupKey();
    UninstDeleteKeyIfEmpty("HKCU", "Software\\Halvorn");
    return 0;
}
