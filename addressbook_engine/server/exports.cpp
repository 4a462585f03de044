// The four exports of the engine's object server, its class factories, the registry entries of
// its classes and its version block.
#include "addressbook_engine/server/addressbook.h"
#include "addressbook_engine/server/collection.h"
#include "addressbook_engine/server/entry.h"

#include <string>

namespace {

// Kept in the library's read-only data, where file tools find them.
[[gnu::used]] const char kFileDescription[] = "Halvorn Address Book Engine";
[[gnu::used]] const char kFileVersion[] = "3, 0, 0, 1";

com_ClassFactory<AddressBook> g_addressBookFactory;
com_ClassFactory<PropertySet> g_propertySetFactory;
com_ClassFactory<IDCollection> g_idCollectionFactory;
com_ClassFactory<AddressEntry> g_addressEntryFactory;
com_ClassFactory<MultiProperty> g_multiPropertyFactory;
com_ClassFactory<StaticMap> g_staticMapFactory;
com_ClassFactory<UIFieldMap> g_uiFieldMapFactory;

const com_ClassObject kClassObjects[] = {
    {CLSID_AddressBook, &g_addressBookFactory},     {CLSID_PropertySet, &g_propertySetFactory},
    {CLSID_IDCollection, &g_idCollectionFactory},   {CLSID_AddressEntry, &g_addressEntryFactory},
    {CLSID_MultiProperty, &g_multiPropertyFactory}, {CLSID_StaticMap, &g_staticMapFactory},
    {CLSID_UIFieldMap, &g_uiFieldMapFactory},
};

// Runs register (com_RegisterClass or com_UnregisterClass) for each class in order, with the
// ProgID "HalvornAddressBook.<class>" and the class's description, which the registry gives the
// ID collection in lower case. Every class is tried; the first failure is answered.
template <class Register>
HRESULT ForEachRegistration(Register&& registerClass) {
    return com_Guard([&] {
        HRESULT result = S_OK;
        for (const auto& description : kAddressBookClasses) {
            const std::string progId = "HalvornAddressBook." + std::string(description.name);
            com_ClassRegistration registration{
                description.clsid,       progId,      "1",
                description.description, "Apartment", LIBID_ADDRESSBOOKDBLib};
            if (description.clsid == CLSID_IDCollection)
                registration.description = "AddressBook ID collection";
            const HRESULT hr = registerClass(registration);
            if (com_Succeeded(result) && com_Failed(hr))
                result = hr;
        }
        return result;
    });
}

} // namespace

QN_COM_EXPORT HRESULT DllCanUnloadNow() {
    return com_ServerCanUnloadNow();
}

QN_COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    return com_GetClassObject(kClassObjects, clsid, iid, object);
}

// The type library has no file of its own here: each class key names it by its identifier.
QN_COM_EXPORT HRESULT DllRegisterServer() {
    return ForEachRegistration(com_RegisterClass);
}

QN_COM_EXPORT HRESULT DllUnregisterServer() {
    return ForEachRegistration(com_UnregisterClass);
}
