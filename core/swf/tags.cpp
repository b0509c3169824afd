/*
 * Builds SWF tag payloads and whole tags in memory. Each builder first checks that its arguments
 * fit their fields, then fills a local BitWriter, and Finish moves the bytes into `out` only while
 * the writer is still ok, so a false return leaves `out` as it was. Header writes a file length of
 * 0, which SetFileLength replaces once every tag has been appended. CompressMovie rejects the
 * movie until then. AppendUrlButton combines the edit-text, shape and button builders, and
 * DefineSpritePayload wraps control tags with AppendTag.
 */
#include "swf/tags.h"

#include <cmath>
#include <cstdlib>

namespace vm::swf {

namespace {

// In the 6-bit length field, the value 63 means a 32-bit length follows, so short headers hold
// lengths 0 to 62.
constexpr uint32_t kShortLengthLimit = 0x3F;  // 63 marks a long header

// Character ids and depths are 16-bit fields.
bool ValidId(int32_t id) {
    return id >= 0 && id <= 0xFFFF;
}

bool ForceLongHeader(uint16_t code) {
    return code == kTagDefineBitsJpeg2;
}

// Largest stage edge in pixels whose twip value fits a header rectangle field (31 signed bits).
constexpr int32_t kMaxStagePx = 0x3FFFFFFF / kTwipsPerPixel;

// The multiplication cannot overflow because callers first check against kMaxStagePx: 53687091
// pixels times 20 is 1073741820, below 2^30. For example, 640 by 480 pixels gives 12800 by 9600
// twips.
Rect TwipRectOfPixels(int32_t widthPx, int32_t heightPx) {
    Rect r;
    r.xmax = widthPx * kTwipsPerPixel;
    r.ymax = heightPx * kTwipsPerPixel;
    return r;
}

// The longest edge one record holds: 17 signed bits.
constexpr int32_t kMaxEdgeTwips = 65535;

// A straight edge by (dx, dy) with at most one side non-zero, as records short enough to write.
void AppendAxisEdge(std::vector<ShapeRecord>& records, int32_t dx, int32_t dy) {
    // Only one of the two sides is non-zero, so `length` is that side. If both are 0, there are
    // zero pieces and no records.
    const int32_t length = dx != 0 ? dx : dy;
    // This is a ceiling division; for example, 150000 twips needs 3 pieces, since 2 pieces hold at
    // most 131070.
    const int32_t pieces = (std::abs(length) + kMaxEdgeTwips - 1) / kMaxEdgeTwips;
    for (int32_t i = 0; i < pieces; ++i) {
        // Equal shares that add up to the whole edge exactly.
        const int32_t step = static_cast<int32_t>(int64_t(length) * (i + 1) / pieces - int64_t(length) * i / pieces);
        ShapeRecord edge;
        edge.type = ShapeRecordType::Straight;
        edge.x = dx != 0 ? step : 0;
        edge.y = dx != 0 ? 0 : step;
        records.push_back(edge);
    }
}

// A closed rectangular outline drawn with fill style 1.
std::vector<ShapeRecord> RectangleOutline(const Rect& r) {
    // The outline moves to (xmin, ymin) with fill style 1, then walks +w, +h, -w and -h back to
    // its start.
    std::vector<ShapeRecord> records(1);
    records[0].type = ShapeRecordType::StyleChange;
    records[0].changes = kStyleMoveTo | kStyleFill1;
    records[0].x = r.xmin;
    records[0].y = r.ymin;
    records[0].fill1 = 1;
    const int32_t w = r.xmax - r.xmin, h = r.ymax - r.ymin;
    AppendAxisEdge(records, w, 0);
    AppendAxisEdge(records, 0, h);
    AppendAxisEdge(records, -w, 0);
    AppendAxisEdge(records, 0, -h);
    // A default record is the End type.
    records.emplace_back();  // the end
    return records;
}

// Finish checks the writer first, so a record that failed midway never reaches `out`.
bool Finish(BitWriter& w, Bytes& out) {
    if (!w.ok())
        return false;
    out = std::move(w.data());
    return true;
}

bool EditTextPayload(Bytes& out,
                     int32_t id,
                     const Rect& bounds,
                     int32_t fontId,
                     int32_t textHeight,
                     const Rgba& colour,
                     std::string_view text) {
    // The text height must fit its 16-bit field and be positive.
    if (!ValidId(id) || !ValidId(fontId) || textHeight <= 0 || textHeight > 0xFFFF)
        return false;
    BitWriter w;
    w.ui16(static_cast<uint32_t>(id));
    WriteRect(w, bounds);
    // HasText, ReadOnly, HasTextColor, HasFont.
    w.ui8(0x80 | 0x08 | 0x04 | 0x01);
    // HasLayout, NoSelect: the button's hit shape, not the text, takes the pointer.
    w.ui8(0x20 | 0x10);
    w.ui16(static_cast<uint32_t>(fontId));
    w.ui16(static_cast<uint32_t>(textHeight));
    WriteRgba(w, colour);
    w.ui8(1);      // right-aligned: the button sits in the movie's bottom-right corner
    w.ui16(0);     // left margin
    w.ui16(0);     // right margin
    w.ui16(0);     // indent
    w.si16(0);     // leading
    w.string("");  // no variable
    // A `text` containing a NUL byte cannot be written; the writer then fails and Finish returns
    // false.
    w.string(text);
    return Finish(w, out);
}

// Matrix{} has no scale or rotate and a zero translation, which packs into 9 bits and is padded to
// 2 bytes.
void ButtonRecord(BitWriter& w, uint8_t states, int32_t characterId, uint16_t depth) {
    w.ui8(states);
    w.ui16(static_cast<uint32_t>(characterId));
    w.ui16(depth);
    WriteMatrix(w, Matrix{});
    w.ui8(0);  // colour transform with neither add nor multiply terms
}

bool GetUrlAction(BitWriter& w, std::string_view url, std::string_view target) {
    // The length counts both strings plus their NUL terminators; for example, "a.b" and "_blank"
    // give 4 + 7 = 11.
    size_t length = url.size() + 1 + target.size() + 1;
    if (length > 0xFFFF)
        return false;
    w.ui8(0x83);
    w.ui16(static_cast<uint32_t>(length));
    w.string(url);
    w.string(target);
    return true;
}

}  // namespace

// The code must fit 10 bits, because the short header is code << 6 | length. For example, code 9
// with a 3-byte payload gives 0x0243, written as 43 02.
bool AppendTag(Bytes& out, uint16_t code, const Bytes& payload) {
    if (code > 0x3FF || payload.size() > 0xFFFFFFFFu)
        return false;
    BitWriter w;
    // A payload of exactly 63 bytes takes the long form, because 63 in the short field is the
    // escape value.
    if (payload.size() < kShortLengthLimit && !ForceLongHeader(code)) {
        w.ui16((static_cast<uint32_t>(code) << 6) | static_cast<uint32_t>(payload.size()));
    } else {
        w.ui16((static_cast<uint32_t>(code) << 6) | kShortLengthLimit);
        w.ui32(static_cast<uint32_t>(payload.size()));
    }
    out.insert(out.end(), w.data().begin(), w.data().end());
    out.insert(out.end(), payload.begin(), payload.end());
    return true;
}

// For example, 24 fps gives 6144 (0x1800), and 0.001 rounds to 0 and is raised to 1. Infinity
// passes the check and is clamped to 65535.
bool FrameRate88(float rate, uint16_t& fixed) {
    if (std::isnan(rate) || rate < 0.0f)
        return false;
    double steps = std::round(static_cast<double>(rate) * 256.0);
    if (steps < 1.0)
        steps = 1.0;
    if (steps > 65535.0)
        steps = 65535.0;
    fixed = static_cast<uint16_t>(steps);
    return true;
}

void SetFileLength(Bytes& movie) {
    // The size is written little-endian, truncated to 32 bits. Only bytes inside the buffer are
    // written.
    const uint32_t size = static_cast<uint32_t>(movie.size());
    for (size_t i = 0; i < 4 && kFileLengthOffset + i < movie.size(); ++i)
        movie[kFileLengthOffset + i] = static_cast<uint8_t>(size >> (8 * i));
}

bool Header(Bytes& out, int32_t widthPx, int32_t heightPx, float frameRate, int32_t frameCount) {
    uint16_t rate;
    // A frame count of 0 is accepted.
    if (widthPx <= 0 || heightPx <= 0 || widthPx > kMaxStagePx || heightPx > kMaxStagePx || frameCount < 0 ||
        frameCount > 0xFFFF || !FrameRate88(frameRate, rate))
        return false;
    BitWriter w;
    w.ui8('F');
    w.ui8('W');
    w.ui8('S');
    w.ui8(kSwfVersion);
    w.ui32(0);  // file length, filled in by the caller once the movie is complete
    WriteRect(w, TwipRectOfPixels(widthPx, heightPx));
    w.ui16(rate);
    w.ui16(static_cast<uint32_t>(frameCount));
    return Finish(w, out);
}

bool SetBackgroundColorPayload(Bytes& out, uint8_t red, uint8_t green, uint8_t blue) {
    BitWriter w;
    WriteRgb(w, Rgba{red, green, blue, 255});
    return Finish(w, out);
}

bool LooksLikeJpeg(const uint8_t* data, size_t size) {
    // The stream must begin with FF D8. After that, each segment is FF, a marker byte, and a
    // big-endian length that counts its own two bytes but not the marker.
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t pos = 2;
    bool sawFrame = false;
    // A stream that ends before a scan marker falls out of the loop and returns false.
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return false;
        uint8_t marker = data[pos + 1];
        // Fill bytes are skipped one at a time, so a run of FF bytes is allowed before a marker.
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            return false;  // no second image start, end or restart before the scan
        size_t length = (static_cast<size_t>(data[pos + 2]) << 8) | data[pos + 3];
        // A length below 2 cannot even cover its own field, and a segment must lie entirely inside
        // the buffer; for example, FF E0 00 10 at position 2 moves to position 20.
        if (length < 2 || pos + 2 + length > size)
            return false;
        // Markers C0 to CF, except C4, C8 and CC, count as a frame header. The scan marker DA is
        // accepted only after one of them.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            sawFrame = true;
        if (marker == 0xDA)
            return sawFrame;
        pos += 2 + length;
    }
    return false;
}

