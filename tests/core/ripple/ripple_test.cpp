#include "ripple/ripple.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "ripple_reference.h"

namespace vm::ripple {
namespace {

constexpr uint8_t kPadding = 0xA5;  // row padding, which nobody may write

struct Picture {
    int32_t width, height, stride;
    std::vector<uint8_t> bytes;

    Picture(int32_t w, int32_t h, int32_t rowBytes = 0)
        : width(w),
          height(h),
          stride(rowBytes ? rowBytes : static_cast<int32_t>(picture::RowStride(w))),
          bytes(static_cast<size_t>(stride) * h, kPadding) {}
    picture::View View() { return {bytes.data(), width, height, static_cast<size_t>(stride)}; }
    uint8_t* At(int x, int y) { return &bytes[static_cast<size_t>(y) * stride + 3 * x]; }
    void Fill(uint8_t blue, uint8_t green, uint8_t red) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                At(x, y)[0] = blue, At(x, y)[1] = green, At(x, y)[2] = red;
    }
    bool PaddingIntact() const {
        for (int y = 0; y < height; ++y)
            for (int i = 3 * width; i < stride; ++i)
                if (bytes[static_cast<size_t>(y) * stride + i] != kPadding)
                    return false;
        return true;
    }
};

Picture Noise(int32_t w, int32_t h, uint32_t seed, int32_t rowBytes = 0) {
    Picture p(w, h, rowBytes);
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            p.At(0, y)[x] = static_cast<uint8_t>(state >> 24);
        }
    return p;
}

// Every pixel says where it is, so a rendered pixel tells which source pixel it came from.
Picture PositionCoded(int32_t w, int32_t h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            p.At(x, y)[0] = static_cast<uint8_t>(x), p.At(x, y)[1] = static_cast<uint8_t>(y);
            p.At(x, y)[2] = static_cast<uint8_t>((x >> 8) | (y >> 8) << 4);
        }
    return p;
}

void Decode(const uint8_t* pixel, int& x, int& y) {
    x = pixel[0] | (pixel[2] & 15) << 8;
    y = pixel[1] | (pixel[2] >> 4) << 8;
}

WaveSettings
Settings(int frameCount, int waveLength, int amplitude, int lighting, int direction, int centreX, int centreY) {
    WaveSettings s;
    SetFrameCount(s, frameCount);
    s.waveLength = waveLength, s.amplitude = amplitude, s.lighting = lighting, s.lightDirection = direction;
    s.centreX = centreX, s.centreY = centreY;
    return s;
}

// The properties below hold for the product and for the literal reference alike; checking both
// keeps the reference honest, since it is what the product is measured against.
enum class Engine { kProduct, kReference };

class EveryEngine : public ::testing::TestWithParam<Engine> {
   protected:
    void Render(const WaveSettings& s, Picture& destination, Picture& source, int k) {
        if (GetParam() == Engine::kProduct)
            ASSERT_TRUE(renderer_.Render(s, destination.View(), source.View(), k));
        else
            ripple_test::ReferenceRippleFrame(s, destination.View(), source.View(), k);
    }
    RippleRenderer renderer_;
};

void PrintTo(Engine engine, std::ostream* os) {
    *os << (engine == Engine::kProduct ? "product" : "reference");
}

INSTANTIATE_TEST_SUITE_P(Ripple,
                         EveryEngine,
                         ::testing::Values(Engine::kProduct, Engine::kReference),
                         [](const auto& info) { return info.param == Engine::kProduct ? "Product" : "Reference"; });

