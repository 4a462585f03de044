/*
 * Wraps the address book engine's COM calls so that callers deal in UTF-8 strings, optionals and
 * counted references instead of BSTRs, VARIANTs and result codes. The wrappers report failure on
 * two channels: a failing HRESULT or a null object is thrown as a com_Error, while a call that ran
 * but had nothing to give or was refused comes back as false or an empty optional. The text,
 * integer and date accessors are all built on ab_GetValue and ab_SetValue, which make the engine
 * call. Creating the engine is the exception: it throws nothing and answers with a null reference,
 * which a later wrapper call turns into E_POINTER.
 */
#include "addressbook/engine.h"

#include "platform/com/bstr.h"
#include "platform/com/error.h"
#include "platform/com/runtime.h"
#include "platform/com/variant.h"

namespace {

// The BSTR lives as long as the returned holder. Used as a temporary inside a call, as in
// Text(path).get(), it lasts to the end of the full expression, so the pointer is valid for that
// call only and must not be stored.
com_BstrPtr Text(const std::string& utf8) {
    return com_BstrPtr(com_BstrFromUtf8(utf8));
}

// Lets a null object fail the same way a failing engine call does, before the method is called
// through it. It throws directly and not through ab_Check, because there is no object to ask for
// error information.
template <class T>
T* Checked(T* object) {
    if (!object)
        throw com_Error(E_POINTER);
    return object;
}

// Tests the stored type and converts nothing: a variant holding the number 5 gives nothing, not
// "5". An empty string still counts as text.
std::optional<std::string> TextOf(const com_Variant& value) {
    if (value.Get().vt != VT_BSTR)
        return std::nullopt;
    return com_BstrToUtf8(value.Get().bstrVal);
}

} // namespace

// Success codes other than S_OK pass as well, so a plain "no" from the engine has to travel in the
// separate flag that the wrappers hand out.
void ab_Check(HRESULT code, IUnknown* object, const IID& iid) {
    if (com_Failed(code))
        com_IssueError(code, object, iid);
}

ab_Ref<IAddressBook> ab_CreateEngine() {
    constexpr std::uint32_t kContexts =
        CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
    // Holds the first reference only while the engine is started and queried. QueryInterface gives
    // book a reference of its own, so releasing this one on return does not end the engine.
    ab_Ref<IUnknown> object;
    if (com_Failed(com_CoCreateInstance(CLSID_AddressBook, nullptr, kContexts, IID_IUnknown,
                                        reinterpret_cast<void**>(object.Out()))))
        return {};
    ab_Ref<IAddressBook> book;
    // The order matters: the object is put into the running state first, and is asked for
    // IAddressBook only if that succeeded.
    if (com_Failed(com_OleRun(object.Get())) ||
        com_Failed(object->QueryInterface(IID_IAddressBook, reinterpret_cast<void**>(book.Out()))))
        return {};
    return book;
}

bool ab_Open(IAddressBook* book, const std::string& path) {
    std::int32_t done = 0;
    ab_Check(Checked(book)->Open(Text(path).get(), &done), book, IID_IAddressBook);
    return done != 0;
}

void ab_SetLogFile(IAddressBook* book, const std::string& path) {
    ab_Check(Checked(book)->SetLogFile(Text(path).get()), book, IID_IAddressBook);
}

ab_Ref<IIDCollection> ab_Find(IAddressBook* book, const std::optional<std::string>& text,
                              FIND_TYPE type, FIND_FIELD field, bool& found) {
    // Keeps "no text" apart from "empty text": std::nullopt becomes a null pointer, while an empty
    // string is converted and passed as a string. It is a named variable because its pointer is
    // used in the later call.
    const com_BstrPtr value = text ? Text(*text) : com_BstrPtr();
    ab_Ref<IIDCollection> results;
    std::int32_t done = 0;
    ab_Check(Checked(book)->Find(value.get(), type, field, results.Out(), &done), book,
             IID_IAddressBook);
    // The flag is the engine's answer alone and says nothing about how many IDs came back. A
    // caller should test it before counting, since ab_Count throws E_POINTER for a null
    // collection.
    found = done != 0;
    return results;
}

std::int32_t ab_Count(IIDCollection* collection) {
    std::int32_t count = 0;
    ab_Check(Checked(collection)->Count(&count), collection, IID_IIDCollection);
    return count;
}

std::int32_t ab_Item(IIDCollection* collection, std::int32_t index) {
    std::int32_t id = 0;
    ab_Check(Checked(collection)->Item(index, &id), collection, IID_IIDCollection);
    return id;
}

