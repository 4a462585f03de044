// The bitmap wrapper: kit calls with the scaled arguments the kit expects.
#include "core/img/bitmap.h"

#include "core/img/imagefile.h"
#include "core/img/kitcall.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

// Toward zero, or nothing when the value has no 32-bit form.
std::optional<std::int32_t> Truncate(double value) {
    // Converting an out-of-range double to an integer is undefined, so such values are refused
    // first. The bounds lie one beyond the integer limits because the fraction is dropped:
    // 2147483647.9 passes and gives 2147483647, while 2147483648.0 is refused.
    if (!std::isfinite(value) || value <= std::numeric_limits<std::int32_t>::min() - 1.0 ||
        value >= std::numeric_limits<std::int32_t>::max() + 1.0)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// An angle brought into [0, one turn]: negative angles gain whole turns until they are not
// negative, larger ones lose whole turns until they are not above a turn (so a whole number of
// turns stays one turn).
float NormaliseAngle(float angle) {
    constexpr float kTurn = static_cast<float>(2 * std::numbers::pi);
    if (angle < 0) {
        // fmod keeps the sign of its first argument: -7 leaves about -0.717, and adding a turn
        // gives about 5.566. An exact negative turn leaves zero, which is returned without adding
        // one.
        const float rest = std::fmod(angle, kTurn);
        return rest < 0 ? rest + kTurn : rest;
    }
    if (angle > kTurn) {
        const float rest = std::fmod(angle, kTurn);
        return rest == 0 ? kTurn : rest;
    }
    return angle;
}

}  // namespace

img_Bitmap::img_Bitmap(imk_Kit& kit) : m_kit(&kit) {}

img_Bitmap::img_Bitmap(const img_ImageFile& file) : m_kit(&file.GetKit()) {
    // A constructor has no answer to give, so a failed load shows only as a null GetHandle().
    Load(file);
}

// The display rectangle is read from m_handle because `bitmap` has been moved from by then. This
// relies on m_handle being declared before m_displayRect, since members are initialised in
// declaration order.
img_Bitmap::img_Bitmap(imk_Bitmap bitmap, bool transparent, imk_Kit& kit)
    : m_kit(&kit),
      m_handle(std::make_unique<imk_Bitmap>(std::move(bitmap))),
      m_transparent(transparent),
      m_displayRect{0, 0, m_handle->Width(), m_handle->Height()} {}

bool img_Bitmap::Load(const img_ImageFile& file, imk_Size atLeast) {
    // The old picture goes before the new one is decoded, so a failed load leaves the object
    // empty.
    Free();
    m_kit = &file.GetKit();
    imk_Bitmap decoded;
    if (!img_KitCall([&] { decoded = m_kit->Decode(file.GetBytes(), atLeast); }))
        return false;
    m_handle = std::make_unique<imk_Bitmap>(std::move(decoded));
    m_transparent = file.HasTransparency(*m_handle);
    if (!SetDisplayRect({0, 0, m_handle->Width(), m_handle->Height()}, 0)) {
        Free();
        return false;
    }
    return true;
}

void img_Bitmap::Free() {
    m_handle.reset();
    m_transparent = false;
    m_displayRect = {};
    m_displayMode = 0;
}

bool img_Bitmap::Rotate(float angle) {
    if (!m_handle || !std::isfinite(angle))
        return false;
    const float turned = NormaliseAngle(angle);
    // Radians become whole hundredths of a degree: a quarter turn gives 9000 and a full turn
    // 36000. Angles under a hundredth of a degree, such as 0.0001 radians, give 0 and succeed
    // below without a kit call.
    const auto hundredths = Truncate(static_cast<double>(turned) * 100.0 * (180.0 / std::numbers::pi));
    if (!hundredths)
        return false;
    if (*hundredths == 0)
        return true;
    return img_KitCall([&] { m_kit->Rotate(*m_handle, *hundredths, imk_Bitmap::kWhite); });
}

bool img_Bitmap::Resize(std::int32_t width, std::int32_t height) {
    return m_handle && img_KitCall([&] { m_kit->Resize(*m_handle, width, height); });
}

