// SWF tags. Each builder makes one tag's payload in memory and returns false on arguments it cannot
// encode (the payload is then unusable); MakeTag puts the tag header in front of a payload.
#ifndef VM_SWF_TAGS_H
#define VM_SWF_TAGS_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "swf/records.h"

namespace vm::swf {

using Bytes = std::vector<uint8_t>;

enum TagCode : uint16_t {
    kTagEnd = 0,
    kTagShowFrame = 1,
    kTagSetBackgroundColor = 9,
    kTagDoAction = 12,
    kTagDefineBitsJpeg2 = 21,
    kTagPlaceObject2 = 26,
    kTagRemoveObject2 = 28,
    kTagDefineShape3 = 32,
    kTagDefineButton2 = 34,
    kTagDefineEditText = 37,
    kTagDefineSprite = 39,
    kTagDefineFont2 = 48,
};

// Version 6: the lowest that players accept compressed, and one whose players still treat
// ActionScript names case-insensitively and unset variables as 0 rather than NaN.
constexpr uint8_t kSwfVersion = 6;
constexpr int32_t kTwipsPerPixel = 20;
// Offset of the file-length field that the caller fills once the movie is complete.
constexpr size_t kFileLengthOffset = 4;

// Fills the file-length field with the movie's size; a movie shorter than its header is left as
// it is.
void SetFileLength(Bytes& movie);

// Appends the tag header and payload to `out`. Payloads of 63 bytes or more, and every bitmap tag
// (some players insist), use the long header. False when the code or length cannot be encoded.
bool AppendTag(Bytes& out, uint16_t code, const Bytes& payload);

// The frame rate as 8.8 fixed point, rounded to the nearest step of 1/256. A rate that would round
// to 0 (including 0 itself) becomes 1/256: players run a rate of 0 as fast as they can, the
// opposite of what a very slow movie means. Rates above 255.996 become 255.996. False for a
// negative or NaN rate.
bool FrameRate88(float rate, uint16_t& fixed);

// The file header: 'FWS', version, a placeholder file length of 0,
// the stage size in twips, the frame rate and the frame count. Sizes must be positive and small
// enough in twips for the header's rectangle; the frame count fits 16 bits.
bool Header(Bytes& out, int32_t widthPx, int32_t heightPx, float frameRate, int32_t frameCount);

bool SetBackgroundColorPayload(Bytes& out, uint8_t red, uint8_t green, uint8_t blue);

// True when the bytes start like a JPEG stream: SOI, then well-formed marker segments up to a
// frame header and the start of scan.
bool LooksLikeJpeg(const uint8_t* data, size_t size);
bool DefineBitsJpeg2Payload(Bytes& out, int32_t id, const Bytes& jpeg);

// A width × height pixel rectangle at the origin filled with bitmap `bitmapId`, one bitmap pixel to
// one movie pixel, clipped at its edges.
bool JpegShapePayload(Bytes& out, int32_t shapeId, int32_t widthPx, int32_t heightPx, int32_t bitmapId);

bool DefineShape3Payload(Bytes& out,
                         int32_t id,
                         const Rect& bounds,
                         const std::vector<FillStyle>& fills,
                         const std::vector<LineStyle>& lines,
                         const std::vector<ShapeRecord>& records);

// A font with no glyphs: players draw its text with the system font of that name.
bool DeviceFontPayload(Bytes& out, int32_t fontId, bool bold, bool italic, std::string_view name);

// The link button as complete tags appended to `out`: two read-only text fields showing `url` in
// the device font (`textId1` in colour 1 for the rest state, `textId2` in colour 2 under the
// pointer and while pressed), an invisible shape `hitId` filling `rect` as the hit area, and
// button `buttonId` that opens `url` in a new window ("_blank") when released over it.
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
                     std::string_view url);

// Places a character (hasCharacter) or changes the one at `depth` (move). `matrix` and `name` are
// optional and written only when given.
bool PlaceObject2Payload(Bytes& out,
                         bool move,
                         bool hasCharacter,
                         int32_t depth,
                         const Matrix* matrix,
                         const char* name,
                         int32_t characterId);
bool RemoveObject2Payload(Bytes& out, int32_t depth);

struct SpriteTag {
    uint16_t code;
    const uint8_t* payload;
    size_t length;
};

// A sprite of `frameCount` frames from its control tags; the end tag is added unless the last
// record already is one, and nothing may follow an end tag.
bool DefineSpritePayload(Bytes& out, int32_t spriteId, int32_t frameCount, const std::vector<SpriteTag>& tags);

}  // namespace vm::swf

#endif
