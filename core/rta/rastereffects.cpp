/*
 * Runs the bitmap's filters one after another for the settings that are not 0, so each filter
 * works on the result of the earlier ones.
 */
#include "core/rta/rastereffects.h"

#include "core/img/bitmap.h"

namespace {

constexpr float kPercent = 0.01f;

} // namespace

void rta_IRasterEffectsImpl::ApplyRasterEffects(img_Bitmap& bitmap) {
    // The filters' answers are not used: a failing filter leaves the bitmap as it was.
    if (m_brightness != 0)
        bitmap.Brightness(m_brightness * kPercent);
    if (m_contrast != 0)
        bitmap.Contrast(m_contrast * kPercent);
    if (m_hue != 0)
        bitmap.Hue(static_cast<float>(m_hue));
    if (m_saturation != 0)
        bitmap.Saturation(m_saturation * kPercent);
    if (m_gammaCorrect != 0)
        bitmap.Gamma(m_gammaCorrect * kPercent);
    // One nonzero bound is enough to run the filter, and the other then goes in as 0. Bounds of 64
    // and 192 become 0.25 and 0.75.
    if (m_lowIntensity != 0 || m_highIntensity != 0)
        bitmap.IntensityDetect(m_lowIntensity / 256.0f, m_highIntensity / 256.0f);
    if (m_histoContrast != 0)
        bitmap.HistogramContrast(m_histoContrast * kPercent);
    if (m_solarize != 0)
        bitmap.Solarize(m_solarize / 256.0f);
    if (m_posterize != 0)
        bitmap.Posterize(m_posterize);
    if (m_mosaic != 0)
        bitmap.Mosaic(m_mosaic);
}
