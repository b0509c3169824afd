/*
 * Turns the command line into a Request. Options take their value after '=' or from the next
 * argument, and each value is checked against the effect settings' ranges and steps as it is read.
 * The remaining arguments must be exactly the picture and the output, and the output's extension
 * picks the format. Options that belong to the other effect are rejected only after every argument
 * is read, so --effect may come before or after them. Every rejection leaves a reason in error for
 * the caller to print.
 */
#include "options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "snow/flakes.h"

namespace cli {

// The .mp4 text appears only when VM_CLI_MP4 is defined, the same switch that lets FormatOfPath
// accept .mp4.
const char kUsage[] =
    "Usage: vellumora [options] PICTURE OUTPUT\n"
    "Makes an animated postcard from a BMP, JPEG, PNG or WebP picture. The extension of OUTPUT\n"
    "picks the format: .swf (the wizard's movie), .gif, .webp"
#ifdef VM_CLI_MP4
    ", .mp4"
#endif
    ".\n"
    "\n"
    "Options:\n"
    "  --effect snow|ripple    the effect (default snow)\n"
    "  --size SIZE             320x240, 400x300, 640x480, 800x600, 1024x768 (turned to suit the\n"
    "                          picture) or actual; by default 320x240, or actual for a picture\n"
    "                          smaller than that\n"
    "  --quantity N            snow: flakes, 50 to 400 (default 150)\n"
    "  --frames N              ring waves: frames in a loop, 3 to 23 (default 5)\n"
    "  --wave-length N         ring waves: thousandths of the width, 5 to 105 in steps of 5 (30)\n"
    "  --amplitude N           ring waves: thousandths of the width, 0 to 100 in steps of 5 (30)\n"
    "  --lighting N            ring waves: 0 to 20 (6)\n"
    "  --light DIRECTION       ring waves: vertical, horizontal, bias or back-bias (vertical)\n"
    "  --centre X,Y            ring waves: thousandths of the width from the left and of the\n"
    "                          height from the bottom, 0 to 999 (100,900)\n"
    "  --speed S               ring waves: 0.1 to 2.1 (1.0)\n"
    "  --help                  this text\n";

namespace {

// The first character must be a digit or '-', so leading spaces or '+' that strtol would accept
// are refused. *end refuses trailing text, so "12x" and a lone "-" fail. The ±1,000,000 bound
// keeps the long inside int.
bool ParseInt(const std::string& text, int& value) {
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno || *end || v < -1000000 || v > 1000000)
        return false;
    value = static_cast<int>(v);
    return true;
}

// value is written before the bounds are tested, so on false it may hold the rejected number;
// parsing stops at that false. With a step of 5, 35 is taken and 37 refused.
bool InRange(const std::string& text, int lo, int hi, int step, int& value) {
    return ParseInt(text, value) && value >= lo && value <= hi && value % step == 0;
}

// An exact, case-sensitive match against SizeName. sizeGiven records that a size was named.
bool ParseSize(const std::string& text, Request& r) {
    for (int choice = 0; choice < layout::kOutputChoices; ++choice)
        if (text == SizeName(layout::OutputChoice(choice))) {
            r.size = layout::OutputChoice(choice);
            r.sizeGiven = true;
            return true;
        }
    return false;
}

// The direction is the name's index: vertical 0, horizontal 1, bias 2, back-bias 3.
bool ParseLight(const std::string& text, int& direction) {
    static const char* const kNames[] = {"vertical", "horizontal", "bias", "back-bias"};
    for (int d = 0; d < 4; ++d)
        if (text == kNames[d]) {
            direction = d;
            return true;
        }
    return false;
}

// Splits at the first comma: "100,900" gives X 100 and Y 900, while "100,900,5" fails because
// "900,5" has trailing text. X may already be written when Y fails.
bool ParseCentre(const std::string& text, vm::ripple::WaveSettings& w) {
    const size_t comma = text.find(',');
    using W = vm::ripple::WaveSettings;
    return comma != std::string::npos && InRange(text.substr(0, comma), W::kMinCentre, W::kMaxCentre, 1, w.centreX) &&
           InRange(text.substr(comma + 1), W::kMinCentre, W::kMaxCentre, 1, w.centreY);
}

bool ParseSpeed(const std::string& text, double& speed) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Values up to 1e-9 beyond either limit are still accepted. nan and inf fail isfinite, and
    // trailing text fails *end.
    if (*end || !std::isfinite(v) || v < vm::ripple::WaveSettings::kMinSpeed - 1e-9 ||
        v > vm::ripple::WaveSettings::kMaxSpeed + 1e-9)
        return false;
    speed = v;
    return true;
}

