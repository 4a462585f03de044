/*
 * Works out where per-user data lives from the environment and a product's name and version,
 * without touching the disk; an empty base from os_UserDataBase makes the folder path relative.
 */
#include "platform/os/datafolder.h"

#include <cstdlib>
#include <string>

std::filesystem::path os_UserDataBase() {
    if (const char* value = std::getenv("XDG_DATA_HOME"); value && *value)
        return value;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share";
    return {};
}

std::filesystem::path os_DataFolderPath(const std::filesystem::path& base,
                                        std::string_view product, std::int32_t major,
                                        std::int32_t minor) {
    std::string name;
    // Characters are dropped, not replaced: "Draw: 2.0" gives the folder "Draw 20".
    for (char c : product)
        if (std::string_view("/\\:*?<>|\".;").find(c) == std::string_view::npos)
            name += c;
    return base / "Halvorn" / name / (std::to_string(major) + "." + std::to_string(minor));
}
