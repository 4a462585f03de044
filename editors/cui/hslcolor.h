// The colour model of the colour controls: hue, saturation and lightness against 24-bit RGB.
#pragma once

#include "core/typ/rgba.h"

// A value type. Hue in degrees from 0 up to (not including) 360, saturation and lightness
// from 0 to 1.
class cui_HSLColor {
public:
    cui_HSLColor() = default;
    cui_HSLColor(double hue, double saturation, double lightness)
        : m_hue(hue), m_saturation(saturation), m_lightness(lightness) {}

    // Reads the red, green and blue bytes; alpha is ignored. A grey has hue and saturation 0.
    void FromRGB(typ_RGBA colour);
    // Alpha is 0 in the result: callers that want an opaque colour set it.
    typ_RGBA ToRGB() const;

    double GetHue() const { return m_hue; }
    double GetSaturation() const { return m_saturation; }
    double GetLightness() const { return m_lightness; }

    friend bool operator==(const cui_HSLColor&, const cui_HSLColor&) = default;

private:
    double m_hue = 0;
    double m_saturation = 0;
    double m_lightness = 0;
};
