// Filling a star polygon over most of a 1000 x 1000 integer image target, copying the brush
// against combining it with xor. XorOverCopy alternates batches of both fills in one process and
// reports their medians and ratio, which a loaded machine moves far less than it moves two
// benchmarks run one after the other. InvalidateTwoCorners clips a 1920 x 1080 device to the
// union of two 200 x 200 rectangles at opposite corners, as a window's two invalid areas do.
#include "platform/gfx/cairodevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

const gfx_Point kStar[] = {{500, 20}, {780, 980}, {20, 350}, {980, 350}, {220, 980}};

std::unique_ptr<gfx_CairoDevice> StarDevice(gfx_Rop2 rop) {
    auto dc = gfx_CairoDevice::CreateImage(1000, 1000);
    dc->SelectPen({gfx_PenStyle::Null, 0, {}});
    dc->SelectBrush({gfx_BrushStyle::Solid, {17, 99, 240}, gfx_HatchStyle::Horizontal});
    dc->SetROP2(rop);
    return dc;
}

void FillStar(benchmark::State& state, gfx_Rop2 rop) {
    auto dc = StarDevice(rop);
    for (auto _ : state)
        benchmark::DoNotOptimize(dc->Polygon(kStar));
}

void CopyFill(benchmark::State& state) {
    FillStar(state, gfx_Rop2::CopyPen);
}

void XorFill(benchmark::State& state) {
    FillStar(state, gfx_Rop2::XorPen);
}

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Microseconds per fill of a batch.
double TimeBatch(gfx_CairoDevice& dc, int fills) {
    const double start = ProcessSeconds();
    for (int i = 0; i < fills; ++i)
        benchmark::DoNotOptimize(dc.Polygon(kStar));
    return (ProcessSeconds() - start) * 1e6 / fills;
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

void XorOverCopy(benchmark::State& state) {
    constexpr int kBatches = 41;
    constexpr int kFills = 20;
    auto copy = StarDevice(gfx_Rop2::CopyPen);
    auto xorDc = StarDevice(gfx_Rop2::XorPen);
    std::vector<double> copyTimes, xorTimes;
    for (auto _ : state) {
        copyTimes.clear();
        xorTimes.clear();
        for (int batch = 0; batch < kBatches; ++batch) {
            copyTimes.push_back(TimeBatch(*copy, kFills));
            xorTimes.push_back(TimeBatch(*xorDc, kFills));
        }
    }
    const double copyMedian = Median(copyTimes), xorMedian = Median(xorTimes);
    state.counters["copy_us"] = copyMedian;
    state.counters["xor_us"] = xorMedian;
    state.counters["xor_per_copy"] = xorMedian / copyMedian;
}

} // namespace

BENCHMARK(CopyFill)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(XorFill)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(XorOverCopy)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

namespace {

void InvalidateTwoCorners(benchmark::State& state) {
    auto dc = gfx_CairoDevice::CreateImage(1920, 1080);
    const gfx_Region first = gfx_Region::FromRect({0, 0, 200, 200});
    const gfx_Region second = gfx_Region::FromRect({1720, 880, 1920, 1080});
    for (auto _ : state) {
        dc->ExtSelectClipRegion(&first, gfx_CombineMode::Copy);
        benchmark::DoNotOptimize(dc->ExtSelectClipRegion(&second, gfx_CombineMode::Or));
    }
}

} // namespace

BENCHMARK(InvalidateTwoCorners)->Unit(benchmark::kMicrosecond);
