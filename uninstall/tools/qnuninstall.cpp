// Calls one export of the uninstall helper as the outside uninstaller does:
// qn-uninstall init|uninit [library].
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char** argv) {
    // strcmp answers nonzero for a difference, so the last part is true when the word is neither
    // "init" nor "uninit". The count is tested first, so argv[1] exists by then.
    if (argc < 2 || argc > 3 || (std::strcmp(argv[1], "init") && std::strcmp(argv[1], "uninit"))) {
        std::fprintf(stderr, "usage: qn-uninstall init|uninit [library]\n");
        return 2;
    }
    const char* path = argc == 3 ? argv[2] : QN_UNINSTALL_LIBRARY;
    // RTLD_NOW resolves the symbols at loading, so a missing one is reported here and not in the
    // middle of a call.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "qn-uninstall: %s\n", dlerror());
        return 1;
    }
    int answer = 0;
    if (!std::strcmp(argv[1], "init")) {
        auto* initialize = reinterpret_cast<int (*)(void*)>(dlsym(library, "UninstInitialize"));
        if (!initialize) {
            std::fprintf(stderr, "qn-uninstall: no UninstInitialize\n");
            return 1;
        }
        answer = initialize(nullptr);
    } else {
        auto* uninitialize = reinterpret_cast<int (*)()>(dlsym(library, "UninstUnInitialize"));
        if (!uninitialize) {
            std::fprintf(stderr, "qn-uninstall: no UninstUnInitialize\n");
            return 1;
        }
        answer = uninitialize();
    }
    std::printf("answer: %d\n", answer);
    // The helper's answer is printed, not returned: the exit code is 0 for any answer, 1 when the
    // library or export is missing.
    return 0;
}
