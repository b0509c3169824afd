// The finishing touch every movie file needs, and the colours of image.dll's movie calls.
#ifndef VELLUMORA_PLUGIN_MOVIE_FILE_H
#define VELLUMORA_PLUGIN_MOVIE_FILE_H

#include <windows.h>

#include <cstdint>

namespace vm::plugin {

// Sets the header's length field of the open movie file to the size of the finished file.
bool WriteMovieLength(HANDLE file);

}  // namespace vm::plugin

#endif
