// Loading of string-table entries by id through the process-wide resource chain.
#pragma once

#include "core/typ/string.h"

#include <cstdint>

// The process-wide string loader. It keeps no state: every load searches the resource chain,
// the program's own module first, then the resource library. Created on first use, it lives
// until the process exits.
class typ_LoadStringResource {
public:
    static typ_LoadStringResource& Instance();
    typ_LoadStringResource(const typ_LoadStringResource&) = delete;
    typ_LoadStringResource& operator=(const typ_LoadStringResource&) = delete;

    // Assigns entry id to out. False, with out left as it was, when no module holds the id or
    // the copy fails (out of memory).
    bool Load(std::uint32_t id, typ_String& out) const noexcept;

private:
    typ_LoadStringResource() = default;
};

// Loads entry id through the process-wide loader; false, with out left as it was, when the
// entry is missing or the load fails.
bool typ_LoadString(typ_String& out, std::uint32_t id) noexcept;
