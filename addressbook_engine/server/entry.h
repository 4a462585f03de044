// The objects over one entry: the entry itself, which owns its engine entry, the multi-property
// objects made for the engine multi-properties it owns, and the property sets over either. An
// object whose engine object is gone is disconnected and answers S_FALSE.
#pragma once

#include "addressbook_engine/server/object.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class AddressEntry;
class abe_DBAddressEntry;
class abe_DBMultiProperty;
class abe_DBPropertySet;

class PropertySet final : public abe_ServerObject<IPropertySet, IID_IPropertySet> {
public:
    HRESULT GetProperty(BSTR bstrName, VARIANT* pvRet, std::int32_t* pbRet) override;
    HRESULT SetProperty(BSTR bstrName, const VARIANT& vValue, std::int32_t* pbRet) override;
    HRESULT GetLine(std::int32_t nIndex, BSTR bstrName, BSTR* pVal, std::int32_t* pbRet) override;
    HRESULT SetLine(std::int32_t nIndex, BSTR bstrName, BSTR bstrVal, std::int32_t* pbRet) override;

    // Over the set of an engine entry (entry null) or of an engine multi-property of entry,
    // which then tracks this object. Throws std::bad_alloc.
    void Attach(abe_DBPropertySet* set, AddressEntry* entry);
    void Disconnect();

protected:
    ~PropertySet() override;

private:
    abe_DBPropertySet* m_set = nullptr; // owned by an engine entry or multi-property
    AddressEntry* m_entry = nullptr;    // tracks this object while it is connected
};

class MultiProperty final : public abe_ServerObject<IMultiProperty, IID_IMultiProperty> {
public:
    HRESULT GetProperties(IPropertySet** ppSet) override;
    HRESULT Remove(std::int32_t* pbRet) override;

    // Keeps the engine object of entry and makes the property set over it; entry tracks both.
    // Throws std::bad_alloc.
    void Attach(abe_DBMultiProperty* multi, AddressEntry* entry);
    // Forgets the engine object and the entry, and releases the property set, disconnected.
    void Disconnect();

protected:
    ~MultiProperty() override;

private:
    abe_DBMultiProperty* m_multi = nullptr; // owned by the engine entry of m_entry
    PropertySet* m_properties = nullptr;    // one reference
    AddressEntry* m_entry = nullptr;        // tracks this object while it is connected
};

class AddressEntry final : public abe_ServerObject<IAddressEntry, IID_IAddressEntry> {
public:
    AddressEntry(); // defined where the engine entry is complete

    HRESULT GetProperties(IPropertySet** pSet) override;
    HRESULT Save(std::int32_t* pbRet) override;
    HRESULT Reset(std::int32_t* pbRet) override;
    HRESULT GetMultiProperty(BSTR bstrTable, std::int32_t nMultiID,
                             IMultiProperty** ppMultiProperty) override;
    HRESULT NewMultiProperty(BSTR bstrTable, IMultiProperty** ppMultiProperty) override;
    HRESULT RemoveMultiProperty(BSTR bstrTable, std::int32_t nMultiID,
                                std::int32_t* pbRet) override;
    HRESULT GetMultiIDs(BSTR bstrTable, IIDCollection** ppSet, std::int32_t* pbRet) override;

    // Takes the engine entry (kept even when attaching fails, so that it goes with this object)
    // and makes the property set over it. E_OUTOFMEMORY when memory runs out or the entry has no
    // property set.
    HRESULT Attach(std::unique_ptr<abe_DBAddressEntry> entry);
    // A connected object over one of this entry's engine multi-properties, or over the property
    // set of one, enters the list of those to disconnect when the engine object goes; Forget
    // removes it when it goes first. Track throws std::bad_alloc.
    void Track(MultiProperty* multi);
    void Track(PropertySet* set);
    void Forget(MultiProperty* multi);
    void Forget(PropertySet* set);

protected:
    ~AddressEntry() override;

private:
    enum class EngineObjects { Kept, Gone };

    // Answers a multi-property request: tests and clears out, and hands out the object for the
    // engine multi-property that find answers (the cached one, or a new one entered in the cache).
    HRESULT ReturnMultiProperty(IMultiProperty** out,
                                const std::function<abe_DBMultiProperty*()>& find);
    // Releases the cache's references; when the engine objects are gone, every connected object
    // over one of them is disconnected first.
    void ReleaseMultiProperties(EngineObjects engine);

    std::unique_ptr<abe_DBAddressEntry> m_entry;            // null until attached
    PropertySet* m_properties = nullptr;                    // one reference
    std::map<abe_DBMultiProperty*, MultiProperty*> m_cache; // one reference each
    // Every object over an engine multi-property of this entry, cached or not, so that none is
    // left pointing at an engine object that is gone. Not owned.
    std::vector<MultiProperty*> m_connectedMultis;
    std::vector<PropertySet*> m_connectedSets;
};
