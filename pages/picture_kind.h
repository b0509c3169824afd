// Telling a picture file's kind from its first bytes; the name's extension plays no part.
#ifndef VELLUMORA_PAGES_PICTURE_KIND_H
#define VELLUMORA_PAGES_PICTURE_KIND_H

#include "picture/file_kind.h"

// The kind of picture in the file at `path`; a file that cannot be opened is none of them.
vm::picture::FileKind DetectPictureKind(const char* path);

#endif
