// The snow movie written through the portable encoder and read back with the test SWF reader.
#include "snow/snow_movie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoder_calls.h"
#include "movie_dump.h"
#include "swf_reader.h"
#include "test_jpeg.h"

namespace vm::snow {
namespace {

using snowtest::EncoderCalls;
using snowtest::EndsWith;
using snowtest::Skeleton;
using snowtest::StartsWith;

const char kUrl[] = "http://www.vellumora.com";

// Everything the checks need from one write. When ok is false, movie and frames stay default and
// only progress and tagsAtProgress carry results.
struct Written {
    bool ok = false;
    swftest::Movie movie;
    std::vector<std::vector<std::string>> frames;  // each frame's tags, described, ShowFrame left out
    std::vector<int32_t> progress;
    std::vector<int> tagsAtProgress;  // tags in the movie when each progress call came
};

// Writes against a recording encoder whose picture is a generated JPEG of the movie's own size.
// The progress callback captures both w and out by reference, so each report also records how many
// tags the encoder had taken at that moment. failCall is handed to the encoder before anything is
// written.
Written Write(const SnowMovie& movie, const std::vector<Flake>& flakes, int failCall = 0) {
    EncoderCalls out(swftest::MakeJpeg(movie.width, movie.height, 30, 60, 90));
    out.FailCall(failCall);
    Written w;
    w.ok = WriteSnowMovie(out, movie, flakes, [&](int32_t i) {
        w.progress.push_back(i);
        w.tagsAtProgress.push_back(out.tagsWritten());
    });
    // After a failed write the encoder output is never finished or parsed, so a failure test can
    // only look at ok and the progress reports.
    if (!w.ok)
        return w;
    w.movie = swftest::ReadMovie(out.Finished());
    w.frames = snowtest::Frames(w.movie);
    return w;
}

// Flakes come from InitFlakes with a freshly constructed Lcg, the same path the movie's own flakes
// take.
std::vector<Flake> MovieFlakes(int32_t count, int32_t width, int32_t height) {
    Lcg random;
    std::vector<Flake> flakes;
    InitFlakes(flakes, count, width, height, random);
    return flakes;
}

TEST(SnowMovie, OneNamedSpritePerFlakeBetweenThePictureAndTheLinkButtonInThreeFramesAt20PerSecond) {
    const SnowMovie movie{400, 300, 160, kUrl};
    const Written w = Write(movie, MovieFlakes(150, 400, 300));
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.movie.frameCount, 3);
    // The rate field is 8.8 fixed point, so 20 << 8 = 5120 means 20 frames per second.
    EXPECT_EQ(w.movie.frameRate88, 20 << 8);
    // At 20 twips per pixel, 400 × 300 pixels span 8000 × 6000 twips.
    EXPECT_EQ(swftest::ShowRect(w.movie.frame), "(0..8000,0..6000)");
    // The length written in the header must match the bytes the reader actually found.
    EXPECT_EQ(w.movie.fileLength, w.movie.bytesInFile);
    // Frames are split at each ShowFrame, so three frames leave a fourth entry holding only what
    // follows the last ShowFrame, and End is left out of it.
    ASSERT_EQ(w.frames.size(), 4u) << "three frames, then End";
    EXPECT_TRUE(w.frames[3].empty());

