// Reading what an image file's header claims, in bounded code of the imaging layer's own: the
// size of every frame before any decoder runs, and for the common formats the whole file
// information without asking GraphicsMagick. Internal to the layer and its tests.
#pragma once

#include "platform/imaging/codec.h"

#include <cstdint>
#include <span>

struct imk_Header {
    imk_FileInfo info;     // the first frame's size always; the rest only when `complete`
    imk_Size largest;      // the widest and the tallest frame the file claims
    bool complete = false; // `info` holds everything imk_ReadInfo answers
};

// The header of bytes already detected as `format`. Throws imk_Error when no size can be read
// from it; never reads outside the bytes and never takes memory in proportion to a claimed size.
imk_Header imk_ReadHeader(std::span<const std::uint8_t> bytes, imk_Format format);
// Throws imk_Error when a frame the header claims is empty or exceeds imk_GetSizeLimit.
void imk_CheckClaimedSize(const imk_Header& header);
// The file information as GraphicsMagick answers it (the header's size checked first): the
// fallback of imk_ReadInfo, and what tests hold the header readers' answers against.
imk_FileInfo imk_ReadLibraryInfo(std::span<const std::uint8_t> bytes);
