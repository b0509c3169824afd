/*
 * Maps each fixed output choice to a long and a short side through one table indexed by the enum.
 * From a picture's sides it decides which choices are offered, which one starts checked and what
 * movie size results.
 */
#include "output_size.h"

namespace layout {

namespace {

// Indexed by OutputChoice, so its order must match the enum's first five entries; kActualSize has
// no row here, which is why callers test for it first.
const FixedSize kFixedSizes[] = {{320, 240}, {400, 300}, {640, 480}, {800, 600}, {1024, 768}};

int LongerSide(Size s) {
    return s.width > s.height ? s.width : s.height;
}

int ShorterSide(Size s) {
    return s.width > s.height ? s.height : s.width;
}

}  // namespace

FixedSize FixedSizeOf(OutputChoice choice) {
    return kFixedSizes[choice];
}

bool IsOffered(OutputChoice choice, Size picture) {
    if (choice == kActualSize)
        return true;
    FixedSize fixed = kFixedSizes[choice];
    return LongerSide(picture) >= fixed.longSide || ShorterSide(picture) >= fixed.shortSide;
}

OutputChoice InitialChoice(OutputChoice remembered, Size picture) {
    if (!IsOffered(k320x240, picture))
        return kActualSize;
    return IsOffered(remembered, picture) ? remembered : k320x240;
}

Size MovieSize(OutputChoice choice, Size picture) {
    if (choice == kActualSize)
        return picture;
    FixedSize fixed = kFixedSizes[choice];
    if (picture.width > picture.height)
        return {fixed.longSide, fixed.shortSide};
    return {fixed.shortSide, fixed.longSide};
}

}  // namespace layout
