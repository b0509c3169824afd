// Animated postcards beside what a user would pick instead, in one run, from the same ready
// frames of a 640 × 480 picture: ring waves (23 frames, 43 ms each) and a snow loop (100 frames,
// 50 ms each). GIF: ours, FFmpeg's palettegen + paletteuse, gifski and ImageMagick's
// `-layers optimize`; WebP: ours and FFmpeg's libwebp_anim; H.264 MP4: ours (OpenH264) and
// FFmpeg's libx264. Each row reports the file size (KiB), the PSNR over all frames against the
// ready frames (dB), the loop's length as the file plays it (ms) and the pixels changed at the
// loop's seam beside those of the median pair of neighbouring frames. Needs `ffmpeg`,
// ImageMagick's `convert` and gifski (scripts/setup.sh --bench installs them); a picture of your
// own may be given in VM_BENCH_PICTURE (BMP, JPEG, PNG or WebP).
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/gif_writer.h"
#include "export/mp4_writer.h"
#include "export/webp_writer.h"
#include "picture/bmp_decode.h"
#include "picture/jpeg_codec.h"
#include "picture/png_webp.h"
#include "picture/resize.h"
#include "ripple/ripple_frames.h"
#include "snow/snow_loop.h"

namespace fs = std::filesystem;
namespace ex = vm::exporter;
namespace picture = vm::picture;

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

// Soft shapes with fine grain, in the way of a photograph; the same every run.
picture::Picture MadePicture() {
    // Built with a fixed-seed xorshift, so every run makes exactly the same picture and results
    // can be compared between runs.
    picture::Picture p;
    picture::Picture::Allocate(kWidth, kHeight, p);
    uint32_t state = 2024;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            // The top four bits of the state give 0 to 15, so the grain runs from −8 to 7 around
            // each channel's value.
            const double grain = static_cast<int>(state >> 28) - 8;
            // sky rises from 0 on the first row to about 254.5 on the last. hill is a slow wave of
            // at most ±100 over both axes. At x = 0, y = 0, hill is 40, so the first channel comes
            // out at 240 plus the grain.
            const double sky = 255.0 * y / kHeight,
                         hill = 60 * std::sin(x * 0.013) + 40 * std::cos(y * 0.021 + x * 0.004);
            uint8_t* px = p.Line(y) + x * 3;
            // Each channel is clamped to 0..255 before the cast, so a large sum of sky, hill and
            // grain cannot wrap around.
            px[0] = static_cast<uint8_t>(std::fmin(255, std::fmax(0, 200 - 0.5 * sky + hill + grain)));
            px[1] = static_cast<uint8_t>(std::fmin(255, std::fmax(0, 90 + 0.4 * sky + 0.7 * hill + grain)));
            px[2] = static_cast<uint8_t>(std::fmin(255, std::fmax(0, 40 + 0.6 * sky - hill + grain)));
        }
    return p;
}

// Without VM_BENCH_PICTURE the made picture is used. Otherwise the file's kind is read from its
// bytes. Anything not BMP, PNG or WebP goes to the JPEG decoder, and the result is scaled to 640 ×
// 480.
picture::Picture BenchPicture() {
    const char* path = std::getenv("VM_BENCH_PICTURE");
    if (!path)
        return MadePicture();
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    const picture::FileKind kind = picture::KindOf(file.data(), file.size());
    picture::Decoded d = kind == picture::FileKind::Bmp    ? picture::DecodeBmp(file.data(), file.size())
                         : kind == picture::FileKind::Png  ? picture::DecodePng(file.data(), file.size())
                         : kind == picture::FileKind::Webp ? picture::DecodeWebp(file.data(), file.size())
                                                           : picture::DecodeJpeg(file.data(), file.size());
    picture::Picture scaled;
    // A failed decode or resize falls back to the made picture, so the benchmark still runs with a
    // bad file.
    if (!d || picture::Resize(d.picture.view(), kWidth, kHeight, scaled) != picture::Fault::None)
        return MadePicture();
    return scaled;
}

