// Paths stored by data made on the original platform (backslashes, drive letters) and the native
// paths they stand for. Every algorithm that cuts a path at its last separator goes through here.
#pragma once

#include <string>
#include <string_view>

inline constexpr char kOsPathSeparator = '/';

// Backslashes become "/"; a drive root ("D:\", "d:") is replaced by the root registered for its
// letter, or by "/" when none is.
std::string os_NativePath(std::string_view stored);

// Makes drive letter (either case) stand for root; an empty root forgets the letter.
void os_SetDriveRoot(char letter, std::string root);

struct os_SplitResult {
    std::string folder; // up to and including the last separator ("" when there is none)
    std::string name;   // the rest
};
// Splits at the last "/" or "\".
os_SplitResult os_SplitPath(std::string_view path);

// folder and name with exactly one "/" between them (backslashes of name become "/"); either may
// be empty (then the other).
std::string os_JoinPath(std::string_view folder, std::string_view name);

// The executable a program name of the original platform stands for: the name without a final
// ".exe" in any case ("Setup.exe" is "Setup"); other names stay as they are.
std::string os_ProgramName(std::string_view name);
