// White space cut from both ends of a text, for names and words the user typed.
#pragma once

#include <string>
#include <string_view>

// The text without leading and trailing white space (C locale).
std::string cui_Trim(std::string_view text);
