// Opens the input bytes as an address book database and searches it: every lookup, search and
// entry load must end in an answer, never a crash or a hang.
#include "addressbook_engine/addressbook.h"
#include "addressbook_engine/entry.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Gives the path of a new file holding the input, or an empty path on failure. The caller has to
// delete the file.
std::string WriteTemporary(const std::uint8_t* data, std::size_t size) {
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/qn-addressbook-fuzz-XXXXXX";
    // mkstemp replaces the X's in place, so it needs the string's writable buffer, and path holds
    // the real name afterwards.
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return {};
    // A short write counts as a failure, so a truncated copy of the input is not searched.
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        return {};
    }
    return path;
}

void Search(abe_DBAddressBook& book) {
    std::vector<com_Variant> keys;
    book.Find(keys, ftALL, ffLASTNAME, std::nullopt);
    std::vector<com_Variant> more;
    book.Find(more, ftCONTAINS, ffADDRESS, "a");
    book.Find(more, ftEXACT, ffADDRESS, "a b");
    book.Find(more, ftEXACT, ffADDRESS, "");
    // The percent sign and underscore are wildcards in an SQL LIKE pattern, and the quote ends an
    // SQL string.
    book.Find(more, ftBEGINSWITH, ffFIRSTNAME, "%_'");
    constexpr std::size_t kMaxEntries = 16;
    for (std::size_t i = 0; i < keys.size() && i < kMaxEntries; ++i) {
        // lVal is meaningful only for a VT_I4 variant, and a damaged database may yield keys of
        // another type.
        if (keys[i].Type() != VT_I4)
            continue;
        auto entry = book.GetEntry(keys[i].Get().lVal);
        if (entry == nullptr)
            continue;
        for (const auto& [name, table] : book.GetSchema().multiPropertyTables) {
            std::vector<com_Variant> ids;
            entry->GetMultiIDs(name, ids);
        }
    }
    for (const auto& [name, table] : book.GetSchema().lookupTables) {
        std::vector<std::pair<std::int32_t, com_Variant>> map;
        // front() on an empty vector is undefined, so a table without fields is read by its ID
        // column.
        book.GetStaticMap(map, name, table.fields.empty() ? table.IDName : table.fields.front());
    }
    std::vector<std::pair<com_Variant, com_Variant>> fields;
    book.GetUIFieldMap(fields);
    std::string name;
    book.GetUIField("Lastname", name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteTemporary(data, size);
    if (path.empty())
        return 0;
    {
        // This scope destroys the book before its files are unlinked below.
        abe_DBAddressBook book;
        if (book.Open(path))
            Search(book);
    }
    // SQLite may leave these side files next to the database; without this they would pile up over
    // many runs.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((path + suffix).c_str());
    return 0;
}
