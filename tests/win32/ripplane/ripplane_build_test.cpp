// Whole ring-wave movie builds on their own threads, as the Postcard page starts them: the
// messages the build posts, and "vellumora.swf" read back with the test SWF reader.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "page_ids.h"
#include "ripplane_test_support.h"
#include "swf_reader.h"
#include "win32/thread.h"

namespace ripplanetest {
namespace {

using snowtest::Pump;

struct BuildRun {
    DWORD exitCode = STILL_ACTIVE;
    std::vector<Received> progress;  // what the progress bar got
    std::vector<Received> page;      // what the page got
};

class RipplaneBuild : public RipplanePlugin {
   protected:
    BuildRun Build(BMP* picture, bool cancelled = false) {
        Recorder page, bar;
        // A cancel that is already set when the thread starts lands during the first frame.
        BuildJob job = {page.window(), bar.window(), cancelled ? 1 : 0, picture};
        vm::win32::WorkerThread thread;
        EXPECT_TRUE(thread.Start(descriptor_->buildMovie, &job));
        BuildRun run;
        EXPECT_TRUE(vm::win32::WaitPumping(thread.handle(), 60000));
        Pump(100);  // whatever was posted last
        run.exitCode = thread.Join();
        run.progress = bar.messages();
        run.page = page.messages();
        return run;
    }
    // Sets the frame count and speed as the user does, on the page.
    void SetOnPage(int smoothness, int speed) {
        HWND page = CreateDialogParamA(module_, MAKEINTRESOURCEA(IDD_PLUGIN_PAGE), main_.window(),
                                       descriptor_->pageDialogProc, 0);
        for (const auto& s : {std::make_pair(1008, smoothness), std::make_pair(1009, speed)}) {
            HWND trackbar = GetDlgItem(page, s.first);
            SendMessageA(trackbar, TBM_SETPOS, TRUE, s.second);
            SendMessageA(page, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(trackbar));
        }
        SendMessageA(GetDlgItem(page, IDC_NEXT), BM_CLICK, 0, 0);
        Pump(50);
    }
    static std::vector<Received> ProgressUpTo(int frames, int last) {
        std::vector<Received> expected = {{PBM_SETRANGE, 0, MAKELPARAM(0, frames - 1)}};
        for (int k = 0; k <= last; ++k)
            expected.push_back({PBM_SETPOS, static_cast<WPARAM>(k), 0});
        return expected;
    }
    std::vector<std::string> Described(swftest::Movie& movie) {
        const Bytes file = ReadTemp("vellumora.swf");
        EXPECT_GE(file.size(), 8u);
        movie = swftest::ReadMovie(file);
        std::vector<std::string> tags;
        for (const swftest::Tag& t : movie.tags)
            tags.push_back(swftest::DescribeTag(t));
        return tags;
    }
};

const std::vector<Received> kBuildDone = {{WM_BUILD_DONE, 0, 0}};

size_t CountStartingWith(const std::vector<std::string>& tags, size_t end, const std::string& prefix) {
    size_t n = 0;
    for (size_t i = 0; i < end; ++i)
        n += tags[i].rfind(prefix, 0) == 0;
    return n;
}

TEST_F(RipplaneBuild, WritesOnePictureAFrameBeforeTheFirstFrameAndAnnouncesTheWholeMovie) {
    BMP* picture = MakePattern(400, 300);
    ASSERT_NE(picture, nullptr);
    const BuildRun run = Build(picture);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.progress, ProgressUpTo(5, 4));
    EXPECT_EQ(run.page, kBuildDone);

    swftest::Movie movie;
    const std::vector<std::string> tags = Described(movie);
    EXPECT_EQ(std::string(movie.signature, 3), "FWS");
    EXPECT_EQ(movie.fileLength, movie.bytesInFile);
    EXPECT_EQ(movie.frameCount, 5);
    EXPECT_EQ(movie.frameRate88, 5 << 8);
    EXPECT_EQ(swftest::ShowRect(movie.frame), "(0..8000,0..6000)");