// Hand-worked pixels of a 400 × 300 picture with the initial settings; the centre lies at column
// 40, row 270 counted from the bottom. A marker pixel (100, 120, 140) in a grey picture must show
// up at the destination, shifted by the brightness offset.
TEST_P(EveryEngine, WorkedExamples) {
    struct Case {
        int k, fromX, fromY, toX, toY, blue;
    };
    const Case cases[] = {
        {0, 62, 270, 52, 270, 98},   // r = 12, pushed 10 columns outward, offset −1.93
        {1, 40, 277, 40, 282, 112},  // phase 15.072: pushed 5 rows inward, offset +12.83
        {0, 0, 270, 1, 270, 97},     // pushed 2 columns out of the left edge: repeats column 0
        {0, 75, 299, 70, 299, 102},  // pushed (5, 5) out of the top row: stays on it
    };
    for (const Case& c : cases) {
        Picture source(400, 300), destination(400, 300);
        source.Fill(50, 50, 50);
        uint8_t* marker = source.At(c.fromX, c.fromY);
        marker[0] = 100, marker[1] = 120, marker[2] = 140;
        Render(WaveSettings(), destination, source, c.k);
        const uint8_t* out = destination.At(c.toX, c.toY);
        EXPECT_EQ(out[0], c.blue) << "frame " << c.k << " at " << c.toX << "," << c.toY;
        EXPECT_EQ(out[1], c.blue + 20);
        EXPECT_EQ(out[2], c.blue + 40);
    }
}

TEST_P(EveryEngine, NoAmplitudeAndNoLightingCopiesThePicture) {
    struct Case {
        int w, h, centreX, centreY, k;
    };
    for (const Case& c : {Case{1, 1, 0, 0, 0}, Case{5, 3, 999, 999, 2}, Case{33, 17, 300, 700, 4}}) {
        Picture source = Noise(c.w, c.h, 7), destination(c.w, c.h);
        Render(Settings(5, 5, 0, 0, kLightBias, c.centreX, c.centreY), destination, source, c.k);
        EXPECT_EQ(destination.bytes, source.bytes) << c.w << "x" << c.h;
    }
}

// Without light, every pixel shows a source pixel at most the amplitude away, pushed along the
// line from the centre (both steps outward or both inward), clamped into the picture; the centre
// pixel keeps its own colour.
TEST_P(EveryEngine, WithoutLightPixelsOnlyMoveAlongTheirRadius) {
    struct Case {
        int w, h, centreX, centreY;
    };
    for (const Case& c : {Case{64, 48, 500, 500}, Case{64, 48, 0, 0}, Case{31, 50, 999, 999}}) {
        const WaveSettings s = Settings(7, 105, 100, 0, kLightVertical, c.centreX, c.centreY);
        const int cx = static_cast<int>(c.centreX * (c.w / 1000.0)), cy = static_cast<int>(c.centreY * (c.h / 1000.0));
        const double reach = s.amplitude * (c.w / 1000.0);
        Picture source = PositionCoded(c.w, c.h), destination(c.w, c.h);
        int moved = 0;
        for (int k = 0; k < s.frameCount; ++k) {
            Render(s, destination, source, k);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    int fx, fy;
                    Decode(destination.At(x, y), fx, fy);
                    const long outX = static_cast<long>(fx - x) * (x - cx), outY = static_cast<long>(fy - y) * (y - cy);
                    ASSERT_TRUE(fx >= 0 && fx < c.w && fy >= 0 && fy < c.h);
                    ASSERT_LE(std::abs(fx - x), reach) << x << "," << y;
                    ASSERT_LE(std::abs(fy - y), reach) << x << "," << y;
                    ASSERT_FALSE((outX > 0 && outY < 0) || (outX < 0 && outY > 0)) << x << "," << y;
                    ASSERT_FALSE((fx != x && x == cx) || (fy != y && y == cy)) << x << "," << y;
                    moved += fx != x || fy != y;
                }
            ASSERT_EQ(destination.At(cx, cy)[0], source.At(cx, cy)[0]);
            ASSERT_EQ(destination.At(cx, cy)[1], source.At(cx, cy)[1]);
        }
        EXPECT_GT(moved, c.w * c.h);
    }
}

// The same offset is added to all three channels, so they stay in order; beyond 0 and 255 they
// stop there instead of wrapping around.
TEST_P(EveryEngine, ChannelsClampAt0And255) {
    Picture source(120, 90), destination(120, 90);
    source.Fill(3, 128, 252);
    int darkened = 0, highlighted = 0;
    for (int k = 0; k < 3; ++k) {
        Render(Settings(3, 15, 0, 20, kLightBackBias, 400, 600), destination, source, k);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) {
                const uint8_t* p = destination.At(x, y);
                ASSERT_TRUE(p[0] <= p[1] && p[1] <= p[2]) << x << "," << y;
                if (p[1] <= 124) {
                    ASSERT_EQ(p[0], 0) << x << "," << y;
                    ++darkened;
                }
                if (p[1] >= 131) {
                    ASSERT_EQ(p[2], 255) << x << "," << y;
                    ++highlighted;
                }
            }
    }
    EXPECT_GT(darkened, 1000);
    EXPECT_GT(highlighted, 100);
}

