/*
 * Draws a grab handle and tests whether a point lies on it, both from the same centre and size.
 * Drawing inverts one cell of a bitmap strip, which all handles share, onto the device context.
 * Without a device context, a bitmap or a fitting cell, it draws a rectangle of the handle's size
 * through the target instead.
 */
#include "view/vcw/grabhandle.h"

#include "core/dia/logger.h"
#include "core/mat/rect.h"
#include "core/rta/rendertarget.h"
#include "platform/gfx/devicecontext.h"
#include "platform/imaging/codec.h"
#include "platform/res/module.h"

#include <cmath>
#include <string>

namespace {

constexpr std::uint32_t kHandleBitmap = 24001;
constexpr std::int32_t kCells = 4;

// The four 9 x 9 cells side by side, decoded on first use and kept for the process; empty when
// the resource cannot be had, and then handles draw as rectangles.
const imk_Bitmap& HandleBitmap() {
    // The static is initialised once, so a failed load is kept as well: it is logged a single time
    // and the empty bitmap is returned from then on.
    static const imk_Bitmap bitmap = [] {
        try {
            if (const res_Image* image = res_FindBitmap(kHandleBitmap))
                return imk_Decode(image->png);
            dia_DiagnosticLogger::Instance().Log("The grab handle bitmap is not in the resources",
                                                 5);
        } catch (const std::exception& error) {
            dia_DiagnosticLogger::Instance().Log(
                std::string("The grab handle bitmap cannot be decoded: ") + error.what(), 5);
        }
        return imk_Bitmap();
    }();
    return bitmap;
}

} // namespace

// The kind yields cells 0 to 2; the fourth is reached only through cellOverride. An override
// outside 0 to 3 is returned as it is, and Draw then falls back to the rectangle.
std::int32_t trkr_GrabHandle::GetCell() const {
    if (cellOverride != -1)
        return cellOverride;
    switch (kind) {
    case trkr_HandleKind::Rotate:
        return 1;
    case trkr_HandleKind::Skew:
        return 2;
    default:
        return 0;
    }
}

void trkr_GrabHandle::Draw(rta_RenderTarget& target) const {
    const auto w = static_cast<std::int32_t>(width);
    const auto h = static_cast<std::int32_t>(height);
    const imk_Bitmap& bitmap = HandleBitmap();
    gfx_DeviceContext* dc = target.GetDC();
    const std::int32_t cell = GetCell();
    if (dc && !bitmap.IsEmpty() && cell >= 0 && cell < kCells && w * kCells <= bitmap.Width() &&
        h <= bitmap.Height()) {
        // The view covers one cell but keeps the stride of the whole strip, so each row steps over
        // the other cells. With a width of 9, cell 2 starts 2 * 9 * 4 = 72 bytes into the row.
        const std::int32_t stride = bitmap.Width() * 4;
        const gfx_PixelView view{w, h, stride, bitmap.Pixels().data() + cell * w * 4};
        dc->StretchBitmap({static_cast<std::int32_t>(position.x - width / 2),
                           static_cast<std::int32_t>(position.y - height / 2)},
                          w, h, view, gfx_BlitOp::SrcInvert);
        return;
    }
    target.Rectangle({position.x - width / 2, position.y - height / 2, position.x + width / 2,
                      position.y + height / 2});
}

// The edges count as hits: a centre of 50 and a width of 9 take in 45.5 to 54.5.
bool trkr_GrabHandle::HitTest(Point2<float> point) const {
    return point.x >= position.x - width / 2 && point.x <= position.x + width / 2 &&
           point.y >= position.y - height / 2 && point.y <= position.y + height / 2;
}
