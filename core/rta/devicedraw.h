// What the two targets on a device context share: the device's codes for clip modes and pen
// styles, and bitmaps painted through the device.
#pragma once

#include "core/rta/rendertarget.h"
#include "platform/gfx/types.h"

#include <optional>

class gfx_DeviceContext;
class img_Bitmap;
class rta_IRasterEffectsImpl;

// The device's combine mode of a clip mode; none for a value outside the enumeration.
std::optional<gfx_CombineMode> rta_DeviceCombineMode(rta_ClipMode mode);

// The device's dash style of a pen style: the four dash styles as themselves, anything else solid.
gfx_PenStyle rta_DevicePenStyle(rta_PenStyle style);

// Changes the bitmap in place (mirrored for a negative scale, resized unless enlarging, greyed in
// colour mode Outline or given the effects otherwise, brought to the target's proportions when
// enlarged and rotated, then rotated) and paints it through the device into the rectangle that
// holds it around the centre. The sides of that rectangle are the truncated projections of the
// whole sides, so that a bitmap of odd size at scale 1 is painted pixel for pixel. Nothing
// without a device, when a scaled side truncates to 0, or from a failing step on.
void rta_DrawBitmapTransformed(gfx_DeviceContext* dc, img_Bitmap& bitmap, rta_ColorMode colorMode,
                               rta_IRasterEffectsImpl& effects, double rotation, double scaleX,
                               double scaleY, const Point2<float>& centre);

// The whole bitmap stretched into the rectangle on the device; its transparent pixels stay
// unpainted. Nothing without a device or while the bitmap holds no image.
void rta_DrawBitmapInRect(gfx_DeviceContext* dc, const img_Bitmap& bitmap, const doc_RectI& rect);
