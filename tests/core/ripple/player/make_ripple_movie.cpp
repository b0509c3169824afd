// Writes a real ring-wave postcard for the player check: 400 x 300 stripes, five frames a loop
// (an odd count: no two frames alike) at 2.5 frames a second, the wave centre in the middle, uncompressed as the
// plug-in leaves it. Usage: ripple_player_movie <movie.swf>
#include <cstdio>
#include <vector>

#include "files/file_ops.h"
#include "movie/memory_movie_calls.h"
#include "ripple/ripple_movie.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ripple_player_movie <movie.swf>\n");
        return 2;
    }
    const int32_t width = 400, height = 300, stride = static_cast<int32_t>(vm::picture::RowStride(width));
    std::vector<uint8_t> picture(static_cast<size_t>(stride) * height), first(picture.size()), second(picture.size());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &picture[static_cast<size_t>(y) * stride + 3 * x];
            p[0] = (x / 12) % 2 ? 210 : 90;
            p[1] = 100;
            p[2] = (y / 12) % 2 ? 40 : 160;
        }
    const vm::ripple::MovieFrames frames = {{picture.data(), width, height, static_cast<size_t>(stride)},
                                            {{first.data(), width, height, static_cast<size_t>(stride)},
                                             {second.data(), width, height, static_cast<size_t>(stride)}}};
    vm::ripple::WaveSettings settings;
    vm::ripple::SetFrameCount(settings, 5);
    settings.centreX = settings.centreY = 500;
    settings.speed = 0.5;  // slow enough for screenshots to catch every frame
    vm::movie::MemoryMovieCalls encoder(vm::ripple::MoviePictures(frames));
    if (vm::ripple::WriteRippleMovie(encoder, settings, frames, "http://www.vellumora.com", nullptr) !=
        vm::ripple::MovieResult::Written) {
        std::fprintf(stderr, "the ring-wave movie could not be written\n");
        return 1;
    }
    const std::vector<uint8_t> movie = encoder.Finished();
    if (!vm::files::StdFileOps().writeNew(argv[1], movie.data(), movie.size())) {
        std::fprintf(stderr, "%s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
