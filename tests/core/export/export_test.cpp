// GIF and animated WebP of both effects, decoded back by an independent decoder (Pillow).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <tuple>

#include <unistd.h>

#include "export/delays.h"
#include "export/gif_writer.h"
#include "export/link_text.h"
#include "export/overlay.h"
#include "export/webp_writer.h"
#include "ripple/ripple_frames.h"
#include "snow/snow_loop.h"

namespace ex = vm::exporter;
namespace picture = vm::picture;

namespace {

// A picture with smooth shading and sharp edges, the two things a palette finds hardest.
picture::Picture TestPicture(int32_t width, int32_t height) {
    // The flat square covers the second quarter of each side. On 160x120 that is x 41 to 79 and y
    // 31 to 59, its edges set against the surrounding gradients.
    picture::Picture p;
    EXPECT_EQ(picture::Picture::Allocate(width, height, p), picture::Fault::None);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* px = p.Line(y) + x * 3;
            const bool square = x > width / 4 && x < width / 2 && y > height / 4 && y < height / 2;
            px[0] = static_cast<uint8_t>(square ? 40 : 255 * y / height);
            px[1] = static_cast<uint8_t>(square ? 200 : 128 + 100 * std::sin(x * 0.07));
            px[2] = static_cast<uint8_t>(square ? 30 : 255 * x / width);
        }
    return p;
}

// Holds what the decode script reports: the header line's words as they stand, with loop "0"
// meaning forever, and one entry per frame line in each vector.
struct Decoded {
    std::string format;
    int frames = 0;
    std::string loop;
    std::string size;
    std::vector<int> durations;
    std::vector<double> psnr;
    std::vector<int> changed;  // pixels that differ from the frame before; for the first, from the last
};

// The loop's seam against the median pair of neighbouring frames.
struct Seam {
    int seam, median;
};
// changed[0] compares the first frame with the last, so it is the seam. The rest are sorted and
// the middle one taken: with 40 frames, 39 pairs and index 19. At least two frames are needed, or
// `pairs` is empty.
Seam SeamOf(const Decoded& d) {
    std::vector<int> pairs(d.changed.begin() + 1, d.changed.end());
    std::sort(pairs.begin(), pairs.end());
    return {d.changed.front(), pairs[pairs.size() / 2]};
}

// Writes the source's frames as top-down RGB, decodes `animation` with Pillow and compares.
Decoded DecodeBack(ex::FrameSource& source, const std::vector<uint8_t>& animation, const std::string& name) {
    const std::string dir = ::testing::TempDir();
    // Named for this process: other builds' tests may be decoding files of the same name.
    const std::string file = dir + std::to_string(getpid()) + "_" + name, reference = file + ".rgb";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(animation.data()), animation.size());
    std::ofstream raw(reference, std::ios::binary);
    picture::Picture frame;
    picture::Picture::Allocate(source.width(), source.height(), frame);
    for (int32_t i = 0; i < source.frameCount(); ++i) {
        EXPECT_TRUE(source.Render(i, frame.view()));
        for (int32_t y = 0; y < frame.height(); ++y)
            for (int32_t x = 0; x < frame.width(); ++x) {
                const uint8_t* p = frame.Line(y) + x * 3;
                // The stored blue, green, red order is reversed so the reference matches the
                // script's RGB.
                const char rgb[3] = {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
                raw.write(rgb, 3);
            }
    }
    // Closing flushes the reference before the script opens it.
    raw.close();
    const std::string command = std::string(VM_PYTHON) + " " + VM_DECODE_SCRIPT + " " + file + " " + reference + " " +
                                std::to_string(source.width()) + " " + std::to_string(source.height());
    Decoded d;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return d;
    char line[256];
    while (fgets(line, sizeof line, pipe)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "format") {
            std::string key;
            in >> d.format >> key >> d.frames >> key >> d.loop >> key >> d.size;
        } else if (word == "frame") {
            int index, duration;
            double psnr;
            int changed;
            in >> index >> duration >> psnr >> changed;
            d.durations.push_back(duration);
            d.psnr.push_back(psnr);
            d.changed.push_back(changed);
        }
    }
    // A failing decoder is reported here, but the files are still removed below.
    EXPECT_EQ(pclose(pipe), 0) << command;
    std::remove(file.c_str());
    std::remove(reference.c_str());
    return d;
}

struct EffectCase {
    const char* name;
    bool gif;
    bool snow;
    // The lowest PSNR in dB that any decoded frame may have against its source frame.
    double minPsnr;
};

