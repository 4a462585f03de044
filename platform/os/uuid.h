// Random identifiers for objects, files and add-ins.
#pragma once

#include <array>
#include <cstdint>

using os_UuidBytes = std::array<std::uint8_t, 16>;

// Fills a random version-4 identifier (RFC 4122 variant) in the byte order of its text form.
// Returns 0 on success, -1 when the system's random source failed (the bytes are then zero).
int os_GenerateUuid(os_UuidBytes& out);

// Replaces the random source with one that fills the 16 bytes itself (null: the system's again);
// answers the previous one. For tools whose output must be the same on every run.
using os_UuidSource = void (*)(os_UuidBytes& out);
os_UuidSource os_SetUuidSource(os_UuidSource source);
