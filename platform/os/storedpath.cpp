/*
 * Turns paths written with backslashes and drive letters into native ones, and cuts and joins
 * paths, purely as text without looking at the disk. The only state is a table of 26 roots, one
 * per letter: os_SetDriveRoot fills it, and os_NativePath reads it and hands root and rest to
 * os_JoinPath. The table has no lock, so a root must not be set while another thread converts a
 * path.
 */
#include "platform/os/storedpath.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

std::array<std::string, 26>& DriveRoots() {
    static std::array<std::string, 26> roots;
    return roots;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

void os_SetDriveRoot(char letter, std::string root) {
    const int c = std::tolower(static_cast<unsigned char>(letter));
    if (c < 'a' || c > 'z')
        return;
    DriveRoots()[static_cast<std::size_t>(c - 'a')] = std::move(root);
}

std::string os_NativePath(std::string_view stored) {
    std::string rest;
    std::string root;
    // The letter and colon are enough, so "d:x" counts from the root just as "D:\x" does. With
    // "/mnt/d" set for the letter, "D:\a\b" loses "D:" and the backslash, becomes "a/b" and comes
    // out as "/mnt/d/a/b".
    const bool drive = stored.size() >= 2 && stored[1] == ':' &&
                       std::isalpha(static_cast<unsigned char>(stored[0]));
    if (drive) {
        const auto c = static_cast<char>(std::tolower(static_cast<unsigned char>(stored[0])));
        root = DriveRoots()[static_cast<std::size_t>(c - 'a')];
        if (root.empty())
            root = "/";
        stored.remove_prefix(2);
        while (!stored.empty() && IsSeparator(stored.front()))
            stored.remove_prefix(1);
    }
    rest.assign(stored);
    for (char& c : rest) {
        if (c == '\\')
            c = kOsPathSeparator;
    }
    return drive ? os_JoinPath(root, rest) : rest;
}

os_SplitResult os_SplitPath(std::string_view path) {
    const std::size_t at = path.find_last_of("/\\");
    if (at == std::string_view::npos)
        return {{}, std::string(path)};
    // The separator stays with the folder, so the two parts put together give the path back
    // unchanged; "a/" gives an empty name.
    return {std::string(path.substr(0, at + 1)), std::string(path.substr(at + 1))};
}

std::string os_JoinPath(std::string_view folder, std::string_view name) {
    if (name.empty())
        return std::string(folder);
    std::string joined(folder);
    if (!folder.empty()) {
        while (!name.empty() && IsSeparator(name.front()))
            name.remove_prefix(1);
        if (!IsSeparator(joined.back()))
            joined.push_back(kOsPathSeparator);
    }
    for (const char c : name)
        joined.push_back(c == '\\' ? kOsPathSeparator : c);
    return joined;
}

std::string os_ProgramName(std::string_view name) {
    constexpr std::string_view kSuffix = ".exe";
    if (name.size() <= kSuffix.size()) // ".exe" alone names no program to shorten
        return std::string(name);
    const std::string_view end = name.substr(name.size() - kSuffix.size());
    const bool isSuffix = std::ranges::equal(end, kSuffix, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return std::string(isSuffix ? name.substr(0, name.size() - kSuffix.size()) : name);
}
