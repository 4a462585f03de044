/*
 * Supplies the default schema text and builds a new database file from it: the name is claimed
 * exclusively, then the file is opened and filled in one transaction.
 */
#include "addressbook_engine/defaultdatabase.h"

#include "addressbook_engine/defaultschema.h"
#include "platform/db/database.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

std::string_view abe_DefaultSchema() {
    return kAbeDefaultSchema;
}

void abe_CreateDefaultDatabase(const std::filesystem::path& path) {
    // Claim the name first, so that a file that appears meanwhile is never overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        throw db_Error(14, path.string() + ": " + std::strerror(errno)); // 14: cannot open
    ::close(fd);
    try {
        db_Database db(path, db_OpenMode::Create);
        db.Begin();
        db.Execute(abe_DefaultSchema());
        db.Commit();
    } catch (...) {
        // Removing without throwing keeps the first error as the one the caller receives.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
}
