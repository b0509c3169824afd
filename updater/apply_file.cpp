#include "apply_file.h"

#include <windows.h>

#include <new>

#include "program_files.h"
#include "update/hand_over_list.h"
#include "update/packed.h"

namespace {

// A packed file holds its stream and the size field; a stream never needs much more room than the
// content it holds.
const size_t kMaxPackedBytes = vm::update::kMaxUnpackedBytes + (1u << 20);

bool Apply(const std::string& programDirectory, const std::string& line) {
    std::string target;
    if (!vm::update::TargetOfPackedFile(line, target))
        return false;
    const std::string packedPath = programDirectory + line;
    if (packedPath.size() >= MAX_PATH)
        return false;
    std::string packed;
    if (!TakeFile(packedPath, kMaxPackedBytes, packed)) {
        DeleteFileA(packedPath.c_str());  // one too large to take is of no use either
        return false;
    }
    std::string content;
    if (!vm::update::Unpack(packed, content))
        return false;
    std::string().swap(packed);
    return ReplaceWithContent(programDirectory + target, content);
}

}  // namespace

bool ApplyUpdateFile(const std::string& programDirectory, const std::string& line) {
    try {
        return Apply(programDirectory, line);
    } catch (const std::bad_alloc&) {
        return false;  // a file too large for this machine's memory is passed over like a bad one
    }
}
