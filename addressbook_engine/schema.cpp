/*
 * Checks names against fixed ASCII ranges, whatever the locale, and quotes them; abe_Quoted
 * escapes nothing, so names must pass abe_IsValidName first.
 */
#include "addressbook_engine/schema.h"

#include <algorithm>

namespace {

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

} // namespace

bool abe_IsValidName(std::string_view name) {
    return !name.empty() && IsNameStart(name.front()) && std::ranges::all_of(name, [](char c) {
        return IsNameStart(c) || (c >= '0' && c <= '9');
    });
}

std::string abe_Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}