// Frames rendered once and served as they are, so every tool starts from the same pixels.
class ReadyFrames : public ex::FrameSource {
   public:
    // Renders every frame of source once, each into its own Picture. It keeps only the first
    // frame's delay, which delayMs then returns for every index.
    ReadyFrames(ex::FrameSource& source) : delay_(source.delayMs(0)) {
        for (int32_t i = 0; i < source.frameCount(); ++i) {
            frames_.emplace_back();
            picture::Picture::Allocate(source.width(), source.height(), frames_.back());
            source.Render(i, frames_.back().view());
        }
    }
    int32_t width() const override { return kWidth; }
    int32_t height() const override { return kHeight; }
    int32_t frameCount() const override { return static_cast<int32_t>(frames_.size()); }
    int32_t delayMs(int32_t) const override { return delay_; }
    // Copies the stored frame row by row, kWidth × 3 bytes each, into the caller's view. The
    // stored frames are never changed, so every writer and tool gets identical pixels.
    bool Render(int32_t index, picture::View frame) override {
        for (int32_t y = 0; y < kHeight; ++y)
            std::copy(frames_[index].Row(y), frames_[index].Row(y) + kWidth * 3, frame.Row(y));
        return true;
    }
    const picture::Picture& frame(int32_t i) const { return frames_[i]; }

   private:
    int32_t delay_;
    std::vector<picture::Picture> frames_;
};

// One effect's ready frames, also as PNG files and raw RGB for the other tools and the decoder.
struct Effect {
    // Owns the rendered frames. Prepare returns the Effect by value and Shared assigns it, so the
    // frames are moved rather than copied or rendered again.
    std::unique_ptr<ReadyFrames> frames;
    // Holds the PNGs, frames.rgb and every row's output file for this effect.
    fs::path dir;
    // The first frame's delay. Each tool uses it for its frame rate, and Measure uses it to play
    // the PNG sequence back.
    int32_t delayMs;
};

// Writes one frame as a BGR PNG through libpng's simplified API. The negative row stride makes
// libpng read the rows bottom-up.
void WritePng(const picture::Picture& p, const fs::path& path) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_BGR;
    png_image_write_to_file(&image, path.c_str(), 0, p.Row(0), -static_cast<png_int_32>(p.stride()), nullptr);
}

// Writes each frame as f000.png, f001.png, … and also writes all frames back to back in
// frames.rgb. The three-digit numbers keep the shell glob f*.png in frame order for gifski and
// convert: f010 sorts after f009, whereas f10 would sort before f9.
Effect Prepare(const std::string& name, ex::FrameSource& source, const fs::path& root) {
    Effect e{std::make_unique<ReadyFrames>(source), root / name, source.delayMs(0)};
    fs::create_directories(e.dir);
    std::ofstream raw(e.dir / "frames.rgb", std::ios::binary);
    for (int32_t i = 0; i < e.frames->frameCount(); ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "f%03d.png", static_cast<int>(i));
        WritePng(e.frames->frame(i), e.dir / file);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint8_t* p = e.frames->frame(i).Line(y) + x * 3;
                // Each pixel's three bytes are written in reverse order, turning the BGR order
                // that WritePng declares into RGB for frames.rgb.
                const char rgb[3] = {char(p[2]), char(p[1]), char(p[0])};
                raw.write(rgb, 3);
            }
    }
    return e;
}

// Built once through Data(). It holds the picture, then both effects' ready frames and files under
// the temporary directory.
struct Shared {
    picture::Picture picture = BenchPicture();
    fs::path root = fs::temp_directory_path() / "vellumora-bench";
    Effect waves, snow;
    Shared() {
        // Clears the previous run's files, so a tool that writes nothing reports 0 KiB rather than
        // the size of a stale file.
        fs::remove_all(root);
        vm::ripple::WaveSettings w;
        vm::ripple::SetFrameCount(w, 23);
        vm::ripple::RippleFrames ripple(picture.view(), w);
        waves = Prepare("waves", ripple, root);
        vm::snow::SnowLoopSettings s;
        // 640/300 ≈ 2.13, the same value Threads uses, so both sets of rows render snow with the
        // same settings.
        s.flakeScale = 640.0f / 300;
        vm::snow::SnowLoop loop(picture.view(), s);
        snow = Prepare("snow", loop, root);
    }
};

// A function-local static: the first benchmark to call it pays for rendering and writing every
// file. Each caller calls it before its timed loop, so that cost is never timed.
Shared& Data() {
    static Shared shared;
    return shared;
}

// Runs command through the shell and returns everything it printed. 2>&1 joins stderr, where
// ffmpeg prints its psnr summary. If popen fails, the result is empty.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    size_t got;
    while (pipe && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    if (pipe)
        pclose(pipe);
    return out;
}

