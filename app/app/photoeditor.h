// The launcher of the outside photo editor: a library named by the machine-wide settings, loaded
// for one launch at a time.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

// Whether a file or folder's owner may be trusted with the library the program loads. The default
// trusts root alone; tests set their own (files they make are never root's). Null restores the
// default; the previous check is returned.
using app_PhotoEditorOwnerCheck = bool (*)(const struct stat& info);
app_PhotoEditorOwnerCheck app_SetPhotoEditorOwnerCheck(app_PhotoEditorOwnerCheck check);

class app_PhotoEditor {
public:
    // Reads "FilePath" and "Enable" of the machine-wide Settings\PhotoApp. The editor counts as
    // disabled unless the path is absolute and the machine-wide hive, the library (links
    // followed) and every folder above it are trusted and writable by no one else.
    app_PhotoEditor();

    bool IsEnabled() const { return m_enabled; }
    const std::string& GetLibraryPath() const { return m_libraryPath; }

    // 0 when the editor edited the file at imagePath, 2 otherwise. The library is loaded and
    // freed again within the call.
    int Launch(unsigned long owner, std::string_view hostName, std::string_view appName,
               const std::string& imagePath) const;

    // Why the library may not be loaded; empty when it may.
    static std::string Refusal(const std::filesystem::path& library,
                               const std::filesystem::path& hive);

private:
    bool m_enabled = false;
    std::string m_libraryPath;
};

// The process-wide launcher, created and read on first use.
app_PhotoEditor& app_GetPhotoEditor();
// Tests: the next app_GetPhotoEditor reads the settings again.
void app_ResetPhotoEditorForTesting();
