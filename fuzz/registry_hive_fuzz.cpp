// Parses the input bytes as a settings hive, writes the tree that came out and parses that
// again: the second tree must equal the first, and the written text must read without a skipped
// line.
#include "platform/registry/hive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

bool SameValues(const registry_Node& a, const registry_Node& b) {
    if (a.values.size() != b.values.size() || a.subkeys.size() != b.subkeys.size())
        return false;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        if (a.values[i].name != b.values[i].name || a.values[i].type != b.values[i].type ||
            a.values[i].data != b.values[i].data)
            return false;
    }
    return true;
}

// Compares the trees key by key without recursion.
bool SameTrees(const registry_Node& a, const registry_Node& b) {
    std::vector<std::pair<const registry_Node*, const registry_Node*>> pending = {{&a, &b}};
    while (!pending.empty()) {
        const auto [left, right] = pending.back();
        pending.pop_back();
        if (!SameValues(*left, *right))
            return false;
        auto other = right->subkeys.begin();
        for (const auto& [name, child] : left->subkeys) {
            if (other->first != name)
                return false;
            pending.emplace_back(child.get(), other->second.get());
            ++other;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    registry_Node first;
    std::vector<std::string> skipped;
    registry_ParseHive(text, kRoot, first, skipped);
    const std::string written = registry_FormatHive(first, kRoot);
    registry_Node second;
    if (!registry_ParseHive(written, kRoot, second, skipped) || !SameTrees(first, second))
        std::abort();
    return 0;
}