// One option with its value; false with the reason when either is wrong.
bool ApplyOption(const std::string& name, const std::string& value, Request& r, std::string& error) {
    using W = vm::ripple::WaveSettings;
    bool ok = true;
    // --effect returns with its own message naming both effects. Every other option shares the
    // generic message below.
    if (name == "--effect") {
        ok = value == "snow" || value == "ripple";
        if (ok)
            r.effect = value == "snow" ? Effect::Snow : Effect::RingWaves;
        else
            error = "unknown effect '" + value + "' (snow or ripple)";
        return ok;
    }
    if (name == "--size")
        ok = ParseSize(value, r);
    else if (name == "--quantity")
        ok = InRange(value, vm::snow::kMinQuantity, vm::snow::kMaxQuantity, 1, r.quantity);
    else if (name == "--frames") {
        // The frame count is set through SetFrameCount rather than stored in a field.
        int frames = 0;
        ok = InRange(value, W::kMinFrameCount, W::kMaxFrameCount, 1, frames);
        if (ok)
            vm::ripple::SetFrameCount(r.waves, frames);
    } else if (name == "--wave-length")
        ok = InRange(value, W::kMinWaveLength, W::kMaxWaveLength, W::kWaveLengthStep, r.waves.waveLength);
    else if (name == "--amplitude")
        ok = InRange(value, W::kMinAmplitude, W::kMaxAmplitude, W::kAmplitudeStep, r.waves.amplitude);
    else if (name == "--lighting")
        ok = InRange(value, W::kMinLighting, W::kMaxLighting, 1, r.waves.lighting);
    else if (name == "--light")
        ok = ParseLight(value, r.waves.lightDirection);
    else if (name == "--centre")
        ok = ParseCentre(value, r.waves);
    else if (name == "--speed")
        ok = ParseSpeed(value, r.waves.speed);
    else {
        // An unknown name fails before its value is looked at.
        error = "unknown option '" + name + "'";
        return false;
    }
    if (!ok)
        error = "bad value '" + value + "' for " + name + " (see --help)";
    return ok;
}

// The effect an option belongs to; false for one that suits both.
bool OwnEffect(const std::string& name, Effect& effect) {
    static const char* const kWaveOptions[] = {"--frames", "--wave-length", "--amplitude", "--lighting",
                                               "--light",  "--centre",      "--speed"};
    // --quantity belongs to snow. --size and --effect are in neither list, so they suit both
    // effects.
    if (name == "--quantity") {
        effect = Effect::Snow;
        return true;
    }
    for (const char* wave : kWaveOptions)
        if (name == wave) {
            effect = Effect::RingWaves;
            return true;
        }
    return false;
}

// A setting the chosen effect would ignore is a mistake, not a silent no-op.
bool AppliesToEffect(const std::vector<std::string>& names, Effect chosen, std::string& error) {
    // Runs after every option is read, so "--frames 7 --effect snow" fails here in either order,
    // with "--frames does not apply to snow (it is for ripple)".
    for (const std::string& name : names) {
        Effect own;
        if (OwnEffect(name, own) && own != chosen) {
            error = name + " does not apply to " + (chosen == Effect::Snow ? "snow" : "ripple") + " (it is for " +
                    (own == Effect::Snow ? "snow" : "ripple") + ")";
            return false;
        }
    }
    return true;
}

// Used only on the extension, so ".GIF" and ".gif" pick the same format.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Indexed by choice, so the six names must stay in the order of the OutputChoice values 0 to 5
// that ParseSize tries.
const char* SizeName(layout::OutputChoice choice) {
    static const char* const kNames[] = {"320x240", "400x300", "640x480", "800x600", "1024x768", "actual"};
    return kNames[choice];
}

// The extension runs from the last dot, which must come after the last slash or backslash:
// "out.d/card" has no extension and fails.
bool FormatOfPath(const std::string& path, Format& format) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    const std::string ext = Lower(path.substr(dot));
    if (ext == ".swf")
        format = Format::Swf;
    else if (ext == ".gif")
        format = Format::Gif;
    else if (ext == ".webp")
        format = Format::Webp;
#ifdef VM_CLI_MP4
    else if (ext == ".mp4")
        format = Format::Mp4;
#endif
    else
        return false;
    return true;
}

bool ParseArguments(const std::vector<std::string>& args, Request& r, std::string& error) {
    std::vector<std::string> files, options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // -h or --help ends parsing at once with success. Options before it are already applied,
        // so a bad one there fails first.
        if (a == "--help" || a == "-h") {
            r.help = true;
            return true;
        }
        // Anything starting with "--" is an option. Its value is the text after '=', or else the
        // next argument, even one that itself starts with "--". A repeated option is applied
        // again, so its last value wins.
        if (a.rfind("--", 0) == 0) {
            std::string name = a, value;
            const size_t equals = a.find('=');
            if (equals != std::string::npos) {
                name = a.substr(0, equals);
                value = a.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                error = "option " + a + " needs a value";
                return false;
            }
            if (!ApplyOption(name, value, r, error))
                return false;
            options.push_back(name);
            continue;
        }
        // Anything else is a file, including a lone '-' or another single-dash word.
        files.push_back(a);
    }
    if (!AppliesToEffect(options, r.effect, error))
        return false;
    // Exactly two files are needed; a third is named in the message.
    if (files.size() != 2) {
        error = files.size() < 2 ? "a picture and an output file are needed (see --help)"
                                 : "too many files: '" + files[2] + "'";
        return false;
    }
    r.picture = files[0];
    r.output = files[1];
    // The format is checked last, so the errors above are reported before it.
    if (!FormatOfPath(r.output, r.format)) {
        error = "cannot tell the format of '" + r.output +
                "': use .swf, .gif, .webp"
#ifdef VM_CLI_MP4
                " or .mp4"
#endif
            ;
        return false;
    }
    return true;
}

}  // namespace cli
