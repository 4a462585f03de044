// The imaging kit as one interface: what callers that want a replaceable imaging layer call
// through. The real kit forwards to the functions of codec.h and transform.h.
#pragma once

#include "platform/imaging/codec.h"
#include "platform/imaging/transform.h"

#include <array>
#include <cstdint>
#include <span>

// Every operation throws imk_Error (or std::bad_alloc) on failure, as the functions it stands for.
class imk_Kit {
public:
    virtual ~imk_Kit() = default;

    virtual imk_FileInfo ReadInfo(std::span<const std::uint8_t> bytes) = 0;
    // {} for the stored size; otherwise as imk_DecodeReduced, for pictures shown at that size
    // or smaller.
    virtual imk_Bitmap Decode(std::span<const std::uint8_t> bytes, imk_Size atLeast) = 0;
    virtual void Rotate(imk_Bitmap& bitmap, std::int32_t hundredthsOfDegree, imk_Color fill) = 0;
    virtual void Resize(imk_Bitmap& bitmap, std::int32_t width, std::int32_t height) = 0;
    virtual void MirrorLeftToRight(imk_Bitmap& bitmap) = 0;
    virtual void MirrorTopToBottom(imk_Bitmap& bitmap) = 0;
    virtual void ConvertToGrey(imk_Bitmap& bitmap) = 0;
    virtual std::array<std::uint32_t, 256> PixelCounts(const imk_Bitmap& bitmap, imk_Channel channel) = 0;
    virtual void ApplyFilter(imk_Bitmap& bitmap, imk_Filter filter, std::int32_t value, std::int32_t high) = 0;
};

// The process-wide kit over GraphicsMagick; it lives until the process ends.
imk_Kit& imk_DefaultKit();
