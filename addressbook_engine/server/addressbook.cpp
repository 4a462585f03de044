/*
 * Carries client calls to the engine book and turns its answers into HRESULTs and out arguments.
 * Plain results, lists and entries each go through a helper that treats the out arguments alike,
 * while the lambdas passed in do the text conversion and the engine call. A lookup that finds
 * nothing is no error: the HRESULT stays S_OK and the flag or null pointer tells the client.
 */
#include "addressbook_engine/server/addressbook.h"

#include "addressbook_engine/entry.h"
#include "addressbook_engine/server/collection.h"
#include "addressbook_engine/server/entry.h"

#include <functional>
#include <new>

HRESULT AddressBook::Open(BSTR bstrName, std::int32_t* pbRet) {
    return abe_ReturnBool(pbRet, [&] { return m_book.Open(abe_Text(bstrName)); });
}

HRESULT AddressBook::Close() {
    m_book.Close();
    return S_OK;
}

HRESULT AddressBook::Find(BSTR bstrFindStr, FIND_TYPE eType, FIND_FIELD eField,
                          IIDCollection** ppResults, std::int32_t* pbRet) {
    // The engine fills the new collection's own list, so no IDs are copied afterwards; when Find
    // answers false the collection is dropped and ppResults stays null.
    return abe_ReturnCollection<IDCollection>(
        IID_IIDCollection, ppResults, pbRet, [&](std::vector<com_Variant>& ids) {
            return m_book.Find(ids, eType, eField, abe_Text(bstrFindStr));
        });
}

HRESULT AddressBook::ReturnEntry(IAddressEntry** out,
                                 const std::function<std::unique_ptr<abe_DBAddressEntry>()>& make) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    std::unique_ptr<abe_DBAddressEntry> entry = make();
    // No entry is reported as S_OK with a null *out, so callers must test the pointer as well as
    // the HRESULT.
    if (entry == nullptr)
        return S_OK;
    AddressEntry* made = nullptr;
    try {
        made = new AddressEntry();
    } catch (const std::bad_alloc&) {
        // The local unique_ptr still owns the engine entry here and deletes it on return.
        return E_OUTOFMEMORY;
    }
    made->AddRef(); // held while attaching; its last release deletes the engine entry
    const HRESULT hr = made->Attach(std::move(entry));
    if (com_Failed(hr)) {
        made->Release();
        return hr;
    }
    // No Release follows: the reference taken above passes to abe_HandOut.
    return abe_HandOut(made, IID_IAddressEntry, out);
}

HRESULT AddressBook::GetEntry(std::int32_t nEntryID, IAddressEntry** pEntry) {
    return ReturnEntry(pEntry, [&] { return m_book.GetEntry(nEntryID); });
}

HRESULT AddressBook::NewEntry(IAddressEntry** pEntry) {
    return ReturnEntry(pEntry, [&] { return m_book.NewEntry(); });
}

HRESULT AddressBook::RemoveEntry(std::int32_t nEntryID, std::int32_t* pbRet) {
    return abe_ReturnBool(pbRet, [&] { return m_book.RemoveEntry(nEntryID); });
}

HRESULT AddressBook::GetStaticField(BSTR bstrTable, BSTR bstrField, std::int32_t nID,
                                    VARIANT* pvRet, std::int32_t* pbRet) {
    // Only the flag is cleared; *pvRet reaches the engine as the caller left it.
    if (pvRet == nullptr || pbRet == nullptr)
        return E_POINTER;
    *pbRet = kAbeFalse;
    return abe_Run([&] {
        *pbRet =
            abe_Bool(m_book.GetStaticField(abe_Text(bstrTable), abe_Text(bstrField), nID, *pvRet));
        return S_OK;
    });
}

HRESULT AddressBook::GetStaticMap(BSTR bstrTable, BSTR bstrField, IStaticMap** ppMap,
                                  std::int32_t* pbRet) {
    return abe_ReturnCollection<StaticMap>(
        IID_IStaticMap, ppMap, pbRet, [&](std::vector<std::pair<std::int32_t, com_Variant>>& map) {
            return m_book.GetStaticMap(map, abe_Text(bstrTable), abe_Text(bstrField));
        });
}

HRESULT AddressBook::GetUIField(BSTR bstrField, BSTR* pVal, std::int32_t* pbRet) {
    if (pVal == nullptr || pbRet == nullptr)
        return E_POINTER;
    *pVal = nullptr;
    *pbRet = kAbeFalse;
    return abe_Run([&] {
        std::string name;
        // When the engine finds no name, the null string and FALSE set above are the answer.
        if (m_book.GetUIField(abe_Text(bstrField), name))
            abe_ReturnText(name, pVal, pbRet);
        return S_OK;
    });
}

HRESULT AddressBook::GetUIFieldMap(IUIFieldMap** ppMap, std::int32_t* pbRet) {
    return abe_ReturnCollection<UIFieldMap>(
        IID_IUIFieldMap, ppMap, pbRet, [&](std::vector<std::pair<com_Variant, com_Variant>>& map) {
            return m_book.GetUIFieldMap(map);
        });
}

HRESULT AddressBook::SetLogFile(BSTR bstrLogFile) {
    return abe_Run([&] {
        m_book.SetLogFile(abe_Text(bstrLogFile));
        return S_OK;
    });
}
