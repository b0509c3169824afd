// Rectangles, matrices and shape outlines, decoded by the test reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "swf/records.h"
#include "swf/tags.h"
#include "swf_reader.h"

namespace vm::swf {
namespace {

using swftest::BitReader;
using swftest::DescribeTag;
using swftest::Tag;

// Each rectangle round-trips through the writer and the test reader, and expectEnd checks nothing
// written is left unread.
TEST(SwfRecords, RectanglesDecodeToTheirValues) {
    struct Case {
        Rect rect;
        const char* decoded;
    } cases[] = {
        {{0, 0, 0, 0}, "(0..0,0..0)"},
        {{0, 0, 20480, 15360}, "(0..20480,0..15360)"},                  // a 1024 × 768 stage
        {{13760, 14592, 20479, 15359}, "(13760..20479,14592..15359)"},  // its link button
        {{-1, -20480, 1, 15360}, "(-1..1,-20480..15360)"},
        {{-1073741824, 0, 1073741823, -1}, "(-1073741824..1073741823,0..-1)"},  // 31-bit extremes
    };
    for (const Case& c : cases) {
        BitWriter w;
        WriteRect(w, c.rect);
        ASSERT_TRUE(w.ok()) << c.decoded;
        BitReader r(w.data());
        EXPECT_EQ(swftest::ShowRect(swftest::ReadRect(r)), c.decoded);
        r.expectEnd("rect");
    }
}

TEST(SwfRecords, RectangleOfAKnownStageHasItsWellKnownBytes) {
    // 550 × 400 pixels: 15-bit fields, as every movie of that classic size starts.
    BitWriter w;
    // 11000 twips need 15 signed bits, so four 15-bit fields plus the 5-bit size make 65 bits,
    // padded to 9 bytes.
    WriteRect(w, Rect{0, 0, 11000, 8000});
    EXPECT_EQ(w.data(), (std::vector<uint8_t>{0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}));
}

TEST(SwfRecords, ValuesBeyondTheirFieldFailTheWriter) {
    BitWriter rect;
    // INT32_MIN needs 32 bits, one more than the size field can state.
    WriteRect(rect, Rect{std::numeric_limits<int32_t>::min(), 0, 0, 0});  // needs 32 bits
    EXPECT_FALSE(rect.ok());
    BitWriter bits;
    // 8 needs four unsigned bits.
    bits.ub(8, 3);
    EXPECT_FALSE(bits.ok());
    int32_t fixed;
    // The accepted range runs from −16384 up to but not including 16384, the values a 31-bit 16.16
    // field can hold.
    EXPECT_FALSE(ToFixed16(16384.0, fixed));
    EXPECT_TRUE(ToFixed16(-16384.0, fixed));
    EXPECT_FALSE(ToFixed16(std::numeric_limits<double>::quiet_NaN(), fixed));
}

TEST(SwfRecords, SixteenBitFieldsHoldTheirWholeRange) {
    const struct {
        int32_t value;
        Bytes written;  // empty: refused
    } cases[] = {{-32768, {0x00, 0x80}}, {32767, {0xFF, 0x7F}}, {-1, {0xFF, 0xFF}}, {32768, {}}, {-32769, {}}};
    for (const auto& c : cases) {
        BitWriter w;
        // si16 writes little-endian. Out-of-range values clear ok.
        w.si16(c.value);
        EXPECT_EQ(w.ok() ? w.data() : Bytes{}, c.written) << c.value;
    }
}

// Matrix fields run: has scale, scale x, scale y, has rotate, the two rotate terms, translate x,
// translate y. Scale and rotate are 16.16, so 20 << 16 is 20, 0x8000 is 0.5 and 1 is 2^-16,
// printed as 1.52588e-05.
TEST(SwfRecords, MatricesDecodeWithOnlyThePartsPresent) {
    struct Case {
        Matrix m;
        const char* decoded;
    } cases[] = {
        {Matrix{}, "[translate 0 0]"},
        {Matrix{true, 20 << 16, 20 << 16, false, 0, 0, 0, 0}, "[scale 20 20; translate 0 0]"},
        {Matrix{true, 0, 0, false, 0, 0, 20479, 15359}, "[scale 0 0; translate 20479 15359]"},
        {Matrix{true, 0x8000, -0x18000, false, 0, 0, -20480, -1}, "[scale 0.5 -1.5; translate -20480 -1]"},
        {Matrix{false, 0, 0, true, 0x10000, -0x10000, 1, -1}, "[rotate 1 -1; translate 1 -1]"},
        {Matrix{true, 1, 0x3FFFFFFF, true, -0x40000000, 0, 0, 0},
         "[scale 1.52588e-05 16384; rotate -16384 0; translate 0 0]"},
    };
    for (const Case& c : cases) {
        BitWriter w;
        WriteMatrix(w, c.m);
        ASSERT_TRUE(w.ok()) << c.decoded;
        BitReader r(w.data());
        EXPECT_EQ(swftest::ReadMatrixText(r), c.decoded);
        r.expectEnd("matrix");
    }
}

// Builds a style-change record. changes holds the kStyle flags that say which of the position,
// fill and line fields are used.
ShapeRecord Style(uint32_t changes, int32_t x, int32_t y, uint32_t fill1, uint32_t line = 0) {
    ShapeRecord r;
    r.type = ShapeRecordType::StyleChange;
    r.changes = changes;
    r.x = x;
    r.y = y;
    r.fill1 = fill1;
    r.line = line;
    return r;
}

ShapeRecord Edge(int32_t x, int32_t y) {
    ShapeRecord r;
    r.type = ShapeRecordType::Straight;
    r.x = x;
    r.y = y;
    return r;
}

// x and y are the control-point deltas, and the anchor deltas are measured from the control point.
ShapeRecord Curve(int32_t cx, int32_t cy, int32_t ax, int32_t ay) {
    ShapeRecord r;
    r.type = ShapeRecordType::Curved;
    r.x = cx;
    r.y = cy;
    r.anchorX = ax;
    r.anchorY = ay;
    return r;
}

// The shape id is fixed at 3. Any payload refusal becomes "refused" so cases compare with one
// string.
std::string Shape(const Rect& bounds,
                  const std::vector<FillStyle>& fills,
                  const std::vector<LineStyle>& lines,
                  const std::vector<ShapeRecord>& records) {
    Bytes payload;
    if (!DefineShape3Payload(payload, 3, bounds, fills, lines, records))
        return "refused";
    return DescribeTag(Tag{kTagDefineShape3, false, payload});
}

// ShapeRecord{} is the end record, given here explicitly.
TEST(SwfShapes, FlakeDiscIsFourCurvesAroundAOnePixelSquare) {
    FillStyle white;
    white.colour = Rgba{255, 255, 255, 180};
    EXPECT_EQ(Shape({0, 0, 19, 19}, {white}, {},
                    {Style(kStyleMoveTo | kStyleFill1, 10, 0, 1), Curve(10, 0, 0, 10), Curve(0, 10, -10, 0),
                     Curve(-10, 0, 0, -10), Curve(0, -10, 10, 0), ShapeRecord{}}),
              "DefineShape3 id=3 bounds=(0..19,0..19) fills[solid rgba(255,255,255,180)] lines[]"
              " | style move(10,0) fill1=1 | curve(10,0 0,10) | curve(0,10 -10,0)"
              " | curve(-10,0 0,-10) | curve(0,-10 10,0) | end");
}

// ±65535 fit 17 signed bits. No end record is passed, yet "end" is shown, so the encoder adds one.
TEST(SwfShapes, StraightEdgesKeepDirectionAndSignAndTheEndIsAdded) {
    FillStyle red;
    red.colour = Rgba{255, 0, 0, 255};
    LineStyle line{40, Rgba{0, 0, 255, 128}};
    EXPECT_EQ(Shape({-65535, -1, 65535, 1}, {red, red}, {line},
                    {Style(kStyleMoveTo | kStyleFill1 | kStyleLine, -65535, 0, 2, 1), Edge(65535, 0), Edge(0, -65535),
                     Edge(-7, 300), Edge(-1, 0), Edge(0, 1)}),
              "DefineShape3 id=3 bounds=(-65535..65535,-1..1) fills[solid rgba(255,0,0,255) "
              "solid rgba(255,0,0,255)] lines[width 40 rgba(0,0,255,128)] | style move(-65535,0) "
              "fill1=2 line=1 | line(65535,0) | line(0,-65535) | line(-7,300) | line(-1,0) "
              "| line(0,1) | end");
}

// Fill type 0x10 is a gradient, which this encoder does not take.
TEST(SwfShapes, OutlinesThatCannotBeEncodedAreRefused) {
    FillStyle solid, gradient;
    gradient.type = static_cast<FillType>(0x10);
    struct Case {
        const char* why;
        std::vector<FillStyle> fills;
        std::vector<ShapeRecord> records;
    } cases[] = {
        {"a style change changing nothing reads as the end", {solid}, {Style(0, 0, 0, 0), Edge(20, 0)}},
        {"fill index beyond the array", {solid}, {Style(kStyleFill1, 0, 0, 2)}},
        {"edge beyond 17 bits", {solid}, {Style(kStyleFill1, 0, 0, 1), Edge(65536, 0)}},
        {"curve beyond 17 bits", {solid}, {Curve(0, 0, -65537, 0)}},
        {"a record after the end", {solid}, {ShapeRecord{}, Edge(20, 0)}},
        {"gradient fill", {gradient}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shape({0, 0, 20, 20}, c.fills, {}, c.records), "refused") << c.why;
}

// Uses default fills and no lines. A refusal returns empty bytes.
Bytes StylesAndRecords(size_t fillCount, const std::vector<ShapeRecord>& records) {
    BitWriter w;
    WriteShapeWithStyle(w, std::vector<FillStyle>(fillCount), {}, records);
    return w.ok() ? w.data() : Bytes{};
}

// Style counts from 255 on take the escape byte and 16 bits; indexes need at most 15 bits.
TEST(SwfShapes, StyleCountsAtTheirEncodingLimits) {
    const struct {
        size_t fills;
        Bytes start;
    } cases[] = {
        {0, {0x00}}, {254, {0xFE}}, {255, {0xFF, 0xFF, 0x00}}, {256, {0xFF, 0x00, 0x01}}, {32767, {0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        // Only the opening bytes are compared, since the default fills written after them are not
        // what this test checks.
        const Bytes written = StylesAndRecords(c.fills, {});
        ASSERT_GE(written.size(), c.start.size()) << c.fills;
        EXPECT_EQ(Bytes(written.begin(), written.begin() + c.start.size()), c.start) << c.fills;
    }
    EXPECT_EQ(StylesAndRecords(65535, {}), Bytes{}) << "a 16-bit fill index has no width field";
}

// An edge along an axis is written in its short form, with one delta; only a slanted one has two.
TEST(SwfShapes, EdgesAlongAnAxisTakeTheShortForm) {
    const struct {
        ShapeRecord edge;
        Bytes written;  // no styles, the edge, the end
    } cases[] = {
        {Edge(-1, 0), {0x00, 0x00, 0x00, 0xC0, 0xC0}},
        {Edge(0, 1), {0x00, 0x00, 0x00, 0xC1, 0x40}},
        {Edge(1, -1), {0x00, 0x00, 0x00, 0xC2, 0xE0, 0x00}},
    };
    // For these deltas the short form takes five bytes, where the slanted edge needs six.
    for (const auto& c : cases)
        EXPECT_EQ(StylesAndRecords(0, {c.edge}), c.written) << c.edge.x << "," << c.edge.y;
}

// The fill's scale of 20 maps one bitmap pixel to 20 twips, so 1024 × 768 pixels span 20480 ×
// 15360 twips.
TEST(SwfShapes, JpegRectangleMapsOneBitmapPixelToOneMoviePixel) {
    Bytes payload;
    ASSERT_TRUE(JpegShapePayload(payload, 2, 1024, 768, 1));
    EXPECT_EQ(DescribeTag(Tag{kTagDefineShape3, false, payload}),
              "DefineShape3 id=2 bounds=(0..20480,0..15360) fills[clipped-bitmap 1 "
              "[scale 20 20; translate 0 0]] lines[] | style move(0,0) fill1=1 | line(20480,0) "
              "| line(0,15360) | line(-20480,0) | line(0,-15360) | end");
    // A zero side is refused, and so is bitmap id 70000, which does not fit 16 bits.
    EXPECT_FALSE(JpegShapePayload(payload, 2, 0, 768, 1));
    EXPECT_FALSE(JpegShapePayload(payload, 2, 1024, 768, 70000));
}

// A side longer than one edge record holds (65535 twips, 3276 pixels) is drawn in equal pieces
// that add up to it exactly, so a 12-megapixel photo keeps its actual size.
TEST(SwfShapes, JpegRectangleSidesBeyondOneEdgeRecordAreSplit) {
    // 4000 pixels are 80000 twips, more than 65535, so the side splits into two edges of 40000.
    Bytes payload;
    ASSERT_TRUE(JpegShapePayload(payload, 2, 4000, 3000, 1));
    EXPECT_EQ(DescribeTag(Tag{kTagDefineShape3, false, payload}),
              "DefineShape3 id=2 bounds=(0..80000,0..60000) fills[clipped-bitmap 1 "
              "[scale 20 20; translate 0 0]] lines[] | style move(0,0) fill1=1 | line(40000,0) | line(40000,0) "
              "| line(0,60000) | line(-40000,0) | line(-40000,0) | line(0,-60000) | end");
    // 13107 pixels are exactly four edges of the longest length.
    ASSERT_TRUE(JpegShapePayload(payload, 2, 13107, 1, 1));
    EXPECT_EQ(DescribeTag(Tag{kTagDefineShape3, false, payload}),
              "DefineShape3 id=2 bounds=(0..262140,0..20) fills[clipped-bitmap 1 "
              "[scale 20 20; translate 0 0]] lines[] | style move(0,0) fill1=1 | line(65535,0) | line(65535,0) "
              "| line(65535,0) | line(65535,0) | line(0,20) | line(-65535,0) | line(-65535,0) | line(-65535,0) "
              "| line(-65535,0) | line(0,-20) | end");
    // 6554 pixels are 131080 twips, which need three pieces: 131080 / 3 gives 43693, 43693 and,
    // with the remainder, 43694. The 3277-pixel side is 65540 twips, split into two of 32770.
    ASSERT_TRUE(JpegShapePayload(payload, 2, 6554, 3277, 1));
    EXPECT_EQ(DescribeTag(Tag{kTagDefineShape3, false, payload}),
              "DefineShape3 id=2 bounds=(0..131080,0..65540) fills[clipped-bitmap 1 "
              "[scale 20 20; translate 0 0]] lines[] | style move(0,0) fill1=1 | line(43693,0) | line(43693,0) "
              "| line(43694,0) | line(0,32770) | line(0,32770) | line(-43693,0) | line(-43693,0) | line(-43694,0) "
              "| line(0,-32770) | line(0,-32770) | end");
}

}  // namespace
}  // namespace vm::swf
