/*
 * Turns a root type and a key name into a registry key and moves typed values between that key and
 * the caller. A setting function asks reg_Registry::Instance for the object, whose typed methods
 * go through QueryValue or SetValue to reg_OpenKey, which builds the full path and opens a handle
 * for that one operation. The two root paths are shared by the whole process and looked up at each
 * open, so reg_SetRootKey has to run before root types 1 and 2 are used. Readers fill locals first
 * and touch the caller's output only on success.
 */
#include "core/reg/registry.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>

namespace {

// The product key paths of root types 1 and 2; empty until set.
struct RootPaths {
    typ_String perUser;
    typ_String machine;
};

RootPaths& Roots() {
    static RootPaths roots;
    return roots;
}

// The function-local static gives Instance and ResetForTesting one shared owner, created on first
// use, so even a call made during static initialisation finds it ready.
std::unique_ptr<reg_Registry>& TheInstance() {
    static std::unique_ptr<reg_Registry> instance;
    return instance;
}

// The longest subkey name that fits the 50-character enumeration buffer with its terminator.
constexpr std::size_t kMaxEnumeratedName = 49;

// Any failure to open comes back as NotFound, whatever its cause; the callers here only compare
// with Ok.
registry_Status OpenForReading(std::string_view key, std::int32_t rootType, registry_Key& out) {
    return reg_OpenKey(key, false, rootType, out) ? registry_Status::Ok : registry_Status::NotFound;
}

// A key that cannot be opened and a value that cannot be read give the same false, which lets the
// setting functions answer their default in both cases.
bool QueryValue(std::string_view key, std::string_view name, std::int32_t rootType,
                registry_Value& value) {
    registry_Key handle;
    return OpenForReading(key, rootType, handle) == registry_Status::Ok &&
           handle.QueryValue(name, value) == registry_Status::Ok;
}

// Without create, a missing key fails before anything is written. The open may also succeed with a
// read-only handle, so the answer has to include the status of the write itself.
bool SetValue(std::string_view key, std::string_view name, std::uint32_t type,
              std::span<const std::uint8_t> data, bool create, std::int32_t rootType) {
    registry_Key handle;
    return reg_OpenKey(key, create, rootType, handle) &&
           handle.SetValue(name, type, data) == registry_Status::Ok;
}

} // namespace

bool reg_SetRootKey(std::int32_t rootType, std::string_view path) {
    if (rootType == kRegPerUser)
        Roots().perUser = path;
    else if (rootType == kRegMachine)
        Roots().machine = path;
    else
        return false;
    return true;
}

std::int32_t reg_RootOf(std::int32_t rootType) {
    return rootType == kRegPerUser || rootType == kRegMachine ? rootType : kRegAbsolute;
}

bool reg_OpenKey(std::string_view key, bool create, std::int32_t rootType, registry_Key& out) {
    out.Close();
    typ_String path;
    if (rootType == kRegPerUser)
        path = Roots().perUser;
    else if (rootType == kRegMachine)
        path = Roots().machine;
    // Plain concatenation: "Software\App\" and "Settings" give "Software\App\Settings", but a root
    // without its backslash would give "Software\AppSettings". An empty key leaves the root path,
    // whose trailing backslash is then dropped, so it opens the product key itself.
    path += key;
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    // Type 3 and unknown types share the machine-wide root with type 2 and differ only in having
    // no path put before the key.
    const registry_Root root =
        rootType == kRegPerUser ? registry_Root::CurrentUser : registry_Root::LocalMachine;
    if (create)
        return registry_Key::Create(root, path, out) == registry_Status::Ok;
    // Read-write comes first so that one handle serves both readers and writers; the second
    // attempt lets a user without write access still read.
    if (registry_Key::Open(root, path, registry_Access::ReadWrite, out) == registry_Status::Ok)
        return true;
    return registry_Key::Open(root, path, registry_Access::Read, out) == registry_Status::Ok;
}

reg_Registry* reg_Registry::Instance() {
    auto& instance = TheInstance();
    // A failed allocation leaves the pointer null, so the next call tries again. The constructor
    // is protected, which rules out std::make_unique.
    if (!instance)
        instance.reset(new (std::nothrow) reg_Registry);
    return instance.get();
}

// Pointers obtained earlier from Instance dangle after this call. Until reg_SetRootKey runs again,
// types 1 and 2 resolve keys directly below their hives.
void reg_Registry::ResetForTesting() {
    TheInstance().reset();
    Roots() = RootPaths();
}

bool reg_Registry::ReadDWord(std::string_view key, std::string_view name, std::uint32_t& value,
                             std::int32_t rootType) const {
    registry_Value stored;
    // An empty value passes the size test and reads as 0, so the caller's default is not used for
    // it.
    if (!QueryValue(key, name, rootType, stored) || stored.data.size() > 4)
        return false;
    std::uint32_t read = 0;
    // The lowest byte comes first, whatever the byte order of the machine: the two bytes 34 12
    // read as 0x1234.
    for (std::size_t i = 0; i < stored.data.size(); ++i)
        read |= static_cast<std::uint32_t>(stored.data[i]) << (8 * i);
    value = read;
    return true;
}

