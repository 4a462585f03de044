/*
 * Fills the mail-merge table from an address book engine reached over COM. Load opens the book,
 * reads the field lists and then reads one row per entry, going on only while each step answers
 * umm_Loaded. ReadFields fixes the column order, UI-map fields first and telephone descriptions
 * after them, and ReadEntries and CollectPhones must build their cells in that same order. Inside
 * a step a failed engine call is thrown as com_Error; Guarded turns it into a result code at the
 * step's edge, so the steps themselves need no cleanup code.
 */
#include "interchange/umm/addressbookdatasource.h"

#include "addressbook_engine/interfaces.h"
#include "core/typ/loadstring.h"
#include "platform/com/error.h"
#include "platform/com/ref.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"

#include <new>
#include <string_view>
#include <utility>

namespace {

constexpr std::uint32_t kDatabaseKeyString = 25100;
constexpr std::uint32_t kDatabaseValueString = 25101;

// Engine calls answer results; a failing one is raised and becomes umm_EngineError.
void Check(HRESULT result) {
    umm_CheckEngineResult(result);
}

// The returned pointer owns the string. Where a call uses Text(...).get(), the temporary lives
// until the end of that full expression, so the engine has the string for the whole call.
com_BstrPtr Text(std::string_view text) {
    return umm_EngineText(text);
}

// The text of an engine value: empty for no value, the string itself, or the text form of a
// number or date. False for a value without a text form.
bool CellOf(const VARIANT& value, typ_String& cell) {
    if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
        cell.clear();
        return true;
    }
    if (value.vt == VT_BSTR) {
        cell = com_BstrToCp1252(value.bstrVal);
        return true;
    }
    // The conversion writes to a separate variant, because value is const and still belongs to the
    // caller.
    com_Variant text;
    if (com_Failed(com_VariantChangeType(&text.Get(), &value, VT_BSTR)))
        return false;
    cell = com_BstrToCp1252(text.Get().bstrVal);
    return true;
}

// A name from one of the engine's maps, which must have a text form.
typ_String NameOf(const VARIANT& value) {
    // A name without a text form is raised and so ends as umm_EngineError, while a cell without
    // one makes ReadEntries answer umm_Inconsistent.
    typ_String name;
    if (!CellOf(value, name))
        throw com_Error(DISP_E_TYPEMISMATCH);
    return name;
}

// Puts one space in place of each carriage return and line feed pair, so "a\r\nb" becomes "a b". A
// carriage return or line feed standing alone is kept.
typ_String JoinLines(const typ_String& text) {
    typ_String joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            joined += ' ';
            ++i;
        } else {
            joined += text[i];
        }
    }
    return joined;
}

// Runs an engine step; an engine error, raised or out of memory, becomes umm_EngineError.
template <class Step>
std::int32_t Guarded(Step&& step) {
    // Only these two exception types are turned into a code; any other passes through to the
    // caller of Load, OpenBook or PrepareFields.
    try {
        return step();
    } catch (const com_Error&) {
        return umm_EngineError;
    } catch (const std::bad_alloc&) {
        return umm_EngineError;
    }
}

} // namespace

bool umm_IsAddressBookEngineAvailable() {
    com_Ref<IAddressBook> engine;
    // Asks for an in-process server only, whereas OpenBook also accepts a handler or a local
    // server.
    return com_Succeeded(com_CoCreateInstance(CLSID_AddressBook, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IAddressBook, engine.VoidOut())) &&
           engine;
}

void umm_CheckEngineResult(HRESULT result) {
    if (com_Failed(result))
        throw com_Error(result);
}

com_BstrPtr umm_EngineText(std::string_view text) {
    com_BstrPtr bstr(com_BstrFromCp1252(text));
    if (!bstr)
        throw std::bad_alloc();
    return bstr;
}

bool umm_ReadAddressBookPath(std::uint32_t keyString, std::uint32_t valueString,
                             typ_String& path) {
    constexpr std::size_t kMaxPathBytes = 1024;
    typ_String keyName;
    typ_String valueName;
    if (!typ_LoadString(keyName, keyString) || !typ_LoadString(valueName, valueString))
        return false;
    registry_Key key;
    // The order of the tests matters: the value can be queried only through an opened key, and its
    // type and size mean something only after a successful query. path is written on success
    // alone.
    registry_Value value;
    if (registry_Key::Open(registry_Root::LocalMachine, keyName, registry_Access::Read, key) !=
            registry_Status::Ok ||
        key.QueryValue(valueName, value) != registry_Status::Ok ||
        value.type != kRegistryTypeString || value.data.size() > kMaxPathBytes)
        return false;
    const std::string_view bytes(reinterpret_cast<const char*>(value.data.data()),
                                 value.data.size());
    // Registry string data can include its terminator, so the text ends at the first null byte:
    // the five bytes of "C:\a" and its null give four characters. Without a null, find answers
    // npos and substr keeps everything.
    path = bytes.substr(0, bytes.find('\0'));
    return true;
}

