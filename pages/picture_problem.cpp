/*
 * Turns a picture that failed to load into a message for the user. A missing path gets its own
 * text, and an unrecognised kind gets a general one. A BMP or JPEG is read and decoded again so
 * the decoder's fault picks the reason. The read lets others read and write the file meanwhile and
 * stops at the largest picture file allowed.
 */
#include "picture_problem.h"

#include <windows.h>

#include <vector>

#include "picture/bmp_decode.h"
#include "picture/jpeg_codec.h"
#include "picture/picture.h"
#include "win32/whole_file.h"

namespace {

using vm::picture::FileKind;

// What loading a picture file of a known kind ran into, found by reading and decoding it again.
// PNG and WebP decoders live only in the image library, so for those the reason stays general.
const char* LoadFailure(const char* path, FileKind kind) {
    std::vector<uint8_t> file;
    if (!vm::win32::ReadWholeFile(path, vm::picture::MaxPictureFileBytes(), file, FILE_SHARE_READ | FILE_SHARE_WRITE))
        return "The file cannot be read, or is too large to be a picture.";
    vm::picture::Decoded decoded;
    if (kind == FileKind::Bmp)
        decoded = vm::picture::DecodeBmp(file.data(), file.size());
    else if (kind == FileKind::Jpeg)
        decoded = vm::picture::DecodeJpeg(file.data(), file.size());
    else
        return "The picture is damaged, or too large to open.";
    // Each fault maps to one sentence; Truncated and Malformed, like any fault not listed here,
    // fall through to the damaged-file text below.
    switch (decoded.fault) {
        case vm::picture::Fault::TooLarge:
            return "The picture is too large to open.";
        case vm::picture::Fault::None:
        case vm::picture::Fault::NoMemory:
            return "There is not enough memory to open the picture.";
        case vm::picture::Fault::Unsupported:
            return "The picture is stored in a way this program does not read.";
        case vm::picture::Fault::Truncated:
        case vm::picture::Fault::Malformed:
            break;
    }
    return "The picture is damaged.";
}

}  // namespace

// A path whose attributes can be read exists, file or folder; otherwise only these three errors
// count as missing, so a denied or locked file goes on to the other messages.
bool PictureFileMissing(const char* path) {
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

std::string PictureProblemText(const char* path, FileKind kind) {
    if (PictureFileMissing(path))
        return std::string("The picture cannot be opened.\n\n") + path + "\n\nThe file was not found.";
    const char* reason = kind == FileKind::None ? "It is not a picture (BMP, JPEG, PNG or WebP), or it cannot be read."
                                                : LoadFailure(path, kind);
    return std::string("Unknown image format\n\n") + path + "\n\n" + reason;
}
