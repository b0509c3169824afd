// The movie calls' C records and the encoder's correspond value for value, both ways: what a
// plug-in hands image.dll is what image.dll encodes.
#include <windows.h>

#include <gtest/gtest.h>

#include <tuple>

#include "swf_records.h"

namespace vm::image {
namespace {

// Flattens a matrix into a tuple so EXPECT_EQ compares every field at once and prints them all on
// a mismatch.
auto Fields(const swf::Matrix& m) {
    return std::make_tuple(m.hasScale, m.scaleX, m.scaleY, m.hasRotate, m.rotateSkew0, m.rotateSkew1, m.translateX,
                           m.translateY);
}

// The matrix is nested as its own tuple, so bitmap fills compare their placement too.
auto Fields(const swf::FillStyle& f) {
    return std::make_tuple(f.type, f.colour.red, f.colour.green, f.colour.blue, f.colour.alpha, f.bitmapId,
                           Fields(f.bitmapMatrix));
}

auto Fields(const swf::ShapeRecord& r) {
    return std::make_tuple(r.type, r.changes, r.x, r.y, r.anchorX, r.anchorY, r.fill0, r.fill1, r.line);
}

// Each case gives a core value and the C value it must map to; the loop converts to C, checks the
// mapped kind and bits, converts back and compares every field.
TEST(SwfCallRecords, EveryShapeRecordKindAndStyleBitCrossesBothWays) {
    const struct {
        swf::ShapeRecordType type;
        int32_t cType;
        uint32_t changes;
        int32_t cChanges;
    } cases[] = {
        {swf::ShapeRecordType::End, SWF_SHAPE_END, 0, 0},
        {swf::ShapeRecordType::StyleChange, SWF_SHAPE_STYLE_CHANGE, swf::kStyleMoveTo, SWF_STYLE_MOVE_TO},
        {swf::ShapeRecordType::StyleChange, SWF_SHAPE_STYLE_CHANGE, swf::kStyleFill0, SWF_STYLE_FILL0},
        {swf::ShapeRecordType::StyleChange, SWF_SHAPE_STYLE_CHANGE, swf::kStyleFill1 | swf::kStyleLine,
         SWF_STYLE_FILL1 | SWF_STYLE_LINE},
        {swf::ShapeRecordType::Straight, SWF_SHAPE_STRAIGHT, 0, 0},
        {swf::ShapeRecordType::Curved, SWF_SHAPE_CURVED, 0, 0},
    };
    for (const auto& c : cases) {
        swf::ShapeRecord r;
        r.type = c.type;
        r.changes = c.changes;
        // These values catch lost range or swapped fields: a negative x, a y of 65535 beyond the
        // signed 16-bit range, anchors of both signs and three different style indices.
        r.x = -70;
        r.y = 65535;
        r.anchorX = 3;
        r.anchorY = -4;
        r.fill0 = 1;
        r.fill1 = 2;
        r.line = 3;
        const SWFShapeRecord out = ToC(r);
        EXPECT_EQ(out.type, c.cType);
        EXPECT_EQ(out.changes, c.cChanges);
        swf::ShapeRecord back;
        ASSERT_TRUE(ToCore(out, back)) << c.cType;
        EXPECT_EQ(Fields(back), Fields(r)) << c.cType;
    }
}

TEST(SwfCallRecords, EveryFillKindWithItsMatrixAndTheColoursCrossBothWays) {
    const struct {
        swf::FillType type;
        int32_t cType;
    } cases[] = {{swf::FillType::Solid, SWF_FILL_SOLID},
                 {swf::FillType::RepeatingBitmap, SWF_FILL_REPEATING_BITMAP},
                 {swf::FillType::ClippedBitmap, SWF_FILL_CLIPPED_BITMAP}};
    for (const auto& c : cases) {
        swf::FillStyle f;
        f.type = c.type;
        f.colour = swf::Rgba{10, 20, 30, 180};
        // Bitmap id and matrix are set only for bitmap fills; a solid fill must come back with its
        // defaults.
        if (c.type != swf::FillType::Solid) {
            f.bitmapId = 65535;
            f.bitmapMatrix.hasScale = f.bitmapMatrix.hasRotate = true;
            f.bitmapMatrix.scaleX = 3 << 15;  // 1.5
            // −(1 << 14) is −0.25 in 16.16.
            f.bitmapMatrix.scaleY = -(1 << 14);
            f.bitmapMatrix.rotateSkew0 = 1;  // the smallest step of 16.16
            // −(20 << 16) is −20.0 in 16.16.
            f.bitmapMatrix.rotateSkew1 = -(20 << 16);
            f.bitmapMatrix.translateX = -400;
            f.bitmapMatrix.translateY = 12000;
        }
        const SWFFillStyle out = ToC(f);
        EXPECT_EQ(out.type, c.cType);
        swf::FillStyle back;
        ASSERT_TRUE(ToCore(out, back)) << c.cType;
        EXPECT_EQ(Fields(back), Fields(f)) << c.cType;
    }

    const swf::Rgba colour{1, 2, 3, 4};
    EXPECT_EQ(ColourToC(colour), SWF_RGBA(1, 2, 3, 4));
    const swf::Rgba back = ColourToCore(ColourToC(colour));
    EXPECT_EQ(std::make_tuple(back.red, back.green, back.blue, back.alpha), std::make_tuple(1, 2, 3, 4));
    // The rectangle keeps a negative xmin through both conversions.
    const swf::Rect rect = ToCore(ToC(swf::Rect{-1, 2, 3000, 4000}));
    EXPECT_EQ(std::make_tuple(rect.xmin, rect.ymin, rect.xmax, rect.ymax), std::make_tuple(-1, 2, 3000, 4000));
}

TEST(SwfCallRecords, CallsRecordsTheEncoderCannotTakeAreRefused) {
    SWFShapeRecord shape = {};
    // A kind value outside those the first test maps.
    shape.type = 4;
    swf::ShapeRecord r;
    EXPECT_FALSE(ToCore(shape, r)) << "unknown record kind";
    // Reset before each case so only the field under test is wrong.
    shape = {};
    shape.type = SWF_SHAPE_STYLE_CHANGE;
    shape.changes = SWF_STYLE_MOVE_TO | 0x10;
    EXPECT_FALSE(ToCore(shape, r)) << "unknown style bit";
    // The bits are made valid again so only the negative index is at fault.
    shape.changes = SWF_STYLE_FILL0;
    shape.fillStyle0 = -1;
    EXPECT_FALSE(ToCore(shape, r)) << "negative style index";

    SWFFillStyle fill = {};
    swf::FillStyle f;
    fill.type = 0x10;  // a gradient
    EXPECT_FALSE(ToCore(fill, f));
    fill.type = SWF_FILL_CLIPPED_BITMAP;
    // One past 65535, the largest id the earlier test carries through.
    fill.bitmapId = 65536;
    EXPECT_FALSE(ToCore(fill, f)) << "bitmap id beyond 16 bits";
    fill.bitmapId = 1;
    fill.bitmapMatrix.hasScale = 1;
    // A signed 16.16 number stays below 32768, so a scale of 40000 cannot be encoded.
    fill.bitmapMatrix.scaleX = 40000;
    EXPECT_FALSE(ToCore(fill, f)) << "scale beyond 16.16";
}

}  // namespace
}  // namespace vm::image
