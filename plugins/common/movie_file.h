// Where a plug-in's movie build writes, and the finishing touch every movie file needs.
#ifndef VELLUMORA_PLUGIN_MOVIE_FILE_H
#define VELLUMORA_PLUGIN_MOVIE_FILE_H

#include <windows.h>

#include <cstdint>
#include <string>

namespace vm::plugin {

// The temporary directory, ending in a backslash; empty when there is none.
std::string TempDirectory();

// Sets the header's length field of the open movie file to the size of the finished file.
bool WriteMovieLength(HANDLE file);

}  // namespace vm::plugin

#endif