    size_t firstShow = 0;
    while (firstShow < tags.size() && tags[firstShow] != "ShowFrame")
        ++firstShow;
    ASSERT_LT(firstShow, tags.size());
    EXPECT_EQ(CountStartingWith(tags, firstShow, "DefineBitsJPEG2 "), 5u) << "every picture before the first frame";
    EXPECT_EQ(CountStartingWith(tags, firstShow, "PlaceObject2 depth=4 char=1004"), 1u);
    EXPECT_NE(tags[5].find("GetURL 'http://www.vellumora.com'"), std::string::npos) << tags[5];
    EXPECT_NE(tags[4].find("bounds=(5375..7999,5700..5999)"), std::string::npos) << tags[4];
    for (int k = 0; k < 5; ++k) {
        const size_t at = firstShow - 1 + 3 * k;
        EXPECT_EQ(tags[at], "PlaceObject2 depth=1 char=" + std::to_string(100 + k));
        EXPECT_EQ(tags[at + 1], "ShowFrame");
        EXPECT_EQ(tags[at + 2], "RemoveObject2 depth=1");
    }
    EXPECT_EQ(tags.back(), "End");

    // The last picture in the movie is the scratch JPEG the build left behind.
    const Bytes jpeg = ReadTemp("vellumora.jpg");
    ASSERT_FALSE(jpeg.empty());
    const swftest::Tag* last = nullptr;
    for (const swftest::Tag& t : movie.tags)
        if (t.code == 21)
            last = &t;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Bytes(last->payload.begin() + 2, last->payload.end()), jpeg);
    FreeBMP(picture);
}

// Three frames at the lowest speed show each frame for 3330 ms: the movie keeps that pace rather
// than a rate of 0, which players run as fast as they can.
TEST_F(RipplaneBuild, AtTheSlowestSpeedTheMovieKeepsThePreviewsPace) {
    SetOnPage(0, 0);
    BMP* picture = MakePattern(640, 480);
    ASSERT_EQ(Build(picture).page, kBuildDone);
    swftest::Movie movie;
    const std::vector<std::string> tags = Described(movie);
    EXPECT_EQ(movie.frameCount, 3);
    EXPECT_EQ(movie.frameRate88, 77) << "0.3 frames per second";
    EXPECT_NE(tags[4].find("bounds=(8600..12799,9120..9599)"), std::string::npos) << tags[4];
    EXPECT_NE(tags[2].find("height=300"), std::string::npos) << tags[2];
    FreeBMP(picture);
}

TEST_F(RipplaneBuild, ACancelledBuildStopsAfterTheFrameInProgressAndIsNotAnnounced) {
    BMP* picture = MakePattern(320, 240);
    const BuildRun run = Build(picture, true);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.progress, ProgressUpTo(5, 0));
    EXPECT_TRUE(run.page.empty()) << "no WM_BUILD_DONE after a cancel";
    swftest::Movie movie;
    const std::vector<std::string> tags = Described(movie);
    EXPECT_EQ(movie.fileLength, movie.bytesInFile) << "the file is still closed whole";
    EXPECT_EQ(CountStartingWith(tags, tags.size(), "DefineBitsJPEG2 "), 1u);
    FreeBMP(picture);
}

// A movie that cannot be written whole is never announced, and nothing half-written stays behind
// for the page to show, save or send.
TEST_F(RipplaneBuild, AMovieThatCannotBeWrittenEndsTheBuildWithoutAMovie) {
    BMP* picture = MakePattern(160, 120);
    ASSERT_EQ(Build(picture).page, kBuildDone) << "an earlier, good movie";
    const struct {
        const char* blocked;  // made a directory, so it cannot be written
        bool movieRemains;
    } cases[] = {{"vellumora.swf", true}, {"vellumora.jpg", false}};
    for (const auto& c : cases) {
        DeleteFileA((temp() + c.blocked).c_str());
        ASSERT_TRUE(CreateDirectoryA((temp() + c.blocked).c_str(), nullptr)) << c.blocked;
        const BuildRun run = Build(picture);
        EXPECT_EQ(run.exitCode, 0u) << c.blocked;
        EXPECT_EQ(run.page, kBuildDone) << c.blocked;  // the page learns the build has ended
        EXPECT_EQ(TempExists("vellumora.swf"), c.movieRemains) << c.blocked;
        RemoveDirectoryA((temp() + c.blocked).c_str());
    }
    FreeBMP(picture);
}

}  // namespace
}  // namespace ripplanetest
