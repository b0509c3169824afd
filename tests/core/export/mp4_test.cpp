// MP4 of ring waves decoded back by FFmpeg's own H.264 decoder: the repeated loop, each frame's
// time to the millisecond, and the pixels close to the renderer's.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "export/mp4_writer.h"
#include "export/size_limits.h"
#include "ripple/ripple_frames.h"

namespace ex = vm::exporter;
namespace picture = vm::picture;

namespace {

// Builds a test background that changes smoothly everywhere. Psnr reads byte 2 as red and byte 0
// as blue, so red ramps with x, blue ramps with y, and green follows a sine of x between 28 and
// 228. For example, at x = 80 of 160, byte 2 is 255 * 80 / 160 = 127.
picture::Picture TestPicture(int32_t width, int32_t height) {
    picture::Picture p;
    picture::Picture::Allocate(width, height, p);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* px = p.Line(y) + x * 3;
            px[0] = static_cast<uint8_t>(255 * y / height);
            px[1] = static_cast<uint8_t>(128 + 100 * std::sin(x * 0.05));
            px[2] = static_cast<uint8_t>(255 * x / width);
        }
    return p;
}

// One decoded frame: its presentation time in milliseconds, and width × height pixels of 3 bytes
// each in R, G, B order.
struct Frame {
    int64_t ms;
    std::vector<uint8_t> rgb;  // top-down
};

uint8_t Clamp(double v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v));
}

// Every frame of the file's video, turned to RGB by the BT.601 studio-range formulas.
std::vector<Frame> DecodeAll(const std::string& path, int& width, int& height) {
    std::vector<Frame> frames;
    AVFormatContext* input = nullptr;
    // A file that cannot be opened gives no frames, which the callers' frame-count assertions then
    // fail on.
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return frames;
    avformat_find_stream_info(input, nullptr);
    // The first stream is taken as the video, and the decoder is picked by that stream's codec id.
    AVStream* stream = input->streams[0];
    const AVCodec* h264 = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(h264);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    // The return codes of these setup calls are not checked. A decoder that fails to open simply
    // yields no frames.
    avcodec_open2(decoder, h264, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // The reported size comes from the stream parameters, so it is known before any frame is
    // decoded.
    width = stream->codecpar->width;
    height = stream->codecpar->height;
    // Takes every frame the decoder has ready. avcodec_receive_frame stops returning 0 when it
    // needs more input or after the flush has emptied it, and that ends the loop.
    auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            Frame f;
            // Converts the pts from the stream's time base to milliseconds, with av_rescale_q
            // rounding to the nearest. For example, a 1/90000 time base and pts 9810 give 109 ms.
            f.ms = av_rescale_q(frame->pts, stream->time_base, AVRational{1, 1000});
            for (int y = 0; y < frame->height; ++y)
                for (int x = 0; x < frame->width; ++x) {
                    // Assumes planar 4:2:0, so each chroma sample serves a 2×2 block at (x/2,
                    // y/2). Luma is studio range: 16 maps to 0, and 235 maps to 1.164 × 219 ≈ 255.
                    const double Y = 1.164 * (frame->data[0][y * frame->linesize[0] + x] - 16);
                    const double U = frame->data[1][(y / 2) * frame->linesize[1] + x / 2] - 128;
                    const double V = frame->data[2][(y / 2) * frame->linesize[2] + x / 2] - 128;
                    // The bytes are pushed as R, then G, then B, the reverse of the picture's byte
                    // order.
                    f.rgb.push_back(Clamp(Y + 1.596 * V));
                    f.rgb.push_back(Clamp(Y - 0.392 * U - 0.813 * V));
                    f.rgb.push_back(Clamp(Y + 2.017 * U));
                }
            frames.push_back(std::move(f));
        }
    };
    // Drains after every packet, so frames are collected as soon as the decoder releases them.
    while (av_read_frame(input, packet) == 0) {
        avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
        drain();
    }
    // A null packet flushes the decoder, and the drain then collects the frames it was still
    // holding for reordering.
    avcodec_send_packet(decoder, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    return frames;
}

