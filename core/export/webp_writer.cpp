#include "export/webp_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

#include "export/render_ahead.h"
#include "export/size_limits.h"

namespace vm::exporter {

namespace {

struct EncoderDeleter {
    void operator()(WebPAnimEncoder* e) const { WebPAnimEncoderDelete(e); }
};

// A WebP picture owning its pixels, filled from a bottom-up blue-green-red frame.
class Picture {
   public:
    Picture() { WebPPictureInit(&picture_); }
    ~Picture() { WebPPictureFree(&picture_); }
    bool Import(picture::ConstView frame, std::vector<uint8_t>& rgb) {
        const size_t stride = static_cast<size_t>(frame.width) * 3;
        rgb.resize(stride * frame.height);
        for (int32_t y = 0; y < frame.height; ++y) {
            const uint8_t* p = frame.Row(frame.height - 1 - y);
            uint8_t* q = rgb.data() + y * stride;
            for (int32_t x = 0; x < frame.width; ++x, p += 3, q += 3) {
                q[0] = p[2];
                q[1] = p[1];
                q[2] = p[0];
            }
        }
        WebPPictureFree(&picture_);
        picture_.use_argb = 1;
        picture_.width = frame.width;
        picture_.height = frame.height;
        return WebPPictureImportRGB(&picture_, rgb.data(), static_cast<int>(stride)) != 0;
    }
    WebPPicture* get() { return &picture_; }

   private:
    WebPPicture picture_;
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

    WebPAnimEncoderOptions animation;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&animation) || !WebPConfigInit(&config))
        return ExportFault::Encoder;
    animation.anim_params.loop_count = 0;
    config.quality = options.quality;
    config.method = options.method;
    config.thread_level = threads > 1 ? 1 : 0;
    if (!WebPValidateConfig(&config))
        return ExportFault::Encoder;
    std::unique_ptr<WebPAnimEncoder, EncoderDeleter> encoder(WebPAnimEncoderNew(width, height, &animation));
    if (!encoder)
        return ExportFault::NoMemory;

    std::vector<uint8_t> rgb;
    int timestamp = 0;
    for (int32_t i = 0; i < count; ++i) {
        picture::ConstView frame;
        if (!rendered.Next(i, frame))
            return ExportFault::BadFrames;
        Picture picture;
        if (!picture.Import(frame, rgb))
            return ExportFault::NoMemory;
        if (!WebPAnimEncoderAdd(encoder.get(), picture.get(), timestamp, &config))
            return ExportFault::Encoder;
        timestamp += frames.delayMs(i);
        if (progress && !progress(i + 1, count))
            return ExportFault::Cancelled;
    }
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) ||
        !WebPAnimEncoderAssemble(encoder.get(), &data))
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
