// Owns one TurboJPEG instance for the length of a call.
#ifndef VELLUMORA_CORE_PICTURE_TURBOJPEG_HANDLE_H
#define VELLUMORA_CORE_PICTURE_TURBOJPEG_HANDLE_H

#include <turbojpeg.h>

namespace vm::picture {

class TurboJpeg {
   public:
    explicit TurboJpeg(tjhandle handle) : handle_(handle) {}
    ~TurboJpeg() {
        if (handle_)
            tjDestroy(handle_);
    }
    TurboJpeg(const TurboJpeg&) = delete;
    TurboJpeg& operator=(const TurboJpeg&) = delete;

    tjhandle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

   private:
    tjhandle handle_;
};

}  // namespace vm::picture

#endif
