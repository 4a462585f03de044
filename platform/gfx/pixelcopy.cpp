// Pixel rectangles of image devices, copied and read directly on the cairo image surfaces.
#include "platform/gfx/pixelcopy.h"

#include "platform/gfx/cairodevice.h"
#include "platform/gfx/cairosurface.h"

#include <algorithm>
#include <cstring>

namespace {

// A rectangle wholly outside comes back with its edges crossed or equal, not as a special value,
// so callers have to test the result with IsEmpty.
gfx_Rect Clip(const gfx_Rect& rect, int width, int height) {
    return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
            std::min(rect.bottom, height)};
}

} // namespace

gfx_Rect gfx_CopyPixels(const gfx_CairoDevice& source, const gfx_Rect& rect,
                        gfx_CairoDevice& target, gfx_Point at) {
    if (!source.IsImage() || !target.IsImage())
        return {};
    const auto from = source.GetSurfaceAccess();
    const auto to = target.GetSurfaceAccess();
    if (!from.surface || !to.surface)
        return {};
    // Clip in source space, then the same rectangle moved to the target, then back.
    gfx_Rect s = Clip(rect, from.width, from.height);
    // Measured from the unclipped rect, so clipping cuts pixels off without shifting the rest.
    // With x from 0 to 10 and at.x = -3, dx is -3; the target range -3 to 7 is cut to 0 to 7, and
    // the source becomes 3 to 10.
    const int dx = at.x - rect.left;
    const int dy = at.y - rect.top;
    const gfx_Rect t =
        Clip({s.left + dx, s.top + dy, s.right + dx, s.bottom + dy}, to.width, to.height);
    // This one test covers both clips, as edges crossed by the source clip stay crossed after the
    // move.
    if (t.IsEmpty())
        return {};
    s = {t.left - dx, t.top - dy, t.right - dx, t.bottom - dy};
    // cairo may hold pending drawing; it has to reach the pixels before they are accessed
    // directly.
    cairo_surface_flush(from.surface);
    cairo_surface_flush(to.surface);
    const unsigned char* sourceData = cairo_image_surface_get_data(from.surface);
    unsigned char* targetData = cairo_image_surface_get_data(to.surface);
    const int sourceStride = cairo_image_surface_get_stride(from.surface);
    const int targetStride = cairo_image_surface_get_stride(to.surface);
    const std::size_t rowBytes = std::size_t(t.right - t.left) * 4;
    const int rows = t.bottom - t.top;
    // Rows move bottom-up when the target lies below the source in the same surface.
    const bool upwards = from.surface == to.surface && dy > 0;
    for (int i = 0; i < rows; ++i) {
        // With dy = 1, going top-down would overwrite source row 1 with row 0 before row 1 was
        // read.
        const int row = upwards ? rows - 1 - i : i;
        // Overlap within one row, as in a sideways move, is handled by memmove. Each surface has
        // its own stride, so rows are copied singly.
        std::memmove(targetData + std::size_t(t.top + row) * targetStride + std::size_t(t.left) * 4,
                     sourceData + std::size_t(s.top + row) * sourceStride + std::size_t(s.left) * 4,
                     rowBytes);
    }
    // Tells cairo that these pixels were changed without its drawing calls.
    cairo_surface_mark_dirty_rectangle(to.surface, t.left, t.top, t.right - t.left, rows);
    return t;
}

gfx_PixelBlock gfx_ReadPixels(const gfx_CairoDevice& device, const gfx_Rect& rect) {
    gfx_PixelBlock block;
    if (!device.IsImage())
        return block;
    const int width = device.GetWidth();
    const gfx_Rect r = Clip(rect, width, device.GetHeight());
    if (r.IsEmpty())
        return block;
    // Reads the whole device and cuts the rows out afterwards, so the cost follows the device's
    // size, not that of rect.
    const auto all = device.ReadRgba();
    block.rect = r;
    const std::size_t rowBytes = std::size_t(r.right - r.left) * 4;
    block.rgba.reserve(rowBytes * std::size_t(r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y) {
        // Widened before multiplying, so large images do not overflow int. At width 100, y = 2 and
        // left = 5 the row starts at byte (200 + 5) * 4 = 820.
        const auto start = all.begin() + (std::ptrdiff_t(y) * width + r.left) * 4;
        block.rgba.insert(block.rgba.end(), start, start + std::ptrdiff_t(rowBytes));
    }
    return block;
}
