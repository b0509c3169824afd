// The movie file every effect writes: "vellumora.swf" in the temporary folder, complete or gone.
#ifndef VELLUMORA_PLUGIN_MOVIE_FILE_H
#define VELLUMORA_PLUGIN_MOVIE_FILE_H

#include <windows.h>

#include <functional>
#include <string>

namespace vm::plugin {

// Writes the movie's tags into the open `file`, with `jpegPath` as the scratch picture file beside
// it. True when the movie is complete.
using WriteMovieTags = std::function<bool(HANDLE file, const std::string& jpegPath)>;

// Creates "vellumora.swf" in the temporary folder, lets `write` fill it and then sets the header's
// length field. When any step fails (an exception from `write` included), the file is deleted, so
// a half-written movie is never left for the page to show, save or send. On success `moviePath`
// names the file.
bool WriteMovieFile(const WriteMovieTags& write, std::string& moviePath);

}  // namespace vm::plugin

#endif
