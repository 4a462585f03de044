// The error every imaging operation throws on bad input, unsupported requests or codec failures.
#pragma once

#include <stdexcept>

class imk_Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
