// Making the postcard a request asks for, from picture file to output bytes, over the core only.
#ifndef VELLUMORA_CLI_POSTCARD_H
#define VELLUMORA_CLI_POSTCARD_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layout/fit_in_box.h"
#include "options.h"
#include "picture/picture.h"

namespace cli {

// Why no postcard was made; each comes with a message for the user.
enum class Failure { None, Usage, Picture, Output, Making };

struct Outcome {
    Failure failure = Failure::None;
    std::string message;
};

// Reads a BMP, JPEG, PNG or WebP picture, recognised by its content.
Outcome LoadPicture(const std::string& path, vm::picture::Picture& out);

// The movie picture the wizard builds from: the picture scaled into the chosen size. Fails with
// Usage when the size is not one the wizard offers for this picture, or is larger than a GIF or
// WebP can be; an MP4 too large for the encoder is scaled down, said in the message.
Outcome MoviePicture(const vm::picture::Picture& picture, const Request& request, vm::picture::Picture& out);

// The width of the Snow page's preview picture for a picture of this size: the page fits its
// preview into a 302 × 196 frame (its dialog units under the system font at 96 dots an inch) and
// draws inside a one-pixel edge. Flakes in the movie keep their size relative to it.
int32_t SnowPagePreviewWidth(layout::Size picture);

using Progress = std::function<void(int32_t done, int32_t total)>;

// The output file's bytes.
Outcome MakePostcard(const vm::picture::Picture& picture,
                     const vm::picture::Picture& moviePicture,
                     const Request& request,
                     std::vector<uint8_t>& out,
                     const Progress& progress);

// Fails early when the output cannot be written, before any work is done; leaves nothing behind.
Outcome CheckOutput(const std::string& path);

// Writes the bytes beside the target and moves them into its place, so the target is either
// untouched or complete.
Outcome WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace cli

#endif
