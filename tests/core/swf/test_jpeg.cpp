/*
 * Builds small JPEG images in memory for tests. MakeSplitJpeg fills an RGB buffer and compresses
 * it with TurboJPEG, and MakeJpeg calls it with one colour for both halves.
 */
#include "test_jpeg.h"

#include <stdexcept>

#include <turbojpeg.h>

namespace swftest {

std::vector<uint8_t> MakeSplitJpeg(int width, int height, const uint8_t left[3], const uint8_t right[3]) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * width + x) * 3 + c] = x < width / 2 ? left[c] : right[c];
    tjhandle tj = tjInitCompress();
    if (!tj)
        throw std::runtime_error("tjInitCompress");
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Pitch 0 makes TurboJPEG treat each row as width × 3 bytes, and 4:4:4 sampling keeps colour
    // at full resolution.
    int rc = tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 95, 0);
    std::vector<uint8_t> out;
    if (rc == 0)
        out.assign(jpeg, jpeg + size);
    // The buffer and handle are freed on both paths, before the error throw.
    tjFree(jpeg);
    tjDestroy(tj);
    if (rc != 0)
        throw std::runtime_error("tjCompress2");
    return out;
}

std::vector<uint8_t> MakeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t c[3] = {r, g, b};
    return MakeSplitJpeg(width, height, c, c);
}

}  // namespace swftest
