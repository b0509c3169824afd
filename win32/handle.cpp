/*
 * Release empties a Handle without closing it, so after a move or a close the old owner has
 * nothing left to close.
 */
#include "win32/handle.h"

namespace vm::win32 {

Handle& Handle::operator=(Handle&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.Release();
    }
    return *this;
}

bool Handle::Close() {
    if (!valid())
        return true;
    return CloseHandle(Release()) != 0;
}

HANDLE Handle::Release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
}

}  // namespace vm::win32
