/*
 * Moves and draws snowflakes for the preview. InitFlakes fills the set from the shared generator,
 * and AdvanceAndDraw steps each flake and then paints it. Draws for restarting flakes therefore
 * interleave in flake order, and the fixed order of draws per flake decides the whole sequence for
 * a given generator state. Positions are kept top-down and are turned into bottom-up rows only
 * when drawing.
 */
#include "snow/flakes.h"

#include <cmath>

namespace vm::snow {

namespace {

// r * range / 32767: a position from 0 to `range`, in double precision.
float DrawPosition(Lcg& random, double range) {
    const double r = random.Next();
    return static_cast<float>(r * range / kRandomMax);
}

}  // namespace

void InitFlakes(std::vector<Flake>& flakes, int32_t count, int32_t width, int32_t height, Lcg& random) {
    // A zero or negative count gives an empty set.
    flakes.assign(count > 0 ? static_cast<size_t>(count) : 0, Flake{});
    for (Flake& f : flakes) {
        f.size = DrawBetween(random, kMinSize, kMaxSize);
        // For width 100, x is drawn over 0..96.
        f.x = DrawPosition(random, (width - 1) - kStartMargin);
        f.y = DrawPosition(random, (height - 1) - kStartMargin);
        f.dx = DrawBetween(random, kMinDrift, kMaxDrift);
        f.dy = DrawBetween(random, kMinFall, kMaxFall);
    }
}

bool StepFlake(Flake& f, int32_t width, int32_t height, Lcg& random) {
    f.x += f.dx;
    f.y += f.dy;
    // Truncation toward zero: a flake a fraction of a pixel left of the edge still counts as in.
    const float tx = std::trunc(f.x), ty = std::trunc(f.y);
    if (tx >= 0 && tx < width && ty >= 0 && ty < height)
        return false;
    f.size = DrawBetween(random, kMinSize, kMaxSize);
    f.x = DrawPosition(random, width - 1);
    // A restarting flake goes to y = 0, the top line, since y grows downward.
    f.y = 0;
    f.dx = DrawBetween(random, kMinDrift, kMaxDrift);
    f.dy = DrawBetween(random, kMinFall, kMaxFall);
    return true;
}

void DrawFlake(picture::View picture, int32_t column, int32_t row, float size) {
    const float radius = size / 2;
    const float cx = column + radius, cy = row + radius;
    // i and j step over whole pixels while below size, so a size of 2.5 tests a 3 × 3 square.
    for (int32_t i = 0; i < size; ++i) {
        const int32_t r = row + i;
        if (r < 0 || r >= picture.height)
            continue;
        for (int32_t j = 0; j < size; ++j) {
            const int32_t c = column + j;
            if (c < 0 || c >= picture.width)
                continue;
            const float ddx = c - cx, ddy = r - cy;
            if (std::sqrt(static_cast<double>(ddx * ddx + ddy * ddy)) < radius) {
                uint8_t* pixel = picture.Row(r) + static_cast<size_t>(c) * 3;
                pixel[0] = pixel[1] = pixel[2] = 255;
            }
        }
    }
}

void AdvanceAndDraw(std::vector<Flake>& flakes, picture::View frame, Lcg& random) {
    for (Flake& f : flakes) {
        StepFlake(f, frame.width, frame.height, random);
        const int32_t column = static_cast<int32_t>(f.x);
        // Flips to memory order: y 0 on top becomes row height − 1.
        const int32_t row = (frame.height - 1) - static_cast<int32_t>(f.y);
        DrawFlake(frame, column, row, f.size);
    }
}

}  // namespace vm::snow
