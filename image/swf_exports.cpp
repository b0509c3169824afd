// The movie calls of image.dll: each builds its tag with the portable encoder and appends it to
// the caller's file handle in one write. No exception leaves these functions.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "image.h"
#include "swf/actions.h"
#include "swf/compress.h"
#include "swf/tags.h"
#include "swf_files.h"
#include "swf_records.h"

using vm::image::ColourToCore;
using vm::image::ToCore;
using vm::image::WriteAll;
namespace swf = vm::swf;

namespace {

// JPEG files larger than this are not read into memory.
constexpr size_t kMaxJpegBytes = 64u << 20;

// Runs a builder and converts its result to the C convention: 1 for true, and 0 for false or for
// any exception (a std::bad_alloc from a vector, for example). This keeps every exception inside
// the DLL.
template <typename Build>
int32_t Guarded(Build build) {
    try {
        return build() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// The tag is framed in a fresh buffer and sent in one WriteAll call. An encoding failure therefore
// writes nothing, and only a failing write can leave part of a tag in the file.
bool WriteTag(HANDLE file, uint16_t code, const swf::Bytes& payload) {
    swf::Bytes tag;
    return swf::AppendTag(tag, code, payload) && WriteAll(file, tag);
}

// Colour components arrive as int32_t, so values outside 0..255 are refused before the uint8_t
// cast. Without this check 256 would become 0 and 300 would become 44.
bool InByte(int32_t v) {
    return v >= 0 && v <= 255;
}

// Copies a payload into memory the caller releases with SWFFree (never empty, so never null).
void* ToCaller(const swf::Bytes& payload, int32_t* length) {
    // malloc(0) may return null or a non-null pointer depending on the runtime, so an empty
    // payload gets a one-byte block instead. *length still reports 0 in that case. The block comes
    // from malloc because SWFFree releases it with std::free.
    void* p = std::malloc(payload.empty() ? 1 : payload.size());
    // On allocation failure *length is not touched, so callers set it beforehand.
    if (!p)
        return nullptr;
    if (!payload.empty())
        std::memcpy(p, payload.data(), payload.size());
    *length = static_cast<int32_t>(payload.size());
    return p;
}

// Shared body of the SWFAction* calls. A null slot returns 0 without encoding anything. Otherwise
// *slot is cleared first so it is null on every failure path, including an exception. The callback
// then encodes into a local buffer, and only a successful encoding is copied out to the caller.
template <typename Encode>
int32_t StoreAction(void** slot, Encode encode) {
    if (!slot)
        return 0;
    *slot = nullptr;
    return Guarded([&] {
        swf::Bytes action;
        if (!encode(action))
            return false;
        // The length is discarded; only the pointer goes into the slot for SWFDoAction.
        int32_t length;
        *slot = ToCaller(action, &length);
        return *slot != nullptr;
    });
}

// Shared by SWFPlaceObject2 and SWF_PlaceObject2, so the file form and the in-memory form encode
// identically. Any non-zero flag counts as set. A null matrix stays null and is omitted. A matrix
// that ToCore refuses fails the whole placement before any payload byte is built.
bool PlacePayload(swf::Bytes& payload,
                  int32_t move,
                  int32_t hasCharacter,
                  int32_t depth,
                  const SWFMatrix* matrix,
                  const char* name,
                  int32_t characterId) {
    swf::Matrix m;
    if (matrix && !ToCore(*matrix, m))
        return false;
    return swf::PlaceObject2Payload(payload, move != 0, hasCharacter != 0, depth, matrix ? &m : nullptr, name,
                                    characterId);
}

}  // namespace

extern "C" {

// The header is not a tag, so it is written raw rather than through WriteTag. swf::Header checks
// the size, rate and count arguments.
IMAGE_API int32_t __cdecl SWFHeader(HANDLE file, int32_t width, int32_t height, float frameRate, int32_t frameCount) {
    return Guarded([&] {
        swf::Bytes header;
        return swf::Header(header, width, height, frameRate, frameCount) && WriteAll(file, header);
    });
}

IMAGE_API int32_t __cdecl SWFSetBackgroundColor(HANDLE file, int32_t red, int32_t green, int32_t blue) {
    return Guarded([&] {
        swf::Bytes payload;
        // The && chain short-circuits: an out-of-range component stops before encoding, so nothing
        // reaches the file.
        return InByte(red) && InByte(green) && InByte(blue) &&
               swf::SetBackgroundColorPayload(payload, static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                              static_cast<uint8_t>(blue)) &&
               WriteTag(file, swf::kTagSetBackgroundColor, payload);
    });
}

// A null path fails before any read. readAll refuses files above kMaxJpegBytes rather than loading
// them, and DefineBitsJpeg2Payload judges whether the bytes are a JPEG.
IMAGE_API int32_t __cdecl SWFDefineBitsJPEG2(HANDLE file, int32_t id, const char* jpegPath) {
    return Guarded([&] {
        swf::Bytes jpeg, payload;
        return jpegPath && vm::image::Win32FileOps().readAll(jpegPath, jpeg, kMaxJpegBytes) &&
               swf::DefineBitsJpeg2Payload(payload, id, jpeg) && WriteTag(file, swf::kTagDefineBitsJpeg2, payload);
    });
}

IMAGE_API int32_t __cdecl SWFMyDefineJPEGShape(HANDLE file,
                                               int32_t shapeId,
                                               int32_t width,
                                               int32_t height,
                                               int32_t bitmapId) {
    // The encoder builds the bitmap-filled rectangle, which is written under the same DefineShape3
    // tag code as SWFDefineShape3.
    return Guarded([&] {
        swf::Bytes payload;
        return swf::JpegShapePayload(payload, shapeId, width, height, bitmapId) &&
               WriteTag(file, swf::kTagDefineShape3, payload);
    });
}

IMAGE_API int32_t __cdecl SWFDefineShape3(HANDLE file,
                                          int32_t id,
                                          const SWFRect* bounds,
                                          const SWFFillStyle* fillStyles,
                                          int32_t fillCount,
                                          const SWFLineStyle* lineStyles,
                                          int32_t lineCount,
                                          const SWFShapeRecord* records,
                                          int32_t recordCount) {
    return Guarded([&] {
        // Counts are checked before any allocation: a zero count may come with a null array, but a
        // positive one may not. A negative count would otherwise become a huge size_t in the
        // vector constructors below.
        if (!bounds || fillCount < 0 || lineCount < 0 || recordCount < 0 || (fillCount && !fillStyles) ||
            (lineCount && !lineStyles) || (recordCount && !records))
            return false;
        std::vector<swf::FillStyle> fills(static_cast<size_t>(fillCount));
        for (int32_t i = 0; i < fillCount; ++i)
            if (!ToCore(fillStyles[i], fills[i]))
                return false;
        std::vector<swf::LineStyle> lines(static_cast<size_t>(lineCount));
        for (int32_t i = 0; i < lineCount; ++i) {
            const SWFLineStyle& l = lineStyles[i];
            // The core field is uint16_t, so widths outside 0..65535 are refused instead of
            // wrapped. Without the check, 70000 would become 4464.
            if (l.width < 0 || l.width > 0xFFFF)
                return false;
            lines[i].width = static_cast<uint16_t>(l.width);
            // The components are already uint8_t in the C record, so they need no range check.
            lines[i].colour = swf::Rgba{l.red, l.green, l.blue, l.alpha};
        }
        std::vector<swf::ShapeRecord> shape(static_cast<size_t>(recordCount));
        for (int32_t i = 0; i < recordCount; ++i)
            if (!ToCore(records[i], shape[i]))
                return false;
        swf::Bytes payload;
        // Every element has been converted by this point, so a bad element fails before the
        // payload is started.
        return swf::DefineShape3Payload(payload, id, ToCore(*bounds), fills, lines, shape) &&
               WriteTag(file, swf::kTagDefineShape3, payload);
    });
}

IMAGE_API int32_t __cdecl SWFMyDefineDeviceFont(HANDLE file,
                                                int32_t fontId,
                                                int32_t bold,
                                                int32_t italic,
                                                const char* fontName) {
    return Guarded([&] {
        swf::Bytes payload;
        // A null font name fails before encoding. Any non-zero bold or italic value counts as set.
        return fontName && swf::DeviceFontPayload(payload, fontId, bold != 0, italic != 0, fontName) &&
               WriteTag(file, swf::kTagDefineFont2, payload);
    });
}

IMAGE_API int32_t __cdecl SWFMyDefineURLButton(HANDLE file,
                                               int32_t buttonId,
                                               int32_t id1,
                                               int32_t id2,
                                               int32_t id3,
                                               const SWFRect* rect,
                                               int32_t fontId,
                                               int32_t textHeight,
                                               uint32_t colour1,
                                               uint32_t colour2,
                                               const char* url) {
    return Guarded([&] {
        swf::Bytes tags;
        // AppendUrlButton appends complete tags itself, so the buffer is written directly without
        // WriteTag. One write puts all of the button's tags in the file together.
        return rect && url &&
               swf::AppendUrlButton(tags, buttonId, id1, id2, id3, ToCore(*rect), fontId, textHeight,
                                    ColourToCore(colour1), ColourToCore(colour2), url) &&
               WriteAll(file, tags);
    });
}

IMAGE_API int32_t __cdecl SWFPlaceObject2(HANDLE file,
                                          int32_t move,
                                          int32_t hasCharacter,
                                          int32_t depth,
                                          const SWFMatrix* matrix,
                                          const char* name,
                                          int32_t characterId) {
    return Guarded([&] {
        swf::Bytes payload;
        return PlacePayload(payload, move, hasCharacter, depth, matrix, name, characterId) &&
               WriteTag(file, swf::kTagPlaceObject2, payload);
    });
}

IMAGE_API int32_t __cdecl SWFRemoveObject2(HANDLE file, int32_t depth) {
    return Guarded([&] {
        swf::Bytes payload;
        return swf::RemoveObject2Payload(payload, depth) && WriteTag(file, swf::kTagRemoveObject2, payload);
    });
}

IMAGE_API int32_t __cdecl SWFShowFrame(HANDLE file) {
    // An empty payload, so the tag consists of its header alone.
    return Guarded([&] { return WriteTag(file, swf::kTagShowFrame, {}); });
}

IMAGE_API int32_t __cdecl SWFEnd(HANDLE file) {
    return Guarded([&] { return WriteTag(file, swf::kTagEnd, {}); });
}

// In-memory form of SWFPlaceObject2: it returns the bare payload, not a framed tag, for use as an
// SWFSpriteRecord's tag beside its tagCode.
IMAGE_API void* __cdecl SWF_PlaceObject2(int32_t* length,
                                         int32_t move,
                                         int32_t hasCharacter,
                                         int32_t depth,
                                         const SWFMatrix* matrix,
                                         const char* name,
                                         int32_t characterId) {
    // *length is zeroed before anything can fail, so every null return leaves 0 there.
    if (!length)
        return nullptr;
    *length = 0;
    // Guarded returns an int, and this call returns a pointer, so the same no-exception rule is
    // kept with a local try block.
    try {
        swf::Bytes payload;
        if (!PlacePayload(payload, move, hasCharacter, depth, matrix, name, characterId))
            return nullptr;
        return ToCaller(payload, length);
    } catch (...) {
        return nullptr;
    }
}

IMAGE_API void* __cdecl SWF_ShowFrame(int32_t* length) {
    if (!length)
        return nullptr;
    *length = 0;
    // ShowFrame's payload is empty, so this yields a one-byte block with *length 0, or null if
    // malloc fails. The block still needs SWFFree.
    return ToCaller({}, length);
}

IMAGE_API int32_t __cdecl SWFDefineSprite(HANDLE file,
                                          int32_t spriteId,
                                          int32_t frameCount,
                                          const SWFSpriteRecord* records,
                                          int32_t count) {
    return Guarded([&] {
        // The same count rules as SWFDefineShape3: a negative count is refused, and so is a
        // positive count with null records.
        if (count < 0 || (count && !records))
            return false;
        std::vector<swf::SpriteTag> tags;
        for (int32_t i = 0; i < count; ++i) {
            const SWFSpriteRecord& r = records[i];
            // Tag codes must be 0..0x3FF because an SWF tag header holds the code in 10 bits. A
            // negative length is refused before the size_t cast, where it would become huge.
            if (r.tagCode < 0 || r.tagCode > 0x3FF || r.length < 0)
                return false;
            // SpriteTag keeps the caller's pointer rather than a copy, so the record buffers are
            // only read here and are never freed.
            tags.push_back(
                {static_cast<uint16_t>(r.tagCode), static_cast<const uint8_t*>(r.tag), static_cast<size_t>(r.length)});
        }
        swf::Bytes payload;
        return swf::DefineSpritePayload(payload, spriteId, frameCount, tags) &&
               WriteTag(file, swf::kTagDefineSprite, payload);
    });
}

IMAGE_API int32_t __cdecl SWFAction(void** slot, int32_t code) {
    return StoreAction(slot, [&](swf::Bytes& a) {
        // Codes from 0x80 on carry a length and operands in SWF, so only the operand-free codes
        // 0x01..0x7F are accepted.
        return code > 0 && code < 0x80 && swf::EncodeAction(a, static_cast<uint8_t>(code));
    });
}

IMAGE_API int32_t __cdecl SWFActionPushString(void** slot, const char* text) {
    // A null text fails inside the callback, so *slot stays null.
    return StoreAction(slot, [&](swf::Bytes& a) { return text && swf::EncodePushString(a, text); });
}

IMAGE_API int32_t __cdecl SWFActionPushInteger(void** slot, int32_t value) {
    return StoreAction(slot, [&](swf::Bytes& a) { return swf::EncodePushInteger(a, value); });
}

IMAGE_API int32_t __cdecl SWFActionPushFloat(void** slot, float value) {
    return StoreAction(slot, [&](swf::Bytes& a) { return swf::EncodePushFloat(a, value); });
}

IMAGE_API int32_t __cdecl SWFActionGotoFrame(void** slot, int32_t frame) {
    return StoreAction(slot, [&](swf::Bytes& a) { return swf::EncodeGotoFrame(a, frame); });
}

IMAGE_API int32_t __cdecl SWFActionIf(void** slot, int32_t n) {
    return StoreAction(slot, [&](swf::Bytes& a) { return swf::EncodeIf(a, n); });
}

IMAGE_API int32_t __cdecl SWFActionJump(void** slot, int32_t n) {
    return StoreAction(slot, [&](swf::Bytes& a) { return swf::EncodeJump(a, n); });
}

IMAGE_API int32_t __cdecl SWFActionPlay(void** slot) {
    return StoreAction(slot, [&](swf::Bytes& a) { return swf::EncodeAction(a, swf::kActionPlay); });
}

IMAGE_API int32_t __cdecl SWFDoAction(HANDLE file, void* const* slots, int32_t count) {
    return Guarded([&] {
        // A negative count is refused before the size_t cast, where -1 would become SIZE_MAX. Null
        // entries and branch ranges are left to DoActionPayload.
        if (count < 0)
            return false;
        swf::Bytes payload;
        return swf::DoActionPayload(payload, reinterpret_cast<const uint8_t* const*>(slots),
                                    static_cast<size_t>(count)) &&
               WriteTag(file, swf::kTagDoAction, payload);
    });
}

IMAGE_API void __cdecl SWFFree(void* pointer) {
    // Matches the malloc in ToCaller; std::free does nothing for null.
    std::free(pointer);
}

IMAGE_API int32_t __cdecl CompressSWF(const char* path) {
    return Guarded([&] {
        // Only these two results count as success; every other CompressResult yields 0.
        swf::CompressResult r = swf::CompressMovieFile(path, vm::image::Win32FileOps());
        return r == swf::CompressResult::Compressed || r == swf::CompressResult::AlreadyCompressed;
    });
}

}  // extern "C"
