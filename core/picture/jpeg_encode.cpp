#include "jpeg_codec.h"
#include "turbojpeg_handle.h"

#include <new>

namespace vm::picture {
namespace {

// Postcards are photographs sent by e-mail and shown in a browser's player at their own size.
// Quality 90 keeps edges free of ringing and skies free of banding; above it the file grows fast
// for no visible gain. Halving the colour resolution (4:2:0) is invisible on photographs and
// saves about a third. Baseline, because older Flash players do not decode progressive JPEGs;
// the accurate DCT because the fast one leaves faint blocks in smooth gradients.
constexpr int kQuality = 90;
constexpr int kSubsampling = TJSAMP_420;
constexpr int kEncodeFlags = TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT;

bool IsValid(const ConstView& pixels) {
    return pixels.pixels && pixels.width > 0 && pixels.height > 0 &&
           pixels.stride >= static_cast<size_t>(pixels.width) * 3 && pixels.stride <= INT32_MAX;
}

}  // namespace

Fault EncodeJpeg(ConstView pixels, std::vector<uint8_t>& out) {
    if (!IsValid(pixels))
        return Fault::Malformed;
    TurboJpeg tj(tjInitCompress());
    if (!tj)
        return Fault::NoMemory;
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    int result = tjCompress2(tj.get(), pixels.pixels, pixels.width, static_cast<int>(pixels.stride), pixels.height,
                             TJPF_BGR, &jpeg, &jpegSize, kSubsampling, kQuality, kEncodeFlags);
    Fault fault = Fault::None;
    if (result != 0 || !jpeg) {
        fault = Fault::NoMemory;
    } else {
        try {
            out.assign(jpeg, jpeg + jpegSize);
        } catch (const std::bad_alloc&) {
            fault = Fault::NoMemory;
        }
    }
    tjFree(jpeg);
    return fault;
}

}  // namespace vm::picture