Picture Transposed(Picture& p) {
    Picture t(p.height, p.width);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c)
                t.At(y, x)[c] = p.At(x, y)[c];
    return t;
}

Picture Mirrored(Picture& p) {
    Picture m(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c)
                m.At(p.width - 1 - x, y)[c] = p.At(x, y)[c];
    return m;
}

// Light from the left is light from below with the picture turned over its diagonal; light from
// right-below is light from left-below with the picture mirrored. The four directions also all
// differ from one another.
TEST_P(EveryEngine, LightDirectionsAreTransposesAndMirrorsOfEachOther) {
    Picture source = Noise(200, 200, 3);
    std::vector<Picture> lit;
    for (int direction = 0; direction < 4; ++direction) {
        lit.emplace_back(200, 200);
        Render(Settings(5, 25, 40, 8, direction, 500, 500), lit.back(), source, 2);
    }
    Picture turned = Transposed(source), fromBelow(200, 200);
    Render(Settings(5, 25, 40, 8, kLightVertical, 500, 500), fromBelow, turned, 2);
    EXPECT_EQ(Transposed(fromBelow).bytes, lit[kLightHorizontal].bytes);

    // Centre 500 of 200 is column 100; mirrored it is column 99, which 497 gives.
    Picture mirrored = Mirrored(source), fromLeftBelow(200, 200);
    Render(Settings(5, 25, 40, 8, kLightBackBias, 497, 500), fromLeftBelow, mirrored, 2);
    EXPECT_EQ(Mirrored(fromLeftBelow).bytes, lit[kLightBias].bytes);

    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(lit[a].bytes, lit[b].bytes) << a << " and " << b;
}

TEST(Ripple, SlopeOfExactlyOneAndAHalfIsAFullHighlight) {
    // (0.75 − (−0.75)) / 1.0 is exactly 1.5, a division by zero in the offset.
    EXPECT_EQ(BrightnessOffset(0.75, -0.75, 1.0, 6), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ShadeChannel(0, BrightnessOffset(0.75, -0.75, 1.0, 6)), 255);
    EXPECT_EQ(BrightnessOffset(0.75, -0.75, 1.0, 0), 0.0);         // no light: no highlight either
    EXPECT_NEAR(BrightnessOffset(0.4, 0.4, 0.1, 6), -2.0, 1e-12);  // flat water: darker by lighting / 3
    EXPECT_EQ(ShadeChannel(200, 1e300), 255);
    EXPECT_EQ(ShadeChannel(10, -10.5), 0);
    EXPECT_EQ(ShadeChannel(100, -0.5), 99);
    EXPECT_EQ(ShadeChannel(100, 0.99), 100);
}

// Shading in integers must give exactly the bytes of the double-precision sum. The offsets just
// below a whole number, where byte + offset rounds up, are the ones it must turn away.
TEST(Ripple, ShadingInIntegersMatchesTheDoubleSum) {
    std::vector<double> offsets;
    for (int k = -20; k <= 256; ++k) {
        offsets.push_back(k);
        double below = k, above = k;
        for (int i = 0; i < 4; ++i) {
            below = std::nextafter(below, -1000.0), above = std::nextafter(above, 1000.0);
            offsets.insert(offsets.end(), {below, above});
        }
        for (double gap : {0x1p-52, 0x1p-46, 0x1p-45, 0x1p-44, 0x1p-43, 0x1p-30, 0.25, 0.5})
            offsets.insert(offsets.end(), {k - gap, k + gap});
    }
    uint32_t state = 99;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        offsets.push_back(-20.0 + 276.0 * (state / 4294967296.0));
    }
    size_t careful = 0;
    for (double offset : offsets) {
        int32_t whole;
        if (!SplitOffset(offset, whole)) {
            ++careful;
            continue;
        }
        for (int byte = 0; byte < 256; ++byte)
            ASSERT_EQ(ShadeWhole(static_cast<uint8_t>(byte), whole), ShadeBounded(static_cast<uint8_t>(byte), offset))
                << "byte " << byte << " offset " << offset;
    }
    int32_t whole;
    EXPECT_EQ(ShadeBounded(100, 2 - 0x1p-50), 102);  // rounds up, though floor(offset) is 1
    EXPECT_FALSE(SplitOffset(2 - 0x1p-50, whole));
    EXPECT_TRUE(SplitOffset(256.0, whole) && ShadeWhole(0, whole) == 255);
    EXPECT_LT(careful, offsets.size() / 10);
}

