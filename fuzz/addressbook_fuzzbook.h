// A fresh address book for the program's fuzz targets: a temporary database made from the
// default schema, opened by the engine's book object linked into the target (no registration).
#pragma once

#include "addressbook/engine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FuzzBook {
public:
    FuzzBook();
    ~FuzzBook();
    FuzzBook(const FuzzBook&) = delete;
    FuzzBook& operator=(const FuzzBook&) = delete;

    IAddressBook* Get() const { return m_book.Get(); }
    // A file of the book's folder.
    std::string File(const std::string& name) const { return m_folder + "/" + name; }
    // Every entry as its six exchanged fields joined by "|", sorted.
    std::vector<std::string> Entries() const;

private:
    std::string m_folder;
    ab_Ref<IAddressBook> m_book;
};

// Writes bytes to path; false when it cannot.
bool FuzzWriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);