// PSNR over all frames and the loop's length, as Pillow decodes the file.
void Measure(benchmark::State& state, const Effect& e, const fs::path& file) {
    // A file that is missing, for example after a tool failed, reports 0 KiB.
    state.counters["KiB"] = fs::exists(file) ? fs::file_size(file) / 1024.0 : 0;
    if (file.extension() == ".mp4") {
        // ffmpeg scores MP4 instead. Input 0 is the file and input 1 is the PNG sequence played at
        // 1000/delay frames per second, and both are turned to rgb24 before the psnr filter. Only
        // PSNR is set for this row; seam, median and loop_ms stay unset.
        const std::string out = Output("ffmpeg -nostats -i " + file.string() + " -framerate 1000/" +
                                       std::to_string(e.delayMs) + " -i " + (e.dir / "f%03d.png").string() +
                                       " -lavfi '[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr' -f null -");
        const size_t at = out.find("average:");
        // The 8 skips the text "average:", so "average:38.21" gives 38.21. Output with no summary
        // gives 0.
        state.counters["PSNR"] = at == std::string::npos ? 0 : std::atof(out.c_str() + at + 8);
        return;
    }
    // Any other file goes to the decode script along with the reference frames and the size. Each
    // line read back as the word frame, then index, duration in ms, PSNR and changed pixels,
    // counts as one frame. Lines of any other shape are ignored.
    std::istringstream lines(Output("/usr/bin/python3 " VM_DECODE_SCRIPT " " + file.string() + " " +
                                    (e.dir / "frames.rgb").string() + " 640 480"));
    std::string word, line;
    double mse = 0, loopMs = 0;
    int frames = 0;
    std::vector<int> changed;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        int index, duration, change;
        double psnr;
        if (in >> word >> index >> duration >> psnr >> change && word == "frame") {
            // Each frame's PSNR is turned back into its mean squared error, so errors rather than
            // decibels are averaged. Frames at 30 and 40 dB give MSEs of 65.0 and 6.5, a mean of
            // 35.8, and so 32.6 dB rather than 35.
            mse += 255.0 * 255.0 / std::pow(10, psnr / 10);
            loopMs += duration;
            changed.push_back(change);
            ++frames;
        }
    }
    // Pixels changed going round from the last frame to the first, and by the median pair of
    // neighbouring frames.
    if (changed.size() > 1) {
        // The first line's count is the seam. The rest are the pairs inside the loop.
        state.counters["seam"] = changed.front();
        std::vector<int> pairs(changed.begin() + 1, changed.end());
        // nth_element places the middle value without sorting the rest. With an even count it
        // takes the upper middle, e.g. index 11 of the 22 pairs of the 23 wave frames.
        std::nth_element(pairs.begin(), pairs.begin() + pairs.size() / 2, pairs.end());
        state.counters["median"] = pairs[pairs.size() / 2];
    }
    // When no frame line was parsed, the result is 0 dB rather than a division by zero.
    state.counters["PSNR"] = frames ? 10 * std::log10(255.0 * 255.0 / (mse / frames)) : 0;
    state.counters["loop_ms"] = loopMs;
    state.counters["frames"] = frames;
}

// Argument 0 (shown as snow:0) picks the ring waves; any other value picks the snow.
const Effect& Pick(benchmark::State& state) {
    return state.range(0) == 0 ? Data().waves : Data().snow;
}

// ffmpeg's frame rate as an exact fraction: 43 ms gives 1000/43, about 23.26 frames per second.
std::string Rate(const Effect& e) {
    return "1000/" + std::to_string(e.delayMs);
}

// Runs our writer once per iteration and saves the result as ours.gif, ours.webp or ours.mp4 for
// Measure.
void Ours(benchmark::State& state, const char* format) {
    const Effect& e = Pick(state);
    const fs::path file = e.dir / (std::string("ours.") + format);
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        ex::ExportFault fault = ex::ExportFault::None;
        if (std::string(format) == "gif")
            fault = ex::WriteGif(*e.frames, bytes);
        else if (std::string(format) == "webp")
            fault = ex::WriteWebp(*e.frames, bytes);
        else {
            ex::Mp4Options once;
            once.minimumMs = 0;
            // The MP4 writer writes the file itself and leaves bytes empty, so the write below is
            // skipped for it.
            fault = ex::WriteMp4(*e.frames, file.string(), once);
        }
        if (!bytes.empty())
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (fault != ex::ExportFault::None)
            state.SkipWithError("export failed");
    }
    Measure(state, e, file);
}

