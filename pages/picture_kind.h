// Telling a picture file's kind from its first bytes; the name's extension plays no part.
#ifndef VELLUMORA_PAGES_PICTURE_KIND_H
#define VELLUMORA_PAGES_PICTURE_KIND_H

enum class PictureKind { kNone, kBmp, kJpeg };

// "BM" is a BMP, FF D8 FF a JPEG; a file that cannot be opened counts as neither.
PictureKind DetectPictureKind(const char *path);

#endif
