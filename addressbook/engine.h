// The program's calls into the address book engine: a counted reference for the engine's
// objects, the creation of the engine, and wrappers that turn a failing result into a com_Error
// (E_POINTER when there is no object to call).
#pragma once

#include "addressbook_engine/interfaces.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// One counted reference to an engine object; moves, never copies.
template <class T>
class ab_Ref {
public:
    ab_Ref() = default;
    // Takes over a reference the caller already holds.
    explicit ab_Ref(T* object) : m_object(object) {}
    // A second reference to an object someone else holds.
    static ab_Ref Share(T* object) {
        if (object)
            object->AddRef();
        return ab_Ref(object);
    }
    ab_Ref(ab_Ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ab_Ref& operator=(ab_Ref&& other) noexcept {
        if (this != &other) {
            Reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    ~ab_Ref() { Reset(); }

    void Reset() {
        if (m_object)
            std::exchange(m_object, nullptr)->Release();
    }
    // For an out argument: drops the reference held and hands out the slot.
    T** Out() {
        Reset();
        return &m_object;
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// Throws com_Error for a failing code, with the error information the object left for iid.
void ab_Check(HRESULT code, IUnknown* object, const IID& iid);

// The engine object, created as the main program's installed check does it: as IUnknown in
// every class context, put into the running state, then asked for IAddressBook. Null when any
// step fails; nothing is reported.
ab_Ref<IAddressBook> ab_CreateEngine();

// Engine calls: book, collection, entry and set may be null (E_POINTER). Texts are UTF-8.
bool ab_Open(IAddressBook* book, const std::string& path);
void ab_SetLogFile(IAddressBook* book, const std::string& path);
// A null text (std::nullopt) is handed to the engine as a null string.
ab_Ref<IIDCollection> ab_Find(IAddressBook* book, const std::optional<std::string>& text,
                              FIND_TYPE type, FIND_FIELD field, bool& found);
std::int32_t ab_Count(IIDCollection* collection);
std::int32_t ab_Item(IIDCollection* collection, std::int32_t index); // 1-based
ab_Ref<IAddressEntry> ab_GetEntry(IAddressBook* book, std::int32_t id);
ab_Ref<IAddressEntry> ab_NewEntry(IAddressBook* book);
bool ab_RemoveEntry(IAddressBook* book, std::int32_t id);
ab_Ref<IPropertySet> ab_GetProperties(IAddressEntry* entry);
// The value when the set has it as text; nothing otherwise.
std::optional<std::string> ab_GetText(IPropertySet* set, const std::string& name);
// Line index (1-based) of a multi-line text value; nothing when the set has no such line.
std::optional<std::string> ab_GetLine(IPropertySet* set, const std::string& name,
                                      std::int32_t index);

// The value as the set holds it; nothing when it has no such value.
std::optional<com_Variant> ab_GetValue(IPropertySet* set, const std::string& name);
// Writes a value as it stands; false when the set refused it.
bool ab_SetValue(IPropertySet* set, const std::string& name, const VARIANT& value);
// Writes a text value; false when the set refused it.
bool ab_SetText(IPropertySet* set, const std::string& name, const std::string& value);
// The value read as a 32-bit integer (converted when stored otherwise); nothing when the set
// has no such value or it does not convert.
std::optional<std::int32_t> ab_GetInt32(IPropertySet* set, const std::string& name);
bool ab_SetInt32(IPropertySet* set, const std::string& name, std::int32_t value);
// The value as a calendar date; nothing when the set lacks it, it is empty or does not convert.
std::optional<com_SystemTime> ab_GetDate(IPropertySet* set, const std::string& name);
bool ab_SetDate(IPropertySet* set, const std::string& name, DATE value);
bool ab_Save(IAddressEntry* entry);

// The multi-valued records of an entry in one table.
ab_Ref<IIDCollection> ab_GetMultiIDs(IAddressEntry* entry, const std::string& table, bool& found);
ab_Ref<IMultiProperty> ab_GetMultiProperty(IAddressEntry* entry, const std::string& table,
                                           std::int32_t id);
ab_Ref<IMultiProperty> ab_NewMultiProperty(IAddressEntry* entry, const std::string& table);
bool ab_RemoveMultiProperty(IAddressEntry* entry, const std::string& table, std::int32_t id);
ab_Ref<IPropertySet> ab_GetProperties(IMultiProperty* record);
bool ab_Remove(IMultiProperty* record);

// The localized name of a field; nothing when the book has none for it.
std::optional<std::string> ab_GetUIField(IAddressBook* book, const std::string& field);

// The static maps of the book: one field's text for an ID, and the whole map.
std::optional<std::string> ab_GetStaticField(IAddressBook* book, const std::string& table,
                                             const std::string& field, std::int32_t id);
ab_Ref<IStaticMap> ab_GetStaticMap(IAddressBook* book, const std::string& table,
                                   const std::string& field, bool& found);
std::int32_t ab_Count(IStaticMap* map);
std::int32_t ab_MapID(IStaticMap* map, std::int32_t index);                  // 1-based
std::optional<std::string> ab_MapField(IStaticMap* map, std::int32_t index); // text only
