/*
 * Pins the flake model to exact numbers: the Lcg sequence from seed 1, the order in which
 * InitFlakes and StepFlake draw from it, and which pixels DrawFlake and AdvanceAndDraw turn white.
 * Picture fills pixel bytes grey and row padding with a marker. Lit can then report each white
 * pixel and fail on any other change, padding included. Floats are compared exactly, so any change
 * to a formula or to the draw order shows up.
 */
#include "snow/flakes.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace vm::snow {
namespace {

// The runtime generator's first numbers from seed 1, as its documentation examples print them.
const int32_t kFirstNumbers[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

TEST(Generator, MatchesTheRuntimeSequenceAndEveryThreadStartsAtOne) {
    Lcg random;
    for (int32_t expected : kFirstNumbers)
        EXPECT_EQ(random.Next(), expected);
    // The state wraps modulo 2^32: -214013 + 2531011 = 2316998, whose bits 16.. are 35.
    Lcg wrapping(0xFFFFFFFFu);
    EXPECT_EQ(wrapping.Next(), 35);
    EXPECT_EQ(wrapping.state(), 2316998u);

    // Two draws on this thread. A new thread must still start from seed 1 and return 41, while
    // this thread goes on to the third number.
    ThreadLcg().Next();
    ThreadLcg().Next();
    int32_t onNewThread = -1;
    std::thread([&] { onNewThread = ThreadLcg().Next(); }).join();
    EXPECT_EQ(onNewThread, 41);
    EXPECT_EQ(ThreadLcg().Next(), 6334) << "the first thread keeps its own sequence";
}

TEST(InitFlakes, FirstFlakesOfA100By80PictureComeFromTheSequenceInDrawOrder) {
    Lcg random;
    // Seven stale flakes of 9s check that InitFlakes resizes to the requested count and overwrites
    // every field.
    std::vector<Flake> flakes(7, Flake{9, 9, 9, 9, 9});
    InitFlakes(flakes, 150, 100, 80, random);
    ASSERT_EQ(flakes.size(), 150u);
    // Draws size, x, y, dx, dy: 0.5 + 41 * 2.5 / 32767, 18467 * 96 / 32767, 6334 * 76 / 32767,
    // -2 + 26500 * 4 / 32767, 1 + 19169 * 4 / 32767; then the same from 15724 on.
    const Flake expected[2] = {{54.1041908f, 14.6911221f, 0.503128171f, 1.23496199f, 3.34003735f},
                               {33.6279793f, 68.0931396f, 1.69968259f, 1.29136026f, 3.98641920f}};
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(flakes[k].x, expected[k].x) << k;
        EXPECT_EQ(flakes[k].y, expected[k].y) << k;
        EXPECT_EQ(flakes[k].size, expected[k].size) << k;
        EXPECT_EQ(flakes[k].dx, expected[k].dx) << k;
        EXPECT_EQ(flakes[k].dy, expected[k].dy) << k;
    }
    // Five draws per flake and no more: the generator must end exactly where 750 plain draws leave
    // it.
    Lcg fiveEach;
    for (int i = 0; i < 5 * 150; ++i)
        fiveEach.Next();
    EXPECT_EQ(random.state(), fiveEach.state());
    for (const Flake& f : flakes) {
        // x spans width - 4 and y spans height - 4, here 96 and 76.
        EXPECT_TRUE(f.x >= 0 && f.x <= 96 && f.y >= 0 && f.y <= 76);
        EXPECT_TRUE(f.size >= 0.5f && f.size <= 3.0f && f.dx >= -2.0f && f.dx <= 2.0f && f.dy >= 1.0f && f.dy <= 5.0f);
    }
}

TEST(StepFlake, StaysWhileTheTruncatedPositionIsInsideElseStartsAgainAtTheTop) {
    const struct {
        const char* what;
        float x, y, dx, dy;
        bool restarts;
    } cases[] = {
        {"x -0.5 truncates to 0", 0.5f, 10, -1.0f, 1.0f, false},        {"x -1.0", 0.0f, 10, -1.0f, 1.0f, true},
        {"x 99.9 on a 100-wide picture", 98.9f, 10, 1.0f, 1.0f, false}, {"x 100.0", 99.0f, 10, 1.0f, 1.0f, true},
        {"y 79.5 on an 80-high picture", 50, 78.5f, 0.0f, 1.0f, false}, {"y 80.0", 50, 79.0f, 0.0f, 1.0f, true},
    };
    // A restart is decided on the truncated new position. So x -0.5 truncates toward zero to
    // column 0 and stays, while -1.0 leaves the picture.
    for (const auto& c : cases) {
        Lcg random;
        Flake f{c.x, c.y, 2.0f, c.dx, c.dy};
        EXPECT_EQ(StepFlake(f, 100, 80, random), c.restarts) << c.what;
        if (c.restarts) {
            // size, x over the whole width (18467 * 99 / 32767), y 0, then drift and fall.
            EXPECT_EQ(f.size, 0.503128171f) << c.what;
            EXPECT_EQ(f.x, 55.7949448f) << c.what;
            EXPECT_EQ(f.y, 0.0f) << c.what;
            EXPECT_EQ(f.dx, -1.22678304f) << c.what;
            EXPECT_EQ(f.dy, 4.23496199f) << c.what;
            EXPECT_EQ(random.Next(), 19169) << c.what << ": four draws, none for y";
        } else {
            EXPECT_EQ(f.x, c.x + c.dx) << c.what;
            EXPECT_EQ(f.y, c.y + c.dy) << c.what;
            EXPECT_EQ(f.size, 2.0f) << c.what;
            EXPECT_EQ(random.state(), 1u) << c.what << ": no draw";
        }
    }
}

constexpr uint8_t kGrey = 0x40, kPadding = 0xA5;

struct Picture {
    int32_t width, height;
    size_t stride;
    std::vector<uint8_t> bytes;
    Picture(int32_t w, int32_t h)
        : width(w), height(h), stride(static_cast<size_t>(picture::RowStride(w))), bytes(stride * h, kPadding) {
        for (int32_t r = 0; r < h; ++r)
            for (int32_t c = 0; c < 3 * w; ++c)
                bytes[r * stride + c] = kGrey;
    }
    picture::View View() { return {bytes.data(), width, height, stride}; }
    // Every pixel that is white, as (column, row) in memory order; fails on any other change.
    std::set<std::pair<int, int>> Lit() {
        std::set<std::pair<int, int>> lit;
        for (int32_t r = 0; r < height; ++r) {
            for (int32_t c = 0; c < width; ++c) {
                const uint8_t* p = &bytes[r * stride + 3 * c];
                if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                    lit.insert({c, r});
                else
                    EXPECT_TRUE(p[0] == kGrey && p[1] == kGrey && p[2] == kGrey) << c << "," << r;
            }
            // Bytes past a row's last pixel must still hold kPadding, which catches writes beyond
            // the row's pixels.
            for (size_t i = 3 * width; i < stride; ++i)
                EXPECT_EQ(bytes[r * stride + i], kPadding) << "row " << r;
        }
        return lit;
    }
};

using Pixels = std::set<std::pair<int, int>>;

// The expected sets fit a disc of diameter size whose box starts at the corner, boundary excluded.
// At size 1.2, point (1,1) lies 0.566 from centre (0.6,0.6), inside radius 0.6. At 1.17 it lies
// 0.587 from (0.585,0.585), just outside.
TEST(DrawFlake, LightsThePixelsWhoseIntegerCoordinatesLieInsideTheDisc) {
    const struct {
        float size;
        Pixels lit;  // offsets from the corner
    } cases[] = {
        {1.17f, {}},
        {1.2f, {{1, 1}}},
        {2.0f, {{1, 1}}},
        {2.1f, {{1, 1}, {1, 2}, {2, 1}}},
        {3.0f, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
    };
    for (const auto& c : cases) {
        Picture p(11, 9);
        DrawFlake(p.View(), 4, 3, c.size);
        Pixels expected;
        for (auto [dx, dy] : c.lit)
            expected.insert({4 + dx, 3 + dy});
        EXPECT_EQ(p.Lit(), expected) << "size " << c.size;
    }
}

TEST(DrawFlake, StopsAtThePictureEdges) {
    Picture p(11, 9);  // rows of 33 bytes padded to 36
    // A size-3 flake at (9,7) would light columns 10-11 and rows 8-9, but only (10,8) lies inside
    // the 11 x 9 picture. At (-2,-2), only (0,0) of its four pixels remains.
    DrawFlake(p.View(), 9, 7, 3.0f);
    EXPECT_EQ(p.Lit(), (Pixels{{10, 8}}));
    Picture q(11, 9);
    DrawFlake(q.View(), -2, -2, 3.0f);
    EXPECT_EQ(q.Lit(), (Pixels{{0, 0}}));
}

TEST(AdvanceAndDraw, DrawsEachFlakeAtItsNewPositionCountedFromTheTop) {
    Picture p(40, 30);
    Lcg random;
    // Lands at (20.75, 10.25): column 20, image line 10, which is memory row 30 - 1 - 10 = 19.
    std::vector<Flake> flakes = {{20.0f, 9.0f, 3.0f, 0.75f, 1.25f}, {5.0f, 5.0f, 2.0f, -0.5f, 2.0f}};
    // The second flake moves to (4.5, 7): column 4, memory row 30 - 1 - 7 = 22. Its single pixel
    // at offset (1,1) is therefore (5,23).
    AdvanceAndDraw(flakes, p.View(), random);
    EXPECT_EQ(flakes[0].x, 20.75f);
    EXPECT_EQ(flakes[0].y, 10.25f);
    EXPECT_EQ(p.Lit(), (Pixels{{21, 20}, {21, 21}, {22, 20}, {22, 21}, {5, 23}}));
    // Flakes that stay inside make no draws, so the generator is still at seed 1.
    EXPECT_EQ(random.state(), 1u);
}

}  // namespace
}  // namespace vm::snow
