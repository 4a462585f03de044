// The font request of the font layer: a face name with size, weight and style in the fields a
// Windows logical font has, and the documented codes of those fields.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::int32_t fnt_kWeightDontCare = 0; // taken as normal
inline constexpr std::int32_t fnt_kWeightNormal = 400;
inline constexpr std::int32_t fnt_kWeightBold = 700;

// Character sets.
inline constexpr std::uint8_t fnt_kAnsiCharset = 0;
inline constexpr std::uint8_t fnt_kDefaultCharset = 1;
inline constexpr std::uint8_t fnt_kSymbolCharset = 2;
inline constexpr std::uint8_t fnt_kMacCharset = 77;
inline constexpr std::uint8_t fnt_kRussianCharset = 204;
inline constexpr std::uint8_t fnt_kEastEuropeCharset = 238;
inline constexpr std::uint8_t fnt_kGreekCharset = 161;
inline constexpr std::uint8_t fnt_kTurkishCharset = 162;
inline constexpr std::uint8_t fnt_kVietnameseCharset = 163;
inline constexpr std::uint8_t fnt_kHebrewCharset = 177;
inline constexpr std::uint8_t fnt_kArabicCharset = 178;
inline constexpr std::uint8_t fnt_kBalticCharset = 186;
inline constexpr std::uint8_t fnt_kThaiCharset = 222;

// Output precision that admits TrueType faces only.
inline constexpr std::uint8_t fnt_kOutTtOnlyPrecis = 7;
inline constexpr std::uint8_t fnt_kProofQuality = 2;

// Pitch (low two bits) and family (high four bits) of pitchAndFamily.
inline constexpr std::uint8_t fnt_kDefaultPitch = 0;
inline constexpr std::uint8_t fnt_kFixedPitch = 1;
inline constexpr std::uint8_t fnt_kVariablePitch = 2;
inline constexpr std::uint8_t fnt_kFamilyDontCare = 0x00;
inline constexpr std::uint8_t fnt_kFamilyRoman = 0x10;
inline constexpr std::uint8_t fnt_kFamilySwiss = 0x20;
inline constexpr std::uint8_t fnt_kFamilyModern = 0x30;
inline constexpr std::uint8_t fnt_kFamilyScript = 0x40;
inline constexpr std::uint8_t fnt_kFamilyDecorative = 0x50;

// The longest face name a request holds; longer names are cut to it when matched.
inline constexpr std::size_t fnt_kMaxFaceName = 31;

// Sizes are in the caller's logical units, which the font layer works in directly (no mapping
// mode). height < 0: the em height is -height; height > 0: the cell height (ascent + descent of
// the face's Windows metrics) is height; 0: an em height of 16 units. width 0 keeps the face's
// proportions; otherwise the glyphs are scaled horizontally so that the average character width
// is |width|. escapement (tenths of a degree, counter-clockwise) turns outlines of strings and
// characters about their reference point; orientation is kept for the caller.
struct fnt_LogicalFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = fnt_kWeightDontCare; // 1..1000, 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charSet = fnt_kDefaultCharset;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = fnt_kDefaultPitch | fnt_kFamilyDontCare;
    std::string faceName; // Windows-1252; empty asks for the family of pitchAndFamily

    friend bool operator==(const fnt_LogicalFont&, const fnt_LogicalFont&) = default;
};
