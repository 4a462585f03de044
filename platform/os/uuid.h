// Random identifiers for objects, files and add-ins.
#pragma once

#include <array>
#include <cstdint>

using os_UuidBytes = std::array<std::uint8_t, 16>;

// Fills a random version-4 identifier (RFC 4122 variant) in the byte order of its text form.
// Returns 0 on success, -1 when the system's random source failed (the bytes are then zero).
int os_GenerateUuid(os_UuidBytes& out);
