// Reads the input bytes as a settings file: every key it holds, as text and as a number; then
// writes one value and reads the result back. The written value must read back, and every other
// key must keep its value.
#include "platform/os/profile.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    os_Profile profile(std::string(reinterpret_cast<const char*>(data), size));
    const auto keys = profile.GetKeys();
    for (const auto& [section, key] : keys) {
        const auto value = profile.Find(section, key);
        if (!value)
            std::abort(); // a listed key must be found
        profile.GetInt(section, key, 0);
    }
    const os_Profile before = profile;
    if (!profile.Set("Data", "FontsSelected", "1;0;1;"))
        std::abort();
    const os_Profile after(profile.GetText());
    if (after.Find("Data", "FontsSelected") != std::string("1;0;1;"))
        std::abort();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (SameName(keys[i].first, "Data") && SameName(keys[i].second, "FontsSelected"))
            continue;
        if (after.Find(keys[i].first, keys[i].second) != before.Find(keys[i].first, keys[i].second))
            std::abort();
    }
    return 0;
}
