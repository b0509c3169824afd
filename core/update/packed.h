// The packed file of a download: the unpacked size as 4 bytes, unsigned little-endian, then the
// content as one zlib stream. The update client's publisher writes it; the updater reads it.
#ifndef VM_UPDATE_PACKED_H
#define VM_UPDATE_PACKED_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace vm::update {

// No program file comes near this; it bounds what a packed file may ask us to allocate.
constexpr uint32_t kMaxUnpackedBytes = 256u << 20;

// Packs `content` at zlib's best compression.
std::string Pack(const std::string& content);

// Unpacks `packed` into `content`. False (and `content` empty) when it is shorter than its size
// field, claims more than `maxBytes`, is not one whole zlib stream, or inflates past its stated
// size. A stated size above the real one gives the real content.
bool Unpack(const std::string& packed, std::string& content, uint32_t maxBytes = kMaxUnpackedBytes);

}  // namespace vm::update

#endif
