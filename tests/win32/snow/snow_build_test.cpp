// Whole snow movie builds on their own threads, as the Postcard page starts them: the messages
// the build posts, and "vellumora.swf" read back with the test SWF reader.
#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "movie_dump.h"
#include "snow_fixture.h"
#include "swf_reader.h"
#include "win32/thread.h"

namespace snowtest {
namespace {

// Outcome of one build: the worker thread's exit code and, in arrival order, the application
// messages each recording window got. exitCode holds STILL_ACTIVE until Join fills it in.
struct BuildRun {
    DWORD exitCode = STILL_ACTIVE;
    std::vector<Received> progress;  // what the progress bar got
    std::vector<Received> page;      // what the page got
};

class SnowBuild : public SnowPlugin {
   protected:
    // Runs buildMovie on a worker thread with a BuildJob naming the page and progress-bar
    // recorders, a cancel flag of 0 and the picture. The job lives in this frame, so the thread is
    // joined before returning. The recorders only hear posted messages when this thread dispatches
    // them, hence the pumping wait and the final Pump(100) before the lists are copied.
    BuildRun Build(BMP* picture, bool cancel = false) {
        Recorder page, bar;
        BuildJob job = {page.window(), bar.window(), 0, picture};
        vm::win32::WorkerThread thread;
        EXPECT_TRUE(thread.Start(descriptor_->buildMovie, &job));
        // The flag is set only after Start, so the build may already be under way when it sees it;
        // the cancel test expects full progress either way.
        if (cancel)
            job.cancel = 1;  // as the page does when it is left during the build
        BuildRun run;
        EXPECT_TRUE(vm::win32::WaitPumping(thread.handle(), 20000));
        Pump(100);  // whatever was posted last
        run.exitCode = thread.Join();
        run.progress = bar.messages();
        run.page = page.messages();
        return run;
    }

    // The std::min guards the header comparison when the file is shorter than three bytes, as a
    // missing file read back as empty is.
    swftest::Movie ReadBack() {
        const Bytes file = ReadTemp("vellumora.swf");
        EXPECT_GE(file.size(), 8u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + std::min<size_t>(3, file.size())), "CWS")
            << "the movie is compressed";
        return swftest::ReadMovie(file);
    }

    // Expected progress-bar traffic for `flakes` flakes: one PBM_SETRANGE of 0..flakes-1, then one
    // PBM_SETPOS per flake in order. For example, 150 flakes give 151 messages.
    static std::vector<Received> ProgressFor(int flakes) {
        std::vector<Received> expected = {{PBM_SETRANGE, 0, MAKELPARAM(0, flakes - 1)}};
        for (int i = 0; i < flakes; ++i)
            expected.push_back({PBM_SETPOS, static_cast<WPARAM>(i), 0});
        return expected;
    }
};

// The page's whole expected traffic after an announced build: a single WM_BUILD_DONE with both
// parameters 0.
const std::vector<Received> kBuildDone = {{WM_BUILD_DONE, 0, 0}};

TEST_F(SnowBuild, WritesACompressedThreeFrameMovieWithOneNamedSpritePerFlakeAndReportsEachFlake) {
    BMP* picture = MakePicture(400, 300, 90, 60, 30);
    ASSERT_NE(picture, nullptr);
    const BuildRun run = Build(picture);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.progress, ProgressFor(150));
    EXPECT_EQ(run.page, kBuildDone);

    const swftest::Movie movie = ReadBack();
    EXPECT_EQ(movie.fileLength, movie.bytesInFile) << "the length field holds the uncompressed size";
    EXPECT_EQ(movie.version, 6);
    EXPECT_EQ(movie.frameCount, 3);
    // The rate is 8.8 fixed point: 20 frames a second is stored as 20 << 8, which is 5120.
    EXPECT_EQ(movie.frameRate88, 20 << 8);
    // 20 units per pixel: the 400 x 300 picture gives 8000 x 6000.
    EXPECT_EQ(swftest::ShowRect(movie.frame), "(0..8000,0..6000)");