ab_Ref<IAddressEntry> ab_GetEntry(IAddressBook* book, std::int32_t id) {
    ab_Ref<IAddressEntry> entry;
    ab_Check(Checked(book)->GetEntry(id, entry.Out()), book, IID_IAddressBook);
    return entry;
}

ab_Ref<IAddressEntry> ab_NewEntry(IAddressBook* book) {
    ab_Ref<IAddressEntry> entry;
    ab_Check(Checked(book)->NewEntry(entry.Out()), book, IID_IAddressBook);
    return entry;
}

bool ab_RemoveEntry(IAddressBook* book, std::int32_t id) {
    std::int32_t done = 0;
    ab_Check(Checked(book)->RemoveEntry(id, &done), book, IID_IAddressBook);
    return done != 0;
}

ab_Ref<IPropertySet> ab_GetProperties(IAddressEntry* entry) {
    ab_Ref<IPropertySet> set;
    ab_Check(Checked(entry)->GetProperties(set.Out()), entry, IID_IAddressEntry);
    return set;
}

std::optional<std::string> ab_GetText(IPropertySet* set, const std::string& name) {
    const auto value = ab_GetValue(set, name);
    // Nothing is returned both for a missing value and for one stored as another type; a caller
    // that must tell them apart needs ab_GetValue.
    return value ? TextOf(*value) : std::nullopt;
}

std::optional<std::string> ab_GetLine(IPropertySet* set, const std::string& name,
                                      std::int32_t index) {
    BSTR line = nullptr;
    std::int32_t found = 0;
    ab_Check(Checked(set)->GetLine(index, Text(name).get(), &line, &found), set, IID_IPropertySet);
    // Taken into ownership before the flag is tested, so that a string handed out together with
    // "not found" is released too. On a failing code ab_Check throws before this point.
    const com_BstrPtr owned(line);
    if (!found)
        return std::nullopt;
    return com_BstrToUtf8(line);
}

bool ab_SetValue(IPropertySet* set, const std::string& name, const VARIANT& value) {
    std::int32_t done = 0;
    ab_Check(Checked(set)->SetProperty(Text(name).get(), value, &done), set, IID_IPropertySet);
    return done != 0;
}

std::optional<com_Variant> ab_GetValue(IPropertySet* set, const std::string& name) {
    com_Variant value;
    std::int32_t found = 0;
    ab_Check(Checked(set)->GetProperty(Text(name).get(), &value.Get(), &found), set,
             IID_IPropertySet);
    if (!found)
        return std::nullopt;
    return value;
}

bool ab_SetText(IPropertySet* set, const std::string& name, const std::string& value) {
    com_Variant variant;
    variant.Get().vt = VT_BSTR;
    // The new string goes into the variant without a com_BstrPtr around it: the variant is its
    // holder for the length of the ab_SetValue call, and a second owner would free it twice.
    variant.Get().bstrVal = com_BstrFromUtf8(value);
    return ab_SetValue(set, name, variant.Get());
}

std::optional<std::int32_t> ab_GetInt32(IPropertySet* set, const std::string& name) {
    const auto value = ab_GetValue(set, name);
    // The conversion writes to a second variant because the value read is const. A value stored as
    // the text "42" comes back as 42, while the text "abc" does not convert and gives nothing.
    com_Variant number;
    if (!value || com_Failed(com_VariantChangeType(&number.Get(), &value->Get(), VT_I4)))
        return std::nullopt;
    return number.Get().lVal;
}

bool ab_SetInt32(IPropertySet* set, const std::string& name, std::int32_t value) {
    com_Variant variant;
    variant.Get().vt = VT_I4;
    variant.Get().lVal = value;
    return ab_SetValue(set, name, variant.Get());
}

std::optional<com_SystemTime> ab_GetDate(IPropertySet* set, const std::string& name) {
    const auto value = ab_GetValue(set, name);
    if (!value)
        return std::nullopt;
    const VARTYPE type = value->Get().vt;
    // Blank values are sorted out before the conversion, since OLE Automation turns an empty
    // variant into date 0, which is 30 December 1899, and a blank field would show up as a real
    // date.
    if (type == VT_EMPTY || type == VT_NULL || (TextOf(*value) && TextOf(*value)->empty()))
        return std::nullopt;
    com_Variant date;
    com_SystemTime time;
    // Two steps can fail here, the conversion to a DATE and the split of that DATE into calendar
    // parts; either one gives nothing, and time is not read then.
    if (com_Failed(com_VariantChangeType(&date.Get(), &value->Get(), VT_DATE)) ||
        !com_VariantTimeToSystemTime(date.Get().date, &time))
        return std::nullopt;
    return time;
}

