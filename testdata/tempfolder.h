// A private temporary folder for one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testdata {

// Made with a unique name under $TMPDIR (or /tmp); throws std::runtime_error when it cannot be.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;
    // Points the program's per-user and machine-wide folders (XDG_CONFIG_HOME, XDG_DATA_HOME,
    // XDG_RUNTIME_DIR, QN_MACHINE_ROOT) at fresh subfolders of this one, for this process and the
    // programs it starts.
    void UseAsHome() const;

private:
    std::filesystem::path m_path;
};

} // namespace testdata