std::unique_ptr<ex::FrameSource> MakeSource(bool snow, const picture::Picture& background) {
    if (snow) {
        vm::snow::SnowLoopSettings s;
        s.quantity = 80;
        s.frameCount = 40;
        return std::make_unique<vm::snow::SnowLoop>(background.view(), s);
    }
    vm::ripple::WaveSettings w;
    vm::ripple::SetFrameCount(w, 7);  // 142 ms a frame: the loop's length is not whole hundredths
    w.speed = 1.3;                    // 109 ms a frame
    return std::make_unique<vm::ripple::RippleFrames>(background.view(), w);
}

class Animation : public ::testing::TestWithParam<EffectCase> {};

TEST_P(Animation, DecodesBackWithItsFramesTimesAndLoop) {
    const EffectCase c = GetParam();
    const picture::Picture background = TestPicture(160, 120);
    std::unique_ptr<ex::FrameSource> source = MakeSource(c.snow, background);
    std::vector<uint8_t> bytes;
    int calls = 0, lastDone = 0, lastTotal = 0;
    // Done must rise on every call. Returning true lets the writer carry on.
    const ex::Progress progress = [&](int32_t done, int32_t total) {
        EXPECT_GT(done, lastDone);
        ++calls;
        lastDone = done;
        lastTotal = total;
        return true;
    };
    const ex::ExportFault fault =
        c.gif ? ex::WriteGif(*source, bytes, progress) : ex::WriteWebp(*source, bytes, {}, progress);
    ASSERT_EQ(fault, ex::ExportFault::None);
    EXPECT_EQ(lastDone, lastTotal) << "progress reaches its end";
    // At least one call per frame, and possibly more.
    EXPECT_GE(calls, source->frameCount());

    const Decoded d = DecodeBack(*source, bytes, c.name);
    EXPECT_EQ(d.format, c.gif ? "GIF" : "WEBP");
    EXPECT_EQ(d.size, "160x120");
    EXPECT_EQ(d.loop, "0") << "loops forever";
    ASSERT_EQ(d.frames, source->frameCount());
    ASSERT_EQ(d.durations.size(), static_cast<size_t>(d.frames));
    int loopMs = 0;
    for (int32_t i = 0; i < source->frameCount(); ++i)
        loopMs += source->delayMs(i);
    // If the seven ripple frames take 109 ms each, loopMs is 763, and the GIF must total (763 + 5)
    // / 10 * 10 = 770 ms.
    const int decodedMs = std::accumulate(d.durations.begin(), d.durations.end(), 0);
    // GIF keeps hundredths: the whole loop is its exact length rounded once, never drifting.
    EXPECT_EQ(decodedMs, c.gif ? (loopMs + 5) / 10 * 10 : loopMs);
    for (int32_t i = 0; i < d.frames; ++i) {
        // Each GIF frame may sit up to 9 ms from its source delay, because rounding is spread over
        // the loop. WebP keeps milliseconds exactly.
        EXPECT_NEAR(d.durations[i], source->delayMs(i), c.gif ? 9 : 0) << "frame " << i;
        EXPECT_GE(d.psnr[i], c.minPsnr) << "frame " << i;
    }
    // Going round from the last frame to the first changes no more than going on usually does.
    const Seam seam = SeamOf(d);
    // A loop that jumps at its seam would change more pixels there than between ordinary
    // neighbours.
    EXPECT_LE(seam.seam, seam.median) << "pixels changed at the loop's seam";
    const auto [low, high] = std::minmax_element(d.psnr.begin(), d.psnr.end());
    // Printed only for information. Nothing is checked against it.
    std::printf("%s: %zu bytes, PSNR %.2f .. %.2f dB, seam %d pixels against a median of %d\n", c.name, bytes.size(),
                *low, *high, seam.seam, seam.median);
}

