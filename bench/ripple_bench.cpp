// The ring-wave loop the movie writer renders at the largest output size: 23 frames of
// 1024 × 768, by the literal formulas and by the product's renderer, in one run so the two
// times are comparable. Prints how many times faster the product is.
//
// Also the two costs the user waits for: the page's pre-render of 23 frames at the preview's
// size, and the whole 23-frame 1024 × 768 movie build (render, encode, write) against JPEG
// encoding alone of the same frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "movie/memory_movie_calls.h"
#include "picture/jpeg_codec.h"
#include "ripple/ripple.h"
#include "ripple/ripple_movie.h"
#include "ripple_reference.h"

namespace {

// The largest output size and the most frames. PrintRatios' text also states 23 frames.
constexpr int kWidth = 1024, kHeight = 768, kFrames = 23;

struct Pictures {
    std::vector<uint8_t> source, destination;
    vm::ripple::WaveSettings settings;
    // Both buffers are RowStride(kWidth) bytes per row, padding included. The source is filled
    // throughout, padding and all, with the high byte of a fixed-seed xorshift, so every run
    // renders the same noise.
    Pictures() : source(vm::picture::RowStride(kWidth) * kHeight), destination(source.size()) {
        uint32_t state = 12345;
        for (uint8_t& byte : source) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            byte = static_cast<uint8_t>(state >> 24);
        }
        // Apart from the frame count, the settings keep their default values.
        vm::ripple::SetFrameCount(settings, kFrames);
    }
    vm::picture::View Destination() { return {destination.data(), kWidth, kHeight, vm::picture::RowStride(kWidth)}; }
    vm::picture::ConstView Source() const { return {source.data(), kWidth, kHeight, vm::picture::RowStride(kWidth)}; }
};

// Built on first use and shared by every benchmark, so each run in turn writes over the same
// destination.
Pictures& Shared() {
    static Pictures pictures;
    return pictures;
}

// Renders all 23 frames into the one destination with the reference formulas. Each frame
// overwrites the last; only the time counts.
void LoopReference(benchmark::State& state) {
    Pictures& p = Shared();
    for (auto _ : state) {
        for (int k = 0; k < kFrames; ++k)
            vm::ripple_test::ReferenceRippleFrame(p.settings, p.Destination(), p.Source(), k);
        benchmark::DoNotOptimize(p.destination.data());
    }
}

// A new renderer per loop, as for each movie built, so its preparation is part of the time.
void LoopProduct(benchmark::State& state) {
    Pictures& p = Shared();
    for (auto _ : state) {
        // range(0) is the thread count, 1 or 2, passed to the renderer's constructor.
        vm::ripple::RippleRenderer renderer(static_cast<int>(state.range(0)));
        for (int k = 0; k < kFrames; ++k)
            if (!renderer.Render(p.settings, p.Destination(), p.Source(), k))
                state.SkipWithError("render failed");
        benchmark::DoNotOptimize(p.destination.data());
    }
}

// The page renders the loop at its preview window's size: about 256 × 192 pixels.
void PreviewLoop(benchmark::State& state) {
    constexpr int kPreviewWidth = 256, kPreviewHeight = 192;
    const int32_t stride = static_cast<int32_t>(vm::picture::RowStride(kPreviewWidth));
    // The preview's source is the first stride × 192 bytes of the large noise picture. This is
    // noise again rather than a crop of it, since each preview row is shorter than a large row.
    std::vector<uint8_t> source(Shared().source.begin(), Shared().source.begin() + stride * kPreviewHeight);
    // One buffer per frame, allocated before the loop, so only rendering is timed.
    std::vector<std::vector<uint8_t>> frames(kFrames, std::vector<uint8_t>(source.size()));
    for (auto _ : state) {
        vm::ripple::RippleRenderer renderer;
        for (int k = 0; k < kFrames; ++k)
            if (!renderer.Render(Shared().settings,
                                 {frames[k].data(), kPreviewWidth, kPreviewHeight, static_cast<size_t>(stride)},
                                 {source.data(), kPreviewWidth, kPreviewHeight, static_cast<size_t>(stride)}, k))
                state.SkipWithError("render failed");
        benchmark::DoNotOptimize(frames.back().data());
    }
}