// Mean squared error over every byte of the picture, expressed in dB. The decoded bytes are R, G,
// B and the picture's are B, G, R, hence the 2 - k index. An exact match returns 99 instead of
// infinity. For example, an error of 6.5 gives 10·log10(65025 / 6.5) ≈ 40 dB, and the 30 dB bar
// allows an error of up to about 65.
double Psnr(const std::vector<uint8_t>& decoded, const picture::Picture& truth) {
    double sum = 0;
    size_t n = 0;
    for (int32_t y = 0; y < truth.height(); ++y)
        for (int32_t x = 0; x < truth.width(); ++x)
            for (int k = 0; k < 3; ++k, ++n) {
                const double d = decoded[n] - truth.Line(y)[x * 3 + 2 - k];
                sum += d * d;
            }
    return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * n / sum);
}

TEST(Mp4, RepeatsTheLoopWithExactTimesAndCloseFrames) {
    const picture::Picture background = TestPicture(160, 120);
    vm::ripple::WaveSettings w;
    vm::ripple::SetFrameCount(w, 7);
    w.speed = 1.3;  // 109 ms a frame
    vm::ripple::RippleFrames source(background.view(), w);
    const std::string path = ::testing::TempDir() + "waves.mp4";
    ex::Mp4Options options;
    // One loop lasts 7 × 109 = 763 ms. Two loops make 1526 ms, which is under 2000, and three make
    // 2289 ms, so the writer repeats the loop three times.
    options.minimumMs = 2000;
    ASSERT_EQ(ex::WriteMp4(source, path, options), ex::ExportFault::None);

    int width = 0, height = 0;
    const std::vector<Frame> frames = DecodeAll(path, width, height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    ASSERT_EQ(frames.size(), 3u * 7) << "763 ms a loop: three loops for two seconds";
    picture::Picture truth;
    picture::Picture::Allocate(160, 120, truth);
    double lowest = 99;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Times keep counting across loop boundaries. For example, frame 7, the first of the
        // second loop, is at 763 ms.
        EXPECT_EQ(frames[i].ms, static_cast<int64_t>(i) * 109) << i;
        // The repeats reuse the same 7 frames, so frame i is compared with source frame i % 7.
        ASSERT_TRUE(source.Render(static_cast<int32_t>(i % 7), truth.view()));
        const double psnr = Psnr(frames[i].rgb, truth);
        EXPECT_GE(psnr, 30) << "frame " << i;
        lowest = std::min(lowest, psnr);
    }
    std::printf("waves.mp4: lowest PSNR %.2f dB\n", lowest);
    // Reached only when no ASSERT has ended the test first.
    std::remove(path.c_str());
}

// Ring waves over a grainy picture: the encoder once started a second key frame with parameter
// sets of its own at frame 17, which the file did not carry, and every frame from there on was
// lost to the decoder.
TEST(Mp4, EveryFrameOfAGrainyLoopDecodes) {
    picture::Picture grainy = TestPicture(160, 120);
    uint32_t state = 7;
    for (int32_t y = 0; y < grainy.height(); ++y)
        for (int32_t x = 0; x < grainy.width(); ++x) {
            // A linear congruential step that wraps in 32 bits. The fixed seed of 7 makes the
            // grain identical on every run.
            state = state * 1103515245 + 12345;
            // The top 16 bits, taken mod 81, give a grain from -40 to 40. The same grain goes on
            // all three bytes of a pixel, and Clamp keeps each sum within 0..255.
            const int grain = static_cast<int>(state >> 16) % 81 - 40;
            for (int k = 0; k < 3; ++k)
                grainy.Line(y)[x * 3 + k] = Clamp(grainy.Line(y)[x * 3 + k] + grain);
        }
    vm::ripple::WaveSettings w;
    vm::ripple::SetFrameCount(w, 23);
    vm::ripple::RippleFrames source(grainy.view(), w);
    const std::string path = ::testing::TempDir() + "grainy.mp4";
    ex::Mp4Options once;
    // With no minimum length the loop is written once, so there are exactly 23 frames.
    once.minimumMs = 0;
    ASSERT_EQ(ex::WriteMp4(source, path, once), ex::ExportFault::None);
    int width = 0, height = 0;
    const std::vector<Frame> frames = DecodeAll(path, width, height);
    ASSERT_EQ(frames.size(), 23u);
    picture::Picture truth;
    picture::Picture::Allocate(160, 120, truth);
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(source.Render(static_cast<int32_t>(i), truth.view()));
        EXPECT_GE(Psnr(frames[i].rgb, truth), 30) << "frame " << i;
    }
    std::remove(path.c_str());
}