TEST(Ripple, RejectsBadInputAndLeavesTheDestinationAlone) {
    struct Case {
        const char* what;
        std::function<void(WaveSettings&, picture::View&, picture::View&, int&)> spoil;
    };
    const Case cases[] = {
        {"narrower destination", [](auto&, auto& d, auto&, auto&) { d.width -= 1; }},
        {"shorter source", [](auto&, auto&, auto& s, auto&) { s.height -= 1; }},
        {"no source pixels", [](auto&, auto&, auto& s, auto&) { s.pixels = nullptr; }},
        {"empty", [](auto&, auto& d, auto& s, auto&) { d.width = s.width = 0; }},
        {"negative height", [](auto&, auto& d, auto& s, auto&) { d.height = s.height = -3; }},
        {"rows overlap", [](auto&, auto& d, auto& s, auto&) { d.stride = s.stride = 3 * s.width - 1; }},
        {"too large", [](auto&, auto& d, auto& s, auto&) { d.width = s.width = kMaxRippleSide + 1; }},
        // Refused before any row is touched, so the rows need not exist.
        {"rows span 2 GB", [](auto&, auto& d, auto& s, auto&) { d.stride = s.stride = (size_t{1} << 31) / 30 + 1; }},
        // 4 GB and 14 bytes: a 32-bit product of stride and height wraps to 14.
        {"rows span 4 GB", [](auto&, auto& d, auto& s,
                              auto&) { d.stride = s.stride = static_cast<size_t>((uint64_t{1} << 32) / 30 + 1); }},
        {"one row of 2 GB",
         [](auto&, auto& d, auto& s, auto&) { d.height = s.height = 1, d.stride = s.stride = size_t{1} << 31; }},
        {"in place", [](auto&, auto& d, auto& s, auto&) { s.pixels = d.pixels; }},
        {"overlapping", [](auto&, auto& d, auto& s, auto&) { s.pixels = d.pixels + d.stride; }},
        {"frame past the loop", [](auto& w, auto&, auto&, auto& k) { k = w.frameCount; }},
        {"negative frame", [](auto&, auto&, auto&, auto& k) { k = -1; }},
        {"no frames", [](auto& w, auto&, auto&, auto& k) { w.frameCount = 0, k = 0; }},
        {"no wave length", [](auto& w, auto&, auto&, auto&) { w.waveLength = 0; }},
        {"amplitude", [](auto& w, auto&, auto&, auto&) { w.amplitude = 101; }},
        {"negative lighting", [](auto& w, auto&, auto&, auto&) { w.lighting = -1; }},
        {"light direction", [](auto& w, auto&, auto&, auto&) { w.lightDirection = 4; }},
        {"centre", [](auto& w, auto&, auto&, auto&) { w.centreX = 1000; }},
    };
    for (const Case& c : cases) {
        Picture both(40, 60), source = Noise(40, 30, 5);
        both.Fill(9, 9, 9);
        const std::vector<uint8_t> before = both.bytes;
        WaveSettings settings;
        picture::View destination{both.bytes.data(), 40, 30, static_cast<size_t>(both.stride)};
        picture::View from = source.View();
        int k = 1;
        c.spoil(settings, destination, from, k);
        RippleRenderer renderer;
        EXPECT_FALSE(renderer.Render(settings, destination, from, k)) << c.what;
        EXPECT_FALSE(RenderRippleFrame(settings, destination, from, k)) << c.what;
        EXPECT_EQ(both.bytes, before) << c.what;
    }
}

