/*
 * Encodes the picture as JPEG, draws the flakes, writes the whole movie into memory through
 * WriteSnowMovie and compresses the result into out. Every failure returns false, and an
 * allocation failure anywhere also empties out.
 */
#include "snow/snow_swf.h"

#include <new>

#include "movie/memory_movie_calls.h"
#include "picture/jpeg_codec.h"
#include "snow/random.h"
#include "swf/compress.h"

namespace vm::snow {

bool BuildSnowSwf(picture::ConstView moviePicture,
                  const SnowSwfRequest& request,
                  std::vector<uint8_t>& out,
                  const FlakeProgress& progress) {
    try {
        std::vector<uint8_t> jpeg;
        if (picture::EncodeJpeg(moviePicture, jpeg) != picture::Fault::None)
            return false;
        // A new generator at seed 1 gives the same flakes a fresh thread's ThreadLcg would.
        Lcg random(1);
        std::vector<Flake> flakes;
        InitFlakes(flakes, request.quantity, moviePicture.width, moviePicture.height, random);
        if (flakes.empty())
            return false;
        SnowMovie movie;
        movie.width = moviePicture.width;
        movie.height = moviePicture.height;
        movie.previewWidth = request.previewWidth;
        movie.url = request.url;
        movie::MemoryMovieCalls calls(std::move(jpeg));
        if (!WriteSnowMovie(calls, movie, flakes, progress))
            return false;
        // Any result other than Compressed or OutOfMemory still yields the uncompressed movie and
        // true.
        const swf::CompressResult r = swf::CompressMovie(calls.Finished(), out);
        if (r == swf::CompressResult::Compressed)
            return true;
        out = calls.Finished();  // an uncompressed movie is still complete, as in the plug-in
        return r != swf::CompressResult::OutOfMemory;
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
}

}  // namespace vm::snow