TEST(Mp4, RefusesWhatItCannotWrite) {
    const picture::Picture background = TestPicture(160, 120);
    vm::ripple::RippleFrames source(background.view(), vm::ripple::WaveSettings{});
    // The folder does not exist, so any fault other than None is accepted.
    EXPECT_NE(ex::WriteMp4(source, ::testing::TempDir() + "no/such/folder/waves.mp4"), ex::ExportFault::None);
    const picture::Picture tiny = TestPicture(8, 8);
    vm::ripple::RippleFrames small(tiny.view(), vm::ripple::WaveSettings{});
    // An 8×8 picture must be refused with BadFrames specifically.
    EXPECT_EQ(ex::WriteMp4(small, ::testing::TempDir() + "tiny.mp4"), ex::ExportFault::BadFrames);
}

}  // namespace

// One frame, the same picture each time.
class Still : public ex::FrameSource {
   public:
    // Only a reference is kept, so the picture must outlive this source.
    explicit Still(const picture::Picture& p) : p_(p) {}
    int32_t width() const override { return p_.width(); }
    int32_t height() const override { return p_.height(); }
    int32_t frameCount() const override { return 1; }
    int32_t delayMs(int32_t) const override { return 100; }
    // Ignores the frame index and copies width × 3 bytes of each row into the given view.
    bool Render(int32_t, picture::View frame) override {
        for (int32_t y = 0; y < p_.height(); ++y)
            std::copy(p_.Row(y), p_.Row(y) + p_.width() * 3, frame.Row(y));
        return true;
    }

   private:
    const picture::Picture& p_;
};

TEST(Mp4, BigPicturesShrinkToTheLargestSizeTheEncoderTakes) {
    struct Case {
        int32_t width, height, wantWidth, wantHeight;
    } cases[] = {
        {1024, 768, 1024, 768},                              // fits: unchanged
        {4096, 2304, 4096, 2304}, {4000, 3000, 3543, 2657},  // too many macroblocks
        {3000, 4000, 2657, 3543}, {9000, 40, 4096, 18},      // too wide
    };
    for (const Case& c : cases) {
        // The aspect ratio is kept with truncation. For example, 4000×3000 becomes 3543 × 3000 /
        // 4000 = 2657.25, which truncates to 2657, and 9000×40 becomes 4096 × 40 / 9000 = 18.2,
        // which truncates to 18.
        const ex::FrameSize size = ex::LargestMp4Size(c.width, c.height);
        EXPECT_EQ(size.width, c.wantWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.wantHeight) << c.width << "x" << c.height;
        EXPECT_TRUE(ex::FitsMp4(size.width, size.height));
        // When the size was shrunk, growing it by 2 in each direction must no longer fit, so the
        // result sits close to the limit rather than well below it.
        EXPECT_FALSE(size.width != c.width && ex::FitsMp4(size.width + 2, size.height + 2));
    }
    // The encoder takes the largest size of a 4000 x 3000 photo.
    const ex::FrameSize largest = ex::LargestMp4Size(4000, 3000);
    const picture::Picture still = TestPicture(largest.width, largest.height);
    Still source(still);
    ex::Mp4Options once;
    once.minimumMs = 0;
    const std::string path = ::testing::TempDir() + "largest.mp4";
    ASSERT_EQ(ex::WriteMp4(source, path, once), ex::ExportFault::None);
    int width = 0, height = 0;
    EXPECT_EQ(DecodeAll(path, width, height).size(), 1u);
    // An odd size comes out even: 3543 becomes 3542 and 2657 becomes 2656.
    EXPECT_EQ(width, largest.width & ~1);
    EXPECT_EQ(height, largest.height & ~1);
    std::remove(path.c_str());
}