    const std::vector<std::string>& first = w.frames[0];
    ASSERT_GE(first.size(), 3u * 150);
    // Each flake ends frame 1 with three tags (sprite, placement, start values), so with 150
    // flakes the last 450 tags are the flakes' and everything before them is the scene.
    const size_t flakesAt = first.size() - 3 * 150;
    // The scene before the flakes, in order: black, the font, the button's parts, the button on
    // top, the picture at the bottom, the flake shape.
    std::vector<std::string> scene(first.begin(), first.begin() + flakesAt);
    // Nine tags leave room for at least one button part between the font and the button
    // definition, whose count is not pinned down here, which is why the rest is indexed from the
    // end.
    ASSERT_GE(scene.size(), 9u);
    EXPECT_EQ(scene[0], "SetBackgroundColor rgb(0,0,0)");
    EXPECT_TRUE(StartsWith(scene[1], "DefineFont2 id=10000 ")) << scene[1];
    EXPECT_NE(scene[1].find("name='_serif'"), std::string::npos) << scene[1];
    const size_t n = scene.size();
    EXPECT_TRUE(StartsWith(scene[n - 6], "DefineButton2 id=10004 ")) << scene[n - 6];
    EXPECT_EQ(scene[n - 5], "PlaceObject2 depth=1000 char=10004");
    EXPECT_TRUE(StartsWith(scene[n - 4], "DefineBitsJPEG2 id=1 jpeg=")) << scene[n - 4];
    EXPECT_TRUE(StartsWith(scene[n - 3], "DefineShape3 id=2 bounds=(0..8000,0..6000) fills[clipped-bitmap 1 "))
        << scene[n - 3];
    EXPECT_EQ(scene[n - 2], "PlaceObject2 depth=1 char=2");
    // The flake is a disc of radius 10 twips in white at alpha 180. It starts at (10,0) and goes
    // round in four quarter curves whose deltas cancel out, so it closes where it began.
    EXPECT_EQ(scene[n - 1],
              "DefineShape3 id=3 bounds=(0..19,0..19) fills[solid rgba(255,255,255,180)] lines[] | style move(10,0) "
              "fill1=1 | curve(10,0 0,10) | curve(0,10 -10,0) | curve(-10,0 0,-10) | curve(0,-10 10,0) | end");

    // Flake i (0-based) gets sprite id 100 + i and depth 2 + i, which puts every flake above the
    // picture at depth 1. Its instance name and variables are numbered from 1.
    for (int i = 0; i < 150; ++i) {
        const std::string n1 = std::to_string(i + 1);
        const std::string &sprite = first[flakesAt + 3 * i], &place = first[flakesAt + 3 * i + 1],
                          &start = first[flakesAt + 3 * i + 2];
        EXPECT_EQ(sprite, "DefineSprite id=" + std::to_string(100 + i) +
                              " frames=1 {PlaceObject2 depth=100 char=3; ShowFrame; End}");
        EXPECT_TRUE(StartsWith(
            place, "PlaceObject2 depth=" + std::to_string(2 + i) + " char=" + std::to_string(100 + i) + " [scale "))
            << place;
        EXPECT_TRUE(EndsWith(place, "] name='snow" + n1 + "'")) << place;
        // Skeleton keeps only the opcodes, so this fixes the shape of the start code: two
        // variables set, x then y.
        EXPECT_EQ(Skeleton(start), "Push Push SetVariable Push Push SetVariable") << start;
        EXPECT_TRUE(StartsWith(start, "DoAction Push 'x" + n1 + "'; Push ")) << start;
        EXPECT_NE(start.find("SetVariable; Push 'y" + n1 + "'; Push "), std::string::npos) << start;
    }

