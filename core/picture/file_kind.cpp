/*
 * Identifies a format by matching its first bytes against known signatures. KindOf needs at most
 * 12 bytes (for WebP) and returns None for anything it does not recognise.
 */
#include "file_kind.h"

#include <cstring>

namespace vm::picture {

bool LooksLikePng(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool LooksLikeWebp(const uint8_t* data, size_t size) {
    // Bytes 4 to 7 hold the RIFF size and are skipped.
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

FileKind KindOf(const uint8_t* head, size_t size) {
    if (size >= 2 && head[0] == 'B' && head[1] == 'M')
        return FileKind::Bmp;
    if (size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return FileKind::Jpeg;
    if (LooksLikePng(head, size))
        return FileKind::Png;
    if (LooksLikeWebp(head, size))
        return FileKind::Webp;
    return FileKind::None;
}

}  // namespace vm::picture
