// Owning kernel handles: every handle this side opens is closed once, on every path.
#ifndef VELLUMORA_WIN32_HANDLE_H
#define VELLUMORA_WIN32_HANDLE_H

#include <windows.h>

namespace vm::win32 {

// Owns one kernel handle (file, thread, process, mutex, event). Both null and
// INVALID_HANDLE_VALUE mean "none", as Win32 calls differ in which they return on failure.
class Handle {
   public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(other.Release()) {}
    Handle& operator=(Handle&& other) noexcept;

    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now. False when closing failed, which for a file written through the handle can be a
    // late write error; true when there was nothing to close.
    bool Close();
    // Hands the handle over without closing it.
    HANDLE Release();

   private:
    HANDLE handle_ = nullptr;
};

}  // namespace vm::win32

#endif
