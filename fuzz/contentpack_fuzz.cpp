// Reads the input bytes as a content-pack description file and writes back what it read.
#include "repository/cph/archive.h"
#include "repository/cph/contentpack.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const cph_ContentPack pack = cph_ContentPack::Read({data, size});
        // What was read writes back to a file that reads the same.
        const cph_ContentPack again = cph_ContentPack::Read(pack.Write());
        if (again.name != pack.name || again.datastores.size() != pack.datastores.size())
            std::abort();
    } catch (const cph_ArchiveError&) {
    }
    return 0;
}
