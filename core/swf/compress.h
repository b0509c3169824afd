// Compression of a finished movie: the "CWS" form keeps the first eight bytes' meaning (version and
// the uncompressed file length) and deflates everything after them with zlib.
#ifndef VM_SWF_COMPRESS_H
#define VM_SWF_COMPRESS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/file_ops.h"

namespace vm::swf {

enum class CompressResult {
    Compressed,
    AlreadyCompressed,  // a "CWS" file is left as it is
    CannotRead,         // missing, unreadable or larger than kMaxMovieBytes
    NotFinishedMovie,   // not "FWS", a version below 6, or a length field unequal to the size
    CannotWrite,        // the compressed copy could not be written or put in place
    OutOfMemory,
};

// Movies are read whole; this bounds the memory a stray path can make us take.
constexpr size_t kMaxMovieBytes = 256u << 20;

CompressResult CompressMovie(const std::vector<uint8_t>& movie, std::vector<uint8_t>& out);

// Compresses the movie at `path` in place. The compressed bytes go to a file beside it that then
// replaces it in one step; on any failure the original is left untouched and the side file removed.
CompressResult CompressMovieFile(const char* path, const files::FileOps& ops);

}  // namespace vm::swf

#endif
