// The thirteen raster-effect settings that the integer and the anti-aliasing targets share, and
// their application to a bitmap with the bitmap's filters.
#pragma once

#include "core/rta/rendertarget.h"

#include <cstdint>

class img_Bitmap;

// Thirteen raster settings, all 0 (not applied) at first. The targets take it as their second
// base and forward their raster-effect slots to it.
class rta_IRasterEffectsImpl : public rta_IRasterEffects {
public:
    rta_IRasterEffectsImpl() = default;

    void SetRasterBrightness(std::int16_t value) override { m_brightness = value; }
    void SetRasterContrast(std::int16_t value) override { m_contrast = value; }
    void SetRasterHue(std::int16_t value) override { m_hue = value; }
    void SetRasterSaturation(std::int16_t value) override { m_saturation = value; }
    void SetRasterStretchIntensity(std::int16_t value) override { m_stretchIntensity = value; }
    void SetRasterGammaCorrect(std::int16_t value) override { m_gammaCorrect = value; }
    void SetRasterLowIntensityDetect(std::int16_t value) override { m_lowIntensity = value; }
    void SetRasterHighIntensityDetect(std::int16_t value) override { m_highIntensity = value; }
    void SetRasterHistoContrast(std::int16_t value) override { m_histoContrast = value; }
    void SetRasterSolarize(std::int16_t value) override { m_solarize = value; }
    void SetRasterPosterize(std::int16_t value) override { m_posterize = value; }
    void SetRasterMosaic(std::int16_t value) override { m_mosaic = value; }
    void SetRasterUnderlay(std::int16_t value) override { m_underlay = value; }
    // Brightness, contrast, hue, saturation, gamma, intensity detect, histogram contrast,
    // solarize, posterize and mosaic, in that order, each only when its setting is not 0;
    // percentages are scaled by 0.01, solarize and the intensity bounds by 1/256. A failing
    // filter leaves the bitmap as it was and the others still run.
    void ApplyRasterEffects(img_Bitmap& bitmap) override;

private:
    std::int16_t m_brightness = 0;
    std::int16_t m_contrast = 0;
    std::int16_t m_hue = 0;
    std::int16_t m_saturation = 0;
    std::int16_t m_stretchIntensity = 0; // stored, never applied
    std::int16_t m_gammaCorrect = 0;
    std::int16_t m_lowIntensity = 0;
    std::int16_t m_highIntensity = 0;
    std::int16_t m_histoContrast = 0;
    std::int16_t m_solarize = 0;
    std::int16_t m_posterize = 0;
    std::int16_t m_mosaic = 0;
    std::int16_t m_underlay = 0; // stored, never applied
};
