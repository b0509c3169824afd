#include "update/packed.h"

#include <zlib.h>

namespace vm::update {

std::string Pack(const std::string& content) {
    uLongf room = compressBound(static_cast<uLong>(content.size()));
    std::string packed(4 + room, '\0');
    uint32_t size = static_cast<uint32_t>(content.size());
    for (int i = 0; i < 4; ++i)
        packed[i] = static_cast<char>((size >> (8 * i)) & 0xff);
    compress2(reinterpret_cast<Bytef*>(&packed[4]), &room, reinterpret_cast<const Bytef*>(content.data()),
              static_cast<uLong>(content.size()), Z_BEST_COMPRESSION);
    packed.resize(4 + room);
    return packed;
}

bool Unpack(const std::string& packed, std::string& content, uint32_t maxBytes) {
    content.clear();
    if (packed.size() < 4)
        return false;
    uint32_t stated = 0;
    for (int i = 0; i < 4; ++i)
        stated |= static_cast<uint32_t>(static_cast<uint8_t>(packed[i])) << (8 * i);
    if (stated > maxBytes)
        return false;

    // Deflate cannot expand more than about 1032 times, so a larger claim is only reserved up to
    // what the data can give. One byte more than that: a stream that fills it is too long.
    uint64_t reachable = static_cast<uint64_t>(packed.size() - 4) * 1032 + 64;
    std::string out(static_cast<size_t>(stated < reachable ? stated : reachable) + 1, '\0');
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + 4));
    stream.avail_in = static_cast<uInt>(packed.size() - 4);
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    int result = inflate(&stream, Z_FINISH);
    uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced > stated || produced == out.size())
        return false;
    out.resize(produced);
    content.swap(out);
    return true;
}

}  // namespace vm::update
