/*
 * Works out how a text frame's own coordinates land on the client pixels of a view, and draws the
 * frame's caret as a one-bit image through that matrix. Both caret constructors end in Build,
 * which maps the caret's axis, sizes the bitmap and stacks copies of one line to give it
 * thickness. A refused caret keeps an empty bitmap, so GetResult has to be checked before the
 * image is used. The way back from pixels to the frame inverts the same forward matrix.
 */
#include "text/pub/caret.h"

#include "view/vcw/caretwindow.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/prs/accessors.h"
#include "core/xtp/polygon.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Larger carets are refused rather than allocated.
constexpr std::int32_t kMaxCaretExtent = 4096;

Point2<float> Map(const mat_Matrix2d& matrix, Point2<float> point) {
    matrix.Apply(std::span<Point2<float>>(&point, 1));
    return point;
}

// Rounding in the matrix can leave a tiny remainder on an upright or level axis. Build rounds up,
// so a dx of 0.00001 would add a whole column if it were not taken as zero.
float Snap(float delta) {
    return std::fabs(delta) < 0.0001f ? 0.0f : delta;
}

// Sets the pixels of the line from (x0, y0) to (x1, y1), stepping one pixel at a time along the
// major direction and moving across it whenever the error passes half a pixel.
void DrawLine(pub_CaretBits& bits, std::int32_t x0, std::int32_t y0, std::int32_t x1,
              std::int32_t y1) {
    const std::int32_t dx = std::abs(x1 - x0);
    const std::int32_t dy = std::abs(y1 - y0);
    const std::int32_t sx = x0 <= x1 ? 1 : -1;
    const std::int32_t sy = y0 <= y1 ? 1 : -1;
    std::int32_t error = dx - dy;
    for (;;) {
        bits.Set(x0, y0);
        if (x0 == x1 && y0 == y1)
            return;
        // Both tests read the same doubled error, so one pass can step in x and y together. From
        // (0, 0) to (2, 1) the error starts at 1 and the pixels set are (0, 0), (1, 0) and (2, 1).
        const std::int32_t twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x0 += sx;
        }
        if (twice < dx) {
            error += dx;
            y0 += sy;
        }
    }
}

} // namespace

// --- pub_CaretBits ---

bool pub_CaretBits::Get(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    return (bits[static_cast<std::size_t>(y * stride + x / 8)] & (0x80 >> (x % 8))) != 0;
}

// Pixels outside the image are dropped. The bits must already hold stride * height bytes, which is
// why Build assigns them before it draws; x = 10 falls in a row's second byte under mask 0x20.
void pub_CaretBits::Set(std::int32_t x, std::int32_t y) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    bits[static_cast<std::size_t>(y * stride + x / 8)] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
}

vcw_CaretBitmap pub_CaretBits::ToMask() const {
    vcw_CaretBitmap mask{width, height, {}};
    mask.mask.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            mask.mask.push_back(Get(x, y) ? 1 : 0);
    return mask;
}

// --- pub_Win32Caret ---

pub_Win32Caret::pub_Win32Caret(vcw_ViewContext& view, const prs_ObjectProxy& item, float height,
                               float width, float slant) {
    mat_Matrix2d frameToView;
    // The answer is only whether the item is in view; a caret is made for it either way.
    (void)pub_ComputeFrameTransform(view, item, frameToView);
    // For an item without a placement the matrix is the identity, so the caret is then measured in
    // unscaled frame units.
    Build(frameToView, height, width, slant);
}

pub_Win32Caret::pub_Win32Caret(const mat_Matrix2d& frameToView, float height, float width,
                               float slant) {
    Build(frameToView, height, width, slant);
}

