#include "jpeg_markers.h"

#include <cstring>

#include "bytes.h"

namespace vm::picture {
namespace {

enum Marker : uint8_t {
    kStartOfImage = 0xD8,
    kEndOfImage = 0xD9,
    kStartOfScan = 0xDA,
    kApp1 = 0xE1,
    kApp14 = 0xEE,
    kTem = 0x01,
};

bool IsRestart(uint8_t code) {
    return code >= 0xD0 && code <= 0xD7;
}

// Finds the next marker at or after `at`, the way the decoder does: skips entropy-coded data
// (where FF 00 is a stuffed byte and FF D0..D7 a restart) and any 0xFF fill. Returns the offset
// of the marker code, or `size` when there is none.
size_t NextMarker(const uint8_t* data, size_t size, size_t at) {
    while (at < size) {
        const void* ff = std::memchr(data + at, 0xFF, size - at);
        if (!ff)
            return size;
        at = static_cast<size_t>(static_cast<const uint8_t*>(ff) - data) + 1;
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at < size && data[at] != 0x00 && !IsRestart(data[at]))
            return at;
    }
    return size;
}

void NoteSegment(uint8_t code, const uint8_t* payload, size_t length, JpegMarkers& out) {
    static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    static const uint8_t kAdobe[5] = {'A', 'd', 'o', 'b', 'e'};
    if (code == kApp14 && length >= sizeof kAdobe && std::memcmp(payload, kAdobe, sizeof kAdobe) == 0)
        out.adobe = true;
    if (code == kApp1 && !out.exif && length >= sizeof kExif && std::memcmp(payload, kExif, sizeof kExif) == 0) {
        out.exif = payload + sizeof kExif;
        out.exifSize = length - sizeof kExif;
    }
}

}  // namespace

Fault ReadJpegMarkers(const uint8_t* data, size_t size, int maxScans, JpegMarkers& out) {
    if (!data || size < 4)
        return Fault::Truncated;
    if (data[0] != 0xFF || data[1] != kStartOfImage)
        return Fault::Malformed;
    size_t at = 2;
    for (;;) {
        at = NextMarker(data, size, at);
        if (at >= size)
            return Fault::Truncated;
        uint8_t code = data[at++];
        if (code == kEndOfImage)
            return out.scans > 0 ? Fault::None : Fault::Malformed;
        if (code == kTem || code == kStartOfImage)
            continue;
        if (!InRange(size, at, 2))
            return Fault::Truncated;
        size_t length = Be16(data + at);
        if (length < 2)
            return Fault::Malformed;
        if (!InRange(size, at, length))
            return Fault::Truncated;
        NoteSegment(code, data + at + 2, length - 2, out);
        at += length;
        if (code == kStartOfScan && ++out.scans > maxScans)
            return Fault::TooLarge;
    }
}

}  // namespace vm::picture
