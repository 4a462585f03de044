// qn-addressbook-db create FILE: makes a new address book database from the default schema
// (refusing an existing file). qn-addressbook-db list FILE: prints the entries of a database,
// one per line: key, last name, first name, separated by tabs.
#include "addressbook_engine/addressbook.h"
#include "addressbook_engine/defaultdatabase.h"
#include "addressbook_engine/entry.h"
#include "platform/db/database.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Text(abe_DBPropertySet& values, const char* name) {
    VARIANT value;
    if (!values.GetValue(name, value))
        return {};
    const com_Variant owner = com_Variant::Adopt(value);
    return owner.Type() == VT_BSTR ? com_BstrToUtf8(owner.Get().bstrVal) : std::string();
}

int List(const char* path) {
    abe_DBAddressBook book;
    book.SetLogFile("/dev/stderr");
    std::vector<com_Variant> keys;
    if (!book.Open(path) || !book.Find(keys, ftALL, ffLASTNAME, std::nullopt))
        return 1;
    for (const auto& key : keys) {
        if (key.Type() != VT_I4)
            continue;
        auto entry = book.GetEntry(key.Get().lVal);
        if (entry == nullptr || entry->GetValues() == nullptr)
            continue;
        std::printf("%d\t%s\t%s\n", static_cast<int>(key.Get().lVal),
                    Text(*entry->GetValues(), "Lastname").c_str(),
                    Text(*entry->GetValues(), "Firstname").c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "create") != 0 && std::strcmp(argv[1], "list") != 0)) {
        std::fprintf(stderr, "usage: qn-addressbook-db create|list FILE\n");
        return 2;
    }
    if (std::strcmp(argv[1], "list") == 0)
        return List(argv[2]);
    try {
        abe_CreateDefaultDatabase(argv[2]);
    } catch (const db_Error& error) {
        std::fprintf(stderr, "qn-addressbook-db: %s\n", error.what());
        return 1;
    }
    return 0;
}
