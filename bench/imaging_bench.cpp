// Decoding a 4000 x 3000 photograph and scaling it to an 80 x 80 thumbnail.
#include "platform/imaging/codec.h"
#include "platform/imaging/transform.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The index steps over four-byte pixels, so i = 16004 is pixel 4001, at x = 1, y = 1. Two smooth
// ramps and an xor pattern give the encoder both gradual change and fine detail; the fourth byte
// stays as the bitmap was made.
std::vector<std::uint8_t> MakePhotograph() {
    imk_Bitmap bitmap(4000, 3000);
    auto pixels = bitmap.Pixels();
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const std::size_t x = (i / 4) % 4000, y = (i / 4) / 4000;
        // Scaled so that the last column, x = 3999, lands exactly on 255 and fits the byte.
        pixels[i] = static_cast<std::uint8_t>(x * 255 / 3999);
        pixels[i + 1] = static_cast<std::uint8_t>(y * 255 / 2999);
        pixels[i + 2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
    }
    return imk_Encode(bitmap, {imk_Format::Jpeg, 24, 85});
}

void DecodeAndThumbnail(benchmark::State& state) {
    const std::vector<std::uint8_t> jpeg = MakePhotograph();
    for (auto _ : state) {
        imk_Bitmap bitmap = imk_Decode(jpeg);
        // The smaller ratio keeps both sides within 80: min(0.02, 0.0267) = 0.02 gives 80 x 60.
        const double scale = std::min(80.0 / bitmap.Width(), 80.0 / bitmap.Height());
        imk_Resize(bitmap, static_cast<std::int32_t>(bitmap.Width() * scale),
                   static_cast<std::int32_t>(bitmap.Height() * scale));
        benchmark::DoNotOptimize(bitmap.Pixels().data());
    }
    state.SetLabel("4000 x 3000 JPEG to 80 x 60");
}

// The same with the decoder told the least size the thumbnail needs.
void DecodeAtLeastAndThumbnail(benchmark::State& state) {
    const std::vector<std::uint8_t> jpeg = MakePhotograph();
    for (auto _ : state) {
        imk_Bitmap bitmap = imk_Decode(jpeg, {80, 80});
        // The scale follows from the size actually decoded: at 1/8 that is 500 x 375, and
        // min(0.16, 0.213) = 0.16 gives 80 x 60 again.
        const double scale = std::min(80.0 / bitmap.Width(), 80.0 / bitmap.Height());
        imk_Resize(bitmap, static_cast<std::int32_t>(bitmap.Width() * scale),
                   static_cast<std::int32_t>(bitmap.Height() * scale));
        benchmark::DoNotOptimize(bitmap.Pixels().data());
    }
    state.SetLabel("4000 x 3000 JPEG to 80 x 60, decoded at 1/8");
}

}  // namespace

BENCHMARK(DecodeAndThumbnail)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeAtLeastAndThumbnail)->Unit(benchmark::kMillisecond);
