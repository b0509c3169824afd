/*
 * Serialises the records that several tags share into a BitWriter: rectangles, matrices, colours,
 * style arrays and shape records. Each variable-width group first finds its narrowest width,
 * writes that width in a small field, then writes the values at that width. Errors do not stop the
 * output: a helper calls w.fail() and often keeps writing, so callers must check w.ok() before
 * using the bytes. WriteShapeWithStyle writes, in order, the fill array, the line array, the two
 * 4-bit index widths, the records, and one end record, then aligns to a byte.
 */
#include "swf/records.h"

#include <algorithm>

namespace vm::swf {

namespace {

// Edge records store their width as UB[4] + 2.
constexpr int kMinEdgeBits = 2;
// The stored width is a 4-bit field holding the width minus 2, so the widest possible value is 15
// + 2 = 17.
constexpr int kMaxEdgeBits = 17;

// The width starts at 2 because the stored value is the width minus 2 and cannot be negative. For
// example, the values (3, -1) need 3 and 1 bits, so the result is 3.
int EdgeBits(std::initializer_list<int32_t> values) {
    int bits = kMinEdgeBits;
    for (int32_t v : values)
        bits = std::max(bits, SbBits(v));
    return bits;
}

// Counts below 255 take one byte. A count of 255 or more writes the escape 0xFF and then a 16-bit
// count; for example, 300 gives FF 2C 01. A count above 65535 fails the writer, and only its low
// 16 bits are written.
void WriteStyleCount(BitWriter& w, size_t count) {
    if (count < 0xFF) {
        w.ui8(static_cast<uint32_t>(count));
    } else {
        w.ui8(0xFF);
        if (count > 0xFFFF)
            w.fail();
        w.ui16(static_cast<uint32_t>(count & 0xFFFF));
    }
}

void WriteFillStyle(BitWriter& w, const FillStyle& f) {
    // The type byte is the FillType value itself. Any other value is still written and then fails
    // the writer.
    w.ui8(static_cast<uint8_t>(f.type));
    switch (f.type) {
        case FillType::Solid:
            WriteRgba(w, f.colour);
            break;
        case FillType::RepeatingBitmap:
        case FillType::ClippedBitmap:
            w.ui16(f.bitmapId);
            WriteMatrix(w, f.bitmapMatrix);
            break;
        default:
            w.fail();  // gradients and later fill kinds are not written
    }
}

void WriteStyleChange(BitWriter& w,
                      const ShapeRecord& r,
                      int fillBits,
                      int lineBits,
                      size_t fillCount,
                      size_t lineCount) {
    // A record with no flags would be six zero bits, which reads as the end record, so it is
    // rejected. A record with unknown bits is rejected too.
    const uint32_t known = kStyleMoveTo | kStyleFill0 | kStyleFill1 | kStyleLine;
    if (r.changes == 0 || (r.changes & ~known)) {
        w.fail();
        return;
    }
    // In the stream the flags appear in the reverse order of the kStyle* bits: line, fill1, fill0,
    // then move-to.
    w.ub(0, 1);  // not an edge
    w.ub(0, 1);  // no new style arrays
    w.ub((r.changes & kStyleLine) ? 1 : 0, 1);
    w.ub((r.changes & kStyleFill1) ? 1 : 0, 1);
    w.ub((r.changes & kStyleFill0) ? 1 : 0, 1);
    w.ub((r.changes & kStyleMoveTo) ? 1 : 0, 1);
    if (r.changes & kStyleMoveTo) {
        // The move-to width has no minimum. A move to (0, 0) writes a width of 1 and two zero
        // bits. A width above 31 does not fit the 5-bit field and fails the writer.
        int bits = std::max(SbBits(r.x), SbBits(r.y));
        w.ub(static_cast<uint32_t>(bits), 5);
        w.sb(r.x, bits);
        w.sb(r.y, bits);
    }
    if (r.changes & kStyleFill0) {
        // Indexes are 1-based and 0 means none, so an index equal to the count is valid. fillBits
        // is UbBits(count), which holds every index up to the count.
        if (r.fill0 > fillCount)
            w.fail();
        w.ub(r.fill0, fillBits);
    }
    if (r.changes & kStyleFill1) {
        if (r.fill1 > fillCount)
            w.fail();
        w.ub(r.fill1, fillBits);
    }
    if (r.changes & kStyleLine) {
        if (r.line > lineCount)
            w.fail();
        w.ub(r.line, lineBits);
    }
}

void WriteStraight(BitWriter& w, const ShapeRecord& r) {
    // For example, the edge (100, 0) needs 8 bits, stored as 6. The general flag is 0, the
    // vertical flag is 0, and 8 bits of dx follow. The edge (0, 0) takes the vertical branch with
    // a dy of 0.
    int bits = EdgeBits({r.x, r.y});
    if (bits > kMaxEdgeBits) {
        w.fail();
        return;
    }
    w.ub(1, 1);  // edge
    w.ub(1, 1);  // straight
    w.ub(static_cast<uint32_t>(bits - 2), 4);
    if (r.x != 0 && r.y != 0) {
        w.ub(1, 1);  // general line
        w.sb(r.x, bits);
        w.sb(r.y, bits);
    } else if (r.x != 0) {
        w.ub(0, 1);
        w.ub(0, 1);  // horizontal
        w.sb(r.x, bits);
    } else {
        w.ub(0, 1);
        w.ub(1, 1);  // vertical
        w.sb(r.y, bits);
    }
}

void WriteCurved(BitWriter& w, const ShapeRecord& r) {
    // The control and anchor deltas share one width, sized by the largest of the four values.
    int bits = EdgeBits({r.x, r.y, r.anchorX, r.anchorY});
    if (bits > kMaxEdgeBits) {
        w.fail();
        return;
    }
    w.ub(1, 1);  // edge
    w.ub(0, 1);  // curved
    w.ub(static_cast<uint32_t>(bits - 2), 4);
    w.sb(r.x, bits);
    w.sb(r.y, bits);
    w.sb(r.anchorX, bits);
    w.sb(r.anchorY, bits);
}

}  // namespace

void WriteRect(BitWriter& w, const Rect& r) {
    // All four sides share one width. For a 640-pixel stage, 0 to 12800 twips, the width is 15, so
    // the rectangle takes 5 + 60 = 65 bits, padded to 9 bytes.
    int bits = std::max({SbBits(r.xmin), SbBits(r.xmax), SbBits(r.ymin), SbBits(r.ymax)});
    if (bits > 31) {
        w.fail();  // the width field is 5 bits
        return;
    }
    w.align();
    w.ub(static_cast<uint32_t>(bits), 5);
    w.sb(r.xmin, bits);
    w.sb(r.xmax, bits);
    w.sb(r.ymin, bits);
    w.sb(r.ymax, bits);
    // The trailing align pads the record to whole bytes, so the next field starts on a fresh byte.
    w.align();
}

// Scale, rotate and translate each carry their own 5-bit width. Scale and rotate are written only
// when their flag is set; translate is always written.
void WriteMatrix(BitWriter& w, const Matrix& m) {
    w.align();
    w.ub(m.hasScale ? 1 : 0, 1);
    if (m.hasScale) {
        int bits = std::max(SbBits(m.scaleX), SbBits(m.scaleY));
        if (bits > 31)
            w.fail();
        w.ub(static_cast<uint32_t>(bits), 5);
        w.fb(m.scaleX, bits);
        w.fb(m.scaleY, bits);
    }
    w.ub(m.hasRotate ? 1 : 0, 1);
    if (m.hasRotate) {
        int bits = std::max(SbBits(m.rotateSkew0), SbBits(m.rotateSkew1));
        if (bits > 31)
            w.fail();
        w.ub(static_cast<uint32_t>(bits), 5);
        w.fb(m.rotateSkew0, bits);
        w.fb(m.rotateSkew1, bits);
    }
    // A zero translation still needs a width; 0 bits is legal but some readers mishandle it.
    int bits = std::max(SbBits(m.translateX), SbBits(m.translateY));
    if (bits > 31)
        w.fail();
    w.ub(static_cast<uint32_t>(bits), 5);
    w.sb(m.translateX, bits);
    w.sb(m.translateY, bits);
    w.align();
}

void WriteRgb(BitWriter& w, const Rgba& c) {
    w.ui8(c.red);
    w.ui8(c.green);
    w.ui8(c.blue);
}

void WriteRgba(BitWriter& w, const Rgba& c) {
    WriteRgb(w, c);
    w.ui8(c.alpha);
}

// For example, one fill and no lines give index widths of 1 and 0, so a style change's line index
// then takes no bits.
void WriteShapeWithStyle(BitWriter& w,
                         const std::vector<FillStyle>& fills,
                         const std::vector<LineStyle>& lines,
                         const std::vector<ShapeRecord>& records) {
    WriteStyleCount(w, fills.size());
    for (const FillStyle& f : fills)
        WriteFillStyle(w, f);
    WriteStyleCount(w, lines.size());
    for (const LineStyle& l : lines) {
        w.ui16(l.width);
        WriteRgba(w, l.colour);
    }
    const int fillBits = UbBits(static_cast<uint32_t>(fills.size()));
    const int lineBits = UbBits(static_cast<uint32_t>(lines.size()));
    // A width above 15 cannot fit the 4-bit field. A count of 65535, for example, needs 16 bits
    // and is rejected here.
    if (fillBits > 15 || lineBits > 15) {
        w.fail();
        return;
    }
    w.ub(static_cast<uint32_t>(fillBits), 4);
    w.ub(static_cast<uint32_t>(lineBits), 4);

    // An End record in the list writes nothing by itself. The single end record is written after
    // the loop, so a list with an explicit end and a list without one give the same bytes.
    bool ended = false;
    for (const ShapeRecord& r : records) {
        if (ended) {
            w.fail();  // nothing may follow the end record
            return;
        }
        switch (r.type) {
            case ShapeRecordType::End:
                ended = true;
                break;
            case ShapeRecordType::StyleChange:
                WriteStyleChange(w, r, fillBits, lineBits, fills.size(), lines.size());
                break;
            case ShapeRecordType::Straight:
                WriteStraight(w, r);
                break;
            case ShapeRecordType::Curved:
                WriteCurved(w, r);
                break;
            default:
                w.fail();
                return;
        }
    }
    // Six zero bits: the edge flag and five clear change flags.
    w.ub(0, 6);  // the end record: not an edge, no flags
    w.align();
}

}  // namespace vm::swf
