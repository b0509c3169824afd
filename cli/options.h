// The command line of vellumora: what postcard to make, or why the words make no sense.
#ifndef VELLUMORA_CLI_OPTIONS_H
#define VELLUMORA_CLI_OPTIONS_H

#include <string>
#include <vector>

#include "layout/output_size.h"
#include "ripple/wave_settings.h"

namespace cli {

enum class Effect { Snow, RingWaves };
enum class Format { Swf, Gif, Webp, Mp4 };

struct Request {
    bool help = false;
    std::string picture;
    std::string output;
    Format format = Format::Swf;
    Effect effect = Effect::Snow;
    int quantity = 150;
    vm::ripple::WaveSettings waves;
    bool sizeGiven = false;
    layout::OutputChoice size = layout::k320x240;
};

// Fills `request` from the arguments after the program name; on a mistake returns false with a
// one-line reason in `error`.
bool ParseArguments(const std::vector<std::string>& args, Request& request, std::string& error);

// The format an output file's extension asks for (case-insensitive); false for any other.
bool FormatOfPath(const std::string& path, Format& format);

// The --size word of an output size choice.
const char* SizeName(layout::OutputChoice choice);

extern const char kUsage[];

}  // namespace cli

#endif
