// snow.dll's descriptor, its page with the Quantity trackbar and live preview, and the preview
// callbacks the Effect page calls.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "layout/fit_in_box.h"
#include "movie_dump.h"
#include "page_ids.h"
#include "snow_fixture.h"
#include "swf_reader.h"
#include "win32/thread.h"

namespace snowtest {
namespace {

// Dialog control ids of the Quantity trackbar and of the label that shows its value.
const int kQuantity = 1013;
const int kQuantityValue = 1014;
// The grey of the test pictures, equal in all three channels, so that WhitePixels can tell flakes
// from the picture.
const uint8_t kGrey = 64;

class SnowPage : public SnowPlugin {
   protected:
    // Creates the plug-in page as a modeless dialog from the module's own resource, parented to
    // the main recorder. Both windows are shown so the preview is on screen for Capture.
    HWND Open() {
        HWND page = CreateDialogParamA(module_, MAKEINTRESOURCEA(IDD_PLUGIN_PAGE), main_.window(),
                                       descriptor_->pageDialogProc, 0);
        EXPECT_NE(page, nullptr);
        ShowWindow(main_.window(), SW_SHOW);
        ShowWindow(page, SW_SHOW);
        return page;
    }
    // The preview is a direct child of the page with class "snowpreview"; the result is null when
    // the page made none.
    static HWND Preview(HWND page) { return FindWindowExA(page, nullptr, "snowpreview", nullptr); }
    static int Quantity(HWND page) { return static_cast<int>(SendDlgItemMessageA(page, kQuantity, TBM_GETPOS, 0, 0)); }
    // Moves the thumb as a drag does, ending the action with TB_ENDTRACK or not.
    static void Slide(HWND page, int position, bool release) {
        // TBM_SETPOS alone sends the page no notification, so WM_HSCROLL is sent by hand:
        // TB_THUMBTRACK carries the position, and TB_ENDTRACK stands for the release.
        HWND trackbar = GetDlgItem(page, kQuantity);
        SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
        SendMessageA(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(trackbar));
        if (release)
            SendMessageA(page, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(trackbar));
    }
    void Leave(HWND page, int button) {
        // Pumps until the main window has recorded any message, for at most 5000 ms. Because
        // main_'s list only grows, later calls in a test return after one drain, so callers check
        // the counts themselves.
        SendMessageA(GetDlgItem(page, button), BM_CLICK, 0, 0);
        PumpUntil([&] { return !main_.messages().empty(); }, 5000);
    }
    // Builds the movie of a `width` x `height` picture and reads its frames back.
    std::vector<std::vector<std::string>> BuildFrames(int width, int height) {
        // Builds with no progress window and waits for the first message to `done`. It then frees
        // the picture and parses the movie the build wrote.
        BMP* picture = MakePicture(width, height, 1, 2, 3);
        Recorder done;
        BuildJob job = {done.window(), nullptr, 0, picture};
        vm::win32::WorkerThread thread;
        EXPECT_TRUE(thread.Start(descriptor_->buildMovie, &job));
        EXPECT_TRUE(PumpUntil([&] { return !done.messages().empty(); }));
        thread.Join();
        FreeBMP(picture);
        return Frames(swftest::ReadMovie(ReadTemp("vellumora.swf")));
    }
    // The diameter of flake `i` (of 150) in those frames: the scale it is placed with.
    static double Diameter(const std::vector<std::vector<std::string>>& frames, int i) {
        const std::vector<std::string>& first = frames[0];
        // Reads flake i's PlaceObject2, the middle one of its three tags at the end of the first
        // frame; 7 is the length of "[scale ".
        const std::string& place = first[first.size() - 3 * 150 + 3 * i + 1];
        return std::atof(place.substr(place.find("[scale ") + 7).c_str());
    }
};

// Pixels of a frame over the grey test picture: white ones are flakes, anything else is wrong.
int WhitePixels(const Bytes& pixels) {
    int white = 0;
    // Counts whole 3-byte pixels only. The first pixel that is neither white nor kGrey makes the
    // result -1, which fails every "> 0" check.
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
        if (pixels[i] == 255 && pixels[i + 1] == 255 && pixels[i + 2] == 255)
            ++white;
        else if (pixels[i] != kGrey || pixels[i + 1] != kGrey || pixels[i + 2] != kGrey)
            return -1;
    }
    return white;
}

Bytes FramePixels(const BMP* frame) {
    // Strips each row's padding to 4 bytes and keeps the rows in the order the BMP stores them.
    const int w = frame->header->biWidth, h = frame->header->biHeight;
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    Bytes pixels;
    for (int y = 0; y < h; ++y)
        pixels.insert(pixels.end(), frame->pixels + y * stride, frame->pixels + y * stride + 3 * w);
    return pixels;
}

TEST_F(SnowPage, DescriptorAndWindowClasses) {
    EXPECT_STREQ(descriptor_->title, "Snowing v1.00");
    EXPECT_STREQ(descriptor_->description, "Snowing");
    EXPECT_EQ(descriptor_->pageDialogId, 102);
    EXPECT_EQ(descriptor_->preselect, 0);
    EXPECT_NE(descriptor_->pageDialogProc, nullptr);
    EXPECT_NE(descriptor_->startPreview, nullptr);
    EXPECT_NE(descriptor_->nextPreviewFrame, nullptr);
    EXPECT_NE(descriptor_->stopPreview, nullptr);
    EXPECT_NE(descriptor_->buildMovie, nullptr);

    WNDCLASSA preview = {};
    ASSERT_TRUE(GetClassInfoA(module_, "snowpreview", &preview));
    EXPECT_EQ(preview.style, 0u);
    EXPECT_EQ(preview.hCursor, LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
    EXPECT_EQ(preview.hbrBackground, nullptr);
    EXPECT_EQ(preview.hIcon, nullptr);
    EXPECT_EQ(preview.cbClsExtra + preview.cbWndExtra, 0);
    WNDCLASSA caption = {};
    EXPECT_TRUE(GetClassInfoA(module_, "COOLCAPTION", &caption));
}

TEST_F(SnowPage, OpensWithTheTrackbarAndAPreviewFittedIntoItsFrame) {
    host_.background = MakePicture(400, 200, kGrey, kGrey, kGrey);
    ASSERT_NE(host_.background, nullptr);
    HWND page = Open();
    EXPECT_TRUE(GetWindowLongA(page, GWL_STYLE) & WS_CHILD);
    char text[160] = {};
    GetDlgItemTextA(page, IDC_CAPTION, text, sizeof text);
    EXPECT_STREQ(text, "Snow");
    HWND trackbar = GetDlgItem(page, kQuantity);
    GetClassNameA(trackbar, text, sizeof text);
    EXPECT_STREQ(text, "msctls_trackbar32");
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMIN, 0, 0), 50);
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMAX, 0, 0), 400);
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETNUMTICS, 0, 0), 8) << "a tick every 50, ends included";
    EXPECT_EQ(Quantity(page), 150);

    HWND preview = Preview(page);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(GetWindowLongA(preview, GWL_EXSTYLE) & WS_EX_STATICEDGE);
    RECT frame, placed;
    GetWindowRect(GetDlgItem(page, IDC_PREVIEW_FRAME), &frame);
    MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&frame), 2);
    GetWindowRect(preview, &placed);
    MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&placed), 2);
    // The frame's size counts both of its edges, hence the + 1. The expected place is the 400 x
    // 200 picture fitted into that area and centred in it.
    const layout::Size area = {frame.right - frame.left + 1, frame.bottom - frame.top + 1};
    const layout::Size size = layout::FitInBox({400, 200}, area);
    const layout::Point at = layout::CentreInFrame(size, {frame.left, frame.top}, area);
    EXPECT_EQ(placed.left, at.x);
    EXPECT_EQ(placed.top, at.y);
    EXPECT_EQ(placed.right - placed.left, size.width);
    EXPECT_EQ(placed.bottom - placed.top, size.height);
    Leave(page, IDC_CANCEL);
}

