// Reads graphic-element records from the input bytes as a project's graphic data holds them, one
// after another, and checks that what was read writes and reads back unchanged.
#include "core/gel/element.h"
#include "core/gel/record.h"
#include "core/prs/memorystore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Enough elements to walk past the first few; one input stays fast.
constexpr int kMaxElements = 64;

std::vector<std::uint8_t> Written(gel_GraphicElement& element) {
    prs_MemoryStore store;
    gel_visWriter writer(store);
    writer.VisitElement(element);
    if (!writer.IsOk())
        std::abort();
    return store.GetBuffer();
}

std::unique_ptr<gel_GraphicElement> ReadOrAbort(const std::vector<std::uint8_t>& bytes) {
    prs_MemoryStore store;
    store.LoadBuffer(bytes.data(), bytes.size());
    auto element = std::make_unique<gel_GraphicElement>();
    gel_visReader reader(store);
    reader.VisitElement(*element);
    if (!reader.IsOk())
        std::abort(); // the writer's own output must always read back
    return element;
}

// A first read merges entries; from then on writing and reading is stable.
void CheckRoundTrip(gel_GraphicElement& element) {
    const auto once = ReadOrAbort(Written(element));
    const std::vector<std::uint8_t> stable = Written(*once);
    const auto twice = ReadOrAbort(stable);
    if (Written(*twice) != stable)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    prs_MemoryStore store;
    if (size > 0 && !store.LoadBuffer(data, size))
        return 0;
    gel_visReader reader(store);
    for (int i = 0; i < kMaxElements && store.GetReadPosition() < store.GetLength(); ++i) {
        gel_GraphicElement element;
        reader.VisitElement(element);
        if (!reader.IsOk())
            break;
        CheckRoundTrip(element);
    }
    return 0;
}
