// Reads the input bytes as a stored story into a content, writes it again and checks that a
// fresh content reads the same text back.
#include "text/pub/tomcontent.h"

#include "text/pub/textrange.h"

#include "core/prs/memorystore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::u16string TextOf(pub_TOMContent& content) {
    pub_TextRange all;
    std::u16string text;
    if (content.GetRange(all, pub_RangeWhole) != pub_Ok || content.GetText(all, text) != pub_Ok)
        std::abort();
    return text;
}

pub_Result Load(pub_TOMContent& content, prs_MemoryStore& store) {
    pub_TextRange start;
    if (content.GetRange(start, pub_RangeStart) != pub_Ok)
        std::abort();
    pub_ContentStatePtr state;
    return content.InsertFromStream(start, store, state);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    prs_MemoryStore input;
    if (size > 0 && !input.LoadBuffer(data, size))
        return 0;
    pub_TOMContent content;
    if (content.Init() != pub_Ok)
        std::abort();
    if (Load(content, input) != pub_Ok)
        return 0;

    pub_TextRange all;
    prs_MemoryStore written;
    if (content.GetRange(all, pub_RangeWhole) != pub_Ok ||
        content.WriteToStream(all, written) != pub_Ok)
        std::abort();
    pub_TOMContent again;
    if (again.Init() != pub_Ok || Load(again, written) != pub_Ok)
        std::abort(); // the content's own stored form must always read back
    if (TextOf(again) != TextOf(content))
        std::abort();
    return 0;
}
