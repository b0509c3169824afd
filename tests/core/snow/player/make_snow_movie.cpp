// Writes a real snow postcard for the player check: 400 x 300, a dark blue picture, 60 flakes
// from the flake model drawn 2.5 times their preview size, compressed as the plug-in leaves it.
// Usage: snow_player_movie <movie.swf>
#include <cstdio>

#include "encoder_calls.h"
#include "snow/snow_movie.h"
#include "swf/compress.h"
#include "test_jpeg.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: snow_player_movie <movie.swf>\n");
        return 2;
    }
    const vm::snow::SnowMovie movie{400, 300, 160, "http://www.vellumora.com"};
    vm::snow::Lcg random;
    std::vector<vm::snow::Flake> flakes;
    vm::snow::InitFlakes(flakes, 60, movie.width, movie.height, random);
    snowtest::EncoderCalls calls(swftest::MakeJpeg(movie.width, movie.height, 30, 60, 120));
    std::vector<uint8_t> compressed;
    if (!vm::snow::WriteSnowMovie(calls, movie, flakes, nullptr) ||
        vm::swf::CompressMovie(calls.Finished(), compressed) != vm::swf::CompressResult::Compressed ||
        !vm::files::StdFileOps().writeNew(argv[1], compressed.data(), compressed.size())) {
        std::fprintf(stderr, "the snow movie could not be written\n");
        return 1;
    }
    return 0;
}
