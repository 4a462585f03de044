// The object clients create: one address book over its engine book.
#pragma once

#include "addressbook_engine/addressbook.h"
#include "addressbook_engine/server/object.h"

#include <functional>
#include <memory>

// The engine book is built and torn down with the object; entries handed out do not keep it
// alive, and once it goes their database calls answer FALSE or null.
class AddressBook final : public abe_ServerObject<IAddressBook, IID_IAddressBook> {
public:
    HRESULT Open(BSTR bstrName, std::int32_t* pbRet) override;
    HRESULT Close() override;
    HRESULT Find(BSTR bstrFindStr, FIND_TYPE eType, FIND_FIELD eField, IIDCollection** ppResults,
                 std::int32_t* pbRet) override;
    HRESULT GetEntry(std::int32_t nEntryID, IAddressEntry** pEntry) override;
    HRESULT NewEntry(IAddressEntry** pEntry) override;
    HRESULT RemoveEntry(std::int32_t nEntryID, std::int32_t* pbRet) override;
    HRESULT GetStaticField(BSTR bstrTable, BSTR bstrField, std::int32_t nID, VARIANT* pvRet,
                           std::int32_t* pbRet) override;
    HRESULT GetStaticMap(BSTR bstrTable, BSTR bstrField, IStaticMap** ppMap,
                         std::int32_t* pbRet) override;
    HRESULT GetUIField(BSTR bstrField, BSTR* pVal, std::int32_t* pbRet) override;
    HRESULT GetUIFieldMap(IUIFieldMap** ppMap, std::int32_t* pbRet) override;
    HRESULT SetLogFile(BSTR bstrLogFile) override;

private:
    // Tests and clears out, and wraps the engine entry that make answers (none: null and S_OK)
    // in a new entry object handed out through out.
    static HRESULT ReturnEntry(IAddressEntry** out,
                               const std::function<std::unique_ptr<abe_DBAddressEntry>()>& make);

    abe_DBAddressBook m_book;
};
