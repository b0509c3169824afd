/*
 * Checks that a buffer is a finished uncompressed movie, then deflates everything after its 8-byte
 * prefix with zlib at the best compression level, giving the "CWS" form that keeps the version and
 * the uncompressed length. CompressMovieFile reads the whole file, bounded by kMaxMovieBytes, runs
 * CompressMovie, and writes the result back through files::WriteWholeFile with a ".cws-tmp" side
 * suffix. An allocation failure in either function is caught and reported as OutOfMemory.
 */
#include "swf/compress.h"

#include <new>
#include <string>

#include <zlib.h>

#include "files/whole_file.h"
#include "swf/tags.h"

namespace vm::swf {

namespace {

constexpr size_t kPrefix = 8;  // signature, version, file length

uint32_t FileLengthField(const std::vector<uint8_t>& m) {
    // The file length is stored little-endian at offsets 4 to 7; for example, the bytes 10 00 00
    // 00 give 16. A movie whose length was never filled in still holds 0 here and is rejected.
    return static_cast<uint32_t>(m[4]) | (static_cast<uint32_t>(m[5]) << 8) | (static_cast<uint32_t>(m[6]) << 16) |
           (static_cast<uint32_t>(m[7]) << 24);
}

}  // namespace

CompressResult CompressMovie(const std::vector<uint8_t>& movie, std::vector<uint8_t>& out) {
    // The smallest movie: prefix, a 1-byte rectangle, frame rate and count.
    if (movie.size() < kPrefix + 5)
        return CompressResult::NotFinishedMovie;
    if (movie[0] == 'C' && movie[1] == 'W' && movie[2] == 'S')
        return CompressResult::AlreadyCompressed;
    if (movie[0] != 'F' || movie[1] != 'W' || movie[2] != 'S' || movie[3] < kSwfVersion ||
        FileLengthField(movie) != movie.size())
        return CompressResult::NotFinishedMovie;
    try {
        const uLong sourceSize = static_cast<uLong>(movie.size() - kPrefix);
        // compressBound gives the worst-case size, so the output fits. compress2 then lowers
        // packedSize to the real length, and the resize below trims the buffer to it.
        uLongf packedSize = compressBound(sourceSize);
        std::vector<uint8_t> packed(kPrefix + packedSize);
        // Any result other than Z_OK is reported as OutOfMemory.
        if (compress2(packed.data() + kPrefix, &packedSize, movie.data() + kPrefix, sourceSize, Z_BEST_COMPRESSION) !=
            Z_OK)
            return CompressResult::OutOfMemory;
        packed.resize(kPrefix + packedSize);
        packed[0] = 'C';
        // The version and the uncompressed length are copied unchanged. Only the first signature
        // byte changes, from 'F' to 'C'.
        for (size_t i = 1; i < kPrefix; ++i)
            packed[i] = movie[i];
        // `out` is replaced only on success; every early return leaves it as it was.
        out.swap(packed);
        return CompressResult::Compressed;
    } catch (const std::bad_alloc&) {
        return CompressResult::OutOfMemory;
    }
}

CompressResult CompressMovieFile(const char* path, const files::FileOps& ops) {
    if (!path || !*path)
        return CompressResult::CannotRead;
    try {
        std::vector<uint8_t> movie, packed;
        if (!ops.readAll(path, movie, kMaxMovieBytes))
            return CompressResult::CannotRead;
        CompressResult result = CompressMovie(movie, packed);
        if (result != CompressResult::Compressed)
            return result;
        // The file is written only when CompressMovie returned Compressed. An already compressed
        // file is never rewritten.
        if (!files::WriteWholeFile(ops, path, packed.data(), packed.size(), ".cws-tmp"))
            return CompressResult::CannotWrite;
        return CompressResult::Compressed;
    } catch (const std::bad_alloc&) {
        return CompressResult::OutOfMemory;
    }
}

}  // namespace vm::swf
