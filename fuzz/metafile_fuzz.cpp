// Opens the input bytes as a metafile of either kind and traces every record with all details;
// the translation of a Windows metafile must always give records that read back.
#include "interchange/wmf/debugtarget.h"
#include "interchange/wmf/file.h"
#include "interchange/wmf/winmetafile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

void Trace(wmf_File& file) {
    std::ostringstream out;
    wmf_DebugTarget target;
    target.AttachStream(&out);
    target.SetDetails(true);
    for (std::uint32_t type = 0; type < wmf_DebugTarget::kNameCount; ++type)
        target.SetDetailsFlag(type, true);
    if (!file.Enumerate(&target))
        std::abort(); // an open file's every record reaches a target that never stops
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wmf_File file;
    if (file.OpenMemory(data, size))
        Trace(file);
    // The same bytes read as a Windows metafile, whatever their signature says.
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto translated = wmf_TranslateWinMetaFile(bytes)) {
        if (wmf_SplitEnhanced(*translated).empty())
            std::abort();
        wmf_File enhanced;
        if (!enhanced.OpenMemory(translated->data(), translated->size()))
            std::abort();
        Trace(enhanced);
    }
    return 0;
}
