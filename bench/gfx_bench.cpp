// Filling a star polygon over most of a 1000 x 1000 integer image target, copying the brush
// against combining it with xor.
#include "platform/gfx/cairodevice.h"

#include <benchmark/benchmark.h>

namespace {

void FillStar(benchmark::State& state, gfx_Rop2 rop) {
    auto dc = gfx_CairoDevice::CreateImage(1000, 1000);
    dc->SelectPen({gfx_PenStyle::Null, 0, {}});
    dc->SelectBrush({gfx_BrushStyle::Solid, {17, 99, 240}, gfx_HatchStyle::Horizontal});
    dc->SetROP2(rop);
    const gfx_Point star[] = {{500, 20}, {780, 980}, {20, 350}, {980, 350}, {220, 980}};
    for (auto _ : state)
        benchmark::DoNotOptimize(dc->Polygon(star));
}

void CopyFill(benchmark::State& state) {
    FillStar(state, gfx_Rop2::CopyPen);
}

void XorFill(benchmark::State& state) {
    FillStar(state, gfx_Rop2::XorPen);
}

} // namespace

BENCHMARK(CopyFill)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(XorFill)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
