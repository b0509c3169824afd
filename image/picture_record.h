// The BMP record handed to callers: a GDI DIB section whose pixels are the record's rows, so a
// page can draw it and a plug-in can paint on it without any conversion.
#ifndef VM_IMAGE_PICTURE_RECORD_H
#define VM_IMAGE_PICTURE_RECORD_H

#include "image.h"
#include "picture/picture.h"

namespace vm::image {

// A new record of width × height pixels with zeroed rows, or null when GDI or memory refuse.
// The bitmap's dimension (GetBitmapDimensionEx) is set to the pixel size.
BMP* NewPicture(int32_t width, int32_t height);

// A new record holding a copy of `pixels`, or null.
BMP* NewPicture(const picture::Picture& pixels);

// The pixels of a record as its header describes them, after any pending GDI drawing has
// reached them. False for a null record or one whose header is not 24-bit bottom-up rows.
bool PixelsOf(const BMP* bmp, picture::View& out);

// Releases a record made by NewPicture; anything else is left alone.
void DeletePicture(BMP* bmp);

}  // namespace vm::image

#endif
