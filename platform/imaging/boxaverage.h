// The mean of every box of pixels over RGBA or RGB rows fed top to bottom: how a large reduction
// starts before its final filter. Internal to the imaging layer.
#pragma once

#include "platform/imaging/bitmap.h"

#include <cstdint>
#include <vector>

// Boxes of factorX x factorY source pixels, fewer at the right and bottom edges.
class imk_BoxAverage {
public:
    // `channels` is 4 for RGBA rows, 3 for RGB rows, whose boxes come out opaque.
    imk_BoxAverage(imk_Size source, std::int32_t factorX, std::int32_t factorY, int channels = 4);

    // The reduced size: each side divided by its factor, rounded up.
    imk_Size Size() const { return m_size; }
    // Adds the next source row (source width x channels bytes); once a box row is complete its
    // means fill the matching row of `out`, a bitmap of Size().
    void AddRow(const std::uint8_t* row, imk_Bitmap& out);

private:
    imk_Size m_source;
    std::int32_t m_factorX;
    std::int32_t m_factorY;
    std::size_t m_channels;
    imk_Size m_size;
    std::int32_t m_row = 0;               // source rows added so far
    std::vector<std::uint32_t> m_columns; // per byte of a source row: the sum over the box's rows
};