bool DefineBitsJpeg2Payload(Bytes& out, int32_t id, const Bytes& jpeg) {
    if (!ValidId(id) || !LooksLikeJpeg(jpeg.data(), jpeg.size()))
        return false;
    BitWriter w;
    w.ui16(static_cast<uint32_t>(id));
    // The JPEG bytes follow the 2-byte id unchanged; AppendTag always gives this tag the long
    // header.
    w.bytes(jpeg.data(), jpeg.size());
    return Finish(w, out);
}

bool JpegShapePayload(Bytes& out, int32_t shapeId, int32_t widthPx, int32_t heightPx, int32_t bitmapId) {
    // Longer sides than one edge record holds are drawn as several edges.
    if (widthPx <= 0 || heightPx <= 0 || widthPx > kMaxStagePx || heightPx > kMaxStagePx || !ValidId(bitmapId))
        return false;
    FillStyle fill;
    fill.type = FillType::ClippedBitmap;
    fill.bitmapId = static_cast<uint16_t>(bitmapId);
    // Bitmap pixels are one twip each; scaling by 20 makes one bitmap pixel one movie pixel.
    fill.bitmapMatrix.hasScale = true;
    // 20 << 16 is 20.0 in 16.16 fixed point (1310720), which needs a 22-bit signed field.
    fill.bitmapMatrix.scaleX = fill.bitmapMatrix.scaleY = kTwipsPerPixel << 16;
    const Rect bounds = TwipRectOfPixels(widthPx, heightPx);
    // There is exactly one fill, so the outline's fill index 1 is in range.
    return DefineShape3Payload(out, shapeId, bounds, {fill}, {}, RectangleOutline(bounds));
}

