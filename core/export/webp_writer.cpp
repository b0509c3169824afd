#include "export/webp_writer.h"

#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "export/render_ahead.h"
#include "export/size_limits.h"

namespace vm::exporter {

namespace {

struct MuxDeleter {
    void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};

// A frame's pixels as RGBA, rows top-down, for encoding and for what a viewer shows.
using Rgba = std::vector<uint8_t>;

void ToRgba(picture::ConstView frame, Rgba& rgba) {
    rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* p = frame.Row(frame.height - 1 - y);
        uint8_t* q = rgba.data() + static_cast<size_t>(y) * frame.width * 4;
        for (int32_t x = 0; x < frame.width; ++x, p += 3, q += 4) {
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = 255;
        }
    }
}

bool SameColour(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Within `tolerance` on every channel.
bool NearColour(const uint8_t* a, const uint8_t* b, int tolerance) {
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
           std::abs(a[2] - b[2]) <= tolerance;
}

// How far the last frame's source may be from the first's for the last frame to show what the
// first showed: the loop then goes round with fewer changes than a step between two frames.
constexpr int kClosingTolerance = 16;

struct Rect {
    int32_t left, top, right, bottom;  // right and bottom exclusive
    bool empty() const { return right <= left; }
    void Include(int32_t x, int32_t y) {
        left = std::min(left, x), right = std::max(right, x + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
    }
};

// One still picture of `width` × `height` RGBA pixels at `pixels` in the config's way; empty on failure.
std::vector<uint8_t> EncodeStill(const uint8_t* pixels, int32_t width, int32_t height, int stride, WebPConfig config) {
    std::vector<uint8_t> bytes;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return bytes;
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (WebPPictureImportRGBA(&picture, pixels, stride) && WebPEncode(&config, &picture))
        bytes.assign(writer.mem, writer.mem + writer.size);
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return bytes;
}

// What a viewer shows after each frame, and the frames that bring it to the source's frames.
// The first frame is lossy and whole. Where a later source frame is as the first one was, the
// viewer is to show exactly what the first frame showed; elsewhere the source. A frame with few
// such changes sends them without loss and leaves every other pixel as it was, so a still
// background is never sent again and drifts nowhere, and the loop closes on exactly the picture
// it started with; a frame that changes much of the picture is sent lossy.
class FrameEncoder {
   public:
    FrameEncoder(int32_t width, int32_t height, const WebPConfig& lossy, const WebPConfig& lossless)
        : width_(width), height_(height), lossy_(lossy), lossless_(lossless) {}

    // The frame's bytes and where it goes; false when the encoder fails.
    bool Encode(const Rgba& source, bool first, bool last, std::vector<uint8_t>& bytes, Rect& at, bool& blend) {
        if (first) {
            firstSource_ = source;
            bytes = EncodeStill(source.data(), width_, height_, width_ * 4, lossy_);
            at = {0, 0, width_, height_};
            blend = false;
            shown_.assign(source.size(), 0);
            if (bytes.empty() || !Show(bytes, at))
                return false;
            firstShown_ = shown_;
            return true;
        }
        blend = true;
        size_t changed = 0;
        at = {width_, height_, 0, 0};
        target_.resize(source.size());
        for (size_t p = 0, n = static_cast<size_t>(width_) * height_; p < n; ++p) {
            const bool asFirst = NearColour(&source[4 * p], &firstSource_[4 * p], last ? kClosingTolerance : 0);
            const uint8_t* wanted = asFirst ? &firstShown_[4 * p] : &source[4 * p];
            const bool send = !SameColour(wanted, &shown_[4 * p]);
            std::copy(wanted, wanted + 3, &target_[4 * p]);
            target_[4 * p + 3] = send ? 255 : 0;
            if (send) {
                ++changed;
                at.Include(static_cast<int32_t>(p % width_), static_cast<int32_t>(p / width_));
            }
        }
        if (at.empty()) {  // a transparent pixel carries the delay
            at = {0, 0, 1, 1};
        }
        at.left &= ~1;  // frames sit at even offsets
        at.top &= ~1;
        const bool exact = changed * 4 <= static_cast<size_t>(width_) * height_;
        const uint8_t* corner = target_.data() + (static_cast<size_t>(at.top) * width_ + at.left) * 4;
        bytes = EncodeStill(corner, at.right - at.left, at.bottom - at.top, width_ * 4, exact ? lossless_ : lossy_);
        if (bytes.empty())
            return false;
        if (exact) {
            for (size_t p = 0; p < target_.size(); p += 4)
                if (target_[p + 3] != 0)
                    std::copy(&target_[p], &target_[p] + 3, &shown_[p]);
            return true;
        }
        return Show(bytes, at);
    }

   private:
    // Decodes a frame as a viewer does and lays its opaque pixels over what is shown.
    bool Show(const std::vector<uint8_t>& bytes, const Rect& at) {
        int w = 0, h = 0;
        uint8_t* decoded = WebPDecodeRGBA(bytes.data(), bytes.size(), &w, &h);
        if (!decoded)
            return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = decoded + (static_cast<size_t>(y) * w + x) * 4;
                if (p[3] != 0)
                    std::copy(p, p + 3, &shown_[(static_cast<size_t>(at.top + y) * width_ + at.left + x) * 4]);
            }
        WebPFree(decoded);
        return true;
    }

    int32_t width_, height_;
    WebPConfig lossy_, lossless_;
    Rgba firstSource_, firstShown_, shown_, target_;
};

ExportFault Encode(FrameSource& frames,
                   std::vector<uint8_t>& out,
                   const WebpOptions& options,
                   const Progress& progress) {
    const int32_t width = frames.width(), height = frames.height(), count = frames.frameCount();
    if (count <= 0 || !FitsAnimation(AnimationFormat::Webp, width, height))
        return ExportFault::BadFrames;
    const int32_t threads = options.threads > 0 ? options.threads : DefaultEncodeThreads();
    RenderAhead rendered(frames, threads);
    if (!rendered.Allocate())
        return ExportFault::NoMemory;

    WebPConfig lossy, lossless;
    if (!WebPConfigInit(&lossy) || !WebPConfigInit(&lossless))
        return ExportFault::Encoder;
    lossy.quality = options.quality;
    lossy.method = options.method;
    lossy.thread_level = threads > 1 ? 1 : 0;
    lossless.lossless = 1;
    // Little effort: the changes are small and scattered, and more effort costs far more time
    // than it saves bytes.
    lossless.quality = 30;
    lossless.method = 1;
    lossless.thread_level = lossy.thread_level;
    if (!WebPValidateConfig(&lossy) || !WebPValidateConfig(&lossless))
        return ExportFault::Encoder;
    std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxNew());
    if (!mux)
        return ExportFault::NoMemory;
    WebPMuxAnimParams animation = {0xFFFFFFFFu, 0};  // white behind, loop forever
    if (WebPMuxSetCanvasSize(mux.get(), width, height) != WEBP_MUX_OK ||
        WebPMuxSetAnimationParams(mux.get(), &animation) != WEBP_MUX_OK)
        return ExportFault::Encoder;

    FrameEncoder encoder(width, height, lossy, lossless);
    Rgba rgba;
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < count; ++i) {
        picture::ConstView frame;
        if (!rendered.Next(i, frame))
            return ExportFault::BadFrames;
        ToRgba(frame, rgba);
        Rect at;
        bool blend;
        if (!encoder.Encode(rgba, i == 0, i + 1 == count, bytes, at, blend))
            return ExportFault::Encoder;
        WebPMuxFrameInfo info = {};
        info.bitstream = {bytes.data(), bytes.size()};
        info.x_offset = at.left;
        info.y_offset = at.top;
        info.duration = frames.delayMs(i);
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
        if (WebPMuxPushFrame(mux.get(), &info, 1) != WEBP_MUX_OK)
            return ExportFault::NoMemory;
        if (progress && !progress(i + 1, count))
            return ExportFault::Cancelled;
    }
    WebPData data;
    WebPDataInit(&data);
    if (WebPMuxAssemble(mux.get(), &data) != WEBP_MUX_OK)
        return ExportFault::Encoder;
    out.assign(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return ExportFault::None;
}

}  // namespace

ExportFault WriteWebp(FrameSource& frames,
                      std::vector<uint8_t>& out,
                      const WebpOptions& options,
                      const Progress& progress) {
    return EncodeWhole(out, [&] { return Encode(frames, out, options, progress); });
}

}  // namespace vm::exporter
