// Entries exchanged with comma- or tab-separated text files: the cells, lines and header of an
// export, the names a file's columns are matched by, the reading of a file to import, the
// automatic mapping of its columns and the creation of its entries. Texts are UTF-8; the engine
// calls throw com_Error as the wrappers of engine.h do.
#pragma once

#include "addressbook/engine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class com_Error;

// A cell as written: in double quotes, with each inner quote doubled, when it holds the
// separator, a quote, a carriage return or a line feed; else as it is.
std::string ab_QuoteCell(std::string_view cell, char separator);
// The cells quoted and joined by the separator, ended by CR LF.
std::string ab_JoinCells(const std::vector<std::string>& cells, char separator);
// The path with its file name's extension (from its last dot on) replaced by ".txt" for the
// tab or ".csv" for the comma; a dot in a folder's name is no extension. Empty stays empty.
std::string ab_FixExtension(const std::string& path, char separator);

// Only the letters and digits of the name (Unicode's test), lower-cased.
std::string ab_NormalizeFieldName(std::string_view name);
// Whether a sorts before b once both are normalised.
bool ab_CompareFieldNames(const std::string& a, const std::string& b);
struct ab_FieldNameLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return ab_CompareFieldNames(a, b);
    }
};

// A field of the book a file exchanges: one of the six simple fields, or a phone type.
struct ab_ExchangeField {
    std::string name;         // the engine's field name; empty for a phone type
    std::int32_t phoneId = 0; // the phone type's description ID
    std::string uiName;
    bool IsPhone() const { return name.empty(); }
};

struct ab_ExchangeFields {
    std::vector<ab_ExchangeField> simple; // in the order of ab_kExchangeFieldNames
    std::vector<ab_ExchangeField> phones;
    bool simpleFailed = false; // a field had no UI name
    bool phonesFound = false;  // the phone types' map came
};

inline constexpr const char* ab_kExchangeFieldNames[] = {
    "Firstname", "Middlename", "Lastname", "EmailAddress", "NoteText", "AddressText"};

// The simple fields that have UI names, and the phone types.
ab_ExchangeFields ab_GetExchangeFields(IAddressBook* book);

// A message to show (a string of the program's table), with the engine error for 344.
using ab_Report = std::function<void(std::uint32_t message, const com_Error* error)>;

// The lines of every entry of the book, in the engine's order, with the cells of fields (in
// their order). A failure is reported (345, then 350 when not every entry gave its line) and
// leaves no lines.
std::vector<std::string> ab_CollectExportLines(IAddressBook* book,
                                               const std::vector<ab_ExchangeField>& fields,
                                               char separator, const ab_Report& report);
// Writes the header and the lines to path through a temporary file beside it, which replaces
// path once complete; false (nothing changed, no temporary left) when that fails.
bool ab_WriteExportFile(const std::string& path, const std::string& header,
                        const std::vector<std::string>& lines);

// A file's table: its column names and its rows, the first (the column names' row) included.
struct ab_ImportTable {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> records;
};
// Reads the file with the separator: line by line, or as one text when that fails. 0 when
// read; else the message: 358 (cannot open), 360 (empty), 375 (malformed or unreadable).
std::uint32_t ab_ReadImportFile(const std::string& path, char separator, ab_ImportTable& table);

// UI names -> index of the target: a simple field's index, or the number of simple fields
// plus the phone type's position. A name equal to an earlier one under the comparison is left
// out.
using ab_TargetMap = std::map<std::string, std::size_t, ab_FieldNameLess>;
ab_TargetMap ab_MakeTargetMap(const ab_ExchangeFields& fields);
// For each target, the column the automatic mapping gives it (columns taken in the order of
// their sorted names, the first match kept); targets without a match are absent.
std::map<std::string, int> ab_AutoMap(const ab_TargetMap& targets,
                                      const std::vector<std::string>& columnNames);

struct ab_ImportPlan {
    std::vector<std::pair<std::string, int>> simple; // engine field name, column
    std::vector<std::pair<std::int32_t, int>> phones; // phone type ID, column
};
// The plan of the mapped targets (UI name -> column); false when "Lastname" is not among them.
bool ab_MakeImportPlan(const ab_ExchangeFields& fields, const ab_TargetMap& targets,
                       const std::map<std::string, int>& mapping, ab_ImportPlan& plan);

struct ab_ImportOutcome {
    int imported = 0;
    int nameless = 0;
    int failed = 0;
};
// Makes an entry of every record from first on; records without a last name are dropped. A
// failure to make an entry (345) stops; an engine error (344) skips its record.
ab_ImportOutcome ab_ImportRecords(IAddressBook* book, const ab_ImportPlan& plan,
                                  const std::vector<std::vector<std::string>>& records,
                                  std::size_t first, const ab_Report& report);
