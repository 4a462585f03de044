// The lists the server hands out, each owning its values and independent of the book: the IDs
// of a search or of an entry's multi-properties, a lookup table's map of IDs to values, and the
// map of database field names to user-interface names.
#pragma once

#include "addressbook_engine/server/object.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class IDCollection final : public abe_ServerObject<IIDCollection, IID_IIDCollection> {
public:
    HRESULT _NewEnum(IUnknown** ppUnk) override;
    HRESULT Item(std::int32_t nIndex, std::int32_t* pRet) override;
    HRESULT Count(std::int32_t* pRet) override;

    // Filled by the engine before the collection is handed out.
    std::vector<com_Variant>& Items() { return m_ids; }

private:
    std::vector<com_Variant> m_ids; // as the database delivered them
};

class StaticMap final : public abe_ServerObject<IStaticMap, IID_IStaticMap> {
public:
    HRESULT Count(std::int32_t* pRet) override;
    HRESULT ID(std::int32_t nIndex, std::int32_t* pRet) override;
    HRESULT Field(std::int32_t nIndex, VARIANT* pVal) override;

    std::vector<std::pair<std::int32_t, com_Variant>>& Items() { return m_items; }

private:
    std::vector<std::pair<std::int32_t, com_Variant>> m_items;
};

class UIFieldMap final : public abe_ServerObject<IUIFieldMap, IID_IUIFieldMap> {
public:
    HRESULT Count(std::int32_t* pRet) override;
    HRESULT DBName(std::int32_t nIndex, VARIANT* pVal) override;
    HRESULT UIName(std::int32_t nIndex, VARIANT* pVal) override;

    std::vector<std::pair<com_Variant, com_Variant>>& Items() { return m_items; }

private:
    std::vector<std::pair<com_Variant, com_Variant>> m_items; // database name, interface name
};

// Walks copies of a list of values, made when the enumerator was.
class abe_VariantEnumerator final : public IEnumVARIANT {
public:
    abe_VariantEnumerator(std::vector<com_Variant> values, std::size_t position);
    abe_VariantEnumerator(const abe_VariantEnumerator&) = delete;
    abe_VariantEnumerator& operator=(const abe_VariantEnumerator&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    // values need not be initialised; on failure none is left filled.
    HRESULT Next(std::uint32_t count, VARIANT* values, std::uint32_t* fetched) override;
    HRESULT Skip(std::uint32_t count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumVARIANT** copy) override;

private:
    ~abe_VariantEnumerator() = default;

    std::vector<com_Variant> m_values;
    std::size_t m_position;
    com_ServerObjectCount m_count;
    std::atomic<std::uint32_t> m_refs{0};
};

// Answers a method that returns a new list: tests and clears both out arguments, answers
// S_FALSE for an object without its engine object (attached false), lets fill (which answers
// the engine operation's result) fill a new Collection's list, and hands the collection out with
// TRUE when the engine reported TRUE; otherwise the collection is destroyed.
template <class Collection, class Interface, class Fill>
HRESULT abe_ReturnCollection(const IID& iid, Interface** out, std::int32_t* pbRet, Fill&& fill,
                             bool attached = true) {
    if (out == nullptr || pbRet == nullptr)
        return E_POINTER;
    *out = nullptr;
    *pbRet = kAbeFalse;
    if (!attached)
        return S_FALSE;
    return abe_Run([&] {
        auto* collection = new Collection();
        collection->AddRef(); // held while it is filled
        bool filled = false;
        try {
            filled = fill(collection->Items());
        } catch (...) {
            filled = false; // a failure while filling answers FALSE like a failed operation
        }
        if (!filled) {
            collection->Release();
            return S_OK;
        }
        const HRESULT hr = abe_HandOut(collection, iid, out);
        *pbRet = abe_Bool(com_Succeeded(hr));
        return hr;
    });
}
