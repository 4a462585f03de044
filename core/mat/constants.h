// Process-wide constants of the geometry: angles are radians throughout.
#pragma once

#include <numbers>

inline constexpr double mat_HalfPi = std::numbers::pi / 2.0;
inline constexpr double mat_TwoPi = 2.0 * std::numbers::pi;
inline constexpr double mat_RadToDeg = 57.29577951308232;
inline constexpr double mat_DegToRad = 0.017453292519943295;
// The steepest skew a transform may carry: 80 degrees either way.
inline constexpr double mat_MaxSkew = mat_HalfPi * 0.8888888888888888;
inline constexpr double mat_MinSkew = -mat_MaxSkew;
inline constexpr double mat_Sqrt1_2 = 0.7071067811865476;
inline constexpr double mat_InchesPerCentimetre = 0.39370078740157477;
inline constexpr double mat_InchesPerMillimetre = 0.03937007874015748;