    const std::vector<std::vector<std::string>> frames = Frames(movie);
    // Frames yields one more group than the header's three frames; only the first three are
    // checked.
    ASSERT_EQ(frames.size(), 4u);
    const std::vector<std::string>& first = frames[0];
    ASSERT_GT(first.size(), 3u * 150);
    // The last 450 tags of the first frame are three per flake. Everything before them is the
    // movie's setup, which is searched for the button placed at depth 1000 and the picture placed
    // at depth 1.
    const size_t flakesAt = first.size() - 3 * 150;
    int button = 0, picturePlaced = 0;
    for (size_t i = 0; i < flakesAt; ++i) {
        if (first[i] == "PlaceObject2 depth=1000 char=10004")
            ++button;
        if (first[i] == "PlaceObject2 depth=1 char=2")
            ++picturePlaced;
        if (StartsWith(first[i], "DefineButton2 id=10004 "))
            EXPECT_NE(first[i].find("GetURL 'http://www.vellumora.com'"), std::string::npos) << first[i];
    }
    EXPECT_EQ(button, 1);
    EXPECT_EQ(picturePlaced, 1);
    // Flake i (from 0) has sprite id 100 + i and depth 2 + i, but its names count from 1. For i =
    // 0 that is sprite 100 at depth 2, named 'snow1', with its DoAction pushing 'x1'.
    for (int i = 0; i < 150; ++i) {
        const std::string n1 = std::to_string(i + 1);
        EXPECT_EQ(first[flakesAt + 3 * i], "DefineSprite id=" + std::to_string(100 + i) +
                                               " frames=1 {PlaceObject2 depth=100 char=3; ShowFrame; End}");
        const std::string& place = first[flakesAt + 3 * i + 1];
        EXPECT_TRUE(StartsWith(
            place, "PlaceObject2 depth=" + std::to_string(2 + i) + " char=" + std::to_string(100 + i) + " [scale "))
            << place;
        EXPECT_TRUE(EndsWith(place, "] name='snow" + n1 + "'")) << place;
        EXPECT_TRUE(StartsWith(first[flakesAt + 3 * i + 2], "DoAction Push 'x" + n1 + "'; Push ")) << i;
    }
    // The second frame holds only the flake programs: one DoAction per flake with the same
    // skeleton, each reading its own y variable and setting property 1 of its own sprite.
    ASSERT_EQ(frames[1].size(), 150u);
    for (int i = 0; i < 150; ++i) {
        const std::string n1 = std::to_string(i + 1);
        EXPECT_EQ(Skeleton(frames[1][i]), kFlakeProgramSkeleton) << i;
        EXPECT_TRUE(StartsWith(frames[1][i], "DoAction Push 'x" + n1 + "'; ")) << i;
        EXPECT_NE(frames[1][i].find("Push 'y" + n1 + "'; PushDuplicate"), std::string::npos) << i;
        EXPECT_TRUE(
            EndsWith(frames[1][i], "Push 'snow" + n1 + "'; Push 1; Push 'y" + n1 + "'; GetVariable; SetProperty"))
            << i;
    }
    EXPECT_EQ(frames[2], std::vector<std::string>{"DoAction GotoFrame 1; Play"});

    // The picture in the movie is the scratch JPEG the build left in the temporary directory.
    const Bytes jpeg = ReadTemp("vellumora.jpg");
    ASSERT_FALSE(jpeg.empty());
    // Exactly one tag with code 21 may appear, and its payload after the first two bytes must
    // equal the scratch JPEG byte for byte.
    int bitmaps = 0;
    for (const swftest::Tag& t : movie.tags)
        if (t.code == 21) {
            ++bitmaps;
            EXPECT_EQ(Bytes(t.payload.begin() + 2, t.payload.end()), jpeg);
        }
    EXPECT_EQ(bitmaps, 1);
    FreeBMP(picture);
}

