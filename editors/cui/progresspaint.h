// The picture of the gradient progress bar: bands from red to blue over the part reached, the
// button face over the rest.
#pragma once

#include "platform/gfx/types.h"

#include <cstdint>

class gfx_DeviceContext;

inline constexpr gfx_Color cui_kGradientStart{255, 0, 0};
inline constexpr gfx_Color cui_kGradientEnd{0, 0, 255};

// The reached width: (position - lower) / (upper - lower) of the width, truncated; 0 for a
// position at or below lower, above upper, or an empty range.
std::int32_t cui_GradientFilledWidth(std::int32_t width, std::int32_t lower, std::int32_t upper,
                                     std::int32_t position);

// Paints the bar into the client rectangle (its top left at 0, 0): while the position lies above
// lower and not above upper, 255 bands across the whole width, drawn up to and including the
// first band whose right edge passes the reached width; then the face colour to the right edge.
void cui_PaintGradientProgress(gfx_DeviceContext& dc, std::int32_t width, std::int32_t height,
                               std::int32_t lower, std::int32_t upper, std::int32_t position,
                               gfx_Color face);
