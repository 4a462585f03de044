/*
 * Makes a uniquely named folder on construction, lists it or turns it into the home of the process
 * through environment variables, and deletes the whole tree on destruction.
 */
#include "testdata/tempfolder.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace testdata {

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qn-test-XXXXXX";
    // mkdtemp writes the unique name over the X's in the buffer itself, so pattern is the real
    // path only after this succeeds.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The error_code overload reports a failure there instead of throwing from the destructor.
    std::filesystem::remove_all(m_path, error);
}

std::vector<std::string> TempFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

void TempFolder::UseAsHome() const {
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "QN_MACHINE_ROOT"}) {
        const auto folder = m_path / name;
        std::filesystem::create_directories(folder);
        // XDG_RUNTIME_DIR must be open to its owner alone, whatever the umask allowed.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        setenv(name, folder.c_str(), 1);
    }
}

} // namespace testdata
