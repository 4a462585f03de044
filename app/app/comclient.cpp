#include "app/app/comclient.h"

#include "addressbook_engine/interfaces.h"
#include "platform/com/runtime.h"

void app_InitializeObjects() {
    com_CoInitialize();
}

void app_UninitializeObjects() {
    com_CoUninitialize();
}

bool app_IsAddressBookEngineInstalled() {
    constexpr std::uint32_t kContexts =
        CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
    IUnknown* object = nullptr;
    HRESULT result = com_CoCreateInstance(CLSID_AddressBook, nullptr, kContexts, IID_IUnknown,
                                          reinterpret_cast<void**>(&object));
    if (result == S_OK)
        result = com_OleRun(object);
    IUnknown* book = nullptr;
    if (result == S_OK)
        result = object->QueryInterface(IID_IAddressBook, reinterpret_cast<void**>(&book));
    if (book)
        book->Release();
    if (object)
        object->Release();
    return result == S_OK;
}
