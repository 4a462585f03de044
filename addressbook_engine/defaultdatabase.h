// The default address book database of the system, made from schema.sql.
#pragma once

#include <filesystem>
#include <string_view>

// The statements of schema.sql.
std::string_view abe_DefaultSchema();
// Makes a new database file from the default schema. Throws db_Error, also when path exists
// (an existing file is never touched); a partly made file is removed.
void abe_CreateDefaultDatabase(const std::filesystem::path& path);
