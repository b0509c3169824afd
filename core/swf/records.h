// The SWF records shared by several tags: rectangles, matrices, colours, fill and line styles and
// the shape records of an outline. Coordinates are twips (1/20 pixel).
#ifndef VM_SWF_RECORDS_H
#define VM_SWF_RECORDS_H

#include <cstdint>
#include <vector>

#include "swf/bit_writer.h"

namespace vm::swf {

struct Rect {
    int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

struct Rgba {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

// Scale and rotate/skew are 16.16 fixed point and only written when present.
struct Matrix {
    bool hasScale = false;
    int32_t scaleX = 0, scaleY = 0;
    bool hasRotate = false;
    int32_t rotateSkew0 = 0, rotateSkew1 = 0;
    int32_t translateX = 0, translateY = 0;
};

enum class FillType : uint8_t {
    Solid = 0x00,
    RepeatingBitmap = 0x40,
    ClippedBitmap = 0x41,
};

struct FillStyle {
    FillType type = FillType::Solid;
    Rgba colour;
    uint16_t bitmapId = 0;
    Matrix bitmapMatrix;
};

struct LineStyle {
    uint16_t width = 0;
    Rgba colour;
};

enum class ShapeRecordType { End, StyleChange, Straight, Curved };

// Which parts a style-change record sets.
enum : uint32_t {
    kStyleMoveTo = 1u << 0,
    kStyleFill0 = 1u << 1,
    kStyleFill1 = 1u << 2,
    kStyleLine = 1u << 3,
};

struct ShapeRecord {
    ShapeRecordType type = ShapeRecordType::End;
    uint32_t changes = 0;                     // style change: kStyle* bits
    int32_t x = 0, y = 0;                     // move-to: pen position; straight: delta; curved: control delta
    int32_t anchorX = 0, anchorY = 0;         // curved: anchor delta from the control point
    uint32_t fill0 = 0, fill1 = 0, line = 0;  // 1-based style indexes, 0 for none
};

void WriteRect(BitWriter& w, const Rect& r);
void WriteMatrix(BitWriter& w, const Matrix& m);
void WriteRgb(BitWriter& w, const Rgba& c);
void WriteRgba(BitWriter& w, const Rgba& c);

// The style arrays, the style bit widths and the records of a DefineShape3 outline. A missing end
// record is added; a record after the end, a style change that changes nothing (it would read as
// the end), a style index beyond its array or an edge too long for one record fails the writer.
void WriteShapeWithStyle(BitWriter& w,
                         const std::vector<FillStyle>& fills,
                         const std::vector<LineStyle>& lines,
                         const std::vector<ShapeRecord>& records);

}  // namespace vm::swf

#endif
