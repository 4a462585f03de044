// The settings store that stands in for the system registry: per-user, machine-wide and classes
// roots of keys with typed values, each root kept in one text hive file that every process of the
// system shares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The classes root reads the per-user "Software\Classes" over the machine-wide one; it writes
// and deletes in the per-user part only.
enum class registry_Root { CurrentUser, LocalMachine, ClassesRoot };

enum class registry_Access { Read, ReadWrite };

enum class [[nodiscard]] registry_Status{
    Ok,
    NotFound,     // no such key or value, or the key was deleted since it was opened
    NoMoreItems,  // an enumeration index past the end
    AccessDenied, // the hive cannot be written, or the handle is read-only
    InvalidName,  // an empty key-name component, one over 255 bytes, or a control character
    IoError,      // the hive file could not be read or replaced
};

// Value types, with the numbers the hive file and the callers use.
constexpr std::uint32_t kRegistryTypeString = 1; // data ends in its terminating zero
constexpr std::uint32_t kRegistryTypeBinary = 3;
constexpr std::uint32_t kRegistryTypeDWord = 4; // 4 bytes, little-endian

struct registry_Value {
    std::string name; // "" is the key's default value
    std::uint32_t type = kRegistryTypeBinary;
    std::vector<std::uint8_t> data;
};

// A handle of one key: its root, its path and the access it was opened with. Every operation
// reads the hive as it is on disk now, so a handle sees other processes' changes; a key deleted
// after it was opened gives NotFound. Key and value names compare case-insensitively (ASCII and
// the Windows-1252 letters) and keep the case they were created with.
class registry_Key {
public:
    registry_Key() = default;

    // Key paths are relative to the root, components separated by backslashes; "" is the root.
    static registry_Status Open(registry_Root root, std::string_view path, registry_Access access,
                                registry_Key& out);
    // Opens the key read-write, creating it and the missing keys above it.
    static registry_Status Create(registry_Root root, std::string_view path, registry_Key& out);
    void Close() { m_open = false; }

    // Writes change the hive file at once: under its lock, over its newest content.
    registry_Status SetValue(std::string_view name, std::uint32_t type,
                             std::span<const std::uint8_t> data);
    registry_Status DeleteValue(std::string_view name);

    bool IsOpen() const { return m_open; }
    registry_Access GetAccess() const { return m_access; }
    registry_Status QueryValue(std::string_view name, registry_Value& out) const;
    // Subkeys come in case-insensitive name order, values in the order they were created.
    registry_Status EnumSubKey(std::uint32_t index, std::string& name) const;
    registry_Status EnumValue(std::uint32_t index, registry_Value& out) const;

private:
    registry_Root m_root = registry_Root::CurrentUser;
    std::string m_path;
    registry_Access m_access = registry_Access::Read;
    bool m_open = false;
};

// Deletes the key with all its subkeys and values. The root itself cannot be deleted.
registry_Status registry_DeleteKey(registry_Root root, std::string_view path);

// The hive file of the per-user root ($XDG_CONFIG_HOME/Halvorn/user.reg, or under ~/.config) or
// of the machine-wide root ($QN_MACHINE_ROOT/machine.reg, or under /etc/xdg/Halvorn), read from
// the environment at every call. The classes root answers the per-user file.
std::filesystem::path registry_HivePath(registry_Root root);

// Whether this process may change the hive at that path. The default asks the file system; tests
// set their own, since permission checks do not bite for root. Null restores the default;
// the previous check is returned.
using registry_WriteCheck = bool (*)(const std::filesystem::path& hive);
registry_WriteCheck registry_SetWriteCheck(registry_WriteCheck check);

// Where the store reports trouble (a hive file set aside, a failed write). The default writes a
// line to standard error; null restores it. The sink is called while the store is busy and must
// not call back into it.
using registry_LogSink = void (*)(std::string_view message);
void registry_SetLogSink(registry_LogSink sink);
