// Conversions between GUID text, the GUID structure and the 16-byte key of the typed resource
// files, whose bytes read in the order of the text's hexadecimal digits.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/typ/guid.h"
#include "core/typ/string.h"

using mrf_GuidBytes = std::array<std::uint8_t, 16>;

// Braced or plain text, digits of either case (pro_TextToGuid). False, with an all-zero result,
// for a text that is not a GUID in either form.
bool mrf_TextToGuid(std::string_view text, GUID& out);
// The canonical form: braced, upper case.
typ_String mrf_GuidToText(const GUID& guid);
bool mrf_TextToGuidBytes(std::string_view text, mrf_GuidBytes& out);
typ_String mrf_GuidBytesToText(const mrf_GuidBytes& bytes);
// The canonical text of a GUID text; empty for a text that is not a GUID.
typ_String mrf_CanonicalGuidText(std::string_view text);
