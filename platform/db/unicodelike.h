// Case folding beyond ASCII, as the LIKE of db_Database::UseUnicodeLike compares texts.
#pragma once

#include <string>
#include <string_view>

// The Unicode default case folding of a UTF-8 text ("ÉTÉ" and "été" fold alike; "ß" folds to
// "ss"). Malformed UTF-8 becomes U+FFFD.
std::string db_FoldCase(std::string_view text);
