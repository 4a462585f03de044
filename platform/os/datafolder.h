// Where the program keeps its per-user data, named the same way by the program and by the
// helpers that run beside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

// $XDG_DATA_HOME, or ~/.local/share; empty when neither is known.
std::filesystem::path os_UserDataBase();

// base/Halvorn/<product>/<major>.<minor>, the product name without the characters a folder name
// must not hold. Nothing is made.
std::filesystem::path os_DataFolderPath(const std::filesystem::path& base,
                                        std::string_view product, std::int32_t major,
                                        std::int32_t minor);
