// Something drawn over every frame at a fixed place, such as the movie's link text: a coverage
// mask in one colour.
#ifndef VELLUMORA_CORE_EXPORT_OVERLAY_H
#define VELLUMORA_CORE_EXPORT_OVERLAY_H

#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace vm::exporter {

struct Overlay {
    int32_t left = 0, top = 0;  // from the frame's top-left
    int32_t width = 0, height = 0;
    std::vector<uint8_t> coverage;  // width × height, top-down, 0 clear .. 255 full colour
    uint8_t red = 0, green = 0, blue = 0;

    // Blends the overlay onto a frame; parts outside the frame are left out.
    void DrawOn(picture::View frame) const;
};

}  // namespace vm::exporter

#endif
