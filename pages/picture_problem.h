// Why a picture file could not be opened, in words for the person who chose it.
#ifndef VELLUMORA_PAGES_PICTURE_PROBLEM_H
#define VELLUMORA_PAGES_PICTURE_PROBLEM_H

#include <string>

#include "picture/file_kind.h"

// True when `path` names no file (nor folder) at all.
bool PictureFileMissing(const char* path);

// The message for the picture at `path`, of kind `kind` (None when its first bytes are of no
// picture), that could not be loaded: what went wrong, the file's name, then the reason.
std::string PictureProblemText(const char* path, vm::picture::FileKind kind);

#endif
