/*
 * Writes a GUID as text of fixed width by zero-padding its fields.
 */
#include "platform/com/guid.h"

#include <cstdio>

std::string com_GuidToString(const GUID& guid) {
    // Two braces, four hyphens, 32 digits and the terminating zero.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                  static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}
