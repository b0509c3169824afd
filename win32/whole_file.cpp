/*
 * Reads whole files through ReadInto, which caps the size and reads in chunks. Writes go through
 * CreateFor and FillAndClose, which deletes the new file on any failed write, flush or close.
 * WriteWholeFile refuses read-only targets, writes a ".part" sibling with WriteBeside, then
 * replaces the target with MoveOver, which retries while the target is in use. If the move fails,
 * the sibling is deleted and the old file stays as it was. CopyOver retries the same way.
 */
#include "win32/whole_file.h"

#include <algorithm>

#include "win32/handle.h"

namespace vm::win32 {

namespace {

// WriteFile takes a DWORD; large buffers go in pieces well below its limit.
const size_t kMaxChunk = size_t(1) << 30;
const char kPartSuffix[] = ".part";
const int kSideNameTries = 100;
const DWORD kInUsePauseMs = 50;

// ERROR_ACCESS_DENIED counts too, so a target that is truly forbidden is also retried until the
// patience runs out.
bool IsInUse(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

template <class Bytes>
bool ReadInto(const std::string& path, uint64_t maxBytes, Bytes& bytes, DWORD share) {
    Handle file(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    // The size is checked before anything is allocated; with maxBytes 0, only an empty file is
    // accepted.
    if (!file.valid() || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) > maxBytes)
        return false;
    Bytes data(static_cast<size_t>(size.QuadPart), 0);
    size_t done = 0;
    while (done < data.size()) {
        DWORD got = 0;
        // Each read is capped at 1 GiB so the DWORD cast cannot truncate; 3 GiB left to read takes
        // three reads.
        const DWORD want = static_cast<DWORD>(std::min(data.size() - done, kMaxChunk));
        if (!ReadFile(file.get(), &data[done], want, &got, nullptr))
            return false;
        // A read of zero bytes means the file ended early because it shrank; resize then trims the
        // buffer to what was actually read.
        if (got == 0)
            break;
        done += got;
    }
    data.resize(done);
    // The caller's buffer changes only on success, and every failure before this point leaves it
    // untouched.
    bytes.swap(data);
    return true;
}

// Writes into a file just opened (or failed to open) at `path`; deletes it again on failure.
bool FillAndClose(Handle file, const std::string& path, const void* bytes, size_t size) {
    if (!file.valid())
        return false;
    bool whole = WriteAll(file.get(), bytes, size) && FlushFileBuffers(file.get());
    // Close is evaluated first, so the handle is released even after a failed write; DeleteFileA
    // cannot remove a file still held open without delete sharing.
    whole = file.Close() && whole;
    if (!whole)
        DeleteFileA(path.c_str());
    return whole;
}

Handle CreateFor(const std::string& path, DWORD disposition) {
    // Share mode 0 keeps other programs from opening the file while it is being written.
    return Handle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

bool WriteAll(HANDLE file, const void* bytes, size_t size) {
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        DWORD written = 0;
        // A write that reports zero bytes counts as a failure, so the loop cannot spin forever.
        if (!WriteFile(file, next, static_cast<DWORD>(std::min(size, kMaxChunk)), &written, nullptr) || written == 0)
            return false;
        next += written;
        size -= written;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, DWORD share) {
    return ReadInto(path, maxBytes, bytes, share);
}

bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::string& bytes, DWORD share) {
    return ReadInto(path, maxBytes, bytes, share);
}

bool FileSize(const std::string& path, uint64_t& size) {
    const Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER length;
    if (!file.valid() || !GetFileSizeEx(file.get(), &length))
        return false;
    size = static_cast<uint64_t>(length.QuadPart);
    return true;
}

bool WriteNewFile(const std::string& path, const void* bytes, size_t size) {
    // CREATE_ALWAYS has already truncated any old file, so a failure here leaves no old content
    // behind.
    return FillAndClose(CreateFor(path, CREATE_ALWAYS), path, bytes, size);
}

bool WriteBeside(const std::string& target, const void* bytes, size_t size, std::string& temporary) {
    // A fresh name only (CREATE_NEW): a file of the user's that happens to carry the name is kept.
    for (int n = 1; n <= kSideNameTries; ++n) {
        // For a target "a.txt", n=1 gives "a.txt.part" and n=2 gives "a.txt.part2".
        const std::string side = target + kPartSuffix + (n == 1 ? std::string() : std::to_string(n));
        // Later names are never shorter, so one name that is too long ends the search.
        if (side.size() >= MAX_PATH)
            return false;
        Handle file = CreateFor(side, CREATE_NEW);
        // Any other open error goes to FillAndClose, which returns false without deleting
        // anything.
        if (!file.valid() && GetLastError() == ERROR_FILE_EXISTS)
            continue;
        if (!FillAndClose(std::move(file), side, bytes, size))
            return false;
        temporary = side;
        return true;
    }
    return false;
}

bool MoveOver(const std::string& from, const std::string& to, DWORD patienceMs) {
    // The unsigned subtraction below stays correct when GetTickCount wraps.
    const DWORD start = GetTickCount();
    for (;;) {
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        // Nothing signals when another program lets go of a file, so the move is simply tried again.
        if (!IsInUse(GetLastError()) || GetTickCount() - start >= patienceMs)
            return false;
        Sleep(kInUsePauseMs);
    }
}

bool CopyOver(const std::string& from, const std::string& to, DWORD patienceMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (CopyFileA(from.c_str(), to.c_str(), FALSE))
            return true;
        if (!IsInUse(GetLastError()) || GetTickCount() - start >= patienceMs)
            return false;
        Sleep(kInUsePauseMs);
    }
}

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size) {
    // Windows refuses to move over a read-only file, but not every system that runs us does.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A missing target gives INVALID_FILE_ATTRIBUTES and goes on to be created; the error set
    // below lets callers see the same code a refused move would give.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    std::string side;
    if (!WriteBeside(path, bytes, size, side))
        return false;
    if (MoveOver(side, path))
        return true;
    // Only the sibling is removed; the target was never touched.
    DeleteFileA(side.c_str());
    return false;
}

}  // namespace vm::win32
