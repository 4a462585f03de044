// The process-wide group of application defaults that start-up and the Options sheet fill.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/typ/string.h"
#include "core/xtp/property.h"

// Holds one property group with an empty name, created with the four defaults below on first use
// and destroyed at exit. Used from the UI thread only.
class xtp_SettingsGroup {
public:
    static inline const typ_String kImportPath{"IMPORT_PATH"};              // string, ""
    static inline const typ_String kImportCopyFlag{"IMPORT_COPY_FLAG"};     // bool, true
    static inline const typ_String kDefaultFontName{"DEFAULT_FONT_NAME"};   // string, "Arial"
    static inline const typ_String kDefaultPointSize{"DEFAULT_POINT_SIZE"}; // short, 12

    xtp_SettingsGroup() = delete;

    static xtp_PropertyGroup& Instance();
    // Puts the group back to its four defaults; for tests.
    static void Reset();

    // Add a member; false, changing nothing, when the name exists.
    static bool AddString(std::string_view name, const typ_String& value);
    static bool AddBool(std::string_view name, bool value);
    static bool AddShort(std::string_view name, std::int16_t value);
    // Change an existing member; false, adding nothing, when the name does not exist.
    static bool SetString(std::string_view name, const typ_String& value);
    static bool SetBool(std::string_view name, bool value);
    // Copy a member's value out; false, out unchanged, when the name does not exist.
    static bool GetString(std::string_view name, typ_String& out);
    static bool GetBool(std::string_view name, bool& out);
    static bool GetShort(std::string_view name, std::int16_t& out);
};