INSTANTIATE_TEST_SUITE_P(Effects,
                         Animation,
                         ::testing::Values(EffectCase{"snow.gif", true, true, 30},
                                           EffectCase{"snow.webp", false, true, 30},
                                           EffectCase{"ripple.gif", true, false, 30},
                                           EffectCase{"ripple.webp", false, false, 30}),
                         [](const auto& info) {
                             // Test names must be identifiers, so "snow.gif" becomes "snow_gif".
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

// Each frame gets the difference between consecutive rounded running totals, with ties rounding
// up. For 153 ms five times, the totals 15.3, 30.6, 45.9, 61.2 and 76.5 round to 15, 31, 46, 61
// and 77, which gives 15, 16, 15, 15, 16 and keeps the 76.5 total within half a hundredth.
TEST(GifDelays, SpreadRoundingSoTheLoopKeepsItsLength) {
    struct Case {
        std::vector<int32_t> ms;
        std::vector<int32_t> cs;
    } cases[] = {
        {{50, 50, 50}, {5, 5, 5}},
        {{43, 43, 43, 43}, {4, 5, 4, 4}},  // 17.2 hundredths, not 16 or 20
        {{153, 153, 153, 153, 153}, {15, 16, 15, 15, 16}},
        {{4, 4, 4}, {1, 1, 1}},  // never a zero delay
        {{4, 4, 4, 4, 4, 4}, {1, 1, 1, 1, 1, 1}},
        {{700000}, {65535}},  // longer than a GIF delay holds: the longest it does
    };
    for (const Case& c : cases)
        EXPECT_EQ(ex::CentisecondDelays(c.ms), c.cs);
}

// A source whose frames are all the picture: the frames after the first mend what its one palette
// left off, until nothing is worth mending, and from then on each frame costs a one-pixel patch.
class StillSource : public ex::FrameSource {
   public:
    // Keeps a reference to `picture`, which must outlive the source.
    StillSource(const picture::Picture& picture, int32_t frames) : picture_(picture), frames_(frames) {}
    int32_t width() const override { return picture_.width(); }
    int32_t height() const override { return picture_.height(); }
    int32_t frameCount() const override { return frames_; }
    int32_t delayMs(int32_t) const override { return 50; }
    // Copies memory rows of width * 3 bytes whatever the index, so every frame is identical. The
    // frame must have the picture's size and row layout.
    bool Render(int32_t, picture::View frame) override {
        for (int32_t y = 0; y < frame.height; ++y)
            std::copy(picture_.Row(y), picture_.Row(y) + frame.width * 3, frame.Row(y));
        return true;
    }

   private:
    const picture::Picture& picture_;
    int32_t frames_;
};

TEST(Gif, StillFramesSharpenThenCostNothing) {
    const picture::Picture background = TestPicture(160, 120);
    StillSource some(background, 64), more(background, 84);  // both close the loop over 16 frames
    std::vector<uint8_t> fewer, lots;
    // The two loops differ by 20 frames, and they may differ by at most 30 bytes a frame.
    ASSERT_EQ(ex::WriteGif(some, fewer), ex::ExportFault::None);
    ASSERT_EQ(ex::WriteGif(more, lots), ex::ExportFault::None);
    EXPECT_LT(lots.size() - fewer.size(), 20u * 30) << "each frame after the mending is a one-pixel patch";

    const Decoded d = DecodeBack(some, fewer, "still.gif");
    ASSERT_EQ(d.psnr.size(), 64u);
    // A 6 dB gain between the first frame and the middle of the loop shows the mending is real.
    EXPECT_GT(d.psnr[30], d.psnr.front() + 6) << "the loop's middle is sharper than one palette makes it";
    // PSNR must not drop over the first 30 frames.
    EXPECT_TRUE(std::is_sorted(d.psnr.begin(), d.psnr.begin() + 30)) << "mending never makes a frame worse";
    // The final frame decodes exactly like the first, so zero pixels change where the loop wraps.
    EXPECT_EQ(d.psnr.back(), d.psnr.front()) << "the loop ends as it starts";
    EXPECT_EQ(d.changed.front(), 0) << "so it starts again without a seam";
}

// The address sits where the movie's link button shows it: inside the button's rectangle in the
// bottom-right corner, which grows with the movie's height.
TEST(LinkText, SitsInTheButtonsCornerAtTheMoviesScale) {
    struct Case {
        int32_t width, height;
    } cases[] = {{320, 240}, {400, 300}, {240, 320}, {1024, 768}};  // heights ascending
    int previousInk = 0;
    for (const Case& c : cases) {
        const ex::Overlay o = ex::LinkTextOverlay(c.width, c.height, "http://www.vellumora.com");
        // The button scales with height / 400. At 320x240, s = 0.6, so the text starts at or right
        // of 320 - 105 = 215 and at or below 240 - 12 = 228.
        const double s = c.height / 400.0;
        EXPECT_GE(o.left, c.width - 175 * s) << c.width;
        EXPECT_GE(o.top, c.height - 20 * s) << c.width;
        EXPECT_LE(o.left + o.width, c.width);
        EXPECT_LE(o.top + o.height, c.height);
        // The overlay's colour is yellow at every size.
        EXPECT_EQ(std::make_tuple(o.red, o.green, o.blue), std::make_tuple(255, 255, 0));
        int ink = 0;
        // The sum of coverage stands in for the text's size. The cases are ordered by height, so
        // it must grow on each step.
        for (uint8_t v : o.coverage)
            ink += v;
        EXPECT_GT(ink, previousInk) << "taller movies, larger text";
        previousInk = ink;
    }
    // Drawn onto a frame: yellow over the picture there, the rest untouched.
    picture::Picture frame = TestPicture(320, 240), before = TestPicture(320, 240);
    // Short text, so every changed pixel must fall inside the overlay's top-left corner.
    const ex::Overlay o = ex::LinkTextOverlay(320, 240, "www");
    o.DrawOn(frame.view());
    int changed = 0, outside = 0;
    for (int32_t y = 0; y < 240; ++y)
        for (int32_t x = 0; x < 320; ++x)
            if (std::memcmp(frame.Line(y) + 3 * x, before.Line(y) + 3 * x, 3) != 0) {
                ++changed;
                outside += x < o.left || y < o.top;
            }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(outside, 0);
}

// Clipped at the frame's right edge, blended to the nearest level: 10 under black at half cover
// is 1270 / 255 = 4.98, so 5.
TEST(LinkText, OverlayClipsAtTheRightEdgeAndRoundsItsBlend) {
    picture::Picture frame;
    ASSERT_EQ(picture::Picture::Allocate(4, 2, frame), picture::Fault::None);
    std::fill(frame.Row(0), frame.Row(0) + frame.byteSize(), uint8_t{10});
    ex::Overlay o;
    // A three-pixel strip starting two pixels from the right of a four-pixel frame, so its last
    // pixel falls outside and must be dropped.
    o.left = 2, o.top = 1, o.width = 3, o.height = 1;
    o.coverage = {128, 128, 128};
    o.DrawOn(frame.view());
    std::vector<uint8_t> expected(frame.byteSize(), 10);
    std::fill(expected.begin() + 6, expected.begin() + 12, uint8_t{5});  // line 1 is memory row 0
    EXPECT_EQ(std::vector<uint8_t>(frame.Row(0), frame.Row(0) + frame.byteSize()), expected);
}

// An 8x8 grey frame of value index * 30, 24 bytes a row. Render reports failure only at `failAt`,
// so -1 never fails.
class BrokenSource : public ex::FrameSource {
   public:
    BrokenSource(int32_t frames, int32_t failAt) : frames_(frames), failAt_(failAt) {}
    int32_t width() const override { return 8; }
    int32_t height() const override { return 8; }
    int32_t frameCount() const override { return frames_; }
    int32_t delayMs(int32_t) const override { return 100; }
    bool Render(int32_t index, picture::View frame) override {
        for (int32_t y = 0; y < frame.height; ++y)
            std::fill(frame.Row(y), frame.Row(y) + 24, static_cast<uint8_t>(index * 30));
        return index != failAt_;
    }

   private:
    int32_t frames_, failAt_;
};

// Zero frames and a failed render both give BadFrames, and a false progress result gives
// Cancelled. `out` starts non-empty, so each failure must also clear what the caller passed in.
TEST(Writers, FailWholeAndLeaveNothing) {
    struct Case {
        int32_t frames, failAt;
        bool cancel;
        ex::ExportFault expected;
    } cases[] = {
        {0, -1, false, ex::ExportFault::BadFrames},
        {4, 2, false, ex::ExportFault::BadFrames},
        {4, -1, true, ex::ExportFault::Cancelled},
    };
    for (const Case& c : cases)
        for (bool gif : {true, false}) {
            BrokenSource source(c.frames, c.failAt);
            std::vector<uint8_t> out = {1, 2, 3};
            // Asks to stop only in the cancelling case, once done reaches 2.
            const ex::Progress progress = [&](int32_t done, int32_t) { return !(c.cancel && done == 2); };
            EXPECT_EQ(gif ? ex::WriteGif(source, out, progress) : ex::WriteWebp(source, out, {}, progress), c.expected);
            EXPECT_TRUE(out.empty());
        }
}

// Rendering the next frame on a second thread (and libwebp's own second thread) changes no byte.
TEST(Writers, TwoThreadsWriteTheSameBytesAsOne) {
    const picture::Picture background = TestPicture(160, 120);
    for (bool snow : {true, false})
        for (bool gif : {true, false}) {
            std::vector<uint8_t> bytes[2];
            for (int32_t threads : {1, 2}) {
                std::unique_ptr<ex::FrameSource> source = MakeSource(snow, background);
                ex::WebpOptions options;
                options.threads = threads;
                // WriteGif takes its thread count after an empty progress, and WriteWebp takes it
                // in its options.
                const ex::ExportFault fault = gif ? ex::WriteGif(*source, bytes[threads - 1], {}, threads)
                                                  : ex::WriteWebp(*source, bytes[threads - 1], options);
                ASSERT_EQ(fault, ex::ExportFault::None);
            }
            // Guards against two empty outputs, which would compare equal trivially.
            EXPECT_GT(bytes[0].size(), 1000u);
            EXPECT_TRUE(bytes[0] == bytes[1]) << (snow ? "snow " : "ripple ") << (gif ? "GIF" : "WebP");
        }
}

}  // namespace
