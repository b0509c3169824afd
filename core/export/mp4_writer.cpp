/*
 * Encodes a frame source to an H.264 MP4 file. Each frame is rendered, converted to 4:2:0 planes
 * by Planes, and encoded by the OpenH264 encoder from MakeEncoder. Collect then splits the result
 * into parameter sets and picture data, and libavformat writes it as one packet stamped in
 * milliseconds. The first frame's parameter sets become the stream's extradata, so the file is
 * opened and its header written only after that frame encodes.
 */
#include "export/mp4_writer.h"

#include <wels/codec_api.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "export/size_limits.h"

namespace vm::exporter {

namespace {

// Shuts the encoder down before destroying it; MakeEncoder destroys a failed encoder directly, so
// only initialised ones reach this.
struct EncoderDeleter {
    void operator()(ISVCEncoder* e) const {
        e->Uninitialize();
        WelsDestroySVCEncoder(e);
    }
};
using Encoder = std::unique_ptr<ISVCEncoder, EncoderDeleter>;

struct OutputDeleter {
    void operator()(AVFormatContext* c) const {
        // The I/O context exists only after avio_open on the first frame, so earlier failures free
        // the context alone.
        if (c->pb)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
using Output = std::unique_ptr<AVFormatContext, OutputDeleter>;

// A frame in the planes H.264 takes: full-size luma, half-size colour, studio range (BT.601).
struct Planes {
    int32_t width, height;
    std::vector<uint8_t> y, u, v;
    // Colour planes are half size each way, rounding down, so width and height should be even, as
    // Encode makes them; v is sized from u, which is initialised first by declaration order.
    Planes(int32_t w, int32_t h) : width(w), height(h), y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size()) {}

    void From(picture::ConstView frame) {
        for (int32_t row = 0; row < height; ++row) {
            // Frame rows are stored bottom-up, so plane row 0 reads the frame's last row, and
            // pixels are blue, green, red. The added 4096 lifts luma by 16: black gives (128 +
            // 4096) >> 8 = 16 and white gives (220 × 255 + 4224) >> 8 = 235.
            const uint8_t* p = frame.Row(frame.height - 1 - row);
            for (int32_t x = 0; x < width; ++x, p += 3)
                y[size_t(row) * width + x] =
                    static_cast<uint8_t>((66 * p[2] + 129 * p[1] + 25 * p[0] + 128 + 4096) >> 8);
        }
        // Each colour sample averages a 2×2 block: the sums over four pixels are divided by 4, and
        // the added 32768 centres chroma on 128, so any grey, whose weights cancel, gives 128 in
        // both planes.
        for (int32_t row = 0; row < height / 2; ++row) {
            const uint8_t* top = frame.Row(frame.height - 1 - 2 * row);
            const uint8_t* bottom = frame.Row(frame.height - 2 - 2 * row);
            for (int32_t x = 0; x < width / 2; ++x) {
                int b = 0, g = 0, r = 0;
                for (const uint8_t* line : {top, bottom})
                    for (int k = 0; k < 2; ++k) {
                        const uint8_t* p = line + (2 * x + k) * 3;
                        b += p[0];
                        g += p[1];
                        r += p[2];
                    }
                u[size_t(row) * (width / 2) + x] =
                    static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b) / 4 + 128 + 32768) >> 8);
                v[size_t(row) * (width / 2) + x] =
                    static_cast<uint8_t>(((112 * r - 94 * g - 18 * b) / 4 + 128 + 32768) >> 8);
            }
        }
    }
};

