// The mail-merge data source over the address book: one field per field of the engine's UI map,
// then one per telephone description, and one record per entry in last-name order.
#pragma once

#include "interchange/umm/datasource.h"
#include "platform/com/bstr.h"
#include "platform/com/ref.h"
#include "platform/com/result.h"

#include <cstdint>
#include <string_view>
#include <vector>

class IAddressBook;
class IAddressEntry;

// Whether the engine's AddressBook class can be made (the object is released at once). The
// calling thread must have initialised the object runtime.
bool umm_IsAddressBookEngineAvailable();

// Raises com_Error for a failed engine call.
void umm_CheckEngineResult(HRESULT result);
// A Windows-1252 text as an engine string; std::bad_alloc when it cannot be made.
com_BstrPtr umm_EngineText(std::string_view text);

// The address book's database path from the machine-wide setting whose key and value names are
// those strings; false when the strings, the key or the value are missing, or the value is no
// string of at most 1,024 bytes.
bool umm_ReadAddressBookPath(std::uint32_t keyString, std::uint32_t valueString,
                             typ_String& path);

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
