// Seams: the process-wide slots through which a lower library calls classes and commands of a
// library above it. Each seam is one non-inline installer that answers the value it replaces
// and one getter, both defined in a source file; this header holds what all seams share: the
// guard that installs for a scope and restores, the state a seam reports for the seam list, and
// the once-only log line of a call that finds its seam empty.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Installs a value into a seam and puts the previous value back when it goes out of scope, so a
// test that fails half-way cannot leave a value over its dead locals installed. Works with every
// installer of the form T Install(T) and, for keyed seams, T Install(Key, T).
class aim_SeamGuard {
public:
    template <class T>
    aim_SeamGuard(T (*install)(T), std::type_identity_t<T> value)
        : m_restore([install, previous = install(std::move(value))]() mutable {
              install(std::move(previous));
          }) {}
    template <class Key, class T>
    aim_SeamGuard(T (*install)(Key, T), std::type_identity_t<Key> key,
                  std::type_identity_t<T> value)
        : m_restore([install, key, previous = install(key, std::move(value))]() mutable {
              install(key, std::move(previous));
          }) {}
    ~aim_SeamGuard() { m_restore(); }
    aim_SeamGuard(const aim_SeamGuard&) = delete;
    aim_SeamGuard& operator=(const aim_SeamGuard&) = delete;

private:
    std::function<void()> m_restore;
};

// One row of the seam list: the seam's name as code calls it, the library that fills it, and
// whether something is installed.
struct aim_SeamState {
    std::string name;
    std::string filledBy; // "view", "text", "repository", "effects", "interchange", "shell", ...
    bool filled = false;
};

// Logs at level 5, the first time only for each seam, that a call found seam empty and took its
// failure path. Safe to call on every use.
void aim_LogEmptySeam(std::string_view seam);

// The object installed in a seam with a static Get(); null, logged once as above, when empty.
template <class Seam>
Seam* aim_Installed(std::string_view name) {
    Seam* installed = Seam::Get();
    if (!installed)
        aim_LogEmptySeam(name);
    return installed;
}

// The rows of seams that are empty, each logged at level 5; the program's start-up calls it on
// the full seam list.
std::vector<aim_SeamState> aim_ReportEmptySeams(const std::vector<aim_SeamState>& seams);