bool DefineShape3Payload(Bytes& out,
                         int32_t id,
                         const Rect& bounds,
                         const std::vector<FillStyle>& fills,
                         const std::vector<LineStyle>& lines,
                         const std::vector<ShapeRecord>& records) {
    if (!ValidId(id))
        return false;
    BitWriter w;
    w.ui16(static_cast<uint32_t>(id));
    WriteRect(w, bounds);
    // Any failure inside the style or record writers is caught only through Finish.
    WriteShapeWithStyle(w, fills, lines, records);
    return Finish(w, out);
}

bool DeviceFontPayload(Bytes& out, int32_t fontId, bool bold, bool italic, std::string_view name) {
    if (!ValidId(fontId) || name.empty() || name.size() > 0xFF)
        return false;
    BitWriter w;
    // The name length must fit its one-byte field, and an empty name is rejected.
    w.ui16(static_cast<uint32_t>(fontId));
    // Wide codes are required from version 6 on.
    w.ui8(0x04 | (italic ? 0x02 : 0) | (bold ? 0x01 : 0));
    w.ui8(1);  // Latin
    w.ui8(static_cast<uint32_t>(name.size()));
    w.bytes(reinterpret_cast<const uint8_t*>(name.data()), name.size());
    w.ui16(0);  // no glyphs
    w.ui16(2);  // the (empty) code table follows this offset field directly
    // The NUL check runs after the bytes are written, failing the writer so that Finish discards
    // them.
    if (name.find('\0') != std::string_view::npos)
        w.fail();
    return Finish(w, out);
}

