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

// The pixels of a record as its header describes them, after any pending GDI drawing has
// reached them. False for a null record or one whose header is not 24-bit bottom-up rows.
bool PixelsOf(const BMP* bmp, picture::View& out);

// Releases a record made by NewPicture; anything else is left alone.
void DeletePicture(BMP* bmp);

// Pixels for one picture in a new record's DIB section, so a decoder writes straight into the
// bitmap. Unless Keep() hands the record over, it goes when the picture frees its pixels. The
// store must outlive the picture.
class RecordStore final : public picture::PixelStore {
   public:
    uint8_t* Allocate(int32_t width, int32_t height, size_t stride) override;
    void Free(uint8_t* pixels) override;
    // The record whose pixels `made` holds, now the caller's; null when `made` is not from here.
    BMP* Keep(const picture::Picture& made);

   private:
    BMP* record_ = nullptr;
    bool kept_ = false;
};

}  // namespace vm::image

#endif