    // The second frame runs one program per flake in the same order as the first frame's sprites.
    ASSERT_EQ(w.frames[1].size(), 150u) << "frame 2 holds only the flake programs";
    for (int i = 0; i < 150; ++i) {
        const std::string &program = w.frames[1][i], n1 = std::to_string(i + 1);
        EXPECT_EQ(Skeleton(program), snowtest::kFlakeProgramSkeleton) << i;
        EXPECT_TRUE(StartsWith(program, "DoAction Push 'x" + n1 + "'; ")) << program;
        EXPECT_TRUE(EndsWith(program, "; Push 'snow" + n1 + "'; Push 1; Push 'y" + n1 + "'; GetVariable; SetProperty"))
            << program;
    }
    // The last frame is nothing but the loop back.
    EXPECT_EQ(w.frames[2], std::vector<std::string>{"DoAction GotoFrame 1; Play"});
}

// Flake 7 of a movie 2.5 times as wide as the page's preview: diameter 2 * 2.5 = 5 pixels, so it
// restarts at x 400 - 5 and y 300 - 5.
TEST(SnowMovie, FlakeProgramMovesTheFlakeAndRestartsItAtTheTopBeforeItCrossesAnEdge) {
    // Six filler flakes push the checked one to index 6. That gives it sprite 106, depth 8 and
    // names ending in 7. Its size 2.0 times FlakeScale 2.5 gives the scale of 5.
    std::vector<Flake> flakes(7, Flake{1, 1, 1, 0, 1});
    flakes[6] = Flake{12.34f, 56.78f, 2.0f, 1.5f, 3.0f};
    const Written w = Write(SnowMovie{400, 300, 160, kUrl}, flakes);
    ASSERT_TRUE(w.ok);
    const std::vector<std::string>& first = w.frames[0];
    // The last three tags of frame 1 belong to the last flake.
    const size_t at = first.size() - 3;
    EXPECT_EQ(first[at], "DefineSprite id=106 frames=1 {PlaceObject2 depth=100 char=3; ShowFrame; End}");
    // 20 * 12.34f = 246.8 and 20 * 56.78f = 1135.6 twips, truncated.
    EXPECT_EQ(first[at + 1], "PlaceObject2 depth=8 char=106 [scale 5 5; translate 246 1135] name='snow7'");
    EXPECT_EQ(first[at + 2], "DoAction Push 'x7'; Push 12.34f; SetVariable; Push 'y7'; Push 56.78f; SetVariable");
    // Actions are numbered from 1. The program adds 1.5 to x and branches to #28 (restart) when x
    // < 0 or x >= 395. It then adds 3 to y and restarts when y >= 295, with no lower check on y.
    // Otherwise it stores y and jumps to #37. The restart pops the two leftover values, sets x to
    // a random number below 395 and y to 0. Both paths end by setting properties 0 and 1 of snow7
    // from x7 and y7.
    EXPECT_EQ(w.frames[1][6],
              "DoAction Push 'x7'; PushDuplicate; GetVariable; Push 1.5f; Add; PushDuplicate; Push 0f; Less; "
              "If ->#28; PushDuplicate; Push 395f; Less; Not; If ->#28; SetVariable; "
              "Push 'y7'; PushDuplicate; GetVariable; Push 3f; Add; PushDuplicate; Push 295f; Less; Not; If ->#28; "
              "SetVariable; Jump ->#37; Pop; Pop; Push 'x7'; Push 395f; RandomNumber; SetVariable; "
              "Push 'y7'; Push 0; SetVariable; Push 'snow7'; Push 0; Push 'x7'; GetVariable; SetProperty; "
              "Push 'snow7'; Push 1; Push 'y7'; GetVariable; SetProperty");
}

TEST(SnowMovie, FlakesKeepTheirSizeRelativeToThePicture) {
    // The scale is movie width over preview width, for example 400 / 160 = 2.5 and 200 / 400 =
    // 0.5. A preview width of 0 falls back to 1.
    const struct {
        int32_t width, previewWidth;
        float scale;
    } cases[] = {
        {400, 160, 2.5f},
        {320, 320, 1.0f},
        {200, 400, 0.5f},
        {400, 0, 1.0f},  // no page preview was ever made: flakes keep their pixel size
    };
    for (const auto& c : cases) {
        const SnowMovie movie{c.width, 300, c.previewWidth, kUrl};
        EXPECT_EQ(FlakeScale(movie), c.scale) << c.width << "/" << c.previewWidth;
        // The flake at (10,10) pixels sits at 200 twips, and its size 3 is multiplied by the
        // scale, so 400 / 160 gives 7.5.
        const std::vector<Flake> flakes = {{10, 10, 3.0f, 0, 1}};
        const Written w = Write(movie, flakes);
        ASSERT_TRUE(w.ok);
        // %g prints 7.5, 3 and 1.5 without trailing zeros, matching the reader's text.
        char place[96];
        std::snprintf(place, sizeof place,
                      "PlaceObject2 depth=2 char=100 [scale %g %g; translate 200 200] name='snow1'", 3.0 * c.scale,
                      3.0 * c.scale);
        // The second-to-last tag of frame 1 is the only flake's placement.
        EXPECT_EQ(w.frames[0][w.frames[0].size() - 2], place);
    }
}

TEST(SnowMovie, LinkButtonCoversTheBottomRightCornerScaledWithTheHeight) {
    // All three cases fit a factor of height / 400 applied to a 175 × 20 pixel button and 12.5
    // pixel text. For 1024 × 768 the factor is 1.92, so the width is 336 pixels = 6720 twips and
    // xmin = 20480 − 6720 = 13760. The height is 38.4 pixels = 768 twips, so ymin = 15360 − 768 =
    // 14592, and the text is 24 pixels = 480 twips. The max edges stay one twip inside the stage.
    const struct {
        int32_t width, height;
        swf::Rect rect;
        int32_t textHeight;
    } cases[] = {
        {500, 400, {6500, 7600, 9999, 7999}, 250},  // 175 x 20 pixels, text 12.5 pixels
        {400, 300, {5375, 5700, 7999, 5999}, 187},  // s = 0.75: 2625 x 300 twips, text 187.5 truncated
        {1024, 768, {13760, 14592, 20479, 15359}, 480},
    };
    for (const auto& c : cases) {
        const movie::LinkButton b = MakeLinkButton(SnowMovie{c.width, c.height, 160, kUrl});
        EXPECT_EQ(b.rect.xmin, c.rect.xmin);
        EXPECT_EQ(b.rect.ymin, c.rect.ymin);
        EXPECT_EQ(b.rect.xmax, c.rect.xmax);
        EXPECT_EQ(b.rect.ymax, c.rect.ymax);
        EXPECT_EQ(b.textHeight, c.textHeight);
        EXPECT_EQ(b.url, kUrl);
        // These ids match the ones checked in the first test's scene: font 10000, button 10004.
        EXPECT_EQ((std::vector<int32_t>{b.buttonId, b.textId1, b.textId2, b.hitId, b.fontId}),
                  (std::vector<int32_t>{10004, 10001, 10002, 10003, 10000}));
    }
}

TEST(SnowMovie, ReportsEachFlakeRightAfterItsProgramInTheSecondFrame) {
    const Written w = Write(SnowMovie{320, 240, 160, kUrl}, MovieFlakes(50, 320, 240));
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.progress.size(), 50u);
    // Tags before the second frame's first program: the first frame's and its ShowFrame.
    const int beforeSecondFrame = static_cast<int>(w.frames[0].size()) + 1;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(w.progress[i], i);
        // A count of one more tag per flake shows each report comes after that flake's program is
        // written and before the next one.
        EXPECT_EQ(w.tagsAtProgress[i], beforeSecondFrame + i + 1) << i;
    }
}

TEST(SnowMovie, StopsAtTheFirstCallThatFails) {
    // Calls: 10 for the scene, 3 per flake in frame 1, ShowFrame, then one program per flake.
    const int flakes = 5, firstProgram = 10 + 3 * flakes + 2;
    const struct {
        int failCall;
        std::vector<int32_t> progress;
    } cases[] = {
        {1, {}}, {6, {}}, {firstProgram, {}}, {firstProgram + 2, {0, 1}}, {firstProgram + 4 + 4, {0, 1, 2, 3, 4}}};
    for (const auto& c : cases) {
        const Written w = Write(SnowMovie{320, 240, 160, kUrl}, MovieFlakes(flakes, 320, 240), c.failCall);
        EXPECT_FALSE(w.ok) << "call " << c.failCall;
        EXPECT_EQ(w.progress, c.progress) << "call " << c.failCall;
    }
}

}  // namespace
}  // namespace vm::snow
