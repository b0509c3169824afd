// A postcard as a sequence of frames, for the writers of animated pictures. A source renders any
// of its frames on demand, so a writer may go over them more than once without keeping them all.
#ifndef VELLUMORA_CORE_EXPORT_FRAME_SOURCE_H
#define VELLUMORA_CORE_EXPORT_FRAME_SOURCE_H

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "picture/picture.h"

namespace vm::exporter {

class FrameSource {
   public:
    virtual ~FrameSource() = default;
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    virtual int32_t frameCount() const = 0;
    // How long frame `index` stays on screen, in milliseconds.
    virtual int32_t delayMs(int32_t index) const = 0;
    // Draws frame `index` into `frame`, a width() × height() picture. False when it cannot.
    virtual bool Render(int32_t index, picture::View frame) = 0;
};

// Told how many of `total` steps are done; returns false to stop the work.
using Progress = std::function<bool(int32_t done, int32_t total)>;

enum class ExportFault {
    None,
    BadFrames,  // the source has no frames, a size the format cannot hold, or a frame failed
    NoMemory,
    Encoder,  // the format's library refused the frames
    Cancelled,
};

const char* ExportFaultText(ExportFault fault);

// Runs `encode`, which writes a whole file into `out` and returns its fault. The file is kept only
// when the encoding succeeds; running out of memory is a fault like any other.
template <typename Encode>
ExportFault EncodeWhole(std::vector<uint8_t>& out, Encode encode) {
    ExportFault fault = ExportFault::NoMemory;
    try {
        fault = encode();
    } catch (const std::bad_alloc&) {
    }
    if (fault != ExportFault::None)
        out.clear();
    return fault;
}

}  // namespace vm::exporter

#endif
