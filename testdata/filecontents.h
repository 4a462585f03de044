// The whole contents of a file, for tests that compare what was written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testdata {

// The file's bytes; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path);

} // namespace testdata