TEST_F(SnowPage, PreviewSnowsOnTheTimer) {
    host_.background = MakePicture(400, 300, kGrey, kGrey, kGrey);
    HWND page = Open();
    HWND preview = Preview(page);
    ASSERT_NE(preview, nullptr);
    // The first capture comes after 300 ms of pumping and the second 200 ms later; both must show
    // flakes and no other colour, and they must differ.
    Pump(300);
    int w1, h1, w2, h2;
    const Bytes before = Capture(preview, w1, h1);
    Pump(200);
    const Bytes after = Capture(preview, w2, h2);
    EXPECT_GT(WhitePixels(before), 0) << "flakes over the grey picture";
    EXPECT_GT(WhitePixels(after), 0);
    EXPECT_NE(before, after) << "the flakes move";
    Leave(page, IDC_NEXT);
}

TEST_F(SnowPage, QuantityChangesWhenTheThumbIsReleasedAndOutlivesThePage) {
    host_.background = MakePicture(200, 150, kGrey, kGrey, kGrey);
    HWND page = Open();
    // A drag to 300 with no release, then a release at 50. Each Open makes a new page, which shows
    // the quantity kept from the last visit.
    Slide(page, 300, false);
    Leave(page, IDC_NEXT);
    page = Open();
    EXPECT_EQ(Quantity(page), 150) << "a drag alone changes nothing";
    Slide(page, 50, true);
    Leave(page, IDC_BACK);
    page = Open();
    EXPECT_EQ(Quantity(page), 50);
    Leave(page, IDC_NEXT);

    // The build uses the kept quantity.
    BMP* picture = MakePicture(200, 150, 1, 2, 3);
    Recorder bar, done;
    BuildJob job = {done.window(), bar.window(), 0, picture};
    vm::win32::WorkerThread thread;
    EXPECT_TRUE(thread.Start(descriptor_->buildMovie, &job));
    EXPECT_TRUE(PumpUntil([&] { return !done.messages().empty(); }));
    thread.Join();
    ASSERT_FALSE(bar.messages().empty());
    // A progress range of 0..49 and 51 messages (one range, then 50 positions) show that the build
    // made 50 flakes.
    EXPECT_EQ(bar.messages()[0].lParam, MAKELPARAM(0, 49));
    EXPECT_EQ(bar.messages().size(), 51u);
    FreeBMP(picture);
}