bool AppendUrlButton(Bytes& out,
                     int32_t buttonId,
                     int32_t textId1,
                     int32_t textId2,
                     int32_t hitId,
                     const Rect& rect,
                     int32_t fontId,
                     int32_t textHeight,
                     const Rgba& colour1,
                     const Rgba& colour2,
                     std::string_view url) {
    // The rectangle must be non-empty in both directions. The text and font ids are checked inside
    // EditTextPayload.
    if (!ValidId(buttonId) || !ValidId(hitId) || rect.xmin >= rect.xmax || rect.ymin >= rect.ymax)
        return false;
    Bytes text1, text2, hit, button;
    FillStyle hitFill;  // never drawn: only the hit state uses it
    // All three payloads are built before anything is written, and `out` is appended only at the
    // end, so any failure leaves it unchanged.
    if (!EditTextPayload(text1, textId1, rect, fontId, textHeight, colour1, url) ||
        !EditTextPayload(text2, textId2, rect, fontId, textHeight, colour2, url) ||
        !DefineShape3Payload(hit, hitId, rect, {hitFill}, {}, RectangleOutline(rect)))
        return false;

    BitWriter w;
    w.ui16(static_cast<uint32_t>(buttonId));
    w.ui8(0);  // not a menu button
    // The action offset counts from the start of its own field: its 2 bytes, the three button
    // records and the end byte.
    const size_t offsetField = w.data().size();
    w.ui16(0);                                 // offset to the actions, patched below
    ButtonRecord(w, 0x01, textId1, 1);         // up
    ButtonRecord(w, 0x02 | 0x04, textId2, 2);  // over, down
    ButtonRecord(w, 0x08, hitId, 3);           // hit test
    w.ui8(0);                                  // end of the records
    const size_t actionOffset = w.data().size() - offsetField;
    // A condition offset of 0 marks this as the last condition.
    w.ui16(0);    // the only condition
    w.ui8(0x08);  // over-down to over-up: released over the button
    w.ui8(0x00);
    if (!GetUrlAction(w, url, "_blank"))
        return false;
    w.ui8(0);  // end of the actions
    // This builder does not use Finish, so the writer's state is checked here. An offset above
    // 0xFFFF cannot be stored in the 16-bit field.
    if (!w.ok() || actionOffset > 0xFFFF)
        return false;
    button = std::move(w.data());
    // The offset is patched in little-endian order.
    button[offsetField] = static_cast<uint8_t>(actionOffset);
    button[offsetField + 1] = static_cast<uint8_t>(actionOffset >> 8);

    Bytes tags;
    // The text fields and the hit shape come before the button that refers to them.
    if (!AppendTag(tags, kTagDefineEditText, text1) || !AppendTag(tags, kTagDefineEditText, text2) ||
        !AppendTag(tags, kTagDefineShape3, hit) || !AppendTag(tags, kTagDefineButton2, button))
        return false;
    out.insert(out.end(), tags.begin(), tags.end());
    return true;
}

bool PlaceObject2Payload(Bytes& out,
                         bool move,
                         bool hasCharacter,
                         int32_t depth,
                         const Matrix* matrix,
                         const char* name,
                         int32_t characterId) {
    // A character id is checked only when one will be written.
    if (!ValidId(depth) || (hasCharacter && !ValidId(characterId)))
        return false;
    BitWriter w;
    // The flag bits announce which optional fields follow, and those fields follow in the fixed
    // order: depth, character, matrix, name.
    w.ui8((name ? 0x20 : 0) | (matrix ? 0x04 : 0) | (hasCharacter ? 0x02 : 0) | (move ? 0x01 : 0));
    w.ui16(static_cast<uint32_t>(depth));
    if (hasCharacter)
        w.ui16(static_cast<uint32_t>(characterId));
    if (matrix)
        WriteMatrix(w, *matrix);
    if (name)
        w.string(name);
    return Finish(w, out);
}

bool RemoveObject2Payload(Bytes& out, int32_t depth) {
    if (!ValidId(depth))
        return false;
    BitWriter w;
    w.ui16(static_cast<uint32_t>(depth));
    return Finish(w, out);
}

// A sprite payload is its id, its frame count, then each control tag with its own header. The
// first bad tag rejects the whole sprite.
bool DefineSpritePayload(Bytes& out, int32_t spriteId, int32_t frameCount, const std::vector<SpriteTag>& tags) {
    if (!ValidId(spriteId) || frameCount < 0 || frameCount > 0xFFFF)
        return false;
    BitWriter w;
    w.ui16(static_cast<uint32_t>(spriteId));
    w.ui16(static_cast<uint32_t>(frameCount));
    Bytes body = std::move(w.data());
    bool ended = false;
    for (const SpriteTag& t : tags) {
        // A tag after an end tag is rejected, and so is a non-zero length with a null payload. A
        // null payload with length 0 gives an empty tag.
        if (ended || (t.length && !t.payload))
            return false;
        // Each payload is copied into a Bytes, because AppendTag takes one.
        Bytes payload(t.payload, t.payload + t.length);
        if (!AppendTag(body, t.code, payload))
            return false;
        ended = t.code == kTagEnd;
    }
    // The end tag is added only when the last tag was not already one.
    if (!ended && !AppendTag(body, kTagEnd, {}))
        return false;
    out = std::move(body);
    return true;
}

}  // namespace vm::swf
