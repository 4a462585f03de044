// The contract between the address book engine's object server and its clients: the library,
// class and interface identifiers, the two enumerations, the interfaces as abstract classes and
// the dispatch identifiers and help strings of their methods. Clients create only AddressBook,
// by class identifier, and reach everything else through the pointers its methods return.
#pragma once

#include "platform/com/interfaces.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <span>
#include <string_view>

enum FIND_TYPE : std::int32_t {
    ftEXACT = -4,
    ftCONTAINS = -3,
    ftBEGINSWITH = -2,
    ftENDSWITH = -1,
    ftALL = 0,
};

enum FIND_FIELD : std::int32_t {
    ffEMAILADDRESS = -4,
    ffADDRESS = -3,
    ffFIRSTNAME = -2,
    ffMIDDLENAMES = -1,
    ffLASTNAME = 0,
};

inline constexpr IID IID_IPropertySet = com_Guid("{8CABDBC1-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr IID IID_IIDCollection = com_Guid("{8CABDBC2-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr IID IID_IMultiProperty = com_Guid("{8CABDBC3-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr IID IID_IAddressEntry = com_Guid("{8CABDBC4-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr IID IID_IStaticMap = com_Guid("{8CABDBC5-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr IID IID_IUIFieldMap = com_Guid("{8CABDBC6-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr IID IID_IAddressBook = com_Guid("{8CABDBC7-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr GUID LIBID_ADDRESSBOOKDBLib = com_Guid("{8CABDBC8-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr CLSID CLSID_AddressBook = com_Guid("{8CABDBC9-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr CLSID CLSID_PropertySet = com_Guid("{8CABDBCA-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr CLSID CLSID_IDCollection = com_Guid("{8CABDBCB-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr CLSID CLSID_AddressEntry = com_Guid("{8CABDBCC-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr CLSID CLSID_MultiProperty = com_Guid("{8CABDBCD-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr CLSID CLSID_StaticMap = com_Guid("{8CABDBCE-3A05-4527-A23E-35BBEBEF0BFE}");
inline constexpr CLSID CLSID_UIFieldMap = com_Guid("{8CABDBCF-3A05-4527-A23E-35BBEBEF0BFE}");

class IIDCollection;
class IMultiProperty;
class IPropertySet;
class IStaticMap;
class IUIFieldMap;

// Every method answers an HRESULT: E_POINTER for a null out argument (before anything else),
// E_INVALIDARG for an index outside 1 to the count, S_FALSE from an entry, multi-property or
// property set that has no engine object behind it. Boolean results are 1 or 0 through the last
// argument with S_OK; an interface pointer handed out carries a reference for the caller, and a
// string handed out is a new BSTR that the caller frees. A null BSTR argument reads as empty.

class IPropertySet : public IDispatch {
public:
    // pvRet must hold an initialised value; it is cleared first.
    virtual HRESULT GetProperty(BSTR bstrName, VARIANT* pvRet, std::int32_t* pbRet) = 0;
    virtual HRESULT SetProperty(BSTR bstrName, const VARIANT& vValue, std::int32_t* pbRet) = 0;
    virtual HRESULT GetLine(std::int32_t nIndex, BSTR bstrName, BSTR* pVal,
                            std::int32_t* pbRet) = 0;
    // A null bstrVal gives FALSE.
    virtual HRESULT SetLine(std::int32_t nIndex, BSTR bstrName, BSTR bstrVal,
                            std::int32_t* pbRet) = 0;

protected:
    ~IPropertySet() = default;
};

class IIDCollection : public IDispatch {
public:
    // An IEnumVARIANT over copies of the IDs.
    virtual HRESULT _NewEnum(IUnknown** ppUnk) = 0;
    virtual HRESULT Item(std::int32_t nIndex, std::int32_t* pRet) = 0;
    virtual HRESULT Count(std::int32_t* pRet) = 0;

protected:
    ~IIDCollection() = default;
};

class IMultiProperty : public IDispatch {
public:
    virtual HRESULT GetProperties(IPropertySet** ppSet) = 0;
    virtual HRESULT Remove(std::int32_t* pbRet) = 0;

protected:
    ~IMultiProperty() = default;
};

// Multi-properties and their property sets obtained from an entry stay connected until its next
// successful Save, its next Reset, or until the entry goes; then they answer S_FALSE.
class IAddressEntry : public IDispatch {
public:
    virtual HRESULT GetProperties(IPropertySet** pSet) = 0;
    virtual HRESULT Save(std::int32_t* pbRet) = 0;
    virtual HRESULT Reset(std::int32_t* pbRet) = 0;
    virtual HRESULT GetMultiProperty(BSTR bstrTable, std::int32_t nMultiID,
                                     IMultiProperty** ppMultiProperty) = 0;
    virtual HRESULT NewMultiProperty(BSTR bstrTable, IMultiProperty** ppMultiProperty) = 0;
    virtual HRESULT RemoveMultiProperty(BSTR bstrTable, std::int32_t nMultiID,
                                        std::int32_t* pbRet) = 0;
    virtual HRESULT GetMultiIDs(BSTR bstrTable, IIDCollection** ppSet, std::int32_t* pbRet) = 0;

protected:
    ~IAddressEntry() = default;
};

class IStaticMap : public IDispatch {
public:
    virtual HRESULT Count(std::int32_t* pRet) = 0;
    virtual HRESULT ID(std::int32_t nIndex, std::int32_t* pRet) = 0;
    // pVal must hold an initialised value; it is cleared first.
    virtual HRESULT Field(std::int32_t nIndex, VARIANT* pVal) = 0;

protected:
    ~IStaticMap() = default;
};

class IUIFieldMap : public IDispatch {
public:
    virtual HRESULT Count(std::int32_t* pRet) = 0;
    // pVal must hold an initialised value; it is cleared first.
    virtual HRESULT DBName(std::int32_t nIndex, VARIANT* pVal) = 0;
    virtual HRESULT UIName(std::int32_t nIndex, VARIANT* pVal) = 0;

protected:
    ~IUIFieldMap() = default;
};

class IAddressBook : public IDispatch {
public:
    virtual HRESULT Open(BSTR bstrName, std::int32_t* pbRet) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT Find(BSTR bstrFindStr, FIND_TYPE eType, FIND_FIELD eField,
                         IIDCollection** ppResults, std::int32_t* pbRet) = 0;
    // Null with S_OK when the entry does not exist or cannot be loaded.
    virtual HRESULT GetEntry(std::int32_t nEntryID, IAddressEntry** pEntry) = 0;
    virtual HRESULT NewEntry(IAddressEntry** pEntry) = 0;
    virtual HRESULT RemoveEntry(std::int32_t nEntryID, std::int32_t* pbRet) = 0;
    // pvRet must hold an initialised value; it is replaced only when the row is found.
    virtual HRESULT GetStaticField(BSTR bstrTable, BSTR bstrField, std::int32_t nID, VARIANT* pvRet,
                                   std::int32_t* pbRet) = 0;
    virtual HRESULT GetStaticMap(BSTR bstrTable, BSTR bstrField, IStaticMap** ppMap,
                                 std::int32_t* pbRet) = 0;
    virtual HRESULT GetUIField(BSTR bstrField, BSTR* pVal, std::int32_t* pbRet) = 0;
    virtual HRESULT GetUIFieldMap(IUIFieldMap** ppMap, std::int32_t* pbRet) = 0;
    // An empty name turns logging off.
    virtual HRESULT SetLogFile(BSTR bstrLogFile) = 0;

protected:
    ~IAddressBook() = default;
};

// What the type library says of each method, interface and class.
struct abe_MethodDescription {
    DISPID dispid;
    std::string_view name;
    std::string_view helpString; // empty where the method has none
};

struct abe_InterfaceDescription {
    IID iid;
    std::string_view name;
    std::string_view helpString;
    std::span<const abe_MethodDescription> methods; // in the order of the interface's slots
};

struct abe_ClassDescription {
    CLSID clsid;
    std::string_view name;
    std::string_view description;
    IID defaultInterface;
};

struct abe_LibraryDescription {
    GUID libid;
    std::string_view name;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    LCID locale;
    std::string_view helpString;
};

inline constexpr abe_LibraryDescription kAddressBookLibrary = {
    LIBID_ADDRESSBOOKDBLib, "ADDRESSBOOKDBLib", 1, 0, 1033, "Halvorn Address Book Interface 1.0"};

inline constexpr abe_MethodDescription kIAddressBookMethods[] = {
    {1, "Open", "Opens the database at the specified path."},
    {2, "Close", "Closes the database."},
    {3, "Find", "Searches the database."},
    {4, "GetEntry",
     "Retrieves an interface to the entry with the specified ID.  If the entry does not exist or "
     "cannot be loaded, the interface pointer will be NULL."},
    {5, "NewEntry",
     "Retrieves an interface pointer to a new Address Book Entry.  If a new entry cannot be "
     "created, the interface pointer will be NULL."},
    {6, "RemoveEntry", "Removes the specified entry from the Address Book."},
    {7, "GetStaticField",
     "Retrieves the value of the static field with the specified ID and type."},
    {8, "GetStaticMap", "Retrieves a map of static IDs to values."},
    {9, "GetUIField", "Retieves the localized UI name for the field"},
    {10, "GetUIFieldMap",
     "Retrieves a map of localized UI names to database names for simple fields."},
    {11, "SetLogFile", "Specifies the name of a file for error logging"},
};

inline constexpr abe_MethodDescription kIAddressEntryMethods[] = {
    {1, "GetProperties", "Retrieves the property set for the entry."},
    {2, "Save", "Saves the entry."},
    {3, "Reset", "Reinitializes or reloads the entry."},
    {4, "GetMultiProperty",
     "Retrieves an interface to the multiproperty with the specified ID and type.  If the "
     "multiproperty does not exist or cannot be loaded, the interface pointer will be NULL."},
    {5, "NewMultiProperty",
     "Retrieves an interface to a new multiproperty with the specified type.  If the "
     "multiproperty does not exist or cannot be loaded, the interface pointer will be NULL."},
    {6, "RemoveMultiProperty", "Removes the specified multiproperty from the entry."},
    {7, "GetMultiIDs", "Retrieves the IDs of multiproperties of the specified type."},
};

inline constexpr abe_MethodDescription kIPropertySetMethods[] = {
    {1, "GetProperty", "Retrieves a named property."},
    {2, "SetProperty", "Sets a named property."},
    {3, "GetLine",
     "Retrieves the line with the given index (1-based) from a multiline string property."},
    {4, "SetLine",
     "Sets the line with the given index (1-based) in a multiline string property.  The "
     "property must contain at least nIndex - 1 lines in order for the method to succeed."},
};

inline constexpr abe_MethodDescription kIMultiPropertyMethods[] = {
    {1, "GetProperties", "Retrieves the property set for the multiproperty."},
    {2, "Remove", "Flags the object to be removed on the next save"},
};

// _NewEnum is restricted.
inline constexpr abe_MethodDescription kIIDCollectionMethods[] = {
    {DISPID_NEWENUM, "_NewEnum", ""},
    {0, "Item", "Returns the ID at the given index.  Indexes are 1-based."},
    {1, "Count", "Returns the count."},
};

inline constexpr abe_MethodDescription kIStaticMapMethods[] = {
    {1, "Count", "Retrieves the number of items in the collection."},
    {2, "ID", "Retrieves the ID for the specified item."},
    {3, "Field", "Retrieves the Value for the specified item."},
};

inline constexpr abe_MethodDescription kIUIFieldMapMethods[] = {
    {1, "Count", "Retrieves the number of items in the collection."},
    {2, "DBName", "Retrieves the DB Name for the specified item."},
    {3, "UIName", "Retrieves the UI Name for the specified item."},
};

inline constexpr abe_InterfaceDescription kAddressBookInterfaces[] = {
    {IID_IPropertySet, "IPropertySet", "IPropertySet Interface", kIPropertySetMethods},
    {IID_IIDCollection, "IIDCollection", "IIDCollection Interface", kIIDCollectionMethods},
    {IID_IMultiProperty, "IMultiProperty", "IMultiProperty Interface", kIMultiPropertyMethods},
    {IID_IAddressEntry, "IAddressEntry", "IAddressEntry Interface", kIAddressEntryMethods},
    {IID_IStaticMap, "IStaticMap", "IStaticMap Interface", kIStaticMapMethods},
    {IID_IUIFieldMap, "IUIFieldMap", "IUIFieldMap Interface", kIUIFieldMapMethods},
    {IID_IAddressBook, "IAddressBook", "IAddressBook Interface", kIAddressBookMethods},
};

// In the order of their registration.
inline constexpr abe_ClassDescription kAddressBookClasses[] = {
    {CLSID_AddressBook, "AddressBook", "AddressBook Data Access", IID_IAddressBook},
    {CLSID_PropertySet, "PropertySet", "AddressBook Property Set", IID_IPropertySet},
    {CLSID_IDCollection, "IDCollection", "AddressBook ID Collection", IID_IIDCollection},
    {CLSID_AddressEntry, "AddressEntry", "AddressBook Entry", IID_IAddressEntry},
    {CLSID_MultiProperty, "MultiProperty", "AddressBook MultiProperty", IID_IMultiProperty},
    {CLSID_StaticMap, "StaticMap", "AddressBook Static Map", IID_IStaticMap},
    {CLSID_UIFieldMap, "UIFieldMap", "AddressBook UI Field Map", IID_IUIFieldMap},
};
