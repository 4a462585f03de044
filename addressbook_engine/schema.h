// The shape of an address book as its metadata tables describe it: the entry table, its
// one-to-one and multi-property tables with their cross-reference tables, and the lookup tables.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Kinds of TableNames.TableTypeID.
constexpr int kAbeEntryTable = 7;
constexpr int kAbeOneToOneTable = 1;
constexpr int kAbeMultiPropertyTable = 3;
constexpr int kAbeLookupTable = 5;

struct abe_TableSchema {
    std::string TableName;
    std::string IDName;              // the key column
    std::vector<std::string> fields; // the other columns, in the metadata's order
};

struct abe_LinkedTableSchema : abe_TableSchema {
    // Its two columns are named after the entry table's IDName and this table's IDName.
    std::string XRefTableName;
};

// Maps are ordered by table name byte by byte; every walk over them follows that order.
struct abe_BookSchema {
    abe_TableSchema entryTable;
    std::map<std::string, abe_LinkedTableSchema> oneToOneTables;
    std::map<std::string, abe_LinkedTableSchema> multiPropertyTables;
    std::map<std::string, abe_TableSchema> lookupTables;

    void Clear() { *this = abe_BookSchema(); }
};

// Whether a name from the metadata may stand in a statement as a quoted identifier:
// [A-Za-z_][A-Za-z0-9_]*.
bool abe_IsValidName(std::string_view name);
// The name in double quotes, for a statement.
std::string abe_Quoted(std::string_view name);