umm_AddressBookDataSource::umm_AddressBookDataSource() = default;
umm_AddressBookDataSource::~umm_AddressBookDataSource() = default;

std::int32_t umm_AddressBookDataSource::OpenBook() {
    if (m_book)
        return umm_Loaded;
    constexpr std::uint32_t context =
        CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
    // The engine is held locally until the database is open, so a non-null m_book means an opened
    // book, not merely a created engine.
    com_Ref<IAddressBook> book;
    if (com_Failed(com_CoCreateInstance(CLSID_AddressBook, nullptr, context, IID_IAddressBook,
                                        book.VoidOut())) ||
        !book)
        return umm_EngineError;
    const std::int32_t result = Guarded([&] { return OpenBookWith(*book.Get()); });
    if (result == umm_Loaded)
        m_book.Attach(book.Detach()); // a failed book is released with the holder
    return result;
}

std::int32_t umm_AddressBookDataSource::OpenBookWith(IAddressBook& book) {
    typ_String path;
    if (!umm_ReadAddressBookPath(kDatabaseKeyString, kDatabaseValueString, path))
        return umm_CannotOpen;
    // The engine reports in two ways: a failed result is raised and becomes umm_EngineError, while
    // a successful call that leaves opened at 0 means umm_CannotOpen.
    std::int32_t opened = 0;
    Check(book.Open(com_BstrPtr(com_BstrFromUtf8(path)).get(), &opened));
    return opened != 0 ? umm_Loaded : umm_CannotOpen;
}

std::int32_t umm_AddressBookDataSource::PrepareFields() {
    const std::int32_t result = !m_book ? umm_CannotOpen : Guarded([&] { return ReadFields(); });
    if (result != umm_Loaded) {
        // ReadFields can stop halfway, for example after the UI map but before the descriptions,
        // so the partly filled lists are dropped together.
        m_fieldNames.clear();
        m_engineFieldNames.clear();
        m_telephoneDescriptionIDs.clear();
    }
    return result;
}

// Builds three lists that must stay in step: m_fieldNames holds the UI names followed by the
// description texts. With 3 UI fields and 2 descriptions it has 5 names, where 0 to 2 match
// m_engineFieldNames and 3 to 4 match m_telephoneDescriptionIDs.
std::int32_t umm_AddressBookDataSource::ReadFields() {
    m_fieldNames.clear();
    m_engineFieldNames.clear();
    m_telephoneDescriptionIDs.clear();
    std::int32_t found = 0;
    std::int32_t count = 0;
    com_Ref<IUIFieldMap> fields;
    Check(m_book->GetUIFieldMap(fields.Out(), &found));
    if (found == 0 || fields.Get() == nullptr)
        return umm_CannotOpen;
    Check(fields->Count(&count));
    // Engine positions run from 1 to count inclusive, here and in the other engine loops.
    for (std::int32_t i = 1; i <= count; ++i) {
        com_Variant dbName;
        com_Variant uiName;
        Check(fields->DBName(i, &dbName.Get()));
        Check(fields->UIName(i, &uiName.Get()));
        // The database name is kept for looking up values in ReadEntries; the UI name is what
        // users of the data source see.
        m_engineFieldNames.push_back(NameOf(dbName.Get()));
        m_fieldNames.push_back(NameOf(uiName.Get()));
    }
    com_Ref<IStaticMap> descriptions;
    Check(m_book->GetStaticMap(Text("TelephoneDescription").get(),
                               Text("TelephoneDescriptionUIText").get(), descriptions.Out(),
                               &found));
    if (found == 0 || descriptions.Get() == nullptr)
        return umm_CannotOpen;
    Check(descriptions->Count(&count));
    for (std::int32_t i = 1; i <= count; ++i) {
        std::int32_t id = 0;
        com_Variant text;
        Check(descriptions->ID(i, &id));
        Check(descriptions->Field(i, &text.Get()));
        m_telephoneDescriptionIDs.push_back(id);
        m_fieldNames.push_back(NameOf(text.Get()));
    }
    return umm_Loaded;
}

std::int32_t umm_AddressBookDataSource::Load() {
    std::int32_t result = OpenBook();
    if (result == umm_Loaded)
        result = PrepareFields();
    // Records of an earlier load go even when opening or preparing failed, so old rows never stand
    // beside a failure code.
    m_records.clear();
    if (result == umm_Loaded)
        result = Guarded([&] { return ReadEntries(); });
    // ReadEntries may have stored some rows before it failed. The field names stay, so a book
    // without entries still shows its columns.
    if (result != umm_Loaded)
        m_records.clear();
    return result;
}

