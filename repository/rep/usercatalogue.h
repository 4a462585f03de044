// The user catalogue file: its tables, the stored queries it keeps by name, and its schema
// version. The program never composes SQL from values; every read and change runs a stored
// query with bound parameters.
#pragma once

#include "platform/db/database.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

// The schema version, kept in the file's user_version.
constexpr std::int32_t kRepUserCatalogueVersion = 1;

// Writes an empty catalogue to a temporary file beside path, syncs it and renames it onto path,
// so a failure leaves whatever was there. Throws db_Error or std::system_error.
void rep_CreateUserCatalogue(const std::filesystem::path& path);

// Whether a stored query may take action on table: reading and changing the catalogue's own
// tables only (no schema changes, pragmas or attached files).
bool rep_IsCatalogueAction(db_Action action, std::string_view table);

// Prepares the stored query name of db under rep_IsCatalogueAction. Throws db_Error when the file
// holds no such query (code 1) or its text does more than the catalogue allows (code 23).
db_Statement rep_PrepareStoredQuery(db_Database& db, std::string_view name);

// Compacts the user catalogue: a compacted copy is written to a temporary file created
// exclusively beside the database, synced and renamed over it. Nothing is deleted first, so a
// failure leaves the database as it was and removes the temporary file.
class rep_CompactDatastore {
public:
    using RenameFunction = int (*)(const char* from, const char* to);

    // Resolves the catalogue's path without asking the user, then compacts it.
    bool Compact();
    static bool CompactFile(const std::filesystem::path& path);
    // Replaces the rename the compaction uses (null restores the system's); answers the previous.
    static RenameFunction InstallRename(RenameFunction rename);
};
