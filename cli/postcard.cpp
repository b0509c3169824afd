/*
 * Takes a request from picture file to output bytes. LoadPicture reads and decodes the file.
 * MoviePicture scales it into the chosen size after FitFormat has checked that size against the
 * format. MakePostcard turns that movie picture into either a SWF movie or a frame source, which
 * the GIF, WebP or MP4 writer then encodes. CheckOutput and WriteOutput handle the target file,
 * with CheckOutput able to run before the long work starts. MakePostcard needs both the source
 * picture, which sets the Snow preview width, and the scaled movie picture.
 */
#include "postcard.h"

#include <cstdio>
#include <filesystem>

#include "export/animation.h"
#include "export/link_text.h"
#include "export/size_limits.h"
#ifdef VM_CLI_MP4
#include "export/mp4_writer.h"
#endif
#include "files/file_ops.h"
#include "files/whole_file.h"
#include "layout/output_size.h"
#include "picture/bmp_decode.h"
#include "picture/jpeg_codec.h"
#include "picture/png_webp.h"
#include "picture/resize.h"
#include "ripple/ripple_frames.h"
#include "ripple/ripple_swf.h"
#include "site.h"
#include "snow/snow_loop.h"
#include "snow/snow_swf.h"

namespace cli {

namespace picture = vm::picture;
namespace exporter = vm::exporter;

namespace {

// No picture file worth reading is larger than the biggest allowed picture at 32 bits a pixel.
size_t MaxPictureFileBytes() {
    // Treats maxPixelBytes as 3 bytes a pixel, raises it to 4 bytes a pixel and adds 64 KiB for
    // headers. For example, 3,000,000 becomes 4,000,000 + 65,536 bytes.
    return static_cast<size_t>(picture::Limits{}.maxPixelBytes / 3 * 4 + (64 << 10));
}

using Decoder = picture::Decoded (*)(const uint8_t*, size_t, const picture::Limits&, picture::PixelStore&);

// The decoder is chosen from the file's first bytes, not its name; nullptr means no known kind,
// which LoadPicture reports as "not a picture".
Decoder DecoderFor(const std::vector<uint8_t>& file) {
    switch (picture::KindOf(file.data(), file.size())) {
        case picture::FileKind::Bmp:
            return picture::DecodeBmp;
        case picture::FileKind::Jpeg:
            return picture::DecodeJpeg;
        case picture::FileKind::Png:
            return picture::DecodePng;
        case picture::FileKind::Webp:
            return picture::DecodeWebp;
        case picture::FileKind::None:
            break;
    }
    return nullptr;
}

Outcome Fail(Failure f, const std::string& message) {
    return {f, message};
}

// The picture's size is placed by FitInBox into the movie size that `choice` gives for this
// picture.
layout::Size FittedSize(layout::OutputChoice choice, layout::Size picture) {
    return layout::FitInBox(picture, layout::MovieSize(choice, picture));
}

std::string SizeText(layout::Size size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Checked before any work: a GIF or WebP larger than its format allows is refused, naming the
// largest offered size that fits; an MP4 shrinks to the largest size the encoder takes, which the
// outcome's message tells.
Outcome FitFormat(Format format, layout::Size picture, layout::Size& fitted) {
    // MP4 never fails here: a size too large for the encoder is shrunk in place, and the message
    // comes back with Failure::None so the caller can still go on.
    if (format == Format::Mp4) {
        const exporter::FrameSize largest = exporter::LargestMp4Size(fitted.width, fitted.height);
        if (largest.width == fitted.width && largest.height == fitted.height)
            return {};
        const layout::Size was = fitted;
        fitted = {largest.width, largest.height};
        return {Failure::None, SizeText(was) + " is larger than MP4 (H.264) allows; making it " + SizeText(fitted)};
    }
    // SWF has no side limit checked here.
    if (format != Format::Gif && format != Format::Webp)
        return {};
    const auto animation = format == Format::Gif ? exporter::AnimationFormat::Gif : exporter::AnimationFormat::Webp;
    if (exporter::FitsAnimation(animation, fitted.width, fitted.height))
        return {};
    std::string instead = "another format";
    // Walks the choices downward from kActualSize and stops at the first one that is offered for
    // this picture and fits the format. When none fits, the advice stays "another format".
    for (int c = layout::kActualSize; c >= 0; --c) {
        const auto choice = layout::OutputChoice(c);
        const layout::Size size = FittedSize(choice, picture);
        if (layout::IsOffered(choice, picture) && exporter::FitsAnimation(animation, size.width, size.height)) {
            instead = std::string("--size ") + SizeName(choice) + " or smaller";
            break;
        }
    }
    return Fail(Failure::Usage, SizeText(fitted) + " is larger than " + exporter::FormatName(animation) + " allows (" +
                                    std::to_string(exporter::MaxSide(animation)) + " pixels a side); choose " +
                                    instead);
}

#ifdef VM_CLI_MP4
// The video library writes files, not memory: a side file of its own, read back and removed.
exporter::ExportFault MakeMp4(exporter::FrameSource& frames,
                              const std::string& output,
                              std::vector<uint8_t>& out,
                              const exporter::Progress& progress) {
    // The side file is named after the output with ".video.part". Reading it back is capped at 2
    // GiB, and a failed read is reported as NoMemory.
    const vm::files::FileOps& ops = vm::files::StdFileOps();
    const std::string side = output + ".video.part";
    exporter::ExportFault fault = exporter::WriteMp4(frames, side, {}, progress);
    if (fault == exporter::ExportFault::None && !ops.readAll(side.c_str(), out, size_t{1} << 31))
        fault = exporter::ExportFault::NoMemory;
    // Removed whether or not writing or reading succeeded, so nothing is left beside the output.
    ops.remove(side.c_str());
    return fault;
}
#endif

}  // namespace

// The probe open tells "cannot open" apart from "cannot read", which also covers a file beyond
// MaxPictureFileBytes.
Outcome LoadPicture(const std::string& path, picture::Picture& out) {
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe)
        return Fail(Failure::Picture, "cannot open picture '" + path + "'");
    std::fclose(probe);
    std::vector<uint8_t> file;
    if (!vm::files::StdFileOps().readAll(path.c_str(), file, MaxPictureFileBytes()))
        return Fail(Failure::Picture, "cannot read picture '" + path + "' (unreadable or too large)");
    const Decoder decode = DecoderFor(file);
    if (!decode)
        return Fail(Failure::Picture, "'" + path + "' is not a BMP, JPEG, PNG or WebP picture");
    // Default limits apply, with pixels kept in heap memory; a failed decode carries its fault for
    // the message.
    picture::Decoded decoded = decode(file.data(), file.size(), picture::Limits{}, picture::HeapStore());
    if (!decoded)
        return Fail(Failure::Picture, "cannot read picture '" + path + "': " + picture::FaultName(decoded.fault));
    out = std::move(decoded.picture);
    return {};
}

Outcome MoviePicture(const picture::Picture& source, const Request& request, picture::Picture& out) {
    const layout::Size size = {source.width(), source.height()};
    // Without --size, the initial choice is worked out from k320x240 and the picture's own size.
    const layout::OutputChoice choice =
        request.sizeGiven ? request.size : layout::InitialChoice(layout::k320x240, size);
    if (!layout::IsOffered(choice, size))
        return Fail(Failure::Usage, "the picture (" + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                        ") is too small for that size; choose a smaller one or actual");
    layout::Size fitted = FittedSize(choice, size);
    // A very thin picture can fit to a zero side, which Resize cannot make.
    if (fitted.width <= 0 || fitted.height <= 0)
        return Fail(Failure::Usage, "the picture is too narrow for that size");
    // FitFormat may change `fitted`, which happens only for MP4, and so it runs before Resize.
    Outcome outcome = FitFormat(request.format, size, fitted);
    if (outcome.failure != Failure::None)
        return outcome;
    const picture::Fault fault = picture::Resize(source.view(), fitted.width, fitted.height, out);
    if (fault != picture::Fault::None)
        return Fail(Failure::Making, std::string("cannot scale the picture: ") + picture::FaultName(fault));
    // Returns `outcome` rather than an empty one, so an MP4 shrink message reaches the caller.
    return outcome;
}

int32_t SnowPagePreviewWidth(layout::Size picture) {
    const layout::Size frame = {302, 196};
    // Subtracting 2 removes the one-pixel edge on both sides. A wide picture that fills the 302
    // width gets 300.
    return layout::FitInBox(picture, frame).width - 2;
}

Outcome MakePostcard(const picture::Picture& source,
                     const picture::Picture& moviePicture,
                     const Request& request,
                     std::vector<uint8_t>& out,
                     const Progress& progress) {
    // Taken from the source picture, not the movie picture, so flake size follows what the page
    // preview showed.
    const int32_t previewWidth = SnowPagePreviewWidth({source.width(), source.height()});
    if (request.format == Format::Swf) {
        if (request.effect == Effect::RingWaves) {
            const bool ok =
                vm::ripple::BuildRippleSwf(moviePicture.view(), request.waves, SITE_URL, out, [&](int32_t k) {
                    if (progress)
                        progress(k + 1, request.waves.frameCount);
                });
            return ok ? Outcome{} : Fail(Failure::Making, "the movie could not be made (not enough memory?)");
        }
        vm::snow::SnowSwfRequest swf;
        swf.quantity = request.quantity;
        swf.previewWidth = previewWidth;
        swf.url = SITE_URL;
        const bool ok = vm::snow::BuildSnowSwf(moviePicture.view(), swf, out, [&](int32_t i) {
            if (progress)
                progress(i + 1, request.quantity);
        });
        return ok ? Outcome{} : Fail(Failure::Making, "the movie could not be made (not enough memory?)");
    }

    // Only the non-SWF formats draw the site link into their frames; the SWF builders take the URL
    // instead. `link` is declared before `frames`, which keep its address, so it is destroyed
    // after them.
    const exporter::Overlay link = exporter::LinkTextOverlay(moviePicture.width(), moviePicture.height(), SITE_URL);
    std::unique_ptr<exporter::FrameSource> frames;
    if (request.effect == Effect::Snow) {
        const vm::snow::SnowLoopSettings s =
            vm::snow::MovieLoopSettings(request.quantity, moviePicture.width(), previewWidth);
        frames = std::make_unique<vm::snow::SnowLoop>(moviePicture.view(), s, &link);
    } else {
        frames = std::make_unique<vm::ripple::RippleFrames>(moviePicture.view(), request.waves, &link);
    }
    // Adapts the CLI's callback to the exporter's: it always returns true, so the export is never
    // cancelled from here.
    const exporter::Progress report = [&](int32_t done, int32_t total) {
        if (progress)
            progress(done, total);
        return true;
    };
    // Starts as Encoder so that MP4 in a build without VM_CLI_MP4, where no branch runs, fails
    // rather than writing empty bytes.
    exporter::ExportFault fault = exporter::ExportFault::Encoder;
    if (request.format == Format::Gif || request.format == Format::Webp)
        fault = exporter::EncodeAnimation(
            *frames, request.format == Format::Gif ? exporter::AnimationFormat::Gif : exporter::AnimationFormat::Webp,
            out, report);
#ifdef VM_CLI_MP4
    else if (request.format == Format::Mp4)
        fault = MakeMp4(*frames, request.output, out, report);
#endif
    if (fault != exporter::ExportFault::None)
        return Fail(Failure::Making,
                    std::string("the postcard could not be made: ") + exporter::ExportFaultText(fault));
    return {};
}

Outcome CheckOutput(const std::string& path) {
    // Replacing goes through the folder, which would let a read-only file be swapped out silently.
    std::error_code error;
    // Errors are ignored: a path that does not exist is not a regular file and goes on to the
    // write test.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_regular_file(status) &&
        (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
        return Fail(Failure::Output, "'" + path + "' is read-only; it is not replaced");
    const vm::files::FileOps& ops = vm::files::StdFileOps();
    const std::string side = path + vm::files::kSideSuffix;
    // An empty side file proves the folder takes new files; it is removed at once whatever the
    // result.
    const bool ok = ops.writeNew(side.c_str(), nullptr, 0);
    ops.remove(side.c_str());
    return ok ? Outcome{} : Fail(Failure::Output, "cannot write '" + path + "'");
}

Outcome WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes) {
    return vm::files::WriteWholeFile(path, bytes) ? Outcome{} : Fail(Failure::Output, "cannot write '" + path + "'");
}

}  // namespace cli
