/*
 * Runs an external photo editor from a shared library named in the machine settings. The
 * constructor reads the settings once and disables the editor if Refusal objects to the ownership
 * or permissions of the settings hive, the library or its folders. Launch then loads the library
 * for a single call and unloads it on return. One process-wide instance is made on first use.
 */
#include "app/app/photoeditor.h"

#include <dlfcn.h>

#include <memory>
#include <system_error>

#include "app/app/photoeditorapi.h"
#include "core/dia/logger.h"
#include "core/reg/registry.h"
#include "platform/registry/registry.h"

namespace {

bool RootOwns(const struct stat& info) { return info.st_uid == 0; }

// Never null, since the setter turns null into RootOwns; CheckOne calls it without a test.
app_PhotoEditorOwnerCheck g_ownerCheck = &RootOwns;

// A trusted owner, and no one else may write (a sticky folder protects the names in it).
std::string CheckOne(const std::filesystem::path& path, bool folder) {
    struct stat info {};
    // stat follows symbolic links, so type, owner and mode are those of the target.
    if (::stat(path.c_str(), &info) != 0)
        return path.string() + " cannot be read";
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return path.string() + (folder ? " is not a folder" : " is not a regular file");
    if (!g_ownerCheck(info))
        return path.string() + " has an untrusted owner";
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // A folder with mode 0755 or 1777 passes and one with 0775 is refused; a file with 0664 is
    // refused, sticky bit or not.
    if (othersWrite && !(folder && (info.st_mode & S_ISVTX)))
        return path.string() + " is writable by others";
    return {};
}

std::string CheckFolders(const std::filesystem::path& file) {
    for (auto folder = file.parent_path();; folder = folder.parent_path()) {
        if (auto refusal = CheckOne(folder, true); !refusal.empty())
            return refusal;
        // Tested after the check, so the root is checked too: /opt/app/lib.so visits /opt/app,
        // /opt and /. The parent of the root is the root, so without this the loop would not end.
        if (folder == folder.root_path())
            return {};
    }
}

struct LibraryCloser {
    void operator()(void* handle) const { ::dlclose(handle); }
};

template <typename Function>
Function* Find(void* library, const char* name) {
    return reinterpret_cast<Function*>(::dlsym(library, name));
}

} // namespace

app_PhotoEditorOwnerCheck app_SetPhotoEditorOwnerCheck(app_PhotoEditorOwnerCheck check) {
    const auto previous = g_ownerCheck;
    // An existing editor keeps its verdict, because the check runs only in its constructor.
    g_ownerCheck = check ? check : &RootOwns;
    return previous;
}

std::string app_PhotoEditor::Refusal(const std::filesystem::path& library,
                                     const std::filesystem::path& hive) {
    if (!library.is_absolute())
        return library.string() + " is not an absolute path";
    // The hive supplies the library's path, so it has to pass the same file check.
    if (auto refusal = CheckOne(hive, false); !refusal.empty())
        return refusal;
    if (auto refusal = CheckFolders(library.lexically_normal()); !refusal.empty())
        return refusal;
    std::error_code error;
    // The path may be a link, so the folders of both the link and its target are checked. The
    // error code overload reports a failure instead of throwing.
    const auto target = std::filesystem::canonical(library, error);
    if (error)
        return library.string() + " cannot be resolved";
    if (auto refusal = CheckOne(target, false); !refusal.empty())
        return refusal;
    return CheckFolders(target);
}

app_PhotoEditor::app_PhotoEditor() {
    constexpr std::string_view kKey = "Settings\\PhotoApp";
    m_libraryPath = reg_ReadString(kRegMachine, kKey, "FilePath", "");
    m_enabled = reg_ReadBool(kRegMachine, kKey, "Enable", false) && !m_libraryPath.empty();
    if (!m_enabled)
        return;
    const auto refusal = Refusal(m_libraryPath, registry_HivePath(registry_Root::LocalMachine));
    if (!refusal.empty()) {
        dia_DiagnosticLogger::Instance().Log("The photo editor stays disabled: " + refusal, 1);
        m_enabled = false;
    }
}

int app_PhotoEditor::Launch(unsigned long owner, std::string_view hostName,
                            std::string_view appName, const std::string& imagePath) const {
    if (!m_enabled || imagePath.empty())
        return 2;
    // RTLD_NOW makes unresolved functions fail here and not in the middle of a call.
    const std::unique_ptr<void, LibraryCloser> library(
        ::dlopen(m_libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!library)
        return 2;
    auto* init = Find<decltype(VelloscopeInit)>(library.get(), "VelloscopeInit");
    auto* end = Find<decltype(VelloscopeEnd)>(library.get(), "VelloscopeEnd");
    auto* launch = Find<decltype(VelloscopeLaunch)>(library.get(), "VelloscopeLaunch");
    auto* setProperty =
        Find<decltype(VelloscopeSetProperty)>(library.get(), "VelloscopeSetProperty");
    // Nothing is called unless all four functions were found. When init answers 0, end is not
    // called.
    if (!init || !end || !launch || !setProperty || init() == 0)
        return 2;
    // A string_view need not end in a null character, so a temporary string supplies one for the
    // call.
    setProperty("APPHOST", std::string(hostName).c_str());
    setProperty("APPNAME", std::string(appName).c_str());
    const int result = launch(owner, imagePath.c_str(), 1);
    // Has to run before the library handle closes at the end of the scope.
    end();
    return result == 0 ? 0 : 2;
}

namespace {

std::unique_ptr<app_PhotoEditor>& ProcessEditor() {
    static std::unique_ptr<app_PhotoEditor> editor;
    return editor;
}

} // namespace

app_PhotoEditor& app_GetPhotoEditor() {
    auto& editor = ProcessEditor();
    if (!editor)
        editor = std::make_unique<app_PhotoEditor>();
    return *editor;
}

// The next app_GetPhotoEditor reads the settings anew; references from earlier calls are no longer
// valid.
void app_ResetPhotoEditorForTesting() { ProcessEditor().reset(); }
