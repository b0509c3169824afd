// The pixels of a picture record the host hands a plug-in: 24-bit rows, bottom-up, each padded
// to four bytes, as its bitmap header says.
#ifndef VELLUMORA_PLUGIN_PICTURE_PIXELS_H
#define VELLUMORA_PLUGIN_PICTURE_PIXELS_H

#include "picture/pixel_view.h"
#include "plugin_contract.h"

namespace vm::plugin {

int32_t WidthOf(const BMP* picture);
int32_t HeightOf(const BMP* picture);
picture::View PixelsOf(BMP* picture);
// The same for a record that may be missing or empty, as one handed to an optional export:
// false when there are no pixels to read.
bool PixelsOf(BMP* picture, picture::View& out);

}  // namespace vm::plugin

#endif