TEST_F(SnowBuild, EveryBuildOfOnePictureIsTheSameFileAndACancelledOneIsCompleteButUnannounced) {
    BMP* picture = MakePicture(320, 240, 200, 120, 40);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(Build(picture).page, kBuildDone);
    const Bytes first = ReadTemp("vellumora.swf");
    ASSERT_FALSE(first.empty());

    // The user-interface thread's own random sequence moves on meanwhile; builds do not follow it.
    int32_t frames, delay, pause;
    // Drawing one preview on this thread advances this thread's random sequence; the second build
    // must still produce the same bytes as the first.
    descriptor_->startPreview(picture, &frames, &delay, &pause, nullptr, nullptr, nullptr);
    descriptor_->stopPreview();
    ASSERT_EQ(Build(picture).page, kBuildDone);
    EXPECT_EQ(ReadTemp("vellumora.swf"), first);

    // Deleting the movie first makes the last comparison prove that the cancelled build wrote it
    // again, rather than the old file staying.
    DeleteFileA((temp() + "vellumora.swf").c_str());
    const BuildRun cancelled = Build(picture, true);
    EXPECT_EQ(cancelled.exitCode, 0u);
    EXPECT_TRUE(cancelled.page.empty()) << "no WM_BUILD_DONE after a cancel";
    EXPECT_EQ(cancelled.progress, ProgressFor(150));
    EXPECT_EQ(ReadTemp("vellumora.swf"), first) << "the whole movie, compressed, all the same";
    FreeBMP(picture);
}

// A movie that cannot be written whole still ends the build for the page, and nothing
// half-written stays behind for the page to show, save or send.
TEST_F(SnowBuild, AMovieThatCannotBeWrittenEndsTheBuildWithoutAMovie) {
    BMP* picture = MakePicture(160, 120, 10, 10, 10);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(Build(picture).page, kBuildDone) << "an earlier, good movie";

    // For each case the named path is made a directory before building. Blocking the movie leaves
    // TempExists true, because the directory itself stands at that path. The JPEG case runs after
    // the first case removed its directory, so no movie exists going in, and the build must not
    // leave one.
    const struct {
        const char* blocked;  // made a directory, so it cannot be written
        bool movieRemains;
    } cases[] = {{"vellumora.swf", true}, {"vellumora.jpg", false}};
    for (const auto& c : cases) {
        DeleteFileA((temp() + c.blocked).c_str());
        ASSERT_TRUE(CreateDirectoryA((temp() + c.blocked).c_str(), nullptr)) << c.blocked;
        const BuildRun run = Build(picture);
        EXPECT_EQ(run.exitCode, 0u) << c.blocked;
        EXPECT_EQ(run.page, kBuildDone) << c.blocked;
        EXPECT_EQ(TempExists("vellumora.swf"), c.movieRemains) << c.blocked;
        RemoveDirectoryA((temp() + c.blocked).c_str());
    }
    FreeBMP(picture);
}

// A 12-megapixel photo at its actual size: wider and taller than one shape edge holds.
TEST_F(SnowBuild, AFourThousandByThreeThousandPictureBuildsAtItsActualSize) {
    // 4000 x 3000 pixels give an 80000 x 60000 frame at 20 units per pixel.
    BMP* picture = MakePicture(4000, 3000, 90, 60, 30);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Build(picture).page, kBuildDone);
    const swftest::Movie movie = ReadBack();
    EXPECT_EQ(swftest::ShowRect(movie.frame), "(0..80000,0..60000)");
    const std::vector<std::vector<std::string>> frames = Frames(movie);
    ASSERT_FALSE(frames.empty());
    int shapes = 0;
    for (const std::string& tag : frames[0]) {
        if (!StartsWith(tag, "DefineShape3 id=2 "))
            continue;
        ++shapes;
        // The width of the picture's shape is drawn as two 40000-unit lines and its height as one
        // 60000-unit line.
        EXPECT_NE(tag.find("| line(40000,0) | line(40000,0) | line(0,60000) |"), std::string::npos) << tag;
    }
    EXPECT_EQ(shapes, 1);
    FreeBMP(picture);
}

}  // namespace
}  // namespace snowtest
