#include "addressbook/engine.h"

#include "platform/com/bstr.h"
#include "platform/com/error.h"
#include "platform/com/runtime.h"
#include "platform/com/variant.h"

namespace {

com_BstrPtr Text(const std::string& utf8) {
    return com_BstrPtr(com_BstrFromUtf8(utf8));
}

template <class T>
T* Checked(T* object) {
    if (!object)
        throw com_Error(E_POINTER);
    return object;
}

} // namespace

void ab_Check(HRESULT code, IUnknown* object, const IID& iid) {
    if (com_Failed(code))
        com_IssueError(code, object, iid);
}

ab_Ref<IAddressBook> ab_CreateEngine() {
    constexpr std::uint32_t kContexts =
        CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
    ab_Ref<IUnknown> object;
    if (com_Failed(com_CoCreateInstance(CLSID_AddressBook, nullptr, kContexts, IID_IUnknown,
                                        reinterpret_cast<void**>(object.Out()))))
        return {};
    ab_Ref<IAddressBook> book;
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
    const com_BstrPtr value = text ? Text(*text) : com_BstrPtr();
    ab_Ref<IIDCollection> results;
    std::int32_t done = 0;
    ab_Check(Checked(book)->Find(value.get(), type, field, results.Out(), &done), book,
             IID_IAddressBook);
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
    com_Variant value;
    std::int32_t found = 0;
    ab_Check(Checked(set)->GetProperty(Text(name).get(), &value.Get(), &found), set,
             IID_IPropertySet);
    if (!found || value.Get().vt != VT_BSTR)
        return std::nullopt;
    return com_BstrToUtf8(value.Get().bstrVal);
}

std::optional<std::string> ab_GetLine(IPropertySet* set, const std::string& name,
                                      std::int32_t index) {
    BSTR line = nullptr;
    std::int32_t found = 0;
    ab_Check(Checked(set)->GetLine(index, Text(name).get(), &line, &found), set, IID_IPropertySet);
    const com_BstrPtr owned(line);
    if (!found)
        return std::nullopt;
    return com_BstrToUtf8(line);
}
