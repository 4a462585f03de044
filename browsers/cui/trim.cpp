/*
 * Narrows a view from both ends, then copies what remains; all-blank text gives an empty string.
 */
#include "browsers/cui/trim.h"

#include <cctype>

std::string cui_Trim(std::string_view text) {
    // Taken as unsigned char because std::isspace is undefined for negative values, which accented
    // characters can have.
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}