Encoder MakeEncoder(int32_t width, int32_t height, float frameRate, const Mp4Options& options) {
    ISVCEncoder* raw = nullptr;
    if (WelsCreateSVCEncoder(&raw) != 0 || !raw)
        return nullptr;
    int quiet = WELS_LOG_QUIET;  // failures are reported by the result, not on the terminal
    raw->SetOption(ENCODER_OPTION_TRACE_LEVEL, &quiet);
    SEncParamExt param;
    raw->GetDefaultParams(&param);
    param.iUsageType = CAMERA_VIDEO_REAL_TIME;
    param.iPicWidth = width;
    param.iPicHeight = height;
    param.fMaxFrameRate = frameRate;
    // One quantiser for every frame: a detailed picture keeps its quality instead of starving
    // under a bit rate made for smooth ones.
    param.iRCMode = RC_OFF_MODE;
    // Parameter sets that never change, and no key frames beyond the first: the file's header
    // holds the only ones the frames need.
    param.eSpsPpsIdStrategy = CONSTANT_ID;
    param.bEnableSceneChangeDetect = false;
    param.bEnableFrameSkip = false;
    param.iSpatialLayerNum = 1;
    param.iMultipleThreadIdc = 1;
    param.uiIntraPeriod = 0;  // one key frame, at the start
    SSpatialLayerConfig& layer = param.sSpatialLayers[0];
    layer.iVideoWidth = width;
    layer.iVideoHeight = height;
    layer.fFrameRate = frameRate;
    layer.iDLayerQp = options.quantiser;
    if (raw->InitializeExt(&param) != 0) {
        WelsDestroySVCEncoder(raw);
        return nullptr;
    }
    int format = videoFormatI420;
    raw->SetOption(ENCODER_OPTION_DATAFORMAT, &format);
    return Encoder(raw);
}

// The encoded frame's parameter sets (`headers`) and picture data (`picture`), in Annex B form.
void Collect(const SFrameBSInfo& info, std::vector<uint8_t>& headers, std::vector<uint8_t>& picture) {
    // Each layer's NAL units are taken as one run from pBsBuf, as long as their summed lengths;
    // layers of the non-video kind carry the parameter sets.
    for (int l = 0; l < info.iLayerNum; ++l) {
        const SLayerBSInfo& layer = info.sLayerInfo[l];
        size_t size = 0;
        for (int n = 0; n < layer.iNalCount; ++n)
            size += static_cast<size_t>(layer.pNalLengthInByte[n]);
        std::vector<uint8_t>& to = layer.uiLayerType == NON_VIDEO_CODING_LAYER ? headers : picture;
        to.insert(to.end(), layer.pBsBuf, layer.pBsBuf + size);
    }
}