void pub_Win32Caret::Build(const mat_Matrix2d& frameToView, float height, float width,
                           float slant) {
    // The caret's axis from its foot to its top, and its thickness, in client pixels.
    const Point2<float> foot = Map(frameToView, {0.0f, height});
    // With slant 0.2 and height 20 the top lies about 4.05 right of the foot, so under the
    // identity the line takes 6 columns and 21 rows.
    const Point2<float> top =
        Map(frameToView, {static_cast<float>(std::tan(slant)) * height, 0.0f});
    const float dx = Snap(top.x - foot.x);
    const float dy = Snap(top.y - foot.y);
    const Point2<float> origin = Map(frameToView, {0.0f, 0.0f});
    const Point2<float> across = Map(frameToView, {0.0f, width});
    // Subtracting the mapped origin cancels the translation. The 1 added below keeps the thickness
    // at one pixel or more even for a width of zero; a width of 1 under the identity gives 2.
    const float tx = across.x - origin.x;
    const float ty = across.y - origin.y;
    const double thickness = std::ceil(std::sqrt(tx * tx + ty * ty) + 1.0);
    // One pixel more than the axis spans, so a caret of height h covers h + 1 rows.
    const double wide = std::ceil(std::fabs(dx)) + 1.0;
    const double high = std::ceil(std::fabs(dy)) + 1.0;
    // A NaN would pass the size comparisons, and converting it or an oversized value to an integer
    // is undefined, so both checks come before the casts.
    if (!std::isfinite(thickness) || !std::isfinite(wide) || !std::isfinite(high) ||
        thickness > kMaxCaretExtent || wide > kMaxCaretExtent || high > kMaxCaretExtent) {
        m_result = pub_Failed;
        return;
    }
    const auto t = static_cast<std::int32_t>(thickness);
    const auto w = static_cast<std::int32_t>(wide);
    const auto h = static_cast<std::int32_t>(high);

    // The line runs from foot to top, with the foot on whichever edge keeps the coordinates from
    // going negative. An upright caret with dy = -20 starts at row 20 and ends at row 0.
    const std::int32_t x0 = dx >= 0 ? 0 : w - 1;
    const std::int32_t x1 = dx >= 0 ? w - 1 : 0;
    const std::int32_t y0 = dy >= 0 ? 0 : h - 1;
    const std::int32_t y1 = dy >= 0 ? h - 1 : 0;
    const bool steep = w < h; // the copies stack across the axis: in x when it runs upright
    // The hot spot is the foot, shifted to the middle of the stacked copies.
    hotX = x0 + (steep ? t / 2 : 0);
    hotY = y0 + (steep ? 0 : t / 2);

    bitmap.width = steep ? w + t - 1 : w;
    bitmap.height = steep ? h : h + t - 1;
    // Rounds the row up to an even number of bytes: 17 pixels need 3 bytes and get 4.
    bitmap.stride = ((bitmap.width + 7) / 8 + 1) / 2 * 2;
    bitmap.bits.assign(
        static_cast<std::size_t>(bitmap.stride) * static_cast<std::size_t>(bitmap.height), 0);
    for (std::int32_t copy = 0; copy < t; ++copy) {
        if (steep)
            DrawLine(bitmap, x0 + copy, y0, x1 + copy, y1);
        else
            DrawLine(bitmap, x0, y0 + copy, x1, y1 + copy);
    }
    m_result = pub_Ok;
}

// --- frame transforms ---

bool pub_ComputeFrameTransform(vcw_ViewContext& view, const prs_ObjectProxy& item,
                               mat_Matrix2d& out) {
    out.SetIdentity();
    if (item.GetBroker() == nullptr)
        return false;
    vcw_Selection& selection = view.GetSelection();
    const vcw_SelectionEntry* entry = selection.FindEntryById(item);
    // Declared out here because entry may point into it until the matrix is built.
    vcw_Selection found;
    if (!entry) {
        view.SelectObjectsById(item.GetGUID().GetString(), found, false);
        entry = found.FindEntryById(item);
        if (!entry)
            return false;
    }
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    float angle = 0.0f;
    prs_GetLongByProxy(item, "xpos", x);
    prs_GetLongByProxy(item, "ypos", y);
    prs_GetLongByProxy(item, "width", width);
    prs_GetLongByProxy(item, "height", height);
    prs_GetFloatByProxy(item, "rotationangle", angle);

    mat_Matrix2d position;
    position.SetIdentity();
    position.SetTranslation(x, y);
    mat_Matrix2d rotation;
    // The position is applied before the rotation, so the centre is given in the parent's
    // coordinates. The halves are integer divisions: x = 10 and width = 101 turn about 60.
    rotation.SetRotationAbout(
        angle, {static_cast<float>(x + width / 2), static_cast<float>(y + height / 2)});
    out = *view.GetWorldToViewMatrix() * entry->matrix * rotation * position;

    std::array<Point2<float>, 4> corners{{{0.0f, 0.0f},
                                          {static_cast<float>(width), 0.0f},
                                          {static_cast<float>(width), static_cast<float>(height)},
                                          {0.0f, static_cast<float>(height)}}};
    out.Apply(std::span<Point2<float>>(corners));
    const doc_RectF viewport = view.GetViewport();
    const xtp_PolygonRgn frame{std::span<const Point2<float>>(corners)};
    // The corners are already client pixels, so the viewport is moved to the origin: left 100 and
    // right 500 become 0 to 400.
    const xtp_PolygonRgn client{
        doc_RectF{0.0f, 0.0f, viewport.right - viewport.left, viewport.bottom - viewport.top}};
    return frame.Intersects(client);
}

bool pub_GetFrameTransform(vcw_ViewContext& view, const prs_ObjectProxy& item, mat_Matrix2d& out) {
    mat_Matrix2d frameToView;
    const bool visible = pub_ComputeFrameTransform(view, item, frameToView);
    // An item that is merely out of view still gets its real inverse along with the false answer;
    // only a matrix that cannot be inverted is replaced by the identity here.
    if (!frameToView.Invert(out)) {
        out.SetIdentity();
        return false;
    }
    return visible;
}
