/*
 * Reads the EXIF orientation from a TIFF block. It checks the byte-order mark and the value 42,
 * then scans the first IFD's 12-byte entries for tag 0x0112. Any failure along the way gives 1.
 */
#include "exif.h"

#include "bytes.h"

namespace vm::picture {
namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr size_t kEntrySize = 12;

// Reads integers in the byte order taken once from the first byte. Callers range-check every
// offset before reading it.
struct Tiff {
    const uint8_t* data;
    size_t size;
    bool bigEndian;

    uint16_t U16(size_t at) const { return bigEndian ? Be16(data + at) : Le16(data + at); }
    uint32_t U32(size_t at) const { return bigEndian ? Be32(data + at) : Le32(data + at); }
};

}  // namespace

int ReadExifOrientation(const uint8_t* tiff, size_t size) {
    if (!tiff || size < 8)
        return 1;
    Tiff t{tiff, size, tiff[0] == 'M'};
    bool little = tiff[0] == 'I' && tiff[1] == 'I';
    bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if ((!little && !big) || t.U16(2) != 42)
        return 1;
    uint32_t ifd = t.U32(4);
    if (!InRange(size, ifd, 2))
        return 1;
    // Each entry holds a tag, a type, a value count and then the value. A single short value lies
    // in the entry's first two value bytes, in the file's byte order.
    uint16_t count = t.U16(ifd);
    for (uint16_t i = 0; i < count; ++i) {
        uint64_t entry = ifd + 2 + uint64_t{i} * kEntrySize;
        if (!InRange(size, entry, kEntrySize))
            return 1;
        size_t at = static_cast<size_t>(entry);
        if (t.U16(at) != kOrientationTag)
            continue;
        if (t.U16(at + 2) != kShortType || t.U32(at + 4) != 1)
            return 1;
        uint16_t value = t.U16(at + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

}  // namespace vm::picture
