// Rotation and resampling over GraphicsMagick; mirroring, grey, pixel counts and the raster
// filters as own loops over the RGBA pixels, so their results are exact and reproducible.
#include "platform/imaging/transform.h"

#include "platform/imaging/boxaverage.h"
#include "platform/imaging/error.h"
#include "platform/imaging/magick.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace imk_magick;

// The OpenMP runtime the library runs its filters on (libgomp), declared here so that no
// compiler needs OpenMP support for these two calls.
extern "C" int omp_get_max_threads();
extern "C" void omp_set_num_threads(int threads);

namespace {

// Rounds to the nearest level, halves away from zero, and only then clamps, so 177.5 gives 178,
// 255.5 gives 255 and -3.2 gives 0.
std::uint8_t Clamp(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Integer luma whose weights add up to 1000, with 500 added to round to nearest. A pixel with
// three equal channels keeps its level exactly, and pure red gives (76245 + 500) / 1000 = 76.
std::uint8_t Grey(const std::uint8_t* p) {
    return static_cast<std::uint8_t>((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
}

// Both ends are allowed. The filters call this before they change a pixel, so a refused value
// leaves the bitmap as it was.
void RequireRange(std::int32_t value, std::int32_t low, std::int32_t high, const char* what) {
    if (value < low || value > high)
        throw imk_Error(std::string(what) + " " + std::to_string(value) + " lies outside " +
                        std::to_string(low) + " to " + std::to_string(high));
}

void RequireImage(const imk_Bitmap& bitmap) {
    if (bitmap.IsEmpty())
        throw imk_Error("the bitmap is empty");
}

// Applies `map` to the R, G and B bytes of every pixel.
template <typename Map>
void ForEachChannel(imk_Bitmap& bitmap, Map map) {
    auto pixels = bitmap.Pixels();
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = map(pixels[i]);
        pixels[i + 1] = map(pixels[i + 1]);
        pixels[i + 2] = map(pixels[i + 2]);
    }
}

// Runs `map` once per possible level and then only looks the results up, so costly maps such as a
// power stay cheap on large bitmaps. This works only for maps that depend on the level alone. The
// map takes an int, so expressions like 255 - c do not wrap.
template <typename Map>
void ForEachLevel(imk_Bitmap& bitmap, Map map) {
    std::array<std::uint8_t, 256> table{};
    for (int level = 0; level < 256; ++level)
        table[static_cast<std::size_t>(level)] = map(level);
    ForEachChannel(bitmap, [&](std::uint8_t c) { return table[c]; });
}

// Contrast around `centre`: amount -1000 flattens to the centre, 1000 thresholds at it.
void ContrastAround(imk_Bitmap& bitmap, std::int32_t amount, double centre) {
    // Handled apart because the factor below would divide by zero here. A level equal to the
    // centre turns white.
    if (amount == 1000) {
        ForEachLevel(bitmap,
                     [&](int c) { return static_cast<std::uint8_t>(c >= centre ? 255 : 0); });
        return;
    }
    // The slope runs from 0 at -1000 through 1 at 0 and grows without bound towards 1000: -500
    // gives 0.5 and 500 gives 2. At 500 around 128, level 100 becomes 128 - 28 * 2 = 72.
    const double factor = amount <= 0 ? (1000.0 + amount) / 1000.0 : 1000.0 / (1000.0 - amount);
    ForEachLevel(bitmap, [&](int c) { return Clamp(centre + (c - centre) * factor); });
}

struct Hsl {
    double h; // degrees, 0 to 360
    double s; // 0 to 1
    double l; // 0 to 1
};

Hsl ToHsl(const std::uint8_t* p) {
    const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    const double l = (high + low) / 2;
    const double d = high - low;
    // A grey has no hue, and both the saturation and the hue formulas would divide by zero for
    // black or white. Past this point d is positive, so their divisors are too.
    if (d == 0)
        return {0, 0, l};
    const double s = l > 0.5 ? d / (2 - high - low) : d / (high + low);
    double h = 0;
    // The comparisons with `high` are exact because it is a copy of one of the three values.
    // Adding 6 before the remainder keeps the hue from going negative: for magenta (0 - 1) / 1 + 6
    // = 5, which is 300 degrees.
    if (high == r)
        h = std::fmod((g - b) / d + 6, 6);
    else if (high == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    return {h * 60, s, l};
}

// The inverse of ToHsl. The hue picks one of six sectors, in which one channel gets the full
// chroma c, one the partial x and one nothing; m then lifts all three to the wanted lightness. Hue
// 120, saturation 1, lightness 0.5 gives c = 1, x = 0, m = 0 and so pure green. A hue of exactly
// 360 lands in the last branch with x = 0, which is red again.
void FromHsl(const Hsl& hsl, std::uint8_t* p) {
    const double c = (1 - std::fabs(2 * hsl.l - 1)) * hsl.s;
    const double h = hsl.h / 60;
    const double x = c * (1 - std::fabs(std::fmod(h, 2) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1) {
        r = c;
        g = x;
    } else if (h < 2) {
        r = x;
        g = c;
    } else if (h < 3) {
        g = c;
        b = x;
    } else if (h < 4) {
        g = x;
        b = c;
    } else if (h < 5) {
        r = x;
        b = c;
    } else {
        r = c;
        b = x;
    }
    const double m = hsl.l - c / 2;
    p[0] = Clamp((r + m) * 255);
    p[1] = Clamp((g + m) * 255);
    p[2] = Clamp((b + m) * 255);
}

// Only the three colour bytes are written back, so alpha is kept. ToHsl returns a copy, which lets
// FromHsl overwrite the same pixel.
template <typename Change>
void ForEachHsl(imk_Bitmap& bitmap, Change change) {
    auto pixels = bitmap.Pixels();
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        Hsl hsl = ToHsl(&pixels[i]);
        change(hsl);
        FromHsl(hsl, &pixels[i]);
    }
}

// Replaces each tile by its mean, alpha included, each channel averaged on its own without
// weighting by alpha. `side` must be at least 1, or the loops would not advance.
void Mosaic(imk_Bitmap& bitmap, std::int32_t side) {
    auto pixels = bitmap.Pixels();
    const std::int32_t width = bitmap.Width(), height = bitmap.Height();
    for (std::int32_t top = 0; top < height; top += side) {
        for (std::int32_t left = 0; left < width; left += side) {
            // Tiles at the right and bottom edges are cut to the bitmap, and the divisor below
            // counts only the pixels they really hold: a width of 10 with side 4 gives tiles 4, 4
            // and 2 wide.
            const std::int32_t right = std::min(width, left + side),
                               bottom = std::min(height, top + side);
            std::array<std::uint64_t, 4> sum{};
            for (std::int32_t y = top; y < bottom; ++y)
                for (std::int32_t x = left; x < right; ++x)
                    for (std::size_t k = 0; k < 4; ++k)
                        sum[k] += pixels[(static_cast<std::size_t>(y) * width + x) * 4 + k];
            const std::uint64_t count = static_cast<std::uint64_t>(right - left) * (bottom - top);
            // A second pass, since the sums must be complete before any pixel of the tile is
            // overwritten. Half the count is added to round to nearest: 10, 11 and 11 give (32 +
            // 1) / 3 = 11.
            for (std::int32_t y = top; y < bottom; ++y)
                for (std::int32_t x = left; x < right; ++x)
                    for (std::size_t k = 0; k < 4; ++k)
                        pixels[(static_cast<std::size_t>(y) * width + x) * 4 + k] =
                            static_cast<std::uint8_t>((sum[k] + count / 2) / count);
        }
    }
}

// Weights each level by its pixel count, so the result is usually fractional. The bitmap must not
// be empty, as the pixel count is the divisor.
double MeanGrey(const imk_Bitmap& bitmap) {
    const auto counts = imk_PixelCounts(bitmap, imk_Channel::Intensity);
    double total = 0;
    for (std::size_t level = 0; level < counts.size(); ++level)
        total += static_cast<double>(level) * counts[level];
    return total / (static_cast<double>(bitmap.Width()) * bitmap.Height());
}

// Keeps what the source said about the bitmap across an operation that makes a new one.
void Replace(imk_Bitmap& bitmap, imk_Bitmap result) {
    // These must be copied before the final move, which overwrites the bitmap they are read from.
    result.SetBitsPerPixel(bitmap.BitsPerPixel());
    result.SetResolution(bitmap.XResolution(), bitmap.YResolution());
    result.SetPalette(bitmap.Palette());
    result.SetTransparentColor(bitmap.TransparentColor());
    bitmap = std::move(result);
}

// AddRow is not told which row it gets, so the rows must be fed from top to bottom, each one once.
imk_Bitmap AverageBoxes(const imk_Bitmap& source, std::int32_t factorX, std::int32_t factorY) {
    imk_BoxAverage boxes(source.Size(), factorX, factorY);
    imk_Bitmap result(boxes.Size().width, boxes.Size().height, {0, 0, 0, 0});
    const std::size_t rowBytes = static_cast<std::size_t>(source.Width()) * 4;
    for (std::int32_t y = 0; y < source.Height(); ++y)
        boxes.AddRow(source.Pixels().data() + static_cast<std::size_t>(y) * rowBytes, result);
    return result;
}

// Below this many pixels (the source's or the result's, whichever is more) the filter runs on the
// calling thread alone: waking the library's worker threads, which then spin idle for a while,
// costs more time than they save.
constexpr std::int64_t kThreadedFilterPixels = 1 << 20;

// Keeps the library's parallel work on the calling thread while it lives; the setting is the
// calling thread's own, so other threads keep theirs.
class CallingThreadOnly {
public:
    // Reads the current thread count before lowering it. The object must end on the thread that
    // made it, as that is the thread whose setting it restores.
    CallingThreadOnly() : m_threads(omp_get_max_threads()) { omp_set_num_threads(1); }
    ~CallingThreadOnly() { omp_set_num_threads(m_threads); }
    // A copy would restore the setting a second time, possibly in the middle of other work.
    CallingThreadOnly(const CallingThreadOnly&) = delete;
    CallingThreadOnly& operator=(const CallingThreadOnly&) = delete;

private:
    int m_threads;
};

// Resizes `source` and stores the result in `bitmap`. The two may be the same object, because
// `bitmap` is only replaced at the end. Depth, resolution, palette and transparent colour come
// from `bitmap`, so a temporary averaged source need not carry them.
void LanczosResize(imk_Bitmap& bitmap, const imk_Bitmap& source, std::int32_t width,
                   std::int32_t height) {
    EnsureInitialised();
    ImageList image = ToMagick(source);
    // Widened to 64 bits before multiplying, since the product of two sides can exceed 32 bits.
    const std::int64_t pixels =
        std::max(std::int64_t{source.Width()} * source.Height(), std::int64_t{width} * height);
    // Held in an optional so that it covers the filter alone, and so that an exception on the way
    // still restores the thread count.
    std::optional<CallingThreadOnly> oneThread;
    if (pixels < kThreadedFilterPixels)
        oneThread.emplace();
    Exception exception;
    ImageList resized(ResizeImage(image.get(), static_cast<unsigned long>(width),
                                  static_cast<unsigned long>(height), LanczosFilter, 1.0,
                                  exception.Get()));
    // Checked before the null test, so that an error the library reported is preferred to the
    // general message below.
    exception.Check("resizing the bitmap");
    if (!resized)
        throw imk_Error("the bitmap cannot be resized");
    oneThread.reset();
    // The alpha flag follows the input, and has to be set before FromMagick reads the image.
    resized->matte = image->matte;
    Replace(bitmap, FromMagick(*resized));
}

void CheckResize(const imk_Bitmap& bitmap, std::int32_t width, std::int32_t height) {
    RequireImage(bitmap);
    if (width < 1 || height < 1)
        throw imk_Error("cannot resize to " + std::to_string(width) + " x " +
                        std::to_string(height));
    imk_Bitmap result(width, height); // checks the size limit before GraphicsMagick allocates
}

// The Lanczos filter runs over at least this many source pixels per target pixel and side.
constexpr std::int32_t kFilterMargin = 3;

} // namespace

void imk_Rotate(imk_Bitmap& bitmap, std::int32_t hundredthsOfDegree, imk_Color fill) {
    RequireImage(bitmap);
    // The remainder of a negative number is negative in C++, hence the second step: -9000 becomes
    // 27000, a turn of 270 degrees. Whole turns become 0 and leave the bitmap untouched.
    const std::int32_t angle = ((hundredthsOfDegree % 36000) + 36000) % 36000;
    if (angle == 0)
        return;
    EnsureInitialised();
    ImageList image = ToMagick(bitmap);
    image->background_color.red = ScaleCharToQuantum(fill.r);
    image->background_color.green = ScaleCharToQuantum(fill.g);
    image->background_color.blue = ScaleCharToQuantum(fill.b);
    // The library stores opacity the other way round, with 0 as opaque, so alpha is inverted.
    image->background_color.opacity = ScaleCharToQuantum(255 - fill.a);
    // Without the alpha flag a transparent fill would count as opaque in the uncovered corners.
    if (fill.a != 255)
        image->matte = MagickTrue;
    // A turn can enlarge the picture, 1000 x 1000 at 45 degrees to about 1415 a side, so the
    // library is given the limits before it allocates the result. They are settings of the whole
    // process and stay in force afterwards.
    const imk_Size limit = imk_GetSizeLimit();
    SetMagickResourceLimit(WidthResource, limit.width);
    SetMagickResourceLimit(HeightResource, limit.height);
    Exception exception;
    ImageList rotated(RotateImage(image.get(), angle / 100.0, exception.Get()));
    exception.Check("rotating the bitmap");
    if (!rotated)
        throw imk_Error("the bitmap cannot be rotated");
    Replace(bitmap, FromMagick(*rotated));
}

void imk_Resize(imk_Bitmap& bitmap, std::int32_t width, std::int32_t height) {
    CheckResize(bitmap, width, height);
    if (width == bitmap.Width() && height == bitmap.Height())
        return;
    // A large reduction first averages whole boxes down to a few times the target size, as
    // thumbnail makers do, so the filter does not run over every source pixel.
    const std::int32_t factorX = std::max(1, bitmap.Width() / (width * kFilterMargin));
    // Each side has its own factor, and the division rounds down so that at least three averaged
    // pixels remain per target pixel. From 4000 x 300 to 100 x 100 the factors are 4000 / 300 = 13
    // and 300 / 300 = 1. Enlarging gives 0, raised to 1.
    const std::int32_t factorY = std::max(1, bitmap.Height() / (height * kFilterMargin));
    if (factorX == 1 && factorY == 1) {
        LanczosResize(bitmap, bitmap, width, height);
        return;
    }
    LanczosResize(bitmap, AverageBoxes(bitmap, factorX, factorY), width, height);
}

// Runs the filter straight over the source pixels whatever the reduction, without the box
// averaging of imk_Resize, so it costs more on large reductions.
void imk_ResizeExact(imk_Bitmap& bitmap, std::int32_t width, std::int32_t height) {
    CheckResize(bitmap, width, height);
    if (width != bitmap.Width() || height != bitmap.Height())
        LanczosResize(bitmap, bitmap, width, height);
}

void imk_MirrorLeftToRight(imk_Bitmap& bitmap) {
    RequireImage(bitmap);
    auto pixels = bitmap.Pixels();
    const std::size_t row = static_cast<std::size_t>(bitmap.Width()) * 4;
    for (std::size_t start = 0; start < pixels.size(); start += row) {
        // Whole pixels of four bytes are swapped from both ends inwards, which keeps the channel
        // order; the middle pixel of an odd width stays.
        for (std::size_t l = start, r = start + row - 4; l < r; l += 4, r -= 4)
            std::swap_ranges(&pixels[l], &pixels[l] + 4, &pixels[r]);
    }
}

void imk_MirrorTopToBottom(imk_Bitmap& bitmap) {
    RequireImage(bitmap);
    auto pixels = bitmap.Pixels();
    const std::size_t row = static_cast<std::size_t>(bitmap.Width()) * 4;
    // Stops when the two rows meet, so the middle row of an odd height stays in place.
    for (std::size_t top = 0, bottom = pixels.size() - row; top < bottom; top += row, bottom -= row)
        std::swap_ranges(&pixels[top], &pixels[top] + row, &pixels[bottom]);
}

void imk_ConvertToGrey(imk_Bitmap& bitmap) {
    RequireImage(bitmap);
    auto pixels = bitmap.Pixels();
    // Grey is evaluated before any of the three bytes is stored, so it still sees the original
    // colour. Alpha is kept.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = pixels[i + 1] = pixels[i + 2] = Grey(&pixels[i]);
    bitmap.SetBitsPerPixel(8);
    // The old palette and transparent colour describe colours the pixels no longer have.
    bitmap.SetPalette({});
    bitmap.SetTransparentColor(std::nullopt);
}

// Each pixel is counted once whatever its alpha, so the counts add up to the number of pixels. An
// empty bitmap gives all zeros.
std::array<std::uint32_t, 256> imk_PixelCounts(const imk_Bitmap& bitmap, imk_Channel channel) {
    std::array<std::uint32_t, 256> counts{};
    const auto pixels = bitmap.Pixels();
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        switch (channel) {
        case imk_Channel::Intensity:
            ++counts[Grey(&pixels[i])];
            break;
        case imk_Channel::Red:
            ++counts[pixels[i]];
            break;
        case imk_Channel::Green:
            ++counts[pixels[i + 1]];
            break;
        case imk_Channel::Blue:
            ++counts[pixels[i + 2]];
            break;
        case imk_Channel::Alpha:
            ++counts[pixels[i + 3]];
            break;
        }
    }
    return counts;
}

// Works in place. `high` is used by IntensityDetect alone. Mosaic also changes alpha; the other
// filters leave it.
void imk_ApplyFilter(imk_Bitmap& bitmap, imk_Filter filter, std::int32_t value, std::int32_t high) {
    RequireImage(bitmap);
    switch (filter) {
    case imk_Filter::Brightness:
        RequireRange(value, -1000, 1000, "brightness");
        ForEachLevel(bitmap, [&](int c) {
            // Moves a level by a share of its distance to white or to black: level 100 becomes 178
            // at 500 and 50 at -500. The ends of the range give plain white and black.
            return Clamp(value >= 0 ? c + (255 - c) * value / 1000.0 : c * (1000 + value) / 1000.0);
        });
        break;
    case imk_Filter::Contrast:
        RequireRange(value, -1000, 1000, "contrast");
        ContrastAround(bitmap, value, 128);
        break;
    case imk_Filter::Hue:
        RequireRange(value, -360, 360, "hue");
        // The added 720 keeps the argument of fmod from going negative: hue 30 turned by -90 gives
        // 660, then 300. Greys have saturation 0 and do not change.
        ForEachHsl(bitmap, [&](Hsl& hsl) { hsl.h = std::fmod(hsl.h + value + 720, 360); });
        break;
    case imk_Filter::Saturation:
        RequireRange(value, -1000, 1000, "saturation");
        ForEachHsl(bitmap, [&](Hsl& hsl) {
            // 1000 doubles the saturation, capped at 1. -1000 leaves a grey at the HSL lightness,
            // not at the luma of Grey: pure red becomes 128 instead of 76.
            hsl.s = std::clamp(hsl.s * (1000 + value) / 1000.0, 0.0, 1.0);
        });
        break;
    case imk_Filter::Gamma: {
        RequireRange(value, 1, 100000, "gamma");
        // The value is the gamma in hundredths, so 100 changes nothing and 200 takes the square
        // root, which lifts level 64 to 128. The lower bound of 1 rules out a division by zero.
        const double exponent = 100.0 / value;
        ForEachLevel(bitmap, [&](int c) { return Clamp(255 * std::pow(c / 255.0, exponent)); });
        break;
    }
    case imk_Filter::IntensityDetect: {
        RequireRange(value, 0, 255, "low intensity");
        // The lower bound is the first value, so an inverted interval is refused. Both ends count
        // as inside.
        RequireRange(high, value, 255, "high intensity");
        auto pixels = bitmap.Pixels();
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            const std::uint8_t grey = Grey(&pixels[i]);
            pixels[i] = pixels[i + 1] = pixels[i + 2] = (grey >= value && grey <= high) ? 255 : 0;
        }
        break;
    }
    case imk_Filter::HistogramContrast:
        RequireRange(value, -1000, 1000, "histogram contrast");
        // The mean is taken before any pixel changes and stays fixed as the centre for the whole
        // pass.
        ContrastAround(bitmap, value, MeanGrey(bitmap));
        break;
    case imk_Filter::Solarize:
        RequireRange(value, 0, 255, "solarize threshold");
        // The threshold level itself is kept, so 255 changes nothing. At 128, level 200 becomes
        // 55.
        ForEachLevel(bitmap,
                     [&](int c) { return static_cast<std::uint8_t>(c > value ? 255 - c : c); });
        break;
    case imk_Filter::Posterize: {
        RequireRange(value, 2, 256, "posterize levels");
        // n levels have n - 1 steps between them, and the minimum of 2 keeps the divisor from
        // being zero. With 4 levels the outputs are 0, 85, 170 and 255: level 100 gives 1.18
        // steps, rounded to 1, hence 85.
        const double steps = value - 1;
        ForEachLevel(bitmap,
                     [&](int c) { return Clamp(std::round(c * steps / 255) * 255 / steps); });
        break;
    }
    case imk_Filter::Mosaic:
        // A tile larger than the bitmap is allowed and averages the whole picture to one colour.
        RequireRange(value, 1, 1 << 30, "mosaic tile");
        Mosaic(bitmap, value);
        break;
    }
}
