// qn-regsvr [-u] LIBRARY.so: runs the DllRegisterServer (with -u DllUnregisterServer) export of
// an object server. A failure exits non-zero with its reason on standard error.
#include "platform/com/result.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using RegisterFunction = HRESULT (*)();

int Fail(const std::string& message) {
    std::fprintf(stderr, "qn-regsvr: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool unregister = argc == 3 && std::strcmp(argv[1], "-u") == 0;
    if (argc != 2 && !unregister) {
        std::fprintf(stderr, "usage: qn-regsvr [-u] LIBRARY.so\n");
        return 2;
    }
    // The server registers the path it was loaded by, so it must be absolute.
    std::error_code error;
    const std::string path =
        std::filesystem::absolute(argv[argc - 1], error).lexically_normal().string();
    if (error)
        return Fail(std::string(argv[argc - 1]) + ": " + error.message());
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return Fail("cannot load " + path + ": " + dlerror());
    const char* exportName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto* function = reinterpret_cast<RegisterFunction>(dlsym(library, exportName));
    if (function == nullptr) {
        const std::string reason = dlerror();
        dlclose(library);
        return Fail(path + " has no " + exportName + ": " + reason);
    }
    const HRESULT hr = function();
    dlclose(library);
    if (com_Failed(hr)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        std::string message;
        if (!com_GetMessageText(hr, message))
            message = "no message text";
        return Fail(std::string(exportName) + " in " + path + " failed: " + code + " " + message);
    }
    return 0;
}