bool ab_SetDate(IPropertySet* set, const std::string& name, DATE value) {
    com_Variant variant;
    variant.Get().vt = VT_DATE;
    variant.Get().date = value;
    return ab_SetValue(set, name, variant.Get());
}

bool ab_Save(IAddressEntry* entry) {
    std::int32_t done = 0;
    ab_Check(Checked(entry)->Save(&done), entry, IID_IAddressEntry);
    return done != 0;
}

ab_Ref<IIDCollection> ab_GetMultiIDs(IAddressEntry* entry, const std::string& table, bool& found) {
    ab_Ref<IIDCollection> ids;
    std::int32_t done = 0;
    ab_Check(Checked(entry)->GetMultiIDs(Text(table).get(), ids.Out(), &done), entry,
             IID_IAddressEntry);
    // Found needs both the engine's yes and a collection, so a caller that sees true can count and
    // index the IDs without a null check.
    found = done != 0 && ids;
    return ids;
}

ab_Ref<IMultiProperty> ab_GetMultiProperty(IAddressEntry* entry, const std::string& table,
                                           std::int32_t id) {
    ab_Ref<IMultiProperty> record;
    ab_Check(Checked(entry)->GetMultiProperty(Text(table).get(), id, record.Out()), entry,
             IID_IAddressEntry);
    return record;
}

ab_Ref<IMultiProperty> ab_NewMultiProperty(IAddressEntry* entry, const std::string& table) {
    ab_Ref<IMultiProperty> record;
    ab_Check(Checked(entry)->NewMultiProperty(Text(table).get(), record.Out()), entry,
             IID_IAddressEntry);
    return record;
}

bool ab_RemoveMultiProperty(IAddressEntry* entry, const std::string& table, std::int32_t id) {
    std::int32_t done = 0;
    ab_Check(Checked(entry)->RemoveMultiProperty(Text(table).get(), id, &done), entry,
             IID_IAddressEntry);
    return done != 0;
}

ab_Ref<IPropertySet> ab_GetProperties(IMultiProperty* record) {
    ab_Ref<IPropertySet> set;
    ab_Check(Checked(record)->GetProperties(set.Out()), record, IID_IMultiProperty);
    return set;
}

bool ab_Remove(IMultiProperty* record) {
    std::int32_t done = 0;
    ab_Check(Checked(record)->Remove(&done), record, IID_IMultiProperty);
    return done != 0;
}

std::optional<std::string> ab_GetUIField(IAddressBook* book, const std::string& field) {
    BSTR name = nullptr;
    std::int32_t found = 0;
    ab_Check(Checked(book)->GetUIField(Text(field).get(), &name, &found), book, IID_IAddressBook);
    // Owned before the flag is tested, as in ab_GetLine, so the early return releases the string
    // as well.
    const com_BstrPtr owned(name);
    if (!found)
        return std::nullopt;
    return com_BstrToUtf8(name);
}

std::optional<std::string> ab_GetStaticField(IAddressBook* book, const std::string& table,
                                             const std::string& field, std::int32_t id) {
    com_Variant value;
    std::int32_t found = 0;
    ab_Check(Checked(book)->GetStaticField(Text(table).get(), Text(field).get(), id, &value.Get(),
                                           &found),
             book, IID_IAddressBook);
    // A field that exists but holds something other than text is reported like a missing one.
    return found ? TextOf(value) : std::nullopt;
}

ab_Ref<IStaticMap> ab_GetStaticMap(IAddressBook* book, const std::string& table,
                                   const std::string& field, bool& found) {
    ab_Ref<IStaticMap> map;
    std::int32_t done = 0;
    ab_Check(Checked(book)->GetStaticMap(Text(table).get(), Text(field).get(), map.Out(), &done),
             book, IID_IAddressBook);
    // True promises a map that can be passed to ab_Count, ab_MapID and ab_MapField, even if the
    // engine were to say yes and leave the slot null.
    found = done != 0 && map;
    return map;
}

std::int32_t ab_Count(IStaticMap* map) {
    std::int32_t count = 0;
    ab_Check(Checked(map)->Count(&count), map, IID_IStaticMap);
    return count;
}

std::int32_t ab_MapID(IStaticMap* map, std::int32_t index) {
    std::int32_t id = 0;
    ab_Check(Checked(map)->ID(index, &id), map, IID_IStaticMap);
    return id;
}

std::optional<std::string> ab_MapField(IStaticMap* map, std::int32_t index) {
    com_Variant value;
    ab_Check(Checked(map)->Field(index, &value.Get()), map, IID_IStaticMap);
    return TextOf(value);
}
