// Telling a picture file's kind from its first bytes; the name's extension plays no part.
#ifndef VELLUMORA_PAGES_PICTURE_KIND_H
#define VELLUMORA_PAGES_PICTURE_KIND_H

enum class PictureKind { kNone, kBmp, kJpeg, kPng, kWebp };

// "BM" is a BMP, FF D8 FF a JPEG, the PNG signature a PNG, "RIFF" with "WEBP" a WebP; a file
// that cannot be opened counts as none of them.
PictureKind DetectPictureKind(const char *path);

#endif