ExportFault Encode(FrameSource& frames, const std::string& path, const Mp4Options& options, const Progress& progress) {
    // H.264's 4:2:0 planes need even sizes, so an odd last column or bottom row is left out; the
    // Picture below is still allocated at the source's full size for Render.
    const int32_t width = frames.width() & ~1, height = frames.height() & ~1, count = frames.frameCount();
    if (count <= 0 || !FitsMp4(width, height))
        return ExportFault::BadFrames;
    int64_t loopMs = 0;
    for (int32_t i = 0; i < count; ++i)
        loopMs += frames.delayMs(i);
    if (loopMs <= 0)
        return ExportFault::BadFrames;
    // passes is the minimum length divided by one loop's length, rounded up, and at least 1: with
    // minimumMs 5000 and a 1200 ms loop, (5000 + 1199) / 1200 = 5 passes, 6000 ms of video; a 6000
    // ms loop gives 1.
    const int64_t passes =
        (options.minimumMs + loopMs - 1) / loopMs > 1 ? (options.minimumMs + loopMs - 1) / loopMs : 1;

    // The encoder gets the loop's average rate, e.g. 12 frames over 1200 ms give 10 fps; each
    // packet still carries its own exact time and duration.
    Encoder encoder = MakeEncoder(width, height, static_cast<float>(1000.0 * count / loopMs), options);
    if (!encoder)
        return ExportFault::Encoder;
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* rawOutput = nullptr;
    if (avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", path.c_str()) < 0 || !rawOutput)
        return ExportFault::NoMemory;
    Output output(rawOutput);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        return ExportFault::NoMemory;
    // A millisecond time base is asked for, but the muxer may replace it when the header is
    // written, which is why packet times are rescaled to stream->time_base below.
    stream->time_base = AVRational{1, 1000};
    AVCodecParameters* codec = stream->codecpar;
    codec->codec_type = AVMEDIA_TYPE_VIDEO;
    codec->codec_id = AV_CODEC_ID_H264;
    codec->width = width;
    codec->height = height;
    codec->format = AV_PIX_FMT_YUV420P;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->color_space = AVCOL_SPC_SMPTE170M;

    picture::Picture frame;
    if (picture::Picture::Allocate(frames.width(), frames.height(), frame) != picture::Fault::None)
        return ExportFault::NoMemory;
    Planes planes(width, height);
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    if (!packet)
        return ExportFault::NoMemory;

    int64_t at = 0;
    bool started = false;
    const int64_t total = passes * count;
    // Frame i is rendered anew on every pass, so each frame is rendered passes times, and progress
    // counts steps out of passes × count.
    for (int64_t step = 0; step < total; ++step) {
        const int32_t i = static_cast<int32_t>(step % count);
        if (!frames.Render(i, frame.view()))
            return ExportFault::BadFrames;
        planes.From(frame.view());
        SSourcePicture source = {};
        source.iColorFormat = videoFormatI420;
        source.iPicWidth = width;
        source.iPicHeight = height;
        source.iStride[0] = width;
        source.iStride[1] = source.iStride[2] = width / 2;
        source.pData[0] = planes.y.data();
        source.pData[1] = planes.u.data();
        source.pData[2] = planes.v.data();
        source.uiTimeStamp = at;
        SFrameBSInfo info;
        std::memset(&info, 0, sizeof info);
        if (encoder->EncodeFrame(&source, &info) != cmResultSuccess || info.eFrameType == videoFrameTypeSkip)
            return ExportFault::Encoder;
        std::vector<uint8_t> headers, data;
        Collect(info, headers, data);
        if (!started) {
            // The file header needs the parameter sets, which come with the first frame.
            if (headers.empty())
                return ExportFault::Encoder;
            // The extradata is zero-filled, with libav's input padding past its end, and belongs
            // to the stream parameters, which are freed with the output context.
            codec->extradata = static_cast<uint8_t*>(av_mallocz(headers.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!codec->extradata)
                return ExportFault::NoMemory;
            std::memcpy(codec->extradata, headers.data(), headers.size());
            codec->extradata_size = static_cast<int>(headers.size());
            // The file is opened and the header written only now, after extradata is set, because
            // the header is built from the stream parameters; until the first frame encodes,
            // nothing is created at path.
            if (avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
                avformat_write_header(output.get(), nullptr) < 0)
                return ExportFault::Encoder;
            started = true;
        } else if (!headers.empty() && (headers.size() != size_t(codec->extradata_size) ||
                                        std::memcmp(headers.data(), codec->extradata, headers.size()) != 0)) {
            // Parameter sets unlike the header's go with the frame that needs them.
            data.insert(data.begin(), headers.begin(), headers.end());
        }
        if (av_new_packet(packet.get(), static_cast<int>(data.size())) < 0)
            return ExportFault::NoMemory;
        std::memcpy(packet->data, data.data(), data.size());
        packet->stream_index = stream->index;
        // Presentation and decoding times are both the running millisecond clock, which carries on
        // across passes, and duration is this frame's delay.
        packet->pts = packet->dts = at;
        packet->duration = frames.delayMs(i);
        if (info.eFrameType == videoFrameTypeIDR)
            packet->flags |= AV_PKT_FLAG_KEY;
        av_packet_rescale_ts(packet.get(), AVRational{1, 1000}, stream->time_base);
        if (av_interleaved_write_frame(output.get(), packet.get()) < 0)
            return ExportFault::Encoder;
        at += frames.delayMs(i);
        if (progress && !progress(static_cast<int32_t>(step + 1), static_cast<int32_t>(total)))
            return ExportFault::Cancelled;
    }
    if (av_write_trailer(output.get()) < 0)
        return ExportFault::Encoder;
    return ExportFault::None;
}

}  // namespace

ExportFault WriteMp4(FrameSource& frames,
                     const std::string& path,
                     const Mp4Options& options,
                     const Progress& progress) {
    // Only std::bad_alloc becomes NoMemory; any other exception passes to the caller.
    try {
        return Encode(frames, path, options, progress);
    } catch (const std::bad_alloc&) {
        return ExportFault::NoMemory;
    }
}

}  // namespace vm::exporter