bool img_Bitmap::Mirror(int flags) {
    if (!m_handle)
        return false;
    int done = 0;
    if ((flags & 2) && img_KitCall([&] { m_kit->MirrorTopToBottom(*m_handle); }))
        done |= 2;
    if ((flags & 1) && img_KitCall([&] { m_kit->MirrorLeftToRight(*m_handle); }))
        done |= 1;
    // Flags 0 asks for nothing and answers true. Bits other than 1 and 2 are never set in `done`,
    // so a value such as 5 answers false even when its mirror succeeded.
    return done == flags;
}

bool img_Bitmap::ConvertToGrey() {
    return m_handle && img_KitCall([&] { m_kit->ConvertToGrey(*m_handle); });
}

bool img_Bitmap::SetDisplayRect(const imk_Rect& rect, int mode) {
    // Equal edges pass, so an empty rectangle is accepted. The rectangle is not compared with the
    // bitmap's size.
    if (!m_handle || mode < 0 || mode > 5 || rect.right < rect.left || rect.bottom < rect.top)
        return false;
    m_displayRect = rect;
    m_displayMode = mode;
    return true;
}

bool img_Bitmap::Brightness(float value) {
    // The kit takes whole numbers, so the fraction is passed in thousandths: 0.25 becomes 250.
    return Filter(imk_Filter::Brightness, value * 1000.0);
}

bool img_Bitmap::Contrast(float value) {
    return Filter(imk_Filter::Contrast, value * 1000.0);
}

bool img_Bitmap::Hue(float degrees) {
    return Filter(imk_Filter::Hue, degrees);
}

bool img_Bitmap::Saturation(float value) {
    return Filter(imk_Filter::Saturation, value * 1000.0);
}

bool img_Bitmap::Gamma(float value) {
    // The added half turns the truncation in Filter into rounding. As a float 1.15 lies just below
    // its decimal value and would truncate to 114; with the half it gives 115.
    return Filter(imk_Filter::Gamma, value * 100.0 + 0.5);
}

bool img_Bitmap::IntensityDetect(float low, float high) {
    return Filter(imk_Filter::IntensityDetect, low * 255.0, high * 255.0);
}

bool img_Bitmap::HistogramContrast(float value) {
    return Filter(imk_Filter::HistogramContrast, value * 1000.0);
}

bool img_Bitmap::Solarize(float threshold) {
    return Filter(imk_Filter::Solarize, threshold * 255.0);
}

bool img_Bitmap::Posterize(std::int32_t levels) {
    return Filter(imk_Filter::Posterize, levels);
}

bool img_Bitmap::Mosaic(std::int32_t tile) {
    return Filter(imk_Filter::Mosaic, tile);
}

std::unique_ptr<img_Bitmap> img_Bitmap::Clone() const {
    if (!m_handle)
        return nullptr;
    std::unique_ptr<img_Bitmap> copy;
    // The bitmap is copied inside the kit call, so a failing copy becomes null instead of an
    // exception. The constructor sets the display rectangle to the whole picture, hence the
    // source's rectangle and mode are carried over afterwards.
    if (!img_KitCall([&] { copy = std::make_unique<img_Bitmap>(*m_handle, false, *m_kit); }))
        return nullptr;
    copy->m_displayRect = m_displayRect;
    copy->m_displayMode = m_displayMode;
    return copy;
}

imk_Size img_Bitmap::GetSize() const {
    return m_handle ? m_handle->Size() : imk_Size{};
}

bool img_Bitmap::HasTransparentColor() const {
    return m_handle && m_handle->HasTransparentColor();
}

bool img_Bitmap::HasPalette() const {
    return m_handle && m_handle->HasPalette();
}

bool img_Bitmap::Filter(imk_Filter filter, double value, double high) {
    const auto scaled = Truncate(value);
    // Filters with one argument leave `high` at 0, which always converts. A NaN or oversized
    // argument is refused here, before the kit sees it.
    const auto scaledHigh = Truncate(high);
    if (!m_handle || !scaled || !scaledHigh)
        return false;
    return img_KitCall([&] { m_kit->ApplyFilter(*m_handle, filter, *scaled, *scaledHigh); });
}
