/*
 * Serves finished lists to clients by 1-based index and, for IDs, through an enumerator as well.
 * The templates hold the null and index tests the collections share: a null out pointer gives
 * E_POINTER, an index outside the list E_INVALIDARG. The enumerator keeps its own copy of the
 * values and a 0-based position that never passes the end; Next and Skip advance it, Reset rewinds
 * it and Clone copies both.
 */
#include "addressbook_engine/server/collection.h"

#include <algorithm>
#include <new>

namespace {

// The item at a 1-based index, or null outside 1 to the count.
template <class T>
const T* At(const std::vector<T>& items, std::int32_t index) {
    // The lower bound is tested first because a negative index would wrap to a huge size_t. With
    // three items, 1 gives items[0], 3 gives items[2], and 0 or 4 gives null.
    if (index < 1 || static_cast<std::size_t>(index) > items.size())
        return nullptr;
    return &items[static_cast<std::size_t>(index) - 1];
}

template <class T>
HRESULT CountOf(const std::vector<T>& items, std::int32_t* pRet) {
    if (pRet == nullptr)
        return E_POINTER;
    *pRet = static_cast<std::int32_t>(items.size());
    return S_OK;
}

// Copies the value chosen from the item at index into pVal.
template <class T, class Choose>
HRESULT CopyAt(const std::vector<T>& items, std::int32_t index, VARIANT* pVal, Choose&& choose) {
    if (pVal == nullptr)
        return E_POINTER;
    const T* item = At(items, index);
    if (item == nullptr)
        return E_INVALIDARG;
    // The choosing lambdas return references, so this address points into the list and no value is
    // copied on the way.
    return com_VariantCopy(pVal, &choose(*item).Get());
}

} // namespace

HRESULT IDCollection::_NewEnum(IUnknown** ppUnk) {
    if (ppUnk == nullptr)
        return E_POINTER;
    *ppUnk = nullptr;
    return com_Guard([&] {
        // The constructor takes its list by value, so the enumerator outlives this collection and
        // sees no later change to it.
        auto* enumerator = new abe_VariantEnumerator(m_ids, 0);
        enumerator->AddRef();
        return abe_HandOut(enumerator, IID_IEnumVARIANT, ppUnk);
    });
}

HRESULT IDCollection::Item(std::int32_t nIndex, std::int32_t* pRet) {
    if (pRet == nullptr)
        return E_POINTER;
    const com_Variant* id = At(m_ids, nIndex);
    if (id == nullptr)
        return E_INVALIDARG;
    VARIANT number;
    const HRESULT hr = com_VariantChangeType(&number, &id->Get(), VT_I4);
    // IDs keep the type the database gave them and are converted at each read; when that fails,
    // *pRet is left untouched.
    if (com_Succeeded(hr))
        *pRet = number.lVal;
    return hr;
}

HRESULT IDCollection::Count(std::int32_t* pRet) {
    return CountOf(m_ids, pRet);
}

HRESULT StaticMap::Count(std::int32_t* pRet) {
    return CountOf(m_items, pRet);
}

HRESULT StaticMap::ID(std::int32_t nIndex, std::int32_t* pRet) {
    if (pRet == nullptr)
        return E_POINTER;
    const auto* item = At(m_items, nIndex);
    if (item == nullptr)
        return E_INVALIDARG;
    *pRet = item->first;
    return S_OK;
}

HRESULT StaticMap::Field(std::int32_t nIndex, VARIANT* pVal) {
    return CopyAt(
        m_items, nIndex, pVal, [](const auto& item) -> auto& { return item.second; });
}

HRESULT UIFieldMap::Count(std::int32_t* pRet) {
    return CountOf(m_items, pRet);
}

HRESULT UIFieldMap::DBName(std::int32_t nIndex, VARIANT* pVal) {
    return CopyAt(
        m_items, nIndex, pVal, [](const auto& item) -> auto& { return item.first; });
}

HRESULT UIFieldMap::UIName(std::int32_t nIndex, VARIANT* pVal) {
    return CopyAt(
        m_items, nIndex, pVal, [](const auto& item) -> auto& { return item.second; });
}

// m_values is declared before m_position, so it is already filled when its size is read. The clamp
// turns position 5 over three values into 3, which keeps the subtractions in Next and Skip from
// wrapping.
abe_VariantEnumerator::abe_VariantEnumerator(std::vector<com_Variant> values, std::size_t position)
    : m_values(std::move(values)), m_position(std::min(position, m_values.size())) {}

HRESULT abe_VariantEnumerator::QueryInterface(const IID& iid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    if (iid != IID_IEnumVARIANT && iid != IID_IUnknown) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IEnumVARIANT*>(this);
    return S_OK;
}

std::uint32_t abe_VariantEnumerator::Release() {
    // Kept in a local because m_refs may not be read after the delete.
    const std::uint32_t refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT abe_VariantEnumerator::Next(std::uint32_t count, VARIANT* values, std::uint32_t* fetched) {
    // Zeroed before any return, so a failing call reports nothing fetched.
    if (fetched != nullptr)
        *fetched = 0;
    if (count == 0)
        return S_OK;
    if (values == nullptr)
        return E_POINTER;
    // With five values, position 3 and count 4, two are copied, the position becomes 5 and the
    // answer is S_FALSE.
    const std::size_t available = std::min<std::size_t>(count, m_values.size() - m_position);
    for (std::size_t i = 0; i < available; ++i) {
        com_VariantInit(&values[i]);
        const HRESULT hr = com_VariantCopy(&values[i], &m_values[m_position + i].Get());
        if (com_Failed(hr)) {
            // Slot i holds no copy, so only those before it are cleared. The position has not
            // moved yet, and a repeated call starts at the same value.
            for (std::size_t done = 0; done < i; ++done)
                com_VariantClear(&values[done]);
            return hr;
        }
    }
    m_position += available;
    if (fetched != nullptr)
        *fetched = static_cast<std::uint32_t>(available);
    return available == count ? S_OK : S_FALSE;
}

HRESULT abe_VariantEnumerator::Skip(std::uint32_t count) {
    const std::size_t left = m_values.size() - m_position;
    m_position += std::min<std::size_t>(count, left);
    // Skipping more than is left stops at the end and answers S_FALSE; skipping exactly what is
    // left answers S_OK.
    return count <= left ? S_OK : S_FALSE;
}

HRESULT abe_VariantEnumerator::Reset() {
    m_position = 0;
    return S_OK;
}

HRESULT abe_VariantEnumerator::Clone(IEnumVARIANT** copy) {
    if (copy == nullptr)
        return E_POINTER;
    *copy = nullptr;
    return com_Guard([&] {
        // The clone starts at the current position, and from then on the two advance separately.
        auto* clone = new abe_VariantEnumerator(m_values, m_position);
        clone->AddRef();
        return abe_HandOut(clone, IID_IEnumVARIANT, copy);
    });
}
