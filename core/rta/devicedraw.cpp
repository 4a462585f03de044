/*
 * Draws bitmaps on a device context, either into a given rectangle or scaled, mirrored and rotated
 * about a centre point, and translates clip modes and pen styles into the device's own. The
 * transformed path edits the caller's bitmap in place: it mirrors, shrinks, recolours and rotates
 * the pixels, then paints them over the box that encloses the rotated image. Enlarging is left to
 * the device's stretch, so the pixel steps run on the smaller bitmap.
 */
#include "core/rta/devicedraw.h"

#include "core/img/bitmap.h"
#include "core/img/pixelview.h"
#include "core/rta/rastereffects.h"
#include "platform/gfx/devicecontext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

std::int32_t Trunc(double value) {
    return mat_ToCoordinate<std::int32_t>(value);
}

// The device paints exactly the destination rectangle, so the clip needs no change. Transparent
// pixels and the transparent colour are alpha 0 in the pixels, which the device leaves
// unpainted; no region needs to be made for them.
void Paint(gfx_DeviceContext& dc, const img_Bitmap& bitmap, std::int32_t left, std::int32_t top,
           std::int32_t width, std::int32_t height) {
    const gfx_PixelView view = img_GetPixelView(bitmap);
    if (!view.IsEmpty())
        dc.StretchBitmap({left, top}, width, height, view, gfx_BlitOp::SrcCopy);
}

} // namespace

std::optional<gfx_CombineMode> rta_DeviceCombineMode(rta_ClipMode mode) {
    switch (mode) {
    case rta_ClipMode::Replace:
        return gfx_CombineMode::Copy;
    case rta_ClipMode::Intersect:
        return gfx_CombineMode::And;
    case rta_ClipMode::Exclude:
        return gfx_CombineMode::Diff;
    case rta_ClipMode::Union:
        return gfx_CombineMode::Or;
    case rta_ClipMode::Xor:
        return gfx_CombineMode::Xor;
    }
    // Reached only by a value outside the five modes, as the switch has no default.
    return std::nullopt;
}

gfx_PenStyle rta_DevicePenStyle(rta_PenStyle style) {
    switch (style) {
    case rta_PenStyle::Dash:
        return gfx_PenStyle::Dash;
    case rta_PenStyle::Dot:
        return gfx_PenStyle::Dot;
    case rta_PenStyle::DashDot:
        return gfx_PenStyle::DashDot;
    case rta_PenStyle::DashDotDot:
        return gfx_PenStyle::DashDotDot;
    default:
        return gfx_PenStyle::Solid;
    }
}

void rta_DrawBitmapTransformed(gfx_DeviceContext* dc, img_Bitmap& bitmap, rta_ColorMode colorMode,
                               rta_IRasterEffectsImpl& effects, double rotation, double scaleX,
                               double scaleY, const Point2<float>& centre) {
    if (!dc || !bitmap.GetHandle())
        return;
    const imk_Size size = bitmap.GetSize();
    const double scaledWidth = size.width * scaleX;
    const double scaledHeight = size.height * scaleY;
    const std::int32_t w = Trunc(std::abs(scaledWidth));
    const std::int32_t h = Trunc(std::abs(scaledHeight));
    // A side shorter than one unit draws nothing. With finite scales this also stops an empty
    // bitmap before the divisions by its size below.
    if (w == 0 || h == 0)
        return;
    // The sign of a scale only selects mirroring: bit 1 for a negative width, bit 2 for a negative
    // height, 3 for both.
    const int mirror = (scaledWidth < 0 ? 1 : 0) | (scaledHeight < 0 ? 2 : 0);
    if (mirror != 0 && !bitmap.Mirror(mirror))
        return;
    // Areas are compared in 64 bits, since 50000 by 50000 already exceeds 32. One side may grow
    // while this is false: 100 by 100 scaled by 2 and 0.25 becomes 200 by 25.
    const bool enlarging =
        std::int64_t{size.width} * size.height < std::int64_t{w} * std::int64_t{h};
    if (!enlarging && !bitmap.Resize(w, h))
        return;
    if (colorMode == rta_ColorMode::Outline)
        bitmap.ConvertToGrey();
    else
        effects.ApplyRasterEffects(bitmap);
    // Unequal scales have to be applied before rotating, because a later stretch runs along the
    // device's axes and would skew the turned image.
    if (enlarging && rotation != 0 && std::abs(scaleX) != std::abs(scaleY)) {
        // The target's proportions at no more than the bitmap's own size; painting enlarges.
        const double m = std::max(double(w) / size.width, double(h) / size.height);
        if (!bitmap.Resize(Trunc(w / m), Trunc(h / m)))
            return;
    }
    const auto angle = static_cast<float>(rotation);
    bitmap.Rotate(angle);

    // Absolute values make the enclosing box the same for either direction of turn. The angle is
    // in radians: at a quarter turn, 400 by 100 gives a box 100 wide and 400 high.
    const float sine = std::abs(std::sin(angle));
    const float cosine = std::abs(std::cos(angle));
    // Each part is truncated before adding, so 10.7 and 5.6 give 15, not 16.
    const auto side = [](float a, float b) { return Trunc(double{std::trunc(a)} + std::trunc(b)); };
    const std::int32_t width = side(h * sine, w * cosine);
    const std::int32_t height = side(h * cosine, w * sine);
    Paint(*dc, bitmap, Trunc(centre.x - width * 0.5f), Trunc(centre.y - height * 0.5f), width,
          height);
}

// Unlike rta_DrawBitmapTransformed, this leaves the bitmap unchanged and applies no colour
// effects. The sides are subtracted as doubles so that far-apart edges do not overflow an integer.
void rta_DrawBitmapInRect(gfx_DeviceContext* dc, const img_Bitmap& bitmap, const doc_RectI& rect) {
    if (dc)
        Paint(*dc, bitmap, rect.left, rect.top, Trunc(double(rect.right) - rect.left),
              Trunc(double(rect.bottom) - rect.top));
}
