// The mail-merge data source over the address book: one field per field of the engine's UI map,
// then one per telephone description, and one record per entry in last-name order.
#pragma once

#include "interchange/umm/datasource.h"
#include "platform/com/ref.h"

#include <cstdint>
#include <vector>

class IAddressBook;
class IAddressEntry;

// Whether the engine's AddressBook class can be made (the object is released at once). The
// calling thread must have initialised the object runtime.
bool umm_IsAddressBookEngineAvailable();

// Opens the book named by the machine-wide database setting through the engine's AddressBook
// class, once per source; the open book is kept until the source is destroyed. The calling
// thread must have initialised the object runtime.
class umm_AddressBookDataSource : public umm_DataSource {
public:
    umm_AddressBookDataSource();
    ~umm_AddressBookDataSource() override;
    umm_AddressBookDataSource(const umm_AddressBookDataSource&) = delete;
    umm_AddressBookDataSource& operator=(const umm_AddressBookDataSource&) = delete;

    // umm_Loaded at once when the book is open. umm_EngineError when the engine cannot be made
    // or fails; umm_CannotOpen when the setting is missing or no string of at most 1,024 bytes,
    // or the engine cannot open that database. A failure releases the engine.
    std::int32_t OpenBook();
    // Reads the field names from the open book; on failure all field lists are empty.
    std::int32_t PrepareFields();
    // Opens the book, prepares the fields and reads every entry. umm_NothingToRead for a book
    // without entries; on failure the records are empty.
    std::int32_t Load() override;

private:
    std::int32_t OpenBookWith(IAddressBook& book);
    std::int32_t ReadFields();
    std::int32_t ReadEntries();
    // Appends one cell per telephone description: the entry's first number of it, or empty.
    std::int32_t CollectPhones(IAddressEntry& entry, std::vector<typ_String>& row);

    std::vector<typ_String> m_engineFieldNames;          // one per UI-map field
    std::vector<std::int32_t> m_telephoneDescriptionIDs; // one per telephone field
    com_Ref<IAddressBook> m_book;                        // null until opened
};