TEST_F(SnowPage, TheChosenQuantityIsShownBesideTheTrackbar) {
    host_.background = MakePicture(200, 150, kGrey, kGrey, kGrey);
    HWND page = Open();
    auto shown = [&] {
        char text[16] = "";
        GetDlgItemTextA(page, kQuantityValue, text, sizeof text);
        return std::string(text);
    };
    EXPECT_EQ(shown(), "150");
    // VK_END moves the thumb to the maximum, 400.
    SendDlgItemMessageA(page, kQuantity, WM_KEYDOWN, VK_END, 0);  // the keyboard moves the thumb too
    EXPECT_EQ(shown(), "400");
    Slide(page, 250, false);
    EXPECT_EQ(shown(), "250") << "the number follows a drag before it ends";
    Leave(page, IDC_NEXT);
}

// A movie picture 2.5 times as wide as the page's preview picture: flakes grow with it.
TEST_F(SnowPage, MovieFlakesKeepTheirSizeRelativeToThePreview) {
    host_.background = MakePicture(400, 300, kGrey, kGrey, kGrey);
    HWND page = Open();
    RECT client;
    GetClientRect(Preview(page), &client);
    Leave(page, IDC_NEXT);
    // Movie width over the preview's client width. For example, a preview 200 pixels wide gives a
    // scale of 5, and diameters must then lie within 2.5..15.
    const double scale = 1000.0 / client.right;

    const std::vector<std::vector<std::string>> frames = BuildFrames(1000, 750);
    ASSERT_EQ(frames[1].size(), 150u);
    for (int i = 0; i < 150; ++i) {
        const double diameter = Diameter(frames, i);
        EXPECT_GE(diameter, 0.5 * scale - 1e-3) << i;
        EXPECT_LE(diameter, 3.0 * scale + 1e-3) << i;
        // Its program restarts it one diameter before the right edge: the 11th action pushes it.
        const std::string& program = frames[1][i];
        size_t at = 0;
        // Skipping ten "; " separators lands on the 11th action, and + 5 skips "Push " to read its
        // number, which must be 1000 minus the diameter.
        for (int k = 0; k < 10; ++k)
            at = program.find("; ", at) + 2;
        const double limit = std::atof(program.substr(at + 5).c_str());
        EXPECT_NEAR(limit, 1000 - diameter, 1e-2) << program.substr(at, 20);
    }
}

