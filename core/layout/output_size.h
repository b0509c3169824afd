// The six output sizes of a postcard and which of them suit a picture.
#ifndef VELLUMORA_CORE_LAYOUT_OUTPUT_SIZE_H
#define VELLUMORA_CORE_LAYOUT_OUTPUT_SIZE_H

#include "fit_in_box.h"

namespace layout {

// The choices in the order the page scans them; the last one keeps the picture's own size.
enum OutputChoice { k320x240, k400x300, k640x480, k800x600, k1024x768, kActualSize, kOutputChoices };

struct FixedSize {
    int longSide;
    int shortSide;
};
// The long and short side of a fixed choice (not kActualSize).
FixedSize FixedSizeOf(OutputChoice choice);

// A fixed size is offered when the picture's longer side reaches its long side or its shorter side
// reaches its short side. "Actual size" is always offered.
bool IsOffered(OutputChoice choice, Size picture);

// The choice to check after loading `picture`: the remembered one when it is offered, else
// 320 x 240; "Actual size" for a picture smaller than 320 x 240 both ways.
OutputChoice InitialChoice(OutputChoice remembered, Size picture);

// The movie size for `choice`: landscape (long x short) for a picture wider than tall, portrait
// (short x long) otherwise, including square pictures; the picture's own size for "Actual size".
Size MovieSize(OutputChoice choice, Size picture);

}  // namespace layout

#endif
