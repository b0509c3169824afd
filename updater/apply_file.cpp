#include "apply_file.h"

#include <windows.h>

#include <new>

#include "program_files.h"
#include "update/journal.h"
#include "update/packed.h"
#include "win32/whole_file.h"

namespace {

// A packed file holds its stream and the size field; a stream never needs much more room than the
// content it holds.
const size_t kMaxPackedBytes = vm::update::kMaxUnpackedBytes + (1u << 20);

bool Stage(const std::string& programDirectory, const std::string& line, const std::string& target) {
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
    const std::string fresh = programDirectory + vm::update::NewFileOf(target);
    return fresh.size() < MAX_PATH && vm::win32::WriteNewFile(fresh, content.data(), content.size());
}

}  // namespace

bool StageUpdateFile(const std::string& programDirectory, const std::string& line, const std::string& target) {
    try {
        return Stage(programDirectory, line, target);
    } catch (const std::bad_alloc&) {
        return false;  // a file too large for this machine's memory fails like a bad one
    }
}
