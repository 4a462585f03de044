// Access to the program's settings: the per-user and machine-wide product keys, double-word,
// string and binary values, and the setting functions that fall back to a caller's default.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/typ/string.h"
#include "platform/registry/registry.h"

// Root types, as every caller passes them.
constexpr std::int32_t kRegPerUser = 1;  // below the per-user product key
constexpr std::int32_t kRegMachine = 2;  // below the machine-wide product key
constexpr std::int32_t kRegAbsolute = 3; // an absolute key of the machine-wide root

// Sets the product key path of root type 1 (per-user) or 2 (machine-wide); the path normally
// ends in a backslash, since relative keys are appended without one. Any other type changes
// nothing and answers false.
bool reg_SetRootKey(std::int32_t rootType, std::string_view path);

// 1 and 2 stay, every other type becomes 3.
std::int32_t reg_RootOf(std::int32_t rootType);

// Opens the key: for types 1 and 2 the root path with key appended, otherwise key alone under
// the machine-wide root; one trailing backslash is dropped. With create the key is made when
// missing (read-write); without, it opens read-write, or read-only when writing is not allowed.
// On failure out is closed.
bool reg_OpenKey(std::string_view key, bool create, std::int32_t rootType, registry_Key& out);

// The process-wide registry object. It has no state of its own (the root paths are
// process-wide); it is made on first use and deleted at exit. No operation throws: every
// failure answers false, with the output unchanged.
class reg_Registry {
public:
    virtual ~reg_Registry() = default;
    reg_Registry(const reg_Registry&) = delete;
    reg_Registry& operator=(const reg_Registry&) = delete;

    // Null when the object cannot be allocated.
    static reg_Registry* Instance();
    // Deletes the object and clears both root paths, so that each test starts afresh.
    static void ResetForTesting();

    // The value must fit in 4 bytes, whatever its type; a shorter one is zero-extended.
    bool ReadDWord(std::string_view key, std::string_view name, std::uint32_t& value,
                   std::int32_t rootType) const;
    bool WriteDWord(std::string_view key, std::string_view name, std::uint32_t value, bool create,
                    std::int32_t rootType);
    // The value's bytes up to the first zero, whatever its type.
    bool ReadString(std::string_view key, std::string_view name, typ_String& text,
                    std::int32_t rootType) const;
    // Stores the text with its terminating zero.
    bool WriteString(std::string_view key, std::string_view name, std::string_view text,
                     bool create, std::int32_t rootType);
    // The whole value, of any type; data.size() is its size.
    bool ReadBinary(std::string_view key, std::string_view name, std::vector<std::uint8_t>& data,
                    std::int32_t rootType) const;
    // The name of the index-th subkey, read into a buffer of 50 characters: a name of 50 or more
    // characters fails for its index, as does an index past the end.
    bool EnumSubKey(std::string_view key, std::uint32_t index, typ_String& name,
                    std::int32_t rootType) const;

protected:
    reg_Registry() = default;
};

// Setting functions over reg_Registry::Instance. Root types other than 1 and 2 mean 3. Readers
// answer the default when the key, the value or the registry object is missing; writers create
// the key (except reg_WriteString without a text) and answer success.
std::uint32_t reg_ReadDWord(std::int32_t rootType, std::string_view key, std::string_view name,
                            std::uint32_t defaultValue);
bool reg_WriteDWord(std::int32_t rootType, std::string_view key, std::string_view name,
                    std::uint32_t value);
// A double word that is not 0.
bool reg_ReadBool(std::int32_t rootType, std::string_view key, std::string_view name,
                  bool defaultValue);
// Writes 0 or 1.
bool reg_WriteBool(std::int32_t rootType, std::string_view key, std::string_view name, bool value);
// The 32 bits of a float kept in a double word; the default is given as such bits.
float reg_ReadFloat(std::int32_t rootType, std::string_view key, std::string_view name,
                    std::uint32_t defaultBits);
bool reg_WriteFloat(std::int32_t rootType, std::string_view key, std::string_view name,
                    float value);
// The stored text, else the default (empty when there is none).
typ_String reg_ReadString(std::int32_t rootType, std::string_view key, std::string_view name,
                          std::optional<std::string_view> defaultText = std::nullopt);
// With a text the key is created when missing; without one an empty string is written into an
// existing key, and a missing key fails.
bool reg_WriteString(std::int32_t rootType, std::string_view key, std::string_view name,
                     std::optional<std::string_view> text);
