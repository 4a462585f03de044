// The system's 8-bit string: Windows-1252 text, or the file system's own bytes for paths.
#pragma once

#include <string>

// Equality and order are byte-wise and case-sensitive (std::string compares as unsigned bytes).
using typ_String = std::string;
