// Scaling: exact averages when shrinking, centred interpolation when enlarging, flat stays flat.
#include <algorithm>

#include "fixtures.h"
#include "picture/resize.h"

using namespace fixtures;
using picture::Fault;

namespace {

Image Row(std::initializer_list<uint8_t> greys) {
    Image image(static_cast<int>(greys.size()), 1);
    int x = 0;
    for (uint8_t v : greys)
        image.at(x++, 0) = Rgb{v, v, v};
    return image;
}

// Into a picture of the caller's whose every byte, row padding included, holds leftovers: the
// padding must come out zero all the same.
picture::Picture Resized(const Image& source, int width, int height) {
    picture::Picture in = ToPicture(source), out;
    EXPECT_EQ(picture::Picture::Allocate(width, height, out), Fault::None);
    std::fill(out.Row(0), out.Row(0) + out.byteSize(), uint8_t{0xA5});
    EXPECT_EQ(picture::Resize(in.view(), out.view()), Fault::None);
    return out;
}

struct AxisCase {
    const char* name;
    Image source;
    Image expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << c.name;
}

class ResizeAxis : public ::testing::TestWithParam<AxisCase> {};

// Each case worked out by hand; rows and columns must give the same numbers.
TEST_P(ResizeAxis, GivesTheWorkedOutValues) {
    const AxisCase& c = GetParam();
    EXPECT_TRUE(SamePixels(Resized(c.source, c.expected.width, c.expected.height), c.expected));
    Image sourceColumn(1, c.source.width), expectedColumn(1, c.expected.width);
    for (int i = 0; i < c.source.width; ++i)
        sourceColumn.at(0, i) = c.source.at(i, 0);
    for (int i = 0; i < c.expected.width; ++i)
        expectedColumn.at(0, i) = c.expected.at(i, 0);
    EXPECT_TRUE(SamePixels(Resized(sourceColumn, 1, expectedColumn.height), expectedColumn)) << "as a column";
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ResizeAxis,
    ::testing::Values(AxisCase{"Same", Row({9, 200, 31}), Row({9, 200, 31})},
                      // Halving averages pairs.
                      AxisCase{"Half", Row({0, 100, 200, 255}), Row({50, 228})},
                      // 3 → 2: [0, 1.5) and [1.5, 3): (0 + 90/2) / 1.5 = 30, (90/2 + 180) / 1.5 = 150.
                      AxisCase{"ThreeToTwo", Row({0, 90, 180}), Row({30, 150})},
                      AxisCase{"ToOne", Row({10, 20, 30, 40, 50}), Row({30})},
                      // 2 → 4: centres at -0.25, 0.25, 0.75, 1.25 of the source.
                      AxisCase{"Double", Row({0, 200}), Row({0, 50, 150, 200})},
                      // 2 → 3: centres at -1/6, 1/2, 7/6.
                      AxisCase{"TwoToThree", Row({0, 90}), Row({0, 45, 90})},
                      // 4 → 6: the third centre lies 1/6 past pixel 1, 255 / 6 = 42.5, and its
                      // weights rounded to the nearest step make that 43.
                      AxisCase{"FourToSix", Row({0, 0, 255, 0}), Row({0, 0, 43, 212, 128, 0})},
                      AxisCase{"OneToMany", Row({77}), Row({77, 77, 77, 77, 77})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Resize, FlatPicturesStayExactlyFlat) {
    const Rgb colour{13, 128, 251};
    const int sizes[][4] = {{7, 5, 3, 2},   {3, 2, 7, 5},     {640, 480, 319, 239}, {5, 400, 9, 3},
                            {1, 1, 33, 17}, {40000, 1, 1, 1}, {20000, 2, 3, 1}};
    for (const auto& s : sizes)
        EXPECT_TRUE(SamePixels(Resized(Image(s[0], s[1], colour), s[2], s[3]), Image(s[2], s[3], colour)))
            << s[0] << "x" << s[1] << " to " << s[2] << "x" << s[3];
}

// Fine detail shrunk by an odd factor becomes an even grey; picking pixels would keep black and
// white stripes that crawl as the size changes.
TEST(Resize, ShrunkDetailDoesNotShimmer) {
    Image checker(331, 247);
    for (int y = 0; y < checker.height; ++y)
        for (int x = 0; x < checker.width; ++x)
            checker.at(x, y) = ((x + y) & 1) ? Rgb{255, 255, 255} : Rgb{};
    picture::Picture out = Resized(checker, 100, 75);
    for (const Rgb& c : ToImage(out).pixels) {
        EXPECT_NEAR(c.r, 128, 12);
        EXPECT_EQ(c.r, c.g);
    }
}

TEST(Resize, EachAxisChoosesItsOwnFilter) {
    // Shrinks 4 → 2 across, enlarges 2 → 4 down; the top line stays on top.
    Image source(4, 2);
    for (int x = 0; x < 4; ++x) {
        source.at(x, 0) = Rgb{static_cast<uint8_t>(x < 2 ? 0 : 200), 0, 0};
        source.at(x, 1) = Rgb{0, 0, static_cast<uint8_t>(x < 2 ? 100 : 40)};
    }
    Image expected(2, 4);
    const uint8_t reds[2] = {0, 200}, blues[2] = {100, 40};
    const int topShare[4] = {4, 3, 1, 0};  // quarters of the top line in each output line
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            expected.at(x, y) = Rgb{static_cast<uint8_t>(reds[x] * topShare[y] / 4), 0,
                                    static_cast<uint8_t>(blues[x] * (4 - topShare[y]) / 4)};
    EXPECT_TRUE(SamePixels(Resized(source, 2, 4), expected));
}

TEST(Resize, RefusesUnusableSizes) {
    picture::Picture in = ToPicture(Image(4, 4)), out;
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-1, 5}, {43350, 33025}, {INT32_MAX, INT32_MAX}})
        EXPECT_NE(picture::Resize(in.view(), w, h, out), Fault::None) << w << "x" << h;
    EXPECT_EQ(picture::Resize(in.view(), 3, 5, out), Fault::None);  // a new picture of its own
    EXPECT_TRUE(SamePixels(out, Image(3, 5)));
    picture::ConstView shortStride = in.view();
    shortStride.stride = 11;
    EXPECT_EQ(picture::Resize(shortStride, 2, 2, out), Fault::Malformed);
}

}  // namespace
