// Points SANE at a private configuration: a "dll.conf" naming the "test" backend (or nothing)
// and that backend's "test.conf" with the given lines.
#pragma once

#include <string>
#include <vector>

namespace testdata {

// SANE reads SANE_CONFIG_DIR once per process, so every SaneConfig of a process shares one
// folder, made on first use and removed at exit. The variable names that folder alone (no
// trailing colon), so the machine's own configuration is never read.
// The test backend stays loaded from the first SaneConfig of a process to its end, and programs
// that use SaneConfig run its reader thread's cancellation deferred (saneconfig.cpp says why).
class SaneConfig {
public:
    explicit SaneConfig(bool withTestBackend, const std::vector<std::string>& testLines = {});
    SaneConfig(const SaneConfig&) = delete;
    SaneConfig& operator=(const SaneConfig&) = delete;

    // Names the test backend in "dll.conf", or no backend at all; read at the next start of SANE.
    void SetTestBackend(bool on) const;
    // Replaces the test backend's settings, every one not given at its default; read at the
    // next start of SANE.
    void Write(const std::vector<std::string>& testLines) const;
};

} // namespace testdata