std::int32_t umm_AddressBookDataSource::ReadEntries() {
    com_Ref<IIDCollection> ids;
    std::int32_t found = 0;
    Check(m_book->Find(Text("").get(), ftALL, ffLASTNAME, ids.Out(), &found));
    // No collection at all counts as umm_CannotOpen; a collection with a count of zero is an empty
    // book and gives umm_NothingToRead.
    if (found == 0 || ids.Get() == nullptr)
        return umm_CannotOpen;
    std::int32_t count = 0;
    Check(ids->Count(&count));
    if (count == 0)
        return umm_NothingToRead;
    for (std::int32_t i = 1; i <= count; ++i) {
        std::int32_t id = 0;
        Check(ids->Item(i, &id));
        com_Ref<IAddressEntry> entry;
        Check(m_book->GetEntry(id, entry.Out()));
        if (entry.Get() == nullptr)
            return umm_CannotOpen;
        com_Ref<IPropertySet> values;
        Check(entry->GetProperties(values.Out()));
        if (values.Get() == nullptr)
            return umm_CannotOpen;
        std::vector<typ_String> row;
        row.reserve(m_fieldNames.size());
        for (const typ_String& name : m_engineFieldNames) {
            com_Variant value;
            Check(values->GetProperty(Text(name).get(), &value.Get(), &found));
            // A property the engine does not find ends the whole load, whereas one found without a
            // value just gives an empty cell.
            if (found == 0)
                return umm_CannotOpen;
            typ_String& cell = row.emplace_back();
            if (!CellOf(value.Get(), cell))
                return umm_Inconsistent;
            // The test is on the engine's name, not the UI name, so it does not depend on how the
            // column is labelled.
            if (name == "NoteText")
                cell = JoinLines(cell);
        }
        // Adds the telephone cells behind the UI-map cells, which brings the row to the length of
        // m_fieldNames.
        const std::int32_t phones = CollectPhones(*entry.Get(), row);
        if (phones != umm_Loaded)
            return phones;
        m_records.push_back(std::move(row));
    }
    return umm_Loaded;
}

std::int32_t umm_AddressBookDataSource::CollectPhones(IAddressEntry& entry,
                                                      std::vector<typ_String>& row) {
    // The telephone cells start here and are all created empty, so a description without a number
    // keeps its column. With 12 cells in the row and 3 descriptions, first is 12 and the new cells
    // are 12 to 14.
    const std::size_t first = row.size();
    row.resize(first + m_telephoneDescriptionIDs.size());
    // Tracked apart from the cell text, because a first number that is itself empty still takes
    // its column.
    std::vector<bool> filled(m_telephoneDescriptionIDs.size(), false);
    const com_BstrPtr table = Text("Telephone");
    com_Ref<IIDCollection> ids;
    std::int32_t found = 0;
    Check(entry.GetMultiIDs(table.get(), ids.Out(), &found));
    if (found == 0 || ids.Get() == nullptr)
        return umm_CannotOpen;
    std::int32_t count = 0;
    Check(ids->Count(&count));
    for (std::int32_t i = 1; i <= count; ++i) {
        std::int32_t id = 0;
        Check(ids->Item(i, &id));
        com_Ref<IMultiProperty> phone;
        Check(entry.GetMultiProperty(table.get(), id, phone.Out()));
        if (phone.Get() == nullptr)
            return umm_CannotOpen;
        com_Ref<IPropertySet> values;
        Check(phone->GetProperties(values.Out()));
        if (values.Get() == nullptr)
            return umm_CannotOpen;
        com_Variant description;
        Check(
            values->GetProperty(Text("TelephoneDescriptionID").get(), &description.Get(), &found));
        if (found == 0)
            return umm_CannotOpen;
        if (description.Type() == VT_EMPTY || description.Type() == VT_NULL)
            continue; // a number without a description belongs to no column
        // Source and destination are the same variant, which VariantChangeType permits; the id can
        // then be read from lVal whatever numeric type the engine used.
        Check(com_VariantChangeType(&description.Get(), &description.Get(), VT_I4));
        for (std::size_t d = 0; d < m_telephoneDescriptionIDs.size(); ++d) {
            // With ids 1, 4, 2, a number of description 4 goes to row[first + 1], and a second one
            // of description 4 is skipped because filled[1] is set. A number whose id is not
            // listed is dropped. The loop does not stop at a match, so an id listed twice fills
            // both columns.
            if (m_telephoneDescriptionIDs[d] != description.Get().lVal || filled[d])
                continue;
            com_Variant number;
            Check(values->GetProperty(Text("TelephoneNumber").get(), &number.Get(), &found));
            if (found == 0)
                return umm_CannotOpen;
            if (!CellOf(number.Get(), row[first + d]))
                return umm_Inconsistent;
            filled[d] = true;
        }
    }
    return umm_Loaded;
}
