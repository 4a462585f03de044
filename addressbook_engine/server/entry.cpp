/*
 * Joins the objects clients hold to the engine objects beneath them. AddressEntry owns the engine
 * entry, while PropertySet and MultiProperty hold bare pointers into it and can outlive it through
 * client references. Those over an engine multi-property therefore register with Track, and
 * ReleaseMultiProperties clears their pointers when Save, Reset or destruction ends the engine
 * objects. A cache keyed by engine pointer gives repeated requests the same client object until it
 * is emptied.
 */
#include "addressbook_engine/server/entry.h"

#include "addressbook_engine/entry.h"
#include "addressbook_engine/propertyset.h"
#include "addressbook_engine/server/collection.h"

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <utility>

namespace {

// Hands out the set of an entry or multi-property object; S_FALSE when it has no engine object.
HRESULT ReturnProperties(PropertySet* properties, bool attached, IPropertySet** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (!attached)
        return S_FALSE;
    // QueryInterface adds the client's own reference. An attached object must have its set:
    // AddressEntry::Attach can fail after taking the engine entry, and AddressBook::ReturnEntry
    // then releases the object instead of handing it out.
    return properties->QueryInterface(IID_IPropertySet, reinterpret_cast<void**>(out));
}

} // namespace

// PropertySet

PropertySet::~PropertySet() {
    // Null for the entry's own set and after Disconnect, so Forget is called only on an entry that
    // still exists.
    if (m_entry != nullptr)
        m_entry->Forget(this);
}

void PropertySet::Attach(abe_DBPropertySet* set, AddressEntry* entry) {
    m_set = set;
    // An entry's own set is not tracked; ~AddressEntry disconnects it directly.
    if (entry == nullptr)
        return;
    m_entry = entry;
    entry->Track(this);
}

// Does not call Forget, so the entry must already have dropped this set from its list, as
// ReleaseMultiProperties does.
void PropertySet::Disconnect() {
    m_set = nullptr;
    m_entry = nullptr;
}

HRESULT PropertySet::GetProperty(BSTR bstrName, VARIANT* pvRet, std::int32_t* pbRet) {
    if (pvRet == nullptr || pbRet == nullptr)
        return E_POINTER;
    *pbRet = kAbeFalse;
    if (m_set == nullptr)
        return S_FALSE;
    return abe_Run([&] {
        *pbRet = abe_Bool(m_set->GetValue(abe_Text(bstrName), *pvRet));
        return S_OK;
    });
}

HRESULT PropertySet::SetProperty(BSTR bstrName, const VARIANT& vValue, std::int32_t* pbRet) {
    // The last argument says whether an engine object exists, which lets the lambda use m_set
    // untested.
    return abe_ReturnBool(
        pbRet, [&] { return m_set->SetValue(abe_Text(bstrName), vValue); }, m_set != nullptr);
}

HRESULT PropertySet::GetLine(std::int32_t nIndex, BSTR bstrName, BSTR* pVal, std::int32_t* pbRet) {
    if (pVal == nullptr || pbRet == nullptr)
        return E_POINTER;
    *pVal = nullptr;
    *pbRet = kAbeFalse;
    if (m_set == nullptr)
        return S_FALSE;
    return abe_Run([&] {
        std::string line;
        if (m_set->GetLine(nIndex, abe_Text(bstrName), line))
            abe_ReturnText(line, pVal, pbRet);
        return S_OK;
    });
}

HRESULT PropertySet::SetLine(std::int32_t nIndex, BSTR bstrName, BSTR bstrVal,
                             std::int32_t* pbRet) {
    return abe_ReturnBool(
        pbRet,
        [&] {
            std::optional<std::string> text; // a null string is no line
            // An empty but non-null string still counts as a line, one with empty text.
            if (bstrVal != nullptr)
                text = abe_Text(bstrVal);
            return m_set->SetLine(nIndex, abe_Text(bstrName), text);
        },
        m_set != nullptr);
}

// MultiProperty

