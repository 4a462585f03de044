// The imaging layer's bitmap: 8-bit RGBA pixels in memory with what the source file said about them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

struct imk_Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;   // 0 transparent, 255 opaque; colours are never premultiplied

    friend bool operator==(const imk_Color&, const imk_Color&) = default;
};

struct imk_Size {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const imk_Size&, const imk_Size&) = default;
};

// Pixel rectangle; right and bottom are exclusive.
struct imk_Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const imk_Rect&, const imk_Rect&) = default;
};

// A decoded or generated picture. Rows run top to bottom, 4 bytes (R, G, B, A) per pixel, no
// padding. The palette, bits per pixel, resolution and transparent colour describe the source
// (or the form an encoder should write by default); the pixels are always full RGBA. A value type:
// copies are independent.
class imk_Bitmap {
public:
    static constexpr imk_Color kWhite{255, 255, 255, 255};

    imk_Bitmap() = default;
    // Throws imk_Error when a side is negative or the size exceeds imk_GetSizeLimit.
    imk_Bitmap(std::int32_t width, std::int32_t height, imk_Color fill = kWhite);

    std::span<std::uint8_t> Pixels() { return m_pixels; }
    void SetPixel(std::int32_t x, std::int32_t y, imk_Color color);
    void SetPalette(std::vector<imk_Color> palette) { m_palette = std::move(palette); }
    void SetBitsPerPixel(int bits) { m_bitsPerPixel = bits; }
    void SetResolution(std::int32_t x, std::int32_t y);
    void SetTransparentColor(std::optional<imk_Color> color) { m_transparentColor = color; }

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    imk_Size Size() const { return {m_width, m_height}; }
    bool IsEmpty() const { return m_pixels.empty(); }
    std::span<const std::uint8_t> Pixels() const { return m_pixels; }
    imk_Color GetPixel(std::int32_t x, std::int32_t y) const;
    const std::vector<imk_Color>& Palette() const { return m_palette; }
    bool HasPalette() const { return !m_palette.empty(); }
    int BitsPerPixel() const { return m_bitsPerPixel; }   // 1, 4, 8, 16, 24 or 32
    std::int32_t XResolution() const { return m_xResolution; }   // dots per inch
    std::int32_t YResolution() const { return m_yResolution; }
    // The one colour the source marks as transparent (a palette entry), if any.
    const std::optional<imk_Color>& TransparentColor() const { return m_transparentColor; }
    bool HasTransparentColor() const { return m_transparentColor.has_value(); }
    // True when some pixel is not fully opaque.
    bool HasAlpha() const;

    friend bool operator==(const imk_Bitmap&, const imk_Bitmap&) = default;

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<std::uint8_t> m_pixels;
    std::vector<imk_Color> m_palette;
    int m_bitsPerPixel = 32;
    std::int32_t m_xResolution = 96;
    std::int32_t m_yResolution = 96;
    std::optional<imk_Color> m_transparentColor;
};

// The largest bitmap the layer makes or decodes, process-wide; 20000 x 20000 pixels by default.
// Bigger pictures are refused with an imk_Error before any pixel memory is taken.
void imk_SetSizeLimit(imk_Size limit);
imk_Size imk_GetSizeLimit();
