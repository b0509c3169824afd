// Telling a picture file's kind from its first bytes; a file's name plays no part.
#ifndef VELLUMORA_CORE_PICTURE_FILE_KIND_H
#define VELLUMORA_CORE_PICTURE_FILE_KIND_H

#include <cstddef>
#include <cstdint>

namespace vm::picture {

enum class FileKind { None, Bmp, Jpeg, Png, Webp };

// How many of a file's first bytes KindOf needs to tell every kind.
constexpr size_t kKindHeadBytes = 12;

// "BM" is a BMP, FF D8 FF a JPEG, the PNG signature a PNG, "RIFF" with "WEBP" a WebP.
FileKind KindOf(const uint8_t* head, size_t size);

// True when the bytes begin with the format's signature.
bool LooksLikePng(const uint8_t* data, size_t size);
bool LooksLikeWebp(const uint8_t* data, size_t size);

}  // namespace vm::picture

#endif