MultiProperty::~MultiProperty() {
    if (m_entry != nullptr)
        m_entry->Forget(this);
    // The set is released but not disconnected: a client may still hold it, and its engine values
    // still exist. It stays tracked by the entry on its own account.
    if (m_properties != nullptr)
        m_properties->Release();
}

void MultiProperty::Attach(abe_DBMultiProperty* multi, AddressEntry* entry) {
    // Tracked before m_entry is set: if the list cannot grow, the destructor finds no entry to
    // call. If a later step throws, m_entry is set and the destructor removes this object from the
    // list.
    entry->Track(this);
    m_entry = entry;
    m_multi = multi;
    m_properties = new PropertySet();
    m_properties->AddRef();
    m_properties->Attach(multi->GetValues(), entry);
}

void MultiProperty::Disconnect() {
    m_multi = nullptr;
    m_entry = nullptr;
    if (m_properties != nullptr) {
        m_properties->Disconnect();
        // Nulled before the release so that the destructor does not release the set twice. A set
        // that a client still holds lives on without an engine object.
        std::exchange(m_properties, nullptr)->Release();
    }
}

HRESULT MultiProperty::GetProperties(IPropertySet** ppSet) {
    return ReturnProperties(m_properties, m_multi != nullptr, ppSet);
}

HRESULT MultiProperty::Remove(std::int32_t* pbRet) {
    // The object stays connected after marking; nothing is released or disconnected here.
    return abe_ReturnBool(
        pbRet, [&] { return m_multi->MarkRemoved(); }, m_multi != nullptr);
}

// AddressEntry

AddressEntry::AddressEntry() = default;

AddressEntry::~AddressEntry() {
    if (m_properties != nullptr) {
        // Clients may hold the set beyond this entry, so its pointer is cleared before the engine
        // entry that owns the values is deleted below.
        m_properties->Disconnect();
        m_properties->Release();
    }
    ReleaseMultiProperties(EngineObjects::Gone);
    m_entry.reset();
}

