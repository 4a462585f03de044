/*
 * Converts between RGB bytes and hue, saturation and lightness. FromRGB derives all three from the
 * largest and smallest channel; ToRGB turns lightness and saturation into two levels and samples
 * one curve at three hues 120 degrees apart.
 */
#include "editors/cui/hslcolor.h"

#include <algorithm>

namespace {

// One channel of the colour at hue x, between the two levels m1 and m2.
double Channel(double m1, double m2, double x) {
    // For a hue from 0 to 360 ToRGB passes -120 to 480, so one turn is enough.
    if (x > 360)
        x -= 360;
    else if (x < 0)
        x += 360;
    if (x < 60)
        return m1 + (m2 - m1) * x / 60;
    if (x < 180)
        return m2;
    if (x < 240)
        return m1 + (m2 - m1) * (240 - x) / 60;
    return m1;
}

std::uint8_t Byte(double channel) {
    // The cast truncates, so adding 0.5 rounds to nearest: a channel of 0.5 becomes 128.
    return static_cast<std::uint8_t>(std::clamp(channel * 255 + 0.5, 0.0, 255.0));
}

} // namespace

void cui_HSLColor::FromRGB(typ_RGBA colour) {
    const double r = colour.red / 255.0;
    const double g = colour.green / 255.0;
    const double b = colour.blue / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    m_lightness = (max + min) / 2;
    // For a grey, delta would be 0 and the divisions below impossible.
    if (max == min) {
        m_saturation = 0;
        m_hue = 0;
        return;
    }
    const double delta = max - min;
    m_saturation = m_lightness <= 0.5 ? delta / (max + min) : delta / (2 - max - min);
    double hue;
    if (r == max)
        hue = (g - b) / delta;
    else if (g == max)
        hue = 2 + (b - r) / delta;
    else
        hue = 4 + (r - g) / delta;
    hue *= 60;
    // Red highest with blue above green comes out negative: magenta gives -60, stored as 300.
    if (hue < 0)
        hue += 360;
    m_hue = hue;
}

typ_RGBA cui_HSLColor::ToRGB() const {
    const double l = m_lightness;
    const double s = m_saturation;
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    return typ_RGBA(Byte(Channel(m1, m2, m_hue + 120)), Byte(Channel(m1, m2, m_hue)),
                    Byte(Channel(m1, m2, m_hue - 120)), 0);
}
