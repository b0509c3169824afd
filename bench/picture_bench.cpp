// A 12-megapixel camera photo opened for the Effect page: the product's JPEG decode (markers,
// orientation, a new picture) followed by the shrink to the preview, against libjpeg-turbo alone
// decoding the same file, in one run so the times are comparable. The plain decode writes into a
// new buffer, as loading any picture must, and also into one buffer used again and again, which
// leaves out the cost of fresh memory. Prints how many times each plain decode the product takes.
// The times are CPU times of the one thread, the median of several runs that take turns with
// the other benchmark's runs: on a shared machine that varies far less than the wall clock.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "picture/jpeg_codec.h"
#include "picture/resize.h"

namespace {

namespace picture = vm::picture;

constexpr int kWidth = 4000, kHeight = 3000;
// A 4:3 picture fitted into the Effect page's preview window, inside its edge.
constexpr int kPreviewWidth = 257, kPreviewHeight = 192;

// Smooth light and shade with some fine texture, encoded as a camera would (4:2:0, quality 90):
// enough detail that the decoder works as hard as on a photograph.
std::vector<uint8_t> MakePhoto() {
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            const double grain = static_cast<double>(noise >> 28) - 7.5;
            const double sky = 128 + 90 * std::sin(x / 700.0) * std::cos(y / 500.0);
            const double ripple = 25 * std::sin((x + 2 * y) / 9.0);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<uint8_t>(std::fmin(255, std::fmax(0, sky + ripple + grain)));
            p[1] = static_cast<uint8_t>(std::fmin(255, std::fmax(0, 0.8 * sky + 40 + grain)));
            p[2] = static_cast<uint8_t>(std::fmin(255, std::fmax(0, 255 - sky + ripple / 2 + grain)));
        }
    }
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0);
    std::vector<uint8_t> file(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(tj);
    return file;
}

const std::vector<uint8_t>& Photo() {
    static const std::vector<uint8_t> photo = MakePhoto();
    return photo;
}

void PlainDecode(benchmark::State& state) {
    const std::vector<uint8_t>& file = Photo();
    const bool reused = state.range(0) != 0;
    const size_t bytes = picture::RowStride(kWidth) * kHeight;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[bytes]);
    for (auto _ : state) {
        if (!reused)
            pixels.reset(new uint8_t[bytes]);
        tjhandle tj = tjInitDecompress();
        int width = 0, height = 0, subsampling = 0, colorspace = 0;
        if (tjDecompressHeader3(tj, file.data(), file.size(), &width, &height, &subsampling, &colorspace) != 0 ||
            tjDecompress2(tj, file.data(), file.size(), pixels.get(), width,
                          static_cast<int>(picture::RowStride(width)), height, TJPF_BGR, TJFLAG_BOTTOMUP) != 0)
            state.SkipWithError(tjGetErrorStr2(tj));
        tjDestroy(tj);
        benchmark::DoNotOptimize(pixels.get());
    }
}

void ProductPreview(benchmark::State& state) {
    const std::vector<uint8_t>& file = Photo();
    for (auto _ : state) {
        picture::Decoded decoded = picture::DecodeJpeg(file.data(), file.size());
        picture::Picture preview;
        if (!decoded ||
            picture::Resize(decoded.picture.view(), kPreviewWidth, kPreviewHeight, preview) != picture::Fault::None)
            state.SkipWithError("decode or resize failed");
        benchmark::DoNotOptimize(preview.Row(0));
    }
}

BENCHMARK(PlainDecode)->ArgName("reused")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(ProductPreview)->Unit(benchmark::kMillisecond)->Repetitions(7);

// Collects each benchmark's median CPU time per loop to print the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
   public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                milliseconds_[run.run_name.str()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        auto product = Find("ProductPreview");
        if (product == milliseconds_.end())
            return;
        for (const char* plain : {"PlainDecode/reused:0", "PlainDecode/reused:1"}) {
            auto found = Find(plain);
            if (found != milliseconds_.end())
                std::printf("decode and preview: %.2f times %s (%.1f ms against %.1f ms)\n",
                            product->second / found->second, plain, product->second, found->second);
        }
    }

   private:
    std::map<std::string, double>::const_iterator Find(const std::string& prefix) const {
        auto at = milliseconds_.lower_bound(prefix);
        return at != milliseconds_.end() && at->first.compare(0, prefix.size(), prefix) == 0 ? at : milliseconds_.end();
    }
    std::map<std::string, double> milliseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("photo: %d x %d, %zu bytes of JPEG\n", kWidth, kHeight, Photo().size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