HRESULT AddressEntry::Attach(std::unique_ptr<abe_DBAddressEntry> entry) {
    m_entry = std::move(entry);
    if (m_entry->GetValues() == nullptr)
        return E_OUTOFMEMORY; // making the engine entry's set ran out of memory
    try {
        auto* properties = new PropertySet();
        properties->AddRef();
        properties->Attach(m_entry->GetValues(), nullptr);
        // Stored last, but nothing leaks: with a null entry, PropertySet::Attach returns before
        // Track, the one step in it that can throw.
        m_properties = properties;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

void AddressEntry::Track(MultiProperty* multi) {
    m_connectedMultis.push_back(multi);
}

void AddressEntry::Track(PropertySet* set) {
    m_connectedSets.push_back(set);
}

void AddressEntry::Forget(MultiProperty* multi) {
    // Erasing an absent object does nothing, which a PropertySet relies on when Track threw: its
    // m_entry was set first, so its destructor still calls Forget.
    std::erase(m_connectedMultis, multi);
}

void AddressEntry::Forget(PropertySet* set) {
    std::erase(m_connectedSets, set);
}

// With Kept, only the cache's references go. Objects no client holds are destroyed and remove
// themselves from the lists; the others stay tracked and usable, though a later request for the
// same engine object makes a second client object.
void AddressEntry::ReleaseMultiProperties(EngineObjects engine) {
    if (engine == EngineObjects::Gone) {
        // The sets first: disconnecting a multi-property object may destroy its set.
        for (PropertySet* set : std::exchange(m_connectedSets, {}))
            set->Disconnect();
        // These pointers are valid because a MultiProperty leaves the list when destroyed, and the
        // cache's references are released only after this loop.
        for (MultiProperty* multi : std::exchange(m_connectedMultis, {}))
            multi->Disconnect();
    }
    for (const auto& [engineObject, multi] : std::exchange(m_cache, {}))
        multi->Release();
}

HRESULT AddressEntry::ReturnMultiProperty(IMultiProperty** out,
                                          const std::function<abe_DBMultiProperty*()>& find) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (m_entry == nullptr)
        return S_FALSE;
    abe_DBMultiProperty* multi = nullptr;
    try {
        multi = find();
    } catch (...) {
        return S_OK; // a failure before the engine answered gives no object, as the engine's do
    }
    if (multi == nullptr)
        return S_OK;
    // Keyed by address, so the cache must be emptied whenever engine objects go; otherwise a new
    // one at a reused address would find a stale client object.
    if (const auto cached = m_cache.find(multi); cached != m_cache.end())
        return cached->second->QueryInterface(IID_IMultiProperty, reinterpret_cast<void**>(out));
    MultiProperty* made = nullptr;
    try {
        made = new MultiProperty();
        made->AddRef(); // becomes the cache's reference
        made->Attach(multi, this);
        m_cache.emplace(multi, made);
    } catch (const std::bad_alloc&) {
        // This drops the only reference, so the half-made object is destroyed and its destructors
        // take it and its set out of the entry's lists.
        if (made != nullptr)
            made->Release();
        return E_OUTOFMEMORY;
    }
    // On success the new object has two references, the cache's and the client's.
    const HRESULT hr = made->QueryInterface(IID_IMultiProperty, reinterpret_cast<void**>(out));
    if (com_Failed(hr)) {
        // Taken out of the cache before the release, which would otherwise leave a dangling
        // pointer there.
        m_cache.erase(multi);
        made->Release();
    }
    return hr;
}

HRESULT AddressEntry::GetProperties(IPropertySet** pSet) {
    return ReturnProperties(m_properties, m_entry != nullptr, pSet);
}

HRESULT AddressEntry::Save(std::int32_t* pbRet) {
    return abe_ReturnBool(
        pbRet,
        [&] {
            const bool saved = m_entry->Save();
            // A failed save keeps the engine's multi-properties, so their objects stay connected.
            ReleaseMultiProperties(saved ? EngineObjects::Gone : EngineObjects::Kept);
            return saved;
        },
        m_entry != nullptr);
}

HRESULT AddressEntry::Reset(std::int32_t* pbRet) {
    return abe_ReturnBool(
        pbRet,
        [&] {
            const bool reset = m_entry->Reset();
            // Done whatever Reset answered, unlike Save, which disconnects only on success.
            ReleaseMultiProperties(EngineObjects::Gone);
            return reset;
        },
        m_entry != nullptr);
}

HRESULT AddressEntry::GetMultiProperty(BSTR bstrTable, std::int32_t nMultiID,
                                       IMultiProperty** ppMultiProperty) {
    // The lambda runs after ReturnMultiProperty has tested m_entry, so it may use it directly.
    return ReturnMultiProperty(ppMultiProperty,
                               [&] { return m_entry->GetMulti(abe_Text(bstrTable), nMultiID); });
}

HRESULT AddressEntry::NewMultiProperty(BSTR bstrTable, IMultiProperty** ppMultiProperty) {
    // The new object enters the cache too, so a later GetMultiProperty that reaches the same
    // engine object returns the same client object.
    return ReturnMultiProperty(ppMultiProperty,
                               [&] { return m_entry->NewMulti(abe_Text(bstrTable)); });
}

HRESULT AddressEntry::RemoveMultiProperty(BSTR bstrTable, std::int32_t nMultiID,
                                          std::int32_t* pbRet) {
    // Client objects over the removed multi-property are left cached and connected here.
    return abe_ReturnBool(
        pbRet, [&] { return m_entry->RemoveMulti(abe_Text(bstrTable), nMultiID); },
        m_entry != nullptr);
}

HRESULT AddressEntry::GetMultiIDs(BSTR bstrTable, IIDCollection** ppSet, std::int32_t* pbRet) {
    // The collection holds its own values, so it stays usable after this entry is saved, reset or
    // destroyed.
    return abe_ReturnCollection<IDCollection>(
        IID_IIDCollection, ppSet, pbRet,
        [&](std::vector<com_Variant>& ids) {
            return m_entry->GetMultiIDs(abe_Text(bstrTable), ids);
        },
        m_entry != nullptr);
}
