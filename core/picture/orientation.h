// Turning a picture upright from the way a camera stored it (EXIF orientations 1 to 8).
#ifndef VELLUMORA_CORE_PICTURE_ORIENTATION_H
#define VELLUMORA_CORE_PICTURE_ORIENTATION_H

#include "picture.h"

namespace vm::picture {

// True for orientations 5 to 8, which swap width and height.
bool SwapsSides(int orientation);

// The upright picture for pixels stored with `orientation`, in pixels from `store`. 1 (or anything
// outside 1 to 8) gives an unchanged copy.
Fault Reorient(ConstView stored,
               int orientation,
               Picture& out,
               const Limits& limits = {},
               PixelStore& store = HeapStore());

}  // namespace vm::picture

#endif
