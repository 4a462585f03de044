// Hands the input bytes to the image header readers and to decoding, at full size and reduced,
// under a small size limit: none may crash, read outside the bytes or take memory beyond the
// limit.
#include "platform/imaging/codec.h"
#include "platform/imaging/error.h"
#include "platform/imaging/header.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>

namespace {

// Small enough that a claimed size over it is refused long before memory runs short.
constexpr imk_Size kLimit{1024, 1024};

template <typename Call>
void Refusable(Call call) {
    try {
        call();
    } catch (const imk_Error&) {
    } catch (const std::bad_alloc&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    imk_SetSizeLimit(kLimit);
    const std::span<const std::uint8_t> bytes(data, size);
    const imk_Format format = imk_DetectFormat(bytes);
    Refusable([&] {
        const imk_Header header = imk_ReadHeader(bytes, format);
        imk_CheckClaimedSize(header);
        if (header.largest.width > kLimit.width || header.largest.height > kLimit.height)
            std::abort(); // the check let a claim over the limit through
    });
    Refusable([&] { imk_ReadInfo(bytes); });
    Refusable([&] {
        const imk_Bitmap bitmap = imk_Decode(bytes, {16, 16});
        if (bitmap.Width() > kLimit.width || bitmap.Height() > kLimit.height)
            std::abort();
    });
    Refusable([&] {
        const imk_Bitmap bitmap = imk_DecodeReduced(bytes, {4, 4});
        if (bitmap.Width() > kLimit.width || bitmap.Height() > kLimit.height)
            std::abort();
    });
    return 0;
}
