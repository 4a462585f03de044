/*
 * Maps the GUID of a colour effect or preset, given as text, to one flat foreground or background
 * colour. The lookup scans a fixed table from the top and answers from the first row whose GUID
 * matches. A GUID without a row still gets a colour, so callers cannot tell from the result
 * whether the effect was known.
 */
#include "text/pub/effectcolor.h"

#include "core/typ/guids.h"

namespace {

// The row points at its GUID instead of copying it, so the pointer must stay valid as long as the
// table; the lookup compares the values behind the pointers.
struct EffectColors {
    const typ_GUID* effect;
    typ_RGBA foreground;
    typ_RGBA background;
};

constexpr typ_RGBA kWhite(255, 255, 255, 255);
constexpr typ_RGBA kBlack(0, 0, 0, 255);
constexpr typ_RGBA kBlue(0, 0, 255, 255);

// Alpha is fixed at 255, so every colour built here is opaque, like the three constants above.
constexpr typ_RGBA Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return typ_RGBA(r, g, b, 255);
}

// One colour that a reader would name the preset by, on white; the white preset on black.
const EffectColors kEffects[] = {
    {&guid_ColorPresetPlain, kBlack, kWhite},
    {&guid_ColorEffect, kBlue, kWhite},
    {&guid_ColorPresetWhite, kWhite, kBlack},
    {&guid_ColorPresetGrayWhiteRange, Rgb(192, 192, 192), kWhite},
    {&guid_ColorPresetGrayMid, Rgb(128, 128, 128), kWhite},
    {&guid_ColorPresetGrayBlack, Rgb(64, 64, 64), kWhite},
    {&guid_ColorPresetBlack, kBlack, kWhite},
    {&guid_ColorPresetBlackAndWhite, kBlack, kWhite},
    {&guid_ColorPresetPurple, Rgb(128, 0, 128), kWhite},
    {&guid_ColorPresetCyan, Rgb(0, 255, 255), kWhite},
    {&guid_ColorPresetGreen, Rgb(0, 128, 0), kWhite},
    {&guid_ColorPresetYellow, Rgb(255, 255, 0), kWhite},
    {&guid_ColorPresetOrange, Rgb(255, 128, 0), kWhite},
    {&guid_ColorPresetMagenta, Rgb(255, 0, 255), kWhite},
    {&guid_ColorPresetViolet, Rgb(128, 0, 255), kWhite},
    {&guid_ColorPresetBlue, kBlue, kWhite},
    {&guid_ColorPresetAqua, Rgb(0, 128, 255), kWhite},
    {&guid_ColorPresetLime, Rgb(128, 255, 0), kWhite},
    {&guid_ColorPresetAmber, Rgb(255, 192, 0), kWhite},
    {&guid_ColorPresetRed, Rgb(255, 0, 0), kWhite},
    {&guid_ColorPresetPrimary, Rgb(255, 0, 0), kWhite},
    {&guid_ColorPresetSpectrum, Rgb(255, 0, 128), kWhite},
    {&guid_ColorPresetMineral, Rgb(0, 128, 128), kWhite},
    {&guid_ColorPresetCitrus, Rgb(255, 192, 0), kWhite},
    {&guid_ColorPresetTropical, Rgb(0, 192, 128), kWhite},
    {&guid_ColorPresetMidday, Rgb(0, 128, 255), kWhite},
    {&guid_ColorPresetSunset, Rgb(255, 64, 0), kWhite},
    {&guid_ColorPresetTwilight, Rgb(64, 0, 128), kWhite},
    {&guid_ColorPresetCool, Rgb(0, 128, 192), kWhite},
    {&guid_ColorPresetWarm, Rgb(192, 64, 0), kWhite},
    {&guid_ColorPresetLemonLime, Rgb(192, 255, 0), kWhite},
    {&guid_ColorPresetGrape, Rgb(96, 0, 128), kWhite},
    {&guid_ColorPresetLand, Rgb(128, 96, 0), kWhite},
    {&guid_ColorPresetSea, Rgb(0, 64, 192), kWhite},
    {&guid_ColorPresetEarth, Rgb(128, 64, 0), kWhite},
    {&guid_ColorPresetRainbow, Rgb(255, 0, 0), kWhite},
    {&guid_ColorPresetRainbowDiscrete, Rgb(255, 128, 0), kWhite},
    {&guid_ColorPresetRainbowBlended, Rgb(0, 128, 0), kWhite},
    {&guid_ColorPresetRainbowRepeating, Rgb(128, 0, 255), kWhite},
};

} // namespace

typ_RGBA pub_EffectColor(std::string_view effectGuid, bool foreground) {
    const typ_GUID wanted(effectGuid);
    // For the sunset preset, for example, foreground gives (255, 64, 0) and background gives
    // white. A second row with the same GUID would never be reached.
    for (const EffectColors& colors : kEffects)
        if (*colors.effect == wanted)
            return foreground ? colors.foreground : colors.background;
    // Unknown effects get blue on white, the same pair as the guid_ColorEffect row; keep the two
    // in step when changing either.
    return foreground ? kBlue : kWhite;
}
