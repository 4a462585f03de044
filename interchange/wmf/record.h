// One record of an enhanced metafile as a reader hands it to a parse target, with bounded
// little-endian reads of its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A view of one record's bytes inside the open file that made it; valid while that file stays
// open. The file checked the record's size and the arrays its type holds, so reads at the
// offsets of its type's fields stay inside it; a read past the end still answers 0.
class wmf_Record {
public:
    wmf_Record() = default;
    explicit wmf_Record(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool IsValid() const { return m_bytes.size() >= 8; }
    // The first 32-bit field; 0 without a record.
    std::uint32_t GetType() const { return U32(0); }
    // The second 32-bit field, the record's size in bytes.
    std::uint32_t GetSize() const { return U32(4); }

    std::uint32_t U32(std::size_t offset) const;
    std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
    std::uint16_t U16(std::size_t offset) const;
    std::int16_t I16(std::size_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
    std::uint8_t U8(std::size_t offset) const;
    std::span<const std::uint8_t> GetBytes() const { return m_bytes; }

private:
    std::span<const std::uint8_t> m_bytes;
};

// Enhanced record types the reader, the translator and the targets name.
enum class wmf_Emr : std::uint32_t {
    Header = 1, PolyBezier = 2, Polygon = 3, Polyline = 4, PolyBezierTo = 5, PolylineTo = 6,
    PolyPolyline = 7, PolyPolygon = 8, SetWindowExtEx = 9, SetWindowOrgEx = 10,
    SetViewportExtEx = 11, SetViewportOrgEx = 12, SetBrushOrgEx = 13, Eof = 14, SetPixelV = 15,
    SetMapperFlags = 16, SetMapMode = 17, SetBkMode = 18, SetPolyFillMode = 19, SetRop2 = 20,
    SetStretchBltMode = 21, SetTextAlign = 22, SetTextColor = 24, SetBkColor = 25,
    OffsetClipRgn = 26, MoveToEx = 27, ExcludeClipRect = 29, IntersectClipRect = 30, ScaleViewportExtEx = 31, ScaleWindowExtEx = 32, SaveDC = 33, RestoreDC = 34,
    SelectObject = 37, CreatePen = 38, CreateBrushIndirect = 39, DeleteObject = 40,
    AngleArc = 41, Ellipse = 42, Rectangle = 43, RoundRect = 44, Arc = 45, Chord = 46, Pie = 47,
    SelectPalette = 48, CreatePalette = 49, RealizePalette = 52, LineTo = 54, ArcTo = 55, PolyDraw = 56, GdiComment = 70, StretchDIBits = 81, ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83, ExtTextOutW = 84, PolyBezier16 = 85, Polygon16 = 86, Polyline16 = 87,
    PolyBezierTo16 = 88, PolylineTo16 = 89, PolyPolyline16 = 90, PolyPolygon16 = 91,
    PolyDraw16 = 92, CreateDIBPatternBrushPt = 94, ExtCreatePen = 95, PolyTextOutA = 96, PolyTextOutW = 97,
};

inline constexpr std::uint32_t wmf_ToType(wmf_Emr type) { return static_cast<std::uint32_t>(type); }

// The signature " EMF" at byte 40 of an enhanced metafile's header.
inline constexpr std::uint32_t kWmfEnhancedSignature = 0x464D4520;
// Size of the header record without the optional trailing fields.
inline constexpr std::uint32_t kWmfHeaderSize = 88;
// Offsets of the text fields in the text-output records, from the record's start.
inline constexpr std::size_t kWmfTextOffset = 36;      // the first text block
inline constexpr std::size_t kWmfTextBlockSize = 40;   // reference, count, offsets, options, box