// A source that starts right after the destination's last pixel shares no byte with it.
TEST(Ripple, ViewsThatOnlyTouchAreRendered) {
    Picture both(40, 60);
    const size_t stride = static_cast<size_t>(both.stride);
    picture::View destination{both.bytes.data(), 40, 30, stride};
    picture::View source{both.bytes.data() + 29 * stride + 3 * 40, 40, 30, stride};
    EXPECT_TRUE(RenderRippleFrame(WaveSettings{}, destination, source, 1));
}

// The fast renderer against the literal formulas, byte for byte (row padding included), over
// sizes (tiny, odd widths, long and thin, threaded), settings, frames and light directions. One
// renderer serves every case in turn, so what it keeps between frames must follow each change.
TEST(Ripple, FastRendererMatchesTheLiteralFormulas) {
    struct Case {
        int w, h;
        WaveSettings settings;
        std::vector<int> frames;
        int extraStride = 0;
    };
    std::vector<Case> cases;
    auto all = [](int n) {
        std::vector<int> frames(n);
        for (int k = 0; k < n; ++k)
            frames[k] = k;
        return frames;
    };
    for (int direction = 0; direction < 4; ++direction) {
        WaveSettings initial;
        initial.lightDirection = direction;
        cases.push_back({400, 300, initial, all(5)});
    }
    const int tiny[][2] = {{1, 1}, {1, 6}, {6, 1}, {2, 2}, {3, 5}, {5, 3}, {7, 7}};
    for (const auto& size : tiny) {
        cases.push_back({size[0], size[1], WaveSettings(), all(5)});
        cases.push_back({size[0], size[1], Settings(3, 5, 100, 20, kLightBias, 999, 0), all(3)});
    }
    const int centres[][2] = {{0, 0}, {999, 999}, {500, 500}, {999, 0}, {0, 999}};
    int direction = 0;
    for (int w = 97; w <= 100; ++w)
        for (const auto& c : centres)
            cases.push_back({w, 61, Settings(23, 5, 100, 20, direction++ % 4, c[0], c[1]), {0, 11, 22}});
    cases.push_back({150, 100, Settings(9, 105, 0, 20, kLightHorizontal, 250, 750), {0, 4, 8}});
    cases.push_back({150, 100, Settings(9, 5, 100, 0, kLightBackBias, 750, 250), {0, 4, 8}});
    cases.push_back({1500, 2, Settings(4, 50, 100, 12, kLightVertical, 333, 500), all(4)});
    cases.push_back({2, 1500, Settings(4, 50, 100, 12, kLightBias, 500, 333), all(4)});
    cases.push_back({700, 3, Settings(4, 20, 60, 7, kLightBackBias, 999, 999), all(4)});
    cases.push_back({50, 40, Settings(6, 35, 45, 9, kLightHorizontal, 620, 180), all(6), 8});
    cases.push_back({320, 240, Settings(11, 70, 85, 17, kLightBias, 830, 90), {0, 5, 10}});

    RippleRenderer shared, single(1), three(3);
    long compared = 0, differing = 0, offByOne = 0;
    for (const Case& c : cases) {
        Picture source = Noise(c.w, c.h, c.w * 31 + c.h, static_cast<int32_t>(picture::RowStride(c.w)) + c.extraStride);
        for (int k : c.frames) {
            Picture expected(c.w, c.h, source.stride), actual = expected;
            ripple_test::ReferenceRippleFrame(c.settings, expected.View(), source.View(), k);
            std::vector<RippleRenderer*> renderers{&shared};
            if (c.w * c.h >= 50000)
                renderers.insert(renderers.end(), {&single, &three});
            for (RippleRenderer* renderer : renderers) {
                ASSERT_TRUE(renderer->Render(c.settings, actual.View(), source.View(), k));
                for (size_t i = 0; i < expected.bytes.size(); ++i) {
                    const int gap = std::abs(expected.bytes[i] - actual.bytes[i]);
                    differing += gap != 0;
                    offByOne += gap == 1;
                }
                compared += static_cast<long>(expected.bytes.size());
                EXPECT_EQ(actual.bytes, expected.bytes) << c.w << "x" << c.h << " frame " << k;
            }
        }
    }
    std::cout << "compared " << compared << " bytes over " << cases.size() << " cases: " << differing << " differ, "
              << offByOne << " of them by one\n";
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace vm::ripple
