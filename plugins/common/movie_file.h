// Where a plug-in's movie build writes, and the finishing touch every movie file needs.
#ifndef VELLUMORA_PLUGIN_MOVIE_FILE_H
#define VELLUMORA_PLUGIN_MOVIE_FILE_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "swf/records.h"

namespace vm::plugin {

// The temporary directory, ending in a backslash; empty when there is none.
std::string TempDirectory();

// Sets the header's length field of the open movie file to the size of the finished file.
bool WriteMovieLength(HANDLE file);

// A colour as image.dll's movie calls take it.
uint32_t MovieColour(const swf::Rgba& colour);

}  // namespace vm::plugin

#endif
