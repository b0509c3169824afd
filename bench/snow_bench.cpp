// One preview frame at the largest picture and the most flakes: a fresh copy of a 1024 x 768
// picture, then 400 flakes stepped and drawn on it. The preview paints one every 50 ms on the
// user-interface thread, so the frame's cost is reported as a share of that period.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "snow/flakes.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kFlakes = 400;

void PreviewFrame(benchmark::State& state) {
    vm::picture::View view{nullptr, kWidth, kHeight, vm::picture::RowStride(kWidth)};
    std::vector<uint8_t> picture(view.stride * kHeight), frame(picture.size());
    uint32_t seed = 12345;
    for (uint8_t& byte : picture) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    vm::snow::Lcg random;
    std::vector<vm::snow::Flake> flakes;
    vm::snow::InitFlakes(flakes, kFlakes, kWidth, kHeight, random);
    view.pixels = frame.data();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(frame.data(), picture.data(), picture.size());
        vm::snow::AdvanceAndDraw(flakes, view, random);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    // One frame's time as a share of the 50 ms between frames, in per cent.
    state.counters["percent_of_period"] = 100.0 * spent.count() / state.iterations() / vm::snow::kFrameDelayMs;
}
BENCHMARK(PreviewFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
