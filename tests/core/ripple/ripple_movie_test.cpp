// The ring-wave movie written through the SWF encoder into memory and read back with the test
// SWF reader: its header, ids and depths, the link button, and the frame timeline.
#include "ripple/ripple_movie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movie/memory_movie_calls.h"
#include "picture/jpeg_codec.h"
#include "swf/tags.h"
#include "swf_reader.h"

namespace rippletest {
namespace {

using vm::ripple::WaveSettings;

// Members are initialised in declaration order, so width and height are set before Bytes() sizes
// the three vectors; moving the vectors above them would size them from unset fields.
struct Still {
    int32_t width, height;
    std::vector<uint8_t> picture, first, second;
    Still(int32_t w, int32_t h) : width(w), height(h), picture(Bytes()), first(Bytes()), second(Bytes()) {
        // Consecutive bytes step by 7 modulo 251, so no two neighbouring bytes are equal, row
        // padding included; first and second stay zero-filled.
        for (size_t i = 0; i < picture.size(); ++i)
            picture[i] = static_cast<uint8_t>(i * 7 % 251);
    }
    size_t Bytes() const { return static_cast<size_t>(vm::picture::RowStride(width)) * height; }
    // All three views share the stride RowStride(width) and point into this Still, which must
    // outlive any encoder or writer given them.
    vm::ripple::MovieFrames Frames() {
        const int32_t stride = static_cast<int32_t>(vm::picture::RowStride(width));
        return {{picture.data(), width, height, static_cast<size_t>(stride)},
                {{first.data(), width, height, static_cast<size_t>(stride)},
                 {second.data(), width, height, static_cast<size_t>(stride)}}};
    }
};

// One WriteRippleMovie run and its movie as read back; framesDone holds every frame index the
// progress callback received, in order.
struct Written {
    vm::ripple::MovieResult result;
    swftest::Movie movie;
    std::vector<std::string> tags;  // described
    std::vector<int32_t> framesDone;
    std::vector<std::vector<uint8_t>> jpegs;
};

// The JPEG picture of every bitmap in the movie, in order.
std::vector<std::vector<uint8_t>> Jpegs(const swftest::Movie& movie) {
    std::vector<std::vector<uint8_t>> jpegs;
    // A DefineBitsJPEG2 payload shorter than its two id bytes is skipped rather than read past its
    // end.
    for (const swftest::Tag& t : movie.tags)
        if (t.code == vm::swf::kTagDefineBitsJpeg2 && t.payload.size() >= 2)
            jpegs.emplace_back(t.payload.begin() + 2, t.payload.end());  // after the bitmap's id
    return jpegs;
}

// The callback records each finished frame k and returns true only when k equals stopAfter; frame
// indices start at 0, so the default of -1 never matches and the whole loop is written.
Written Write(int32_t width, int32_t height, const WaveSettings& settings, int stopAfter = -1) {
    Still still(width, height);
    // Frames() is called twice, but both views cover the same buffers of still, which lives until
    // Write returns.
    vm::movie::MemoryMovieCalls encoder(vm::ripple::MoviePictures(still.Frames()));
    Written w;
    w.result =
        vm::ripple::WriteRippleMovie(encoder, settings, still.Frames(), "http://www.vellumora.com", [&](int32_t k) {
            w.framesDone.push_back(k);
            return k == stopAfter;
        });
    // Finished() fills the length field, which lets the tests compare fileLength with bytesInFile.
    w.movie = swftest::ReadMovie(encoder.Finished());
    for (const swftest::Tag& t : w.movie.tags)
        w.tags.push_back(swftest::DescribeTag(t));
    w.jpegs = Jpegs(w.movie);
    return w;
}

WaveSettings Settings(int frames, double speed) {
    WaveSettings s;
    vm::ripple::SetFrameCount(s, frames);
    s.speed = speed;
    return s;
}

// The expected tail for a loop: one place/show/remove group per frame, with shape ids from 100 up,
// then End; 5 frames give 16 tags.
std::vector<std::string> Timeline(int frames) {
    std::vector<std::string> t;
    for (int k = 0; k < frames; ++k) {
        t.push_back("PlaceObject2 depth=1 char=" + std::to_string(100 + k));
        t.push_back("ShowFrame");
        t.push_back("RemoveObject2 depth=1");
    }
    t.push_back("End");
    return t;
}

// A 160 × 120 picture is 3200 × 2400 twips at 20 twips a pixel, which is the expected frame
// rectangle and each frame shape's bounds.
TEST(RippleMovie, HoldsEveryPictureBeforeTheFirstFrameThenOnePlaceShowRemoveGroupPerFrame) {
    const Written w = Write(160, 120, WaveSettings{});
    ASSERT_EQ(w.result, vm::ripple::MovieResult::Written);
    EXPECT_EQ(w.movie.fileLength, w.movie.bytesInFile);
    EXPECT_EQ(std::string(w.movie.signature, 3), "FWS");
    EXPECT_EQ(w.movie.frameCount, 5);
    EXPECT_EQ(swftest::ShowRect(w.movie.frame), "(0..3200,0..2400)");
    EXPECT_EQ(w.framesDone, (std::vector<int32_t>{0, 1, 2, 3, 4}));

    // 7 setup tags (background, font, two texts, hit shape, button, its placement), a bitmap and a
    // shape per frame, then the timeline: 7 + 10 + 16 = 33.
    ASSERT_EQ(w.tags.size(), 7u + 2 * 5 + Timeline(5).size());
    EXPECT_EQ(w.tags[0], "SetBackgroundColor rgb(0,0,0)");
    EXPECT_EQ(w.tags[1].rfind("DefineFont2 id=1000 ", 0), 0u) << w.tags[1];
    EXPECT_NE(w.tags[1].find("name='_serif'"), std::string::npos) << w.tags[1];
    EXPECT_EQ(w.tags[2].rfind("DefineEditText id=1001 ", 0), 0u) << w.tags[2];
    EXPECT_EQ(w.tags[3].rfind("DefineEditText id=1002 ", 0), 0u) << w.tags[3];
    EXPECT_EQ(w.tags[4].rfind("DefineShape3 id=1003 ", 0), 0u) << w.tags[4];
    EXPECT_EQ(w.tags[5].rfind("DefineButton2 id=1004 ", 0), 0u) << w.tags[5];
    EXPECT_NE(w.tags[5].find("GetURL 'http://www.vellumora.com'"), std::string::npos) << w.tags[5];
    // The button is placed once at depth 4, before any frame, so the per-frame removes at depth 1
    // leave it on stage.
    EXPECT_EQ(w.tags[6], "PlaceObject2 depth=4 char=1004");
    for (int k = 0; k < 5; ++k) {
        // Bitmap ids run 1..5 and frame shapes 100..104; shape 100 + k fills with clipped bitmap k
        // + 1, so each picture is defined just before its shape.
        EXPECT_EQ(w.tags[7 + 2 * k].rfind("DefineBitsJPEG2 id=" + std::to_string(k + 1) + " ", 0), 0u) << k;
        EXPECT_EQ(
            w.tags[8 + 2 * k].rfind("DefineShape3 id=" + std::to_string(100 + k) + " bounds=(0..3200,0..2400)", 0), 0u)
            << w.tags[8 + 2 * k];
        EXPECT_NE(w.tags[8 + 2 * k].find("clipped-bitmap " + std::to_string(k + 1) + " "), std::string::npos)
            << w.tags[8 + 2 * k];
    }
    // The timeline starts after the 7 setup tags and 5 bitmap-shape pairs, at index 17.
    EXPECT_EQ(std::vector<std::string>(w.tags.begin() + 17, w.tags.end()), Timeline(5));
}

// Each frame's picture is the renderer's frame, not a neighbour's nor the still picture.
TEST(RippleMovie, EachPictureIsItsOwnFrameOfTheLoop) {
    WaveSettings settings = Settings(4, 1.0);
    Still still(96, 64);
    const vm::ripple::MovieFrames frames = still.Frames();
    std::vector<std::vector<uint8_t>> expected;
    for (int k = 0; k < 4; ++k) {
        std::vector<uint8_t> rendered(still.Bytes()), jpeg;
        ASSERT_TRUE(vm::ripple::RenderRippleFrame(
            settings, {rendered.data(), still.width, still.height, frames.picture.stride}, frames.picture, k));
        ASSERT_EQ(vm::picture::EncodeJpeg({rendered.data(), still.width, still.height, frames.picture.stride}, jpeg),
                  vm::picture::Fault::None);
        expected.push_back(jpeg);
    }
    // Frames 0 and 1 must differ, or a movie repeating one picture would still pass the comparison
    // below.
    EXPECT_NE(expected[0], expected[1]);
    vm::movie::MemoryMovieCalls encoder(vm::ripple::MoviePictures(frames));
    ASSERT_EQ(vm::ripple::WriteRippleMovie(encoder, settings, frames, "x", nullptr), vm::ripple::MovieResult::Written);
    EXPECT_EQ(Jpegs(swftest::ReadMovie(encoder.Finished())), expected);
}

// The header rate is 8.8 fixed point, fps × 256: 5 fps is 1280, and 0.3003 fps gives 76.88,
// expected as 77, so the rate is rounded rather than truncated.
TEST(RippleMovie, PlaysAtThePreviewsPaceEvenBelowOneFramePerSecond) {
    const struct {
        int frames;
        double speed;
        uint16_t rate88;  // frames per second in 8.8 fixed point
    } cases[] = {
        {5, 1.0, 5 << 8},    // 200 ms a frame
        {23, 2.1, 50 << 8},  // 20 ms
        {3, 0.1, 77},        // 3330 ms: 0.3003 frames per second, not 0
    };
    for (const auto& c : cases) {
        const Written w = Write(64, 48, Settings(c.frames, c.speed));
        EXPECT_EQ(w.movie.frameRate88, c.rate88) << c.frames << " at " << c.speed;
        EXPECT_EQ(w.movie.frameCount, c.frames);
    }
}

// At 20 twips a pixel, 400 × 300 ends at 7999,5999 and 640 × 480 at 12799,9599, so both hit areas
// reach the last twip; their heights, 300 and 480 twips, are 5% of 6000 and 9600, and the text
// heights 187 and 300 are about 1/32 of them.
TEST(RippleMovie, LinkButtonScalesWithTheHeightAndTouchesTheLowerRightCorner) {
    const struct {
        int32_t width, height;
        const char* hitArea;  // twips
        const char* textHeight;
    } cases[] = {
        {400, 300, "(5375..7999,5700..5999)", "height=187"},
        {640, 480, "(8600..12799,9120..9599)", "height=300"},
    };
    for (const auto& c : cases) {
        const Written w = Write(c.width, c.height, Settings(3, 1.0));
        // Tag 4 is the hit shape and tags 2 and 3 the two texts, which share its bounds.
        EXPECT_NE(w.tags[4].find("bounds=" + std::string(c.hitArea)), std::string::npos) << w.tags[4];
        for (int t : {2, 3}) {
            EXPECT_NE(w.tags[t].find(c.textHeight), std::string::npos) << w.tags[t];
            EXPECT_NE(w.tags[t].find("bounds=" + std::string(c.hitArea)), std::string::npos) << w.tags[t];
        }
    }
}

// Asked to stop after frame 1, the writer makes no more pictures but still ends the movie.
TEST(RippleMovie, StopsMakingPicturesAfterTheFrameInProgress) {
    // The callback asks to stop after frame 1 of 6, so only frames 0 and 1 get a picture.
    const Written w = Write(64, 48, Settings(6, 1.0), 1);
    EXPECT_EQ(w.result, vm::ripple::MovieResult::Cancelled);
    EXPECT_EQ(w.framesDone, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(w.jpegs.size(), 2u);
    EXPECT_EQ(w.movie.fileLength, w.movie.bytesInFile);
    // The tail still holds all six place/show/remove groups and End, right after the 7 setup tags
    // and 2 bitmap-shape pairs: 7 + 4 + 19 = 30 tags.
    ASSERT_EQ(w.tags.size(), 7u + 2 * 2 + Timeline(6).size());
    EXPECT_EQ(std::vector<std::string>(w.tags.begin() + 11, w.tags.end()), Timeline(6));
}

}  // namespace
}  // namespace rippletest
