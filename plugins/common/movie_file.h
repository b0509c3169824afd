// The finishing touch every movie file needs, and the colours of image.dll's movie calls.
#ifndef VELLUMORA_PLUGIN_MOVIE_FILE_H
#define VELLUMORA_PLUGIN_MOVIE_FILE_H

#include <windows.h>

#include <cstdint>

#include "swf/records.h"

namespace vm::plugin {

// Sets the header's length field of the open movie file to the size of the finished file.
bool WriteMovieLength(HANDLE file);

// A colour as image.dll's movie calls take it.
uint32_t MovieColour(const swf::Rgba& colour);

}  // namespace vm::plugin

#endif