bool reg_Registry::WriteDWord(std::string_view key, std::string_view name, std::uint32_t value,
                              bool create, std::int32_t rootType) {
    // Same byte order as ReadDWord expects: 0x12345678 is stored as 78 56 34 12.
    const std::uint8_t data[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return SetValue(key, name, kRegistryTypeDWord, data, create, rootType);
}

bool reg_Registry::ReadString(std::string_view key, std::string_view name, typ_String& text,
                              std::int32_t rootType) const {
    registry_Value stored;
    if (!QueryValue(key, name, rootType, stored))
        return false;
    // If no zero is found the search stops at the end of the data, so an unterminated value is
    // taken whole.
    text.assign(stored.data.begin(), std::ranges::find(stored.data, 0));
    return true;
}

bool reg_Registry::WriteString(std::string_view key, std::string_view name, std::string_view text,
                               bool create, std::int32_t rootType) {
    std::vector<std::uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    return SetValue(key, name, kRegistryTypeString, data, create, rootType);
}

bool reg_Registry::ReadBinary(std::string_view key, std::string_view name,
                              std::vector<std::uint8_t>& data, std::int32_t rootType) const {
    registry_Value stored;
    if (!QueryValue(key, name, rootType, stored))
        return false;
    data = std::move(stored.data);
    return true;
}

bool reg_Registry::EnumSubKey(std::string_view key, std::uint32_t index, typ_String& name,
                              std::int32_t rootType) const {
    registry_Key handle;
    std::string found;
    // A name of 49 characters passes and one of 50 fails; the local keeps a rejected name away
    // from the caller.
    if (OpenForReading(key, rootType, handle) != registry_Status::Ok ||
        handle.EnumSubKey(index, found) != registry_Status::Ok || found.size() > kMaxEnumeratedName)
        return false;
    name = std::move(found);
    return true;
}

std::uint32_t reg_ReadDWord(std::int32_t rootType, std::string_view key, std::string_view name,
                            std::uint32_t defaultValue) {
    const reg_Registry* registry = reg_Registry::Instance();
    std::uint32_t value = defaultValue;
    if (!registry || !registry->ReadDWord(key, name, value, reg_RootOf(rootType)))
        return defaultValue;
    return value;
}

bool reg_WriteDWord(std::int32_t rootType, std::string_view key, std::string_view name,
                    std::uint32_t value) {
    reg_Registry* registry = reg_Registry::Instance();
    return registry && registry->WriteDWord(key, name, value, true, reg_RootOf(rootType));
}

bool reg_ReadBool(std::int32_t rootType, std::string_view key, std::string_view name,
                  bool defaultValue) {
    // The default travels through the double-word read as 1 or 0. A stored 2 also counts as true.
    return reg_ReadDWord(rootType, key, name, defaultValue ? 1 : 0) != 0;
}

bool reg_WriteBool(std::int32_t rootType, std::string_view key, std::string_view name, bool value) {
    return reg_WriteDWord(rootType, key, name, value ? 1 : 0);
}

float reg_ReadFloat(std::int32_t rootType, std::string_view key, std::string_view name,
                    std::uint32_t defaultBits) {
    // The bits are reinterpreted, not converted: 0x3F800000 gives 1.0, so a default must be passed
    // as a bit pattern and not as a whole number.
    return std::bit_cast<float>(reg_ReadDWord(rootType, key, name, defaultBits));
}

bool reg_WriteFloat(std::int32_t rootType, std::string_view key, std::string_view name,
                    float value) {
    return reg_WriteDWord(rootType, key, name, std::bit_cast<std::uint32_t>(value));
}

typ_String reg_ReadString(std::int32_t rootType, std::string_view key, std::string_view name,
                          std::optional<std::string_view> defaultText) {
    const reg_Registry* registry = reg_Registry::Instance();
    typ_String text;
    // A stored empty text counts as found and is returned in place of the default.
    if (registry && registry->ReadString(key, name, text, reg_RootOf(rootType)))
        return text;
    return typ_String(defaultText.value_or(std::string_view()));
}

bool reg_WriteString(std::int32_t rootType, std::string_view key, std::string_view name,
                     std::optional<std::string_view> text) {
    reg_Registry* registry = reg_Registry::Instance();
    if (!registry)
        return false;
    // The presence of a text doubles as the create flag: an empty text still creates the key,
    // while no text writes the same single zero byte only where the key exists.
    return registry->WriteString(key, name, text.value_or(std::string_view()), text.has_value(),
                                 reg_RootOf(rootType));
}
