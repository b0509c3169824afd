#include <memory>
#include <new>

#include "exif.h"
#include "jpeg_codec.h"
#include "jpeg_markers.h"
#include "orientation.h"
#include "turbojpeg_handle.h"

namespace vm::picture {
namespace {

// Stop at the first warning: a decoder that has to guess (missing data, a bad code) fills the
// rest with grey and still reports success, and the user would take that for their photo.
// The scan limit backs up the marker walk's own count.
constexpr int kDecodeFlags = TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

struct JpegHeader {
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
};

bool IsInk(const JpegHeader& header) {
    return header.colorspace == TJCS_CMYK || header.colorspace == TJCS_YCCK;
}

// Without a colour profile the product reads ink amounts the simple way: each of cyan, magenta and
// yellow takes away its light in proportion, and black takes away from all three.
void InkRowToBgr(const uint8_t* cmyk, int32_t width, bool inverted, uint8_t* bgr) {
    for (int32_t x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            unsigned light = inverted ? cmyk[c] : 255u - cmyk[c];
            bgr[2 - c] = static_cast<uint8_t>((light * k + 127) / 255);
        }
    }
}

Fault DecodeInk(TurboJpeg& tj, const uint8_t* data, size_t size, bool inverted, Picture& out) {
    const size_t rowBytes = static_cast<size_t>(out.width()) * 4;
    std::unique_ptr<uint8_t[]> ink(new (std::nothrow) uint8_t[rowBytes * out.height()]);
    if (!ink)
        return Fault::NoMemory;
    if (tjDecompress2(tj.get(), data, static_cast<unsigned long>(size), ink.get(), out.width(),
                      static_cast<int>(rowBytes), out.height(), TJPF_CMYK, kDecodeFlags) != 0)
        return Fault::Malformed;
    for (int32_t row = 0; row < out.height(); ++row)
        InkRowToBgr(ink.get() + row * rowBytes, out.width(), inverted, out.Row(row));
    return Fault::None;
}

Fault DecodeLight(TurboJpeg& tj, const uint8_t* data, size_t size, Picture& out) {
    if (tjDecompress2(tj.get(), data, static_cast<unsigned long>(size), out.Row(0), out.width(),
                      static_cast<int>(out.stride()), out.height(), TJPF_BGR, kDecodeFlags) != 0)
        return Fault::Malformed;
    return Fault::None;
}

Fault ReadHeader(TurboJpeg& tj, const uint8_t* data, size_t size, JpegHeader& header) {
    if (tjDecompressHeader3(tj.get(), data, static_cast<unsigned long>(size), &header.width, &header.height,
                            &header.subsampling, &header.colorspace) != 0)
        return Fault::Malformed;
    return Fault::None;
}

// Every scan of a progressive file walks all its blocks again, so the cost is scans × pixels.
// The budget allows any ordinary progressive photo up to the pixel budget, and refuses a file
// whose scans would keep the user waiting for seconds.
bool ScansAffordable(int scans, const JpegHeader& header) {
    constexpr uint64_t kScanPixelBudget = uint64_t{3} << 30;
    return static_cast<uint64_t>(scans) * static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height) <=
           kScanPixelBudget;
}

}  // namespace

Decoded DecodeJpeg(const uint8_t* data, size_t size, const Limits& limits, PixelStore& store) {
    JpegMarkers markers;
    Fault fault = ReadJpegMarkers(data, size, limits.maxScans, markers);
    if (fault != Fault::None)
        return Failed(fault);
    if (size > static_cast<unsigned long>(-1))
        return Failed(Fault::TooLarge);
    TurboJpeg tj(tjInitDecompress());
    if (!tj)
        return Failed(Fault::NoMemory);
    JpegHeader header;
    fault = ReadHeader(tj, data, size, header);
    if (fault != Fault::None)
        return Failed(fault);
    if (!ScansAffordable(markers.scans, header))
        return Failed(Fault::TooLarge);
    const int orientation = ReadExifOrientation(markers.exif, markers.exifSize);
    // An upright file decodes straight into the caller's store; any other into rows of its own.
    Decoded stored;
    fault =
        Picture::Allocate(header.width, header.height, stored.picture, limits, orientation == 1 ? store : HeapStore());
    if (fault == Fault::None) {
        fault = IsInk(header) ? DecodeInk(tj, data, size, markers.adobe, stored.picture)
                              : DecodeLight(tj, data, size, stored.picture);
    }
    if (fault != Fault::None)
        return Failed(fault);
    if (orientation == 1)
        return stored;
    Decoded upright;
    fault = Reorient(stored.picture.view(), orientation, upright.picture, limits, store);
    if (fault != Fault::None)
        return Failed(fault);
    return upright;
}

}  // namespace vm::picture
