// Reads a compound file with Debian's python3-olefile, the independent reader that the tests
// hold the own reader and writer against.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testdata {

enum class OleCheck {
    Lenient, // olefile's defaults
    Strict,  // olefile refuses incorrect structures too (raise_defects=DEFECT_INCORRECT)
};

// Every stream of the file by its path ("storage/stream"), in path order. Runs /usr/bin/python3
// with an argument vector, never through a shell; throws std::runtime_error with the reader's
// output when it fails.
std::map<std::string, std::vector<std::uint8_t>>
ReadWithOlefile(const std::string& path, OleCheck check = OleCheck::Lenient);

} // namespace testdata