// A visit that makes no preview copy leaves no scale behind from an earlier visit's copy: the
// movie's flakes then keep their own sizes.
TEST_F(SnowPage, AVisitWithoutAPreviewForgetsTheEarlierPreviewsScale) {
    host_.background = MakePicture(400, 300, kGrey, kGrey, kGrey);
    // The first visit has a background and so a preview; the second has none.
    Leave(Open(), IDC_NEXT);
    FreeBMP(host_.background);
    host_.background = nullptr;
    HWND page = Open();
    ASSERT_EQ(Preview(page), nullptr);
    Leave(page, IDC_NEXT);

    const std::vector<std::vector<std::string>> frames = BuildFrames(1000, 750);
    ASSERT_EQ(frames[1].size(), 150u);
    for (int i = 0; i < 150; ++i) {
        // With no preview scale, the diameters stay within the unscaled 0.5..3.
        EXPECT_GE(Diameter(frames, i), 0.5 - 1e-3) << i;
        EXPECT_LE(Diameter(frames, i), 3.0 + 1e-3) << i;
    }
}

TEST_F(SnowPage, LeavingReleasesThePreviewBeforeTheMainWindowHears) {
    const struct {
        int button;
        UINT message;
    } cases[] = {{IDC_BACK, WM_WIZARD_BACK}, {IDC_NEXT, WM_WIZARD_NEXT}, {IDC_CANCEL, WM_WIZARD_CANCEL}};
    host_.background = MakePicture(300, 300, kGrey, kGrey, kGrey);
    for (const auto& c : cases) {
        HWND page = Open();
        HWND preview = Preview(page);
        ASSERT_NE(preview, nullptr);
        Pump(120);
        bool pageAlive = true, previewAlive = true;
        // The callback runs while the main window handles the wizard message, so it records
        // whether the page and the preview still existed at that moment.
        main_.onMessage = [&](const Received&) {
            pageAlive = IsWindow(page) != 0;
            previewAlive = IsWindow(preview) != 0;
        };
        const size_t before = main_.messages().size();
        Leave(page, c.button);
        // Exactly one message per leave, carrying 0 in both parameters.
        ASSERT_EQ(main_.messages().size(), before + 1) << c.button;
        EXPECT_EQ(main_.messages().back().message, c.message);
        EXPECT_EQ(main_.messages().back().wParam, 0u);
        EXPECT_EQ(main_.messages().back().lParam, 0);
        EXPECT_FALSE(previewAlive) << c.button;
        EXPECT_FALSE(pageAlive) << c.button << ": the page closes itself";
        main_.onMessage = nullptr;
    }
}

