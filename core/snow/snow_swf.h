// The snow postcard's SWF movie made in memory by the same content writer as the snow plug-in,
// through the same tag encoder that image.dll puts behind its movie calls, so the bytes equal
// the plug-in's for the same picture, flakes and preview width.
#ifndef VELLUMORA_CORE_SNOW_SNOW_SWF_H
#define VELLUMORA_CORE_SNOW_SNOW_SWF_H

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "snow/snow_movie.h"

namespace vm::snow {

struct SnowSwfRequest {
    int32_t quantity = kDefaultQuantity;
    int32_t previewWidth = 0;  // the Snow page's preview picture width, as in SnowMovie
    std::string url;
};

// The compressed movie for `moviePicture` (the picture at the movie's size). Flakes are drawn
// from a fresh random sequence, as on the plug-in's fresh build thread. False when the picture
// cannot be encoded or memory runs out.
bool BuildSnowSwf(picture::ConstView moviePicture,
                  const SnowSwfRequest& request,
                  std::vector<uint8_t>& out,
                  const FlakeProgress& progress = {});

}  // namespace vm::snow

#endif
