// The layer's bitmap and the process-wide size limit that every bitmap and decode obeys.
#include "platform/imaging/bitmap.h"

#include "platform/imaging/error.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <string>

namespace {

std::atomic<std::int32_t> s_maxWidth{20000};
std::atomic<std::int32_t> s_maxHeight{20000};

// Widens before multiplying, so the product is not held to 32 bits. With x = 0 and y = height the
// result is the byte size of the whole bitmap, which the constructor uses.
std::size_t Offset(std::int32_t width, std::int32_t x, std::int32_t y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

}  // namespace

void imk_SetSizeLimit(imk_Size limit) {
    s_maxWidth = limit.width;
    s_maxHeight = limit.height;
}

imk_Size imk_GetSizeLimit() {
    return {s_maxWidth.load(), s_maxHeight.load()};
}

imk_Bitmap::imk_Bitmap(std::int32_t width, std::int32_t height, imk_Color fill) {
    if (width < 0 || height < 0)
        throw imk_Error("negative bitmap size " + std::to_string(width) + " x " + std::to_string(height));
    // One snapshot of the limit serves both the test and the message, even if another thread
    // changes it meanwhile.
    const imk_Size limit = imk_GetSizeLimit();
    if (width > limit.width || height > limit.height)
        throw imk_Error("a bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels exceeds the limit of " + std::to_string(limit.width) + " x " +
                        std::to_string(limit.height));
    // The members are set only after both checks have passed; resize then leaves the bytes zero.
    m_width = width;
    m_height = height;
    m_pixels.resize(Offset(width, 0, height));
    // Transparent black is what resize has just written, and an empty bitmap has no room for the
    // first pixel copied below.
    if (m_pixels.empty() || fill == imk_Color{0, 0, 0, 0})
        return;
    // The first pixel, then ever larger copies of what is filled already.
    const std::uint8_t first[4] = {fill.r, fill.g, fill.b, fill.a};
    std::memcpy(m_pixels.data(), first, 4);
    // A step never exceeds what is done, so source and target cannot overlap. Five pixels, 20
    // bytes, take copies of 4, 8 and 4 bytes.
    for (std::size_t done = 4; done < m_pixels.size();) {
        const std::size_t step = std::min(done, m_pixels.size() - done);
        std::memcpy(m_pixels.data() + done, m_pixels.data(), step);
        done += step;
    }
}

void imk_Bitmap::SetPixel(std::int32_t x, std::int32_t y, imk_Color color) {
    // The assertion disappears in builds with NDEBUG, so keeping x and y in range is the caller's
    // duty.
    assert(x >= 0 && x < m_width && y >= 0 && y < m_height && "pixel outside the bitmap");
    std::uint8_t* p = m_pixels.data() + Offset(m_width, x, y);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void imk_Bitmap::SetResolution(std::int32_t x, std::int32_t y) {
    m_xResolution = x;
    m_yResolution = y;
}

imk_Color imk_Bitmap::GetPixel(std::int32_t x, std::int32_t y) const {
    assert(x >= 0 && x < m_width && y >= 0 && y < m_height && "pixel outside the bitmap");
    const std::uint8_t* p = m_pixels.data() + Offset(m_width, x, y);
    return {p[0], p[1], p[2], p[3]};
}

bool imk_Bitmap::HasAlpha() const {
    // Alpha is the fourth byte of a pixel, hence the start at 3. An empty bitmap answers false.
    for (std::size_t i = 3; i < m_pixels.size(); i += 4) {
        if (m_pixels[i] != 255)
            return true;
    }
    return false;
}
