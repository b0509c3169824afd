/*
 * Blends an overlay's one-colour coverage mask onto a frame pixel by pixel, clipping it to the
 * frame.
 */
#include "export/overlay.h"

namespace vm::exporter {

namespace {

// Rounded division by 255: full coverage gives over exactly, and coverage 128 of 255 over 0 gives
// (32640 + 127) / 255 = 128.
uint8_t Blend(uint8_t under, uint8_t over, uint32_t coverage) {
    return static_cast<uint8_t>((under * (255 - coverage) + over * coverage + 127) / 255);
}

}  // namespace

void Overlay::DrawOn(picture::View frame) const {
    for (int32_t y = 0; y < height; ++y) {
        const int32_t fy = top + y;
        if (fy < 0 || fy >= frame.height)
            continue;
        // The overlay is top-down and frame rows bottom-up, hence the flipped row.
        uint8_t* row = frame.Row(frame.height - 1 - fy);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t fx = left + x;
            const uint32_t c = coverage[static_cast<size_t>(y) * width + x];
            if (fx < 0 || fx >= frame.width || c == 0)
                continue;
            uint8_t* p = row + static_cast<size_t>(fx) * 3;
            p[0] = Blend(p[0], blue, c);
            p[1] = Blend(p[1], green, c);
            p[2] = Blend(p[2], red, c);
        }
    }
}

}  // namespace vm::exporter
