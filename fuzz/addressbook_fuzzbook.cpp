/*
 * Creates a database in a private folder under TMPDIR or /tmp and opens it; a failed folder or
 * open aborts, so a constructed book is ready to use. Its contents can be read back as sorted
 * text, which lets two books be compared whatever order their entries are found in.
 */
#include "addressbook_fuzzbook.h"

#include "addressbook/exchange.h"
#include "addressbook_engine/defaultdatabase.h"
#include "addressbook_engine/server/addressbook.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

FuzzBook::FuzzBook() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                         "/qn-addressbook-fuzz-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        std::abort();
    // Has to be set before the next line, because File builds its paths from it.
    m_folder = folder;
    abe_CreateDefaultDatabase(File("book.db"));
    m_book = ab_Ref<IAddressBook>::Share(new AddressBook);
    if (!ab_Open(m_book.Get(), File("book.db")))
        std::abort();
}

FuzzBook::~FuzzBook() {
    // Drops the book's reference before its folder is deleted.
    m_book.Reset();
    // The error_code overload reports a failed removal without throwing a filesystem error out of
    // the destructor.
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

std::vector<std::string> FuzzBook::Entries() const {
    std::vector<std::string> entries;
    bool found = false;
    const ab_Ref<IIDCollection> ids = ab_Find(Get(), std::string(), ftALL, ffLASTNAME, found);
    // Items count from 1, and nothing is read when found stays false.
    for (std::int32_t i = 1; found && i <= ab_Count(ids.Get()); ++i) {
        const ab_Ref<IAddressEntry> entry = ab_GetEntry(Get(), ab_Item(ids.Get(), i));
        const ab_Ref<IPropertySet> values = ab_GetProperties(entry.Get());
        std::string text;
        // A missing field still adds its bar, so positions stay fixed: an entry with only the last
        // name Li gives "||Li||||".
        for (const char* name : ab_kExchangeFieldNames)
            text += ab_GetText(values.Get(), name).value_or("") + "|";
        entries.push_back(text);
    }
    std::ranges::sort(entries);
    return entries;
}

bool FuzzWriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}
