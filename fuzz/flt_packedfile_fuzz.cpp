// Unpacks the input bytes as a packed flat file into a compound file, and packs what came out
// again.
#include "core/flt/storageconverter.h"

#include "testdata/tempfolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testdata::TempFolder folder;
    static const std::string unpacked = folder.File("unpacked.qnp");
    static const std::string packed = folder.File("packed.bin");
    static flt_StorageConverter converter;
    if (flt_StorageConverter::IsPackedHeader({data, size}) &&
        converter.UnpackMemory(data, size, unpacked))
        converter.PackFile(unpacked, packed);
    std::filesystem::remove(unpacked);
    std::filesystem::remove(packed);
    return 0;
}
