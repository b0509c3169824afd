/*
 * Builds a 24-bit BMP file in memory: two little-endian writers append 16- and 32-bit values, and
 * Bmp24 uses them to lay down both headers and then the padded pixel rows.
 */
#include "picture_fixtures.h"

#include <stdint.h>

namespace driver {

namespace {

void Put16(std::string& b, uint16_t v) {
    b.push_back(char(v & 0xFF));
    b.push_back(char(v >> 8));
}

void Put32(std::string& b, uint32_t v) {
    Put16(b, uint16_t(v & 0xFFFF));
    Put16(b, uint16_t(v >> 16));
}

}  // namespace

std::string Bmp24(int width, int height) {
    // Rows are padded to a multiple of 4 bytes; a width of 5 needs 15 bytes and is stored as 16.
    int stride = (width * 3 + 3) & ~3;
    std::string b = "BM";
    Put32(b, 54 + stride * height);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, width);
    Put32(b, height);
    Put16(b, 1);
    Put16(b, 24);
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each pixel is written blue, green, red: blue rises with x, green with y.
            b.push_back(char(x * 255 / width));
            b.push_back(char(y * 255 / height));
            b.push_back(char(128));
        }
        b.append(stride - width * 3, '\0');
    }
    return b;
}

}  // namespace driver
