/*
 * Reads a file to its end through stream buffer iterators, in binary mode so that line ends and
 * control bytes arrive unchanged.
 */
#include "testdata/filecontents.h"

#include <fstream>
#include <iterator>

namespace testdata {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

} // namespace testdata
