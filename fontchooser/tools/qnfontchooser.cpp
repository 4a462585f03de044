// qn-fontchooser: a host for the font group picker, as a setup program would call it.
//
//     qn-fontchooser FOLDER AVAIL_K REQUIRED_K
//
// Loads the picker library, shows its dialog for the folder and prints the answer and the
// FontsSelected value it wrote. The library is the one the build made.
#include "platform/os/profile.h"

#include <dlfcn.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using ShowFontChooserFunction = int (*)(const char*, std::int32_t, std::int32_t);

bool ParseKilobytes(const char* text, std::int32_t& value) {
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc() && rest == end;
}

} // namespace

int main(int argc, char** argv) {
    std::int32_t available = 0;
    std::int32_t required = 0;
    if (argc != 4 || !ParseKilobytes(argv[2], available) || !ParseKilobytes(argv[3], required)) {
        std::fprintf(stderr, "usage: qn-fontchooser FOLDER AVAIL_K REQUIRED_K\n");
        return 2;
    }
    const std::string path = QN_FONTCHOOSER_LIBRARY;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "qn-fontchooser: %s\n", ::dlerror());
        return 1;
    }
    const auto show =
        reinterpret_cast<ShowFontChooserFunction>(::dlsym(library, "ShowFontChooser"));
    if (!show) {
        std::fprintf(stderr, "qn-fontchooser: %s has no ShowFontChooser\n", path.c_str());
        return 1;
    }
    const int answer = show(argv[1], available, required);
    std::string folder = argv[1];
    if (!folder.ends_with('/'))
        folder += '/';
    const os_Profile ini = os_ReadProfile(folder + "FontGroup.ini");
    std::printf("answer: %d\nFontsSelected: %s\n", answer,
                ini.GetString("Data", "FontsSelected", "").c_str());
    return answer == 1 ? 0 : 1;
}