// Times the whole build: a fresh in-memory encoder each iteration, the movie written through it,
// and its finished bytes kept from being optimized away.
void MovieBuild(benchmark::State& state) {
    Pictures& p = Shared();
    // A second destination of the same size. MovieFrames holds the source and these two frame
    // buffers.
    std::vector<uint8_t> second(p.destination.size());
    const vm::ripple::MovieFrames frames = {
        p.Source(), {p.Destination(), {second.data(), kWidth, kHeight, p.Destination().stride}}};
    for (auto _ : state) {
        vm::movie::MemoryMovieCalls encoder(vm::ripple::MoviePictures(frames));
        if (vm::ripple::WriteRippleMovie(encoder, p.settings, frames, "http://www.vellumora.com", nullptr) !=
            vm::ripple::MovieResult::Written)
            state.SkipWithError("build failed");
        benchmark::DoNotOptimize(encoder.Finished().data());
    }
}

// JPEG encoding alone of the same 23 frames, rendered beforehand.
void EncodeOnly(benchmark::State& state) {
    Pictures& p = Shared();
    std::vector<std::vector<uint8_t>> frames(kFrames, std::vector<uint8_t>(p.source.size()));
    vm::ripple::RippleRenderer renderer;
    // The frames are rendered once before the loop, so the timed part is JPEG encoding alone, the
    // divisor of MovieBuild's printed ratio.
    for (int k = 0; k < kFrames; ++k)
        renderer.Render(p.settings, {frames[k].data(), kWidth, kHeight, p.Destination().stride}, p.Source(), k);
    // One output vector is reused for every frame of every iteration.
    std::vector<uint8_t> jpeg;
    for (auto _ : state) {
        for (const std::vector<uint8_t>& frame : frames)
            if (vm::picture::EncodeJpeg({frame.data(), kWidth, kHeight, p.Destination().stride}, jpeg) !=
                vm::picture::Fault::None)
                state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(jpeg.data());
    }
}

// Each benchmark runs for at least 2 s of measured time. Wall time is used so that work done on
// other threads counts in the LoopProduct threads:2 row.
BENCHMARK(PreviewLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(MovieBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(EncodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(LoopReference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(LoopProduct)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Collects each run's wall time per loop to print the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
   public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // Keeps only iteration runs without an error, as seconds per loop (accumulated wall time
        // over the iteration count), keyed by the full run name.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        const auto preview = Find("PreviewLoop");
        if (preview != seconds_.end())
            std::printf("PreviewLoop: %.1f ms for 23 frames at 256 x 192 (goal: under 20 ms)\n",
                        preview->second * 1000);
        const auto build = Find("MovieBuild"), encode = Find("EncodeOnly");
        // Both must have run. If a filter leaves one of them out, the line is not printed.
        if (build != seconds_.end() && encode != seconds_.end())
            std::printf("MovieBuild: %.2fx the time of encoding alone (goal: at most 2.5x)\n",
                        build->second / encode->second);
        // LoopReference is matched without a trailing slash. Every LoopProduct row, one per thread
        // count, is compared with it: a reference of 0.90 s and a product of 0.15 s print 6.00x.
        auto reference = std::find_if(seconds_.begin(), seconds_.end(),
                                      [](const auto& entry) { return entry.first.rfind("LoopReference", 0) == 0; });
        if (reference == seconds_.end())
            return;
        for (const auto& entry : seconds_)
            if (entry.first.rfind("LoopProduct", 0) == 0)
                std::printf("%s: %.2fx faster than the literal formulas\n", entry.first.c_str(),
                            reference->second / entry.second);
    }

   private:
    // A name matches when it starts with the prefix followed by '/', so "PreviewLoop" cannot match
    // a longer name that merely begins with those letters. The map is ordered, so the
    // alphabetically first match is returned.
    std::map<std::string, double>::const_iterator Find(const std::string& prefix) const {
        return std::find_if(seconds_.begin(), seconds_.end(),
                            [&](const auto& entry) { return entry.first.rfind(prefix + "/", 0) == 0; });
    }
    std::map<std::string, double> seconds_;
};

}  // namespace

// Initialize removes the library's own flags, and anything left over exits with 1. The ratios are
// printed after the table.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
