/*
 * Sets up the object layer for the shell and tests whether the address book engine can be used.
 * app_InitializeObjects comes first and is balanced by app_UninitializeObjects; in between,
 * ReportOnce receives the layer's messages and its static set drops repeated texts for the life of
 * the process.
 */
#include "app/app/comclient.h"

#include "addressbook_engine/interfaces.h"
#include "platform/com/runtime.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace {

// The installed check runs whenever the program is idle: a server that does not load is
// reported once, not on every pass.
void ReportOnce(std::string_view message) {
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(message)).second)
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

} // namespace

void app_InitializeObjects() {
    com_CoInitialize();
    com_SetLogSink(ReportOnce);
}

void app_UninitializeObjects() {
    com_CoUninitialize();
    com_SetLogSink(nullptr);
}

bool app_IsAddressBookEngineInstalled() {
    constexpr std::uint32_t kContexts =
        CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
    IUnknown* object = nullptr;
    HRESULT result = com_CoCreateInstance(CLSID_AddressBook, nullptr, kContexts, IID_IUnknown,
                                          reinterpret_cast<void**>(&object));
    // Each step runs only if the one before gave exactly S_OK, so other success codes count as not
    // installed. The releases follow whatever the result.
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