// The page after the Effect page's preview, with the background gone: no preview, and leaving
// frees nothing that belongs to the host.
TEST_F(SnowPage, WithoutABackgroundThePageHasNoPreviewAndStillWorks) {
    BMP* effectPicture = MakePicture(120, 90, kGrey, kGrey, kGrey);
    int32_t frames, delay, pause;
    // An Effect page preview is run and stopped first. The page that follows has no host
    // background and must leave this picture as it is.
    descriptor_->startPreview(effectPicture, &frames, &delay, &pause, nullptr, nullptr, nullptr);
    descriptor_->nextPreviewFrame();
    descriptor_->stopPreview();
    const Bytes still = FramePixels(effectPicture);

    HWND page = Open();
    EXPECT_EQ(Preview(page), nullptr);
    Slide(page, 200, true);
    Pump(150);
    Leave(page, IDC_BACK);
    ASSERT_EQ(main_.messages().size(), 1u);
    EXPECT_EQ(main_.messages()[0].message, static_cast<UINT>(WM_WIZARD_BACK));
    EXPECT_EQ(FramePixels(effectPicture), still) << "the host's picture is untouched";
    FreeBMP(effectPicture);
}

TEST_F(SnowPage, EffectPreviewReportsItsTimingAndDrawsFreshFramesOverAnUntouchedPicture) {
    BMP* picture = MakePicture(160, 120, kGrey, kGrey, kGrey);
    int32_t frames = -1, delay = -1, pause = -1;
    descriptor_->startPreview(picture, &frames, &delay, &pause, nullptr, nullptr, nullptr);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(delay, 50);
    EXPECT_EQ(pause, 0);
    // The second start passes no delay pointer, and the frames below are drawn after it.
    descriptor_->startPreview(picture, &frames, nullptr, &pause, nullptr, nullptr, nullptr);

    const Bytes still = FramePixels(picture);
    Bytes previous;
    for (int i = 0; i < 5; ++i) {
        // Each frame is a separate bitmap of the picture's size, never the picture itself, and it
        // differs from the frame before it.
        BMP* frame = descriptor_->nextPreviewFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame, picture);
        EXPECT_EQ(frame->header->biWidth, 160);
        EXPECT_EQ(frame->header->biHeight, 120);
        const Bytes pixels = FramePixels(frame);
        EXPECT_GT(WhitePixels(pixels), 0) << "flakes, and nothing but flakes, over the picture";
        EXPECT_NE(pixels, previous);
        previous = pixels;
    }
    descriptor_->stopPreview();
    EXPECT_EQ(FramePixels(picture), still);
    FreeBMP(picture);
}

// Each preview thread draws from its own random sequence starting at 1, so a preview started and
// run on a new thread always shows the same frames.
TEST_F(SnowPage, EveryNewThreadStartsTheSameSnowfall) {
    BMP* picture = MakePicture(160, 120, kGrey, kGrey, kGrey);
    // Runs a preview for 40 frames on a fresh std::thread and keeps the last frame's pixels; the
    // thread is joined before they are returned.
    auto run = [&] {
        Bytes last;
        std::thread([&] {
            int32_t frames, delay, pause;
            descriptor_->startPreview(picture, &frames, &delay, &pause, nullptr, nullptr, nullptr);
            for (int i = 0; i < 40; ++i)
                last = FramePixels(descriptor_->nextPreviewFrame());
            descriptor_->stopPreview();
        }).join();
        return last;
    };
    const Bytes first = run();
    // Drawing on the test thread between the two runs must not change what a new thread shows.
    int32_t frames, delay, pause;  // the test's own thread draws meanwhile
    descriptor_->startPreview(picture, &frames, &delay, &pause, nullptr, nullptr, nullptr);
    descriptor_->nextPreviewFrame();
    descriptor_->stopPreview();
    EXPECT_EQ(run(), first);
    FreeBMP(picture);
}

}  // namespace
}  // namespace snowtest
