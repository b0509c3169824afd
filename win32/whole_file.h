// Whole files: read with a size limit, and written so that a failure never costs the old file.
#ifndef VELLUMORA_WIN32_WHOLE_FILE_H
#define VELLUMORA_WIN32_WHOLE_FILE_H

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vm::win32 {

// Reads the whole file at `path` into `bytes`; others may meanwhile do what `share` (FILE_SHARE_*
// flags) allows. False when it cannot be opened or read, or holds more than `maxBytes`. A file
// that shrinks while it is read gives what was there.
bool ReadWholeFile(const std::string& path,
                   uint64_t maxBytes,
                   std::vector<uint8_t>& bytes,
                   DWORD share = FILE_SHARE_READ);
bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::string& bytes, DWORD share = FILE_SHARE_READ);

// The size of the file at `path` in bytes, read while others may read it too; false when it
// cannot be opened.
bool FileSize(const std::string& path, uint64_t& size);

// Creates or truncates `path` and writes the bytes to it, flushed to disk. False, and the file
// deleted, when any step fails (closing included: it can report a late write error).
bool WriteNewFile(const std::string& path, const void* bytes, size_t size);

// Writes every byte at the open file's position; false on a failed write.
bool WriteAll(HANDLE file, const void* bytes, size_t size);

// Writes the bytes, flushed, to a new file beside `target` ("target.part", or "target.part2" and
// on when that name is taken) and names it in `temporary`. False, and nothing left behind, on
// failure, including a name that does not fit MAX_PATH.
bool WriteBeside(const std::string& target, const void* bytes, size_t size, std::string& temporary);

// Moves `from` over `to` in one step, replacing it, and returns only when the move is on disk. A
// target that another program holds open (a viewer reading it, a virus scanner, a program that
// has only just ended) is tried again for up to `patienceMs`.
bool MoveOver(const std::string& from, const std::string& to, DWORD patienceMs = 1000);

// Copies `from` over `to`, tried again for up to `patienceMs` while `from` is held open by another
// program.
bool CopyOver(const std::string& from, const std::string& to, DWORD patienceMs);

// Gives `path` the bytes: written beside it, then moved over it in one step (MoveFileEx, replacing
// and writing through). The old file survives any failure whole, and no temporary is left. A
// read-only file is never replaced.
bool WriteWholeFile(const std::string& path, const void* bytes, size_t size);

}  // namespace vm::win32

#endif
