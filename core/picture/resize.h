// Scaling a picture to any size: area averaging along an axis that shrinks, so a 12-megapixel
// photo shrunk to a preview keeps its fine detail as even tones instead of shimmering; bilinear
// interpolation along an axis that grows, so an enlarged picture is smooth rather than blocky.
#ifndef VELLUMORA_CORE_PICTURE_RESIZE_H
#define VELLUMORA_CORE_PICTURE_RESIZE_H

#include "picture.h"

namespace vm::picture {

// Fills `dst` (its width and height are the target size) from the whole of `src`.
// Malformed when either view is empty or its stride is too short; NoMemory when the working rows
// cannot be had. Row padding in `dst` is zeroed.
Fault Resize(ConstView src, View dst);

// A new picture of `width` × `height` scaled from `src`.
Fault Resize(ConstView src, int32_t width, int32_t height, Picture& out, const Limits& limits = {});

}  // namespace vm::picture

#endif
