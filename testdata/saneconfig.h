// Points SANE at a private configuration: a "dll.conf" naming the "test" backend (or nothing)
// and that backend's "test.conf" with the given lines.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace testdata {

// SANE reads SANE_CONFIG_DIR once per process, so every SaneConfig of a process shares one
// folder, made on first use and removed at exit. The variable names that folder alone (no
// trailing colon), so the machine's own configuration is never read.
class SaneConfig {
public:
    explicit SaneConfig(bool withTestBackend, const std::vector<std::string>& testLines = {}) {
        SetTestBackend(withTestBackend);
        Write(testLines);
        ::setenv("SANE_CONFIG_DIR", Folder().c_str(), 1);
    }
    SaneConfig(const SaneConfig&) = delete;
    SaneConfig& operator=(const SaneConfig&) = delete;

    // Names the test backend in "dll.conf", or no backend at all; read at the next start of SANE.
    void SetTestBackend(bool on) const {
        std::ofstream(Folder() / "dll.conf") << (on ? "test\n" : "");
    }
    // Replaces the test backend's settings; read at the next start of SANE.
    void Write(const std::vector<std::string>& testLines) const {
        std::ofstream conf(Folder() / "test.conf");
        for (const std::string& line : testLines)
            conf << line << '\n';
    }

private:
    static const std::filesystem::path& Folder() {
        static const struct Made {
            std::filesystem::path path;
            Made() {
                std::string name = (std::filesystem::temp_directory_path() / "qn-sane-XXXXXX").string();
                if (::mkdtemp(name.data()))
                    path = name;
            }
            ~Made() {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        } made;
        return made.path;
    }
};

} // namespace testdata
