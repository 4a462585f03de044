// The exception of a range check on an index or parameter.
#pragma once

#include <exception>

// Carries nothing but its type. The thrower logs "Invalid Parameter Range Value" at level 5
// before throwing it.
class dia_InvalidParameterException : public std::exception {};
