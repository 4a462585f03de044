// A mail-merge data source: a table of named fields and records, filled by a load from a text
// file, the clipboard or the address book.
#pragma once

#include "core/typ/string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Result codes of a load, and of the parse steps inside one.
inline constexpr std::int32_t umm_Loaded = -3;      // the lists are filled
inline constexpr std::int32_t umm_Inconsistent = 0; // not a consistent table, or a bad value type
inline constexpr std::int32_t umm_NoClipboardText = -1;
inline constexpr std::int32_t umm_CannotOpen = -2;    // cannot open, or an engine "not found"
inline constexpr std::int32_t umm_EngineError = -4;   // no engine, or an engine call failed
inline constexpr std::int32_t umm_NothingToRead = -5; // empty input, or no entries

// Holds the field names and the records; after a successful load every record has one cell per
// field. Callers use the lists only after umm_Loaded: a failed load may leave them empty or as an
// earlier load left them.
class umm_DataSource {
public:
    virtual ~umm_DataSource() = default;

    // Copies the field names and records of other.
    virtual void Assign(const umm_DataSource& other);
    virtual std::int32_t Load() = 0;

    std::size_t GetFieldCount() const { return m_fieldNames.size(); }
    std::size_t GetRecordCount() const { return m_records.size(); }
    // False when index is not below the field count.
    bool GetFieldName(std::size_t index, typ_String& name) const;
    // False when either index is out of range; otherwise copies the cell.
    bool GetValue(std::size_t record, std::size_t field, typ_String& value) const;
    void Clear();

protected:
    std::vector<typ_String> m_fieldNames;
    std::vector<std::vector<typ_String>> m_records;
};
