/*
 * Converts between the C records of image.h and the encoder's records. ToCore validates as it
 * copies and returns false at the first value the encoder cannot hold. Nested records use the same
 * functions, so a fill's bitmap matrix gets the matrix checks. ToC cannot fail: it maps each field
 * back, turning 16.16 values into doubles and core style bits into C flags. Both directions use
 * one pairing table.
 */
#include "swf_records.h"

#include <cstring>

#include "swf/bit_writer.h"

namespace vm::image {

namespace {

// Only negatives are refused; 0 passes through and selects no style.
bool ToStyleIndex(int32_t v, uint32_t& out) {
    if (v < 0)
        return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// Style-change bits: the C flag and the encoder's, in pairs.
struct StyleBit {
    int32_t c;
    uint32_t core;
};
constexpr StyleBit kStyleBits[] = {{SWF_STYLE_MOVE_TO, swf::kStyleMoveTo},
                                   {SWF_STYLE_FILL0, swf::kStyleFill0},
                                   {SWF_STYLE_FILL1, swf::kStyleFill1},
                                   {SWF_STYLE_LINE, swf::kStyleLine}};

// Divides by 2^16; for example 98304 becomes 1.5.
double FromFixed16(int32_t v) {
    return v / 65536.0;
}

}  // namespace

bool ToCore(const SWFMatrix& in, swf::Matrix& out) {
    out.hasScale = in.hasScale != 0;
    out.hasRotate = in.hasRotate != 0;
    out.translateX = in.translateX;
    out.translateY = in.translateY;
    // Scale is converted only when its flag is set, so values in an unused pair can never fail the
    // call. Rotate/skew below follows the same rule.
    if (out.hasScale && (!swf::ToFixed16(in.scaleX, out.scaleX) || !swf::ToFixed16(in.scaleY, out.scaleY)))
        return false;
    if (out.hasRotate &&
        (!swf::ToFixed16(in.rotateSkew0, out.rotateSkew0) || !swf::ToFixed16(in.rotateSkew1, out.rotateSkew1)))
        return false;
    return true;
}

bool ToCore(const SWFFillStyle& in, swf::FillStyle& out) {
    switch (in.type) {
        case SWF_FILL_SOLID:
            out.type = swf::FillType::Solid;
            break;
        case SWF_FILL_REPEATING_BITMAP:
            out.type = swf::FillType::RepeatingBitmap;
            break;
        case SWF_FILL_CLIPPED_BITMAP:
            out.type = swf::FillType::ClippedBitmap;
            break;
        default:
            return false;
    }
    out.colour = swf::Rgba{in.red, in.green, in.blue, in.alpha};
    // Solid fills return before the bitmap fields, so bitmapId and bitmapMatrix are ignored and
    // left unset in out.
    if (out.type == swf::FillType::Solid)
        return true;
    if (in.bitmapId < 0 || in.bitmapId > 0xFFFF)
        return false;
    out.bitmapId = static_cast<uint16_t>(in.bitmapId);
    return ToCore(in.bitmapMatrix, out.bitmapMatrix);
}

bool ToCore(const SWFShapeRecord& in, swf::ShapeRecord& out) {
    switch (in.type) {
        case SWF_SHAPE_END:
            out.type = swf::ShapeRecordType::End;
            break;
        case SWF_SHAPE_STYLE_CHANGE:
            out.type = swf::ShapeRecordType::StyleChange;
            break;
        case SWF_SHAPE_STRAIGHT:
            out.type = swf::ShapeRecordType::Straight;
            break;
        case SWF_SHAPE_CURVED:
            out.type = swf::ShapeRecordType::Curved;
            break;
        default:
            return false;
    }
    // Starts as every bit the caller passed, and each known flag is cleared from it. For example,
    // changes 0x11 leaves 0x10, and the record is refused.
    int32_t unknown = in.changes;
    out.changes = 0;
    for (const StyleBit& bit : kStyleBits) {
        if (in.changes & bit.c)
            out.changes |= bit.core;
        unknown &= ~bit.c;
    }
    if (unknown)
        return false;
    out.x = in.x;
    out.y = in.y;
    out.anchorX = in.anchorX;
    out.anchorY = in.anchorY;
    // Checked for every record type, so edge records also need non-negative style indexes.
    return ToStyleIndex(in.fillStyle0, out.fill0) && ToStyleIndex(in.fillStyle1, out.fill1) &&
           ToStyleIndex(in.lineStyle, out.line);
}

swf::Rect ToCore(const SWFRect& in) {
    return swf::Rect{in.xmin, in.ymin, in.xmax, in.ymax};
}

swf::Rgba ColourToCore(uint32_t rgbaInMemory) {
    uint8_t b[4];
    // The bytes are read in memory order, not by shifting the integer value. On little-endian
    // Windows, SWF_RGBA(0x11,0x22,0x33,0x44) is 0x44332211, and this reads back red 0x11, green
    // 0x22, blue 0x33, alpha 0x44.
    std::memcpy(b, &rgbaInMemory, sizeof b);
    return swf::Rgba{b[0], b[1], b[2], b[3]};
}

SWFMatrix ToC(const swf::Matrix& in) {
    // Zero-initialised, so the scale and rotate values still convert when their flags are clear.
    SWFMatrix out = {};
    out.hasScale = in.hasScale;
    out.scaleX = FromFixed16(in.scaleX);
    out.scaleY = FromFixed16(in.scaleY);
    out.hasRotate = in.hasRotate;
    out.rotateSkew0 = FromFixed16(in.rotateSkew0);
    out.rotateSkew1 = FromFixed16(in.rotateSkew1);
    out.translateX = in.translateX;
    out.translateY = in.translateY;
    return out;
}

SWFFillStyle ToC(const swf::FillStyle& in) {
    SWFFillStyle out = {};
    // There is no default case; a value outside the three cases leaves type 0, which is
    // SWF_FILL_SOLID.
    switch (in.type) {
        case swf::FillType::Solid:
            out.type = SWF_FILL_SOLID;
            break;
        case swf::FillType::RepeatingBitmap:
            out.type = SWF_FILL_REPEATING_BITMAP;
            break;
        case swf::FillType::ClippedBitmap:
            out.type = SWF_FILL_CLIPPED_BITMAP;
            break;
    }
    out.red = in.colour.red;
    out.green = in.colour.green;
    out.blue = in.colour.blue;
    out.alpha = in.colour.alpha;
    // The bitmap fields are copied even for solid fills; ToCore ignores them then.
    out.bitmapId = in.bitmapId;
    out.bitmapMatrix = ToC(in.bitmapMatrix);
    return out;
}

SWFShapeRecord ToC(const swf::ShapeRecord& in) {
    SWFShapeRecord out = {};
    switch (in.type) {
        case swf::ShapeRecordType::End:
            out.type = SWF_SHAPE_END;
            break;
        case swf::ShapeRecordType::StyleChange:
            out.type = SWF_SHAPE_STYLE_CHANGE;
            break;
        case swf::ShapeRecordType::Straight:
            out.type = SWF_SHAPE_STRAIGHT;
            break;
        case swf::ShapeRecordType::Curved:
            out.type = SWF_SHAPE_CURVED;
            break;
    }
    // out.changes starts at 0 from the zero initialisation, and each core bit that is present adds
    // its C flag.
    for (const StyleBit& bit : kStyleBits)
        if (in.changes & bit.core)
            out.changes |= bit.c;
    out.x = in.x;
    out.y = in.y;
    out.anchorX = in.anchorX;
    out.anchorY = in.anchorY;
    out.fillStyle0 = static_cast<int32_t>(in.fill0);
    out.fillStyle1 = static_cast<int32_t>(in.fill1);
    out.lineStyle = static_cast<int32_t>(in.line);
    return out;
}

SWFRect ToC(const swf::Rect& in) {
    return SWFRect{in.xmin, in.ymin, in.xmax, in.ymax};
}

uint32_t ColourToC(const swf::Rgba& colour) {
    // The same byte layout ColourToCore reads, so ColourToCore(ColourToC(c)) gives back c.
    return SWF_RGBA(colour.red, colour.green, colour.blue, colour.alpha);
}

}  // namespace vm::image
