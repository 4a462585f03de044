/*
 * Keeps one process-wide group of named defaults and gives typed access to its members by name.
 * Adding, setting and looking up all go through Instance(), which builds the group from
 * MakeDefaults() on first use, so callers need no set-up call. A typed value is wrapped in an
 * xtp_Quantity on the way in and read back out of one in the getters.
 */
#include "core/xtp/settingsgroup.h"

namespace {

xtp_PropertyGroup MakeDefaults() {
    xtp_PropertyGroup group;
    group.SetName("");
    group.AddProperty(xtp_Property(xtp_SettingsGroup::kImportPath, xtp_Quantity(typ_String())));
    group.AddProperty(xtp_Property(xtp_SettingsGroup::kImportCopyFlag, xtp_Quantity(true)));
    group.AddProperty(xtp_Property(xtp_SettingsGroup::kDefaultFontName, xtp_Quantity("Arial")));
    // The explicit 16-bit type selects the short quantity that GetShort reads; a bare 12 is an int
    // and would not.
    group.AddProperty(
        xtp_Property(xtp_SettingsGroup::kDefaultPointSize, xtp_Quantity(std::int16_t{12})));
    return group;
}

bool Add(std::string_view name, const xtp_Quantity& quantity) {
    return xtp_SettingsGroup::Instance().AddProperty(xtp_Property(typ_String(name), quantity));
}

// The member's quantity, or false when there is none.
bool Find(std::string_view name, xtp_Quantity& out) {
    xtp_Property member;
    if (!xtp_SettingsGroup::Instance().GetProperty(name, member))
        return false;
    out = member.GetQuantity();
    return true;
}

} // namespace

xtp_PropertyGroup& xtp_SettingsGroup::Instance() {
    // Built at the first call, so the key constants that MakeDefaults() reads must have been
    // constructed by then.
    static xtp_PropertyGroup group = MakeDefaults();
    return group;
}

void xtp_SettingsGroup::Reset() {
    // Assigns into the same object, so references already obtained from Instance() still refer to
    // the live group.
    Instance() = MakeDefaults();
}

bool xtp_SettingsGroup::AddString(std::string_view name, const typ_String& value) {
    return Add(name, xtp_Quantity(value));
}

bool xtp_SettingsGroup::AddBool(std::string_view name, bool value) {
    return Add(name, xtp_Quantity(value));
}

bool xtp_SettingsGroup::AddShort(std::string_view name, std::int16_t value) {
    return Add(name, xtp_Quantity(value));
}

bool xtp_SettingsGroup::SetString(std::string_view name, const typ_String& value) {
    return Instance().SetQuantity(name, xtp_Quantity(value));
}

bool xtp_SettingsGroup::SetBool(std::string_view name, bool value) {
    return Instance().SetQuantity(name, xtp_Quantity(value));
}

bool xtp_SettingsGroup::GetString(std::string_view name, typ_String& out) {
    xtp_Quantity quantity;
    if (!Find(name, quantity))
        return false;
    // The result says that the member exists, not which kind of value it holds.
    quantity.GetString(out);
    return true;
}

bool xtp_SettingsGroup::GetBool(std::string_view name, bool& out) {
    xtp_Quantity quantity;
    if (!Find(name, quantity))
        return false;
    quantity.GetBool(out);
    return true;
}

bool xtp_SettingsGroup::GetShort(std::string_view name, std::int16_t& out) {
    xtp_Quantity quantity;
    if (!Find(name, quantity))
        return false;
    quantity.GetShort(out);
    return true;
}
