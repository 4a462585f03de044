// The named column values of one record (an entry with its one-to-one rows, or one
// multi-property row) and the row statements that write, reload and delete it.
#pragma once

#include "platform/com/variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class abe_DBAddressBook;
class abe_Recordset;
struct abe_TableSchema;

// Values are kept unescaped, as clients see them. The set holds exactly the names added by
// AddField; names match exactly, case included.
class abe_DBPropertySet {
public:
    // owner runs the statements and receives the log messages; null once it is gone.
    explicit abe_DBPropertySet(abe_DBAddressBook* owner) : m_owner(owner) {}
    void SetOwner(abe_DBAddressBook* owner) { m_owner = owner; }

    void AddField(std::string_view name);
    // Clears out first; false for a name the set does not hold or a failed copy.
    bool GetValue(std::string_view name, VARIANT& out) const;
    bool SetValue(std::string_view name, const VARIANT& value);
    // Neither empty nor a string of length 0; a database NULL counts as present.
    bool HasValue(std::string_view name) const;
    bool HasAnyValue(const std::vector<std::string>& names) const;
    // Lines are cut at CR LF; index is 1-based.
    bool GetLine(std::int32_t index, std::string_view name, std::string& line) const;
    bool SetLine(std::int32_t index, std::string_view name, std::optional<std::string_view> text);

    // Inserts the row and reads the new key into the key column.
    bool Insert(const abe_TableSchema& table);
    bool Update(const abe_TableSchema& table);
    // Reloads the row by its key; true also when no row has it (found then tells).
    bool Restore(const abe_TableSchema& table, bool* found = nullptr);
    bool Restore(const abe_TableSchema& table, const abe_Recordset& row);
    bool Delete(std::string_view table, std::string_view keyColumn);

    // The value of a key column as a 32-bit integer, when it has one.
    std::optional<std::int32_t> GetKey(std::string_view keyColumn) const;
    const com_Variant* Find(std::string_view name) const;

private:
    com_Variant* Slot(std::string_view name);
    std::optional<std::string> ValueText(std::string_view name) const;

    std::map<std::string, com_Variant, std::less<>> m_values;
    abe_DBAddressBook* m_owner;
};
