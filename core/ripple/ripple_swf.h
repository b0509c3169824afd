// The ring-wave postcard's SWF movie made in memory by the same content writer as the ring-wave
// plug-in, through the tag and JPEG encoders image.dll puts behind its movie calls, so the bytes
// equal the plug-in's for the same picture and settings.
#ifndef VELLUMORA_CORE_RIPPLE_RIPPLE_SWF_H
#define VELLUMORA_CORE_RIPPLE_RIPPLE_SWF_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "ripple/ripple_movie.h"
#include "ripple/wave_settings.h"

namespace vm::ripple {

// The whole movie for `moviePicture` (the picture at the movie's size), uncompressed as the
// plug-in leaves it. `frameDone` hears each frame's number. False when a frame cannot be rendered
// or encoded, or memory runs out.
bool BuildRippleSwf(picture::ConstView moviePicture,
                    const WaveSettings& settings,
                    const std::string& url,
                    std::vector<uint8_t>& out,
                    const std::function<void(int32_t frame)>& frameDone = {});

}  // namespace vm::ripple

#endif
