#include "testdata/saneconfig.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

// The SANE test backend's reader thread asks for asynchronous cancellation, and the backend
// cancels it when a scan ends or fails, wherever it is: inside malloc, that leaves the
// allocator's lock taken and the next allocation of the process waits for ever. Deferred, the
// cancellation takes effect at the thread's next write or sleep. Exported from the test program
// (see testdata/CMakeLists.txt) so that the backend, loaded later, binds to it.
extern "C" int pthread_setcanceltype(int type, int* oldType) {
    using Function = int (*)(int, int*);
    static const auto next =
        reinterpret_cast<Function>(::dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    return next(type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : type, oldType);
}

namespace testdata {

namespace {

const std::filesystem::path& Folder() {
    static const struct Made {
        std::filesystem::path path;
        Made() {
            std::string name = (std::filesystem::temp_directory_path() / "qn-sane-XXXXXX").string();
            if (::mkdtemp(name.data()))
                path = name;
        }
        ~Made() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } made;
    return made.path;
}

// SANE unloads its backends when it ends, and a leak checker then cannot say where a block
// that one lost came from. Loaded once more from where SANE loads it (the "sane" folder beside
// libsane) and never unloaded, the test backend keeps its name in such reports, and the
// checker's suppressions can name it.
void KeepTestBackendLoaded() {
    [[maybe_unused]] static void* const kept = []() -> void* {
        Dl_info info{};
        void* init = ::dlsym(RTLD_DEFAULT, "sane_init");
        if (!init || !::dladdr(init, &info) || !info.dli_fname)
            return nullptr;
        const auto path =
            std::filesystem::path(info.dli_fname).parent_path() / "sane" / "libsane-test.so.1";
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE);
        if (!handle)
            std::fprintf(stderr, "SANE test backend not kept loaded: %s\n", ::dlerror());
        return handle;
    }();
}

// What a freshly loaded test backend starts from. A backend that stays loaded keeps the
// numbers and switches of the last configuration it read, so every configuration names them.
constexpr char kDefaults[] = R"(number_of_devices 2
mode Gray
depth 8
hand-scanner false
three-pass false
three-pass-order RGB
resolution_min 1.0
resolution_max 1200.0
resolution_quant 1.0
resolution 50.0
test-picture "Solid black"
invert-endianess false
read-limit false
read-limit-size 1
read-delay false
read-delay-duration 1000
read-status-code "Default"
fuzzy-parameters false
ppl-loss 0
non-blocking false
select-fd false
enable-test-options false
geometry_min 0.0
geometry_max 200.0
geometry_quant 1.0
tl_x 0.0
tl_y 0.0
br_x 80.0
br_y 100.0
)";

} // namespace

SaneConfig::SaneConfig(bool withTestBackend, const std::vector<std::string>& testLines) {
    KeepTestBackendLoaded();
    SetTestBackend(withTestBackend);
    Write(testLines);
    ::setenv("SANE_CONFIG_DIR", Folder().c_str(), 1);
}

void SaneConfig::SetTestBackend(bool on) const {
    std::ofstream(Folder() / "dll.conf") << (on ? "test\n" : "");
}

void SaneConfig::Write(const std::vector<std::string>& testLines) const {
    std::ofstream conf(Folder() / "test.conf");
    conf << kDefaults;
    for (const std::string& line : testLines)
        conf << line << '\n';
}

} // namespace testdata
