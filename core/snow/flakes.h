// The flake model: where flakes start, how they fall and come back at the top, and how the preview
// paints them onto a 24-bit bottom-up picture.
#ifndef VM_SNOW_FLAKES_H
#define VM_SNOW_FLAKES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/pixel_view.h"
#include "snow/random.h"

namespace vm::snow {

// One flake, five 32-bit floats in this order; positions in pixels from the picture's top-left.
struct Flake {
    float x;
    float y;
    float size;  // diameter
    float dx;    // drift per frame, either way
    float dy;    // fall per frame, always down
};
static_assert(sizeof(Flake) == 20, "five packed floats");

constexpr double kMinSize = 0.5, kMaxSize = 3.0;
constexpr double kMinDrift = -2.0, kMaxDrift = 2.0;
constexpr double kMinFall = 1.0, kMaxFall = 5.0;
// Start positions keep the largest flake clear of the right and bottom edges.
constexpr double kStartMargin = 3.0;

constexpr int32_t kMinQuantity = 50, kMaxQuantity = 400, kDefaultQuantity = 150, kQuantityTick = 50;
constexpr int32_t kFrameDelayMs = 50;

// A new set of `count` flakes for a width x height picture. Each flake draws, in this order: size,
// x over (width - 1) - 3, y over (height - 1) - 3, drift, fall.
void InitFlakes(std::vector<Flake>& flakes, int32_t count, int32_t width, int32_t height, Lcg& random);

// Moves one flake by its drift and fall. A flake whose truncated position leaves the picture
// starts again on the top line at a random x over the whole width, with a new size, drift and
// fall (drawn in the order size, x, drift, fall). True when it started again.
bool StepFlake(Flake& flake, int32_t width, int32_t height, Lcg& random);

// A white disc of `size` whose corner is at (column, row) in memory order (row 0 is the bottom
// line), so on screen it grows right and up. A pixel is lit when its integer coordinates lie
// closer than size / 2 to the centre: discs up to about 1.17 across light nothing. Pixels outside
// the picture are left alone.
void DrawFlake(picture::View picture, int32_t column, int32_t row, float size);

// One preview frame: every flake in turn takes its step and is drawn on `frame`, which holds a
// fresh copy of the still picture.
void AdvanceAndDraw(std::vector<Flake>& flakes, picture::View frame, Lcg& random);

}  // namespace vm::snow

#endif