// Builds one command line for the tool and runs it through the shell. ffmpeg reads the numbered
// sequence f%03d.png, while gifski and convert get the glob f*.png. gifski takes a decimal rate,
// so 43 ms is printed as 23.255814. Any name other than ffmpeg or gifski gets ImageMagick's
// convert, where -delay 43x1000 means 43 thousandths of a second per frame.
void Tool(benchmark::State& state, const char* name, const char* extension) {
    const Effect& e = Pick(state);
    const fs::path file = e.dir / (std::string(name) + "." + extension);
    const std::string frames = (e.dir / "f%03d.png").string(), all = (e.dir / "f*.png").string();
    const std::string tool = name;
    std::string command;
    if (tool == "ffmpeg" && std::string(extension) == "gif")
        command = "ffmpeg -v error -y -framerate " + Rate(e) + " -i " + frames +
                  " -filter_complex '[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse' -loop 0 " + file.string();
    else if (tool == "ffmpeg" && std::string(extension) == "webp")
        command = "ffmpeg -v error -y -framerate " + Rate(e) + " -i " + frames +
                  " -c:v libwebp_anim -quality 80 -loop 0 " + file.string();
    else if (tool == "ffmpeg")
        command = "ffmpeg -v error -y -framerate " + Rate(e) + " -i " + frames + " -c:v libx264 -pix_fmt yuv420p " +
                  file.string();
    else if (tool == "gifski")
        command = std::string(VM_GIFSKI) + " --quiet --fps " + std::to_string(1000.0 / e.delayMs) + " -o " +
                  file.string() + " " + all;
    else
        command = "convert -delay " + std::to_string(e.delayMs) + "x1000 " + all + " -loop 0 -layers optimize " +
                  file.string();
    // Configure sets one iteration, so the command runs once. A non-zero exit status skips the row
    // and shows the command.
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
    Measure(state, e, file);
}

// Our GIF and WebP of frames rendered as they are encoded, as a save makes them, with one thread
// and with two: the ratio of the two times is what the second core brings.
void Threads(benchmark::State& state, bool gif) {
    // Only the picture is shared. Each iteration builds a fresh source, so rendering is timed
    // along with encoding.
    const picture::Picture& background = Data().picture;
    for (auto _ : state) {
        std::unique_ptr<ex::FrameSource> source;
        if (state.range(0) == 0) {
            vm::ripple::WaveSettings w;
            vm::ripple::SetFrameCount(w, 23);
            source = std::make_unique<vm::ripple::RippleFrames>(background.view(), w);
        } else {
            vm::snow::SnowLoopSettings s;
            s.flakeScale = 640.0f / 300;
            source = std::make_unique<vm::snow::SnowLoop>(background.view(), s);
        }
        std::vector<uint8_t> bytes;
        ex::WebpOptions options;
        // range(1) is the thread count, 1 or 2. The GIF writer gets the same count as its fourth
        // argument, after a default-constructed third.
        options.threads = static_cast<int32_t>(state.range(1));
        const ex::ExportFault fault =
            gif ? ex::WriteGif(*source, bytes, {}, options.threads) : ex::WriteWebp(*source, bytes, options);
        // The bytes are dropped: these rows report time only, with no Measure.
        if (fault != ex::ExportFault::None)
            state.SkipWithError("export failed");
    }
}

// Gives two rows per benchmark, snow:0 for the waves and snow:1 for the snow, with one iteration
// each. Real time is used because the tools run as child processes, and this process's CPU time
// would not include their work.
void Configure(benchmark::internal::Benchmark* b) {
    b->ArgName("snow")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

// Four rows each: waves and snow, each with one thread and with two.
BENCHMARK_CAPTURE(Threads, gif, true)
    ->ArgNames({"snow", "threads"})
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Threads, webp, false)
    ->ArgNames({"snow", "threads"})
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, gif, "gif")->Apply(Configure);
BENCHMARK_CAPTURE(Tool, ffmpeg_gif, "ffmpeg", "gif")->Apply(Configure);
BENCHMARK_CAPTURE(Tool, gifski_gif, "gifski", "gif")->Apply(Configure);
BENCHMARK_CAPTURE(Tool, imagemagick_gif, "imagemagick", "gif")->Apply(Configure);
BENCHMARK_CAPTURE(Ours, webp, "webp")->Apply(Configure);
BENCHMARK_CAPTURE(Tool, ffmpeg_webp, "ffmpeg", "webp")->Apply(Configure);
BENCHMARK_CAPTURE(Ours, mp4, "mp4")->Apply(Configure);
BENCHMARK_CAPTURE(Tool, ffmpeg_mp4, "ffmpeg", "mp4")->Apply(Configure);

}  // namespace

BENCHMARK_MAIN();
