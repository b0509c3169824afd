// ripplane.dll's descriptor, the preview callbacks the Effect page calls, and its page: sliders,
// light direction, the wave centre from a click, and the animation that plays the loop.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "layout/fit_in_box.h"
#include "page_ids.h"
#include "ripplane_test_support.h"

namespace ripplanetest {
namespace {

using snowtest::Capture;
using snowtest::Pump;
using snowtest::PumpUntil;
using vm::ripple::WaveSettings;

const int kDirections = 1013, kAmplitude = 1011, kWaveLength = 1010, kLighting = 1006, kSmoothness = 1008,
          kSpeed = 1009;

struct Timing {
    int32_t frames = -1, delay = -1, pause = -1;
};

class RipplanePage : public RipplanePlugin {
   protected:
    HWND Open() {
        HWND page = CreateDialogParamA(module_, MAKEINTRESOURCEA(IDD_PLUGIN_PAGE), main_.window(),
                                       descriptor_->pageDialogProc, 0);
        EXPECT_NE(page, nullptr);
        ShowWindow(main_.window(), SW_SHOW);
        ShowWindow(page, SW_SHOW);
        return page;
    }
    // Opens the page and lets the start-up timer render the loop and start playing it.
    HWND OpenPlaying() {
        HWND page = Open();
        Pump(300);
        return page;
    }
    static HWND Preview(HWND page) { return FindWindowExA(page, nullptr, "ripplanepreview", nullptr); }
    static int Position(HWND page, int slider) {
        return static_cast<int>(SendDlgItemMessageA(page, slider, TBM_GETPOS, 0, 0));
    }
    // Lets go of a slider at `position`, as the end of any drag, step or click does.
    static void Release(HWND page, int slider, int position) {
        HWND trackbar = GetDlgItem(page, slider);
        SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
        SendMessageA(page, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(trackbar));
    }
    static void ChooseDirection(HWND page, int index) {
        HWND list = GetDlgItem(page, kDirections);
        SendMessageA(list, CB_SETCURSEL, index, 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(kDirections, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    }
    static void Click(HWND window, int x, int y) { SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Leave(HWND page, int button) {
        const size_t before = main_.messages().size();
        SendMessageA(GetDlgItem(page, button), BM_CLICK, 0, 0);
        PumpUntil([&] { return main_.messages().size() > before; }, 5000);
    }
    // The preview's timing and frame k after `ahead` frames, as the Effect page would see them.
    Timing Preview(BMP* picture, Bytes* frame = nullptr, int ahead = 1) {
        Timing t;
        descriptor_->startPreview(picture, &t.frames, &t.delay, &t.pause, nullptr, nullptr, nullptr);
        BMP* shown = nullptr;
        for (int i = 0; i < ahead; ++i)
            shown = descriptor_->nextPreviewFrame();
        if (frame && shown)
            *frame = TopDown(shown);
        descriptor_->stopPreview();
        return t;
    }
    // The background at the size of the page's preview picture, as the page makes it.
    BMP* PreviewPicture(HWND page) {
        RECT client;
        GetClientRect(Preview(page), &client);
        return ResizeBMP(host_.background, client.right, client.bottom);
    }
};

// Threads of this process, to see that none is left playing once the page is gone.
int ThreadCount() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {sizeof entry};
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ++count;
    CloseHandle(snapshot);
    return count;
}

TEST_F(RipplanePage, DescriptorAndAPreviewClassWithTheDropCursor) {
    EXPECT_STREQ(descriptor_->title, "Ring waves (free) v1.01");
    EXPECT_STREQ(descriptor_->description, "Ring waves spreading on the water (free of charge)");
    EXPECT_EQ(descriptor_->pageDialogId, 102);
    EXPECT_EQ(descriptor_->preselect, 1);
    EXPECT_NE(descriptor_->pageDialogProc, nullptr);
    EXPECT_NE(descriptor_->startPreview, nullptr);
    EXPECT_NE(descriptor_->nextPreviewFrame, nullptr);
    EXPECT_NE(descriptor_->stopPreview, nullptr);
    EXPECT_NE(descriptor_->buildMovie, nullptr);

    WNDCLASSA preview = {};
    ASSERT_TRUE(GetClassInfoA(module_, "ripplanepreview", &preview));
    EXPECT_EQ(preview.style, 0u);
    EXPECT_EQ(preview.hbrBackground, nullptr);
    EXPECT_EQ(preview.hIcon, nullptr);
    EXPECT_EQ(preview.cbClsExtra + preview.cbWndExtra, 0);
    ASSERT_NE(preview.hCursor, nullptr);
    EXPECT_EQ(preview.hCursor, LoadCursorA(module_, MAKEINTRESOURCEA(103)));
    ICONINFO cursor = {};
    ASSERT_TRUE(GetIconInfo(preview.hCursor, &cursor));
    EXPECT_FALSE(cursor.fIcon);
    EXPECT_EQ(cursor.xHotspot, 16u);
    EXPECT_EQ(cursor.yHotspot, 9u) << "the drop's tip";
    EXPECT_EQ(cursor.hbmColor, nullptr) << "monochrome";
    BITMAP mask = {};
    GetObjectA(cursor.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, 32);
    EXPECT_EQ(mask.bmHeight, 64) << "AND and XOR masks of 32 rows each";
    DeleteObject(cursor.hbmMask);
    WNDCLASSA caption = {};
    EXPECT_TRUE(GetClassInfoA(module_, "COOLCAPTION", &caption));
}

// The Effect page's view: the timing of the initial settings, the engine's frames from frame 1
// on, and the progress and drawing the page's own preview uses.
TEST_F(RipplanePage, PreviewCallbacksPlayTheEnginesLoopFromFrameOne) {
    BMP* picture = MakePattern(120, 90);
    ASSERT_NE(picture, nullptr);
    const Bytes still = TopDown(picture);
    Recorder bar;
    Timing t;
    descriptor_->startPreview(picture, &t.frames, &t.delay, &t.pause, bar.window(), bar.window(), nullptr);
    EXPECT_EQ(t.frames, 5);
    EXPECT_EQ(t.delay, 200);
    EXPECT_EQ(t.pause, 0);
    std::vector<Received> progress = {{PBM_SETRANGE, 0, MAKELPARAM(0, 4)}};
    for (int k = 0; k < 5; ++k)
        progress.push_back({PBM_SETPOS, static_cast<WPARAM>(k), 0});
    EXPECT_EQ(bar.messages(), progress);

    const WaveSettings initial;
    for (int k : {1, 2, 3, 4, 0, 1}) {
        BMP* frame = descriptor_->nextPreviewFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(TopDown(frame), EngineFrame(initial, picture, k)) << "frame " << k;
    }
    EXPECT_EQ(TopDown(picture), still) << "the picture given is left alone";
    descriptor_->stopPreview();

    // The host may leave out the delay, the bar and the window.
    int32_t frames = 0, pause = -1;
    descriptor_->startPreview(picture, &frames, nullptr, &pause, nullptr, nullptr, nullptr);
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(pause, 0);
    descriptor_->stopPreview();
    FreeBMP(picture);
}

TEST_F(RipplanePage, OpensWithItsControlsAndPlaysTheLoopInAFittedPreview) {
    host_.background = MakePattern(400, 300);
    ASSERT_NE(host_.background, nullptr);
    HWND page = Open();
    char text[160] = {};
    GetDlgItemTextA(page, IDC_CAPTION, text, sizeof text);
    EXPECT_STREQ(text, "Ring waves");
    const struct {
        int id, position;
    } sliders[] = {{kAmplitude, 6}, {kWaveLength, 5}, {kLighting, 6}, {kSmoothness, 2}, {kSpeed, 9}};
    for (const auto& s : sliders) {
        HWND trackbar = GetDlgItem(page, s.id);
        EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMIN, 0, 0), 0) << s.id;
        EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMAX, 0, 0), 20) << s.id;
        EXPECT_EQ(SendMessageA(trackbar, TBM_GETNUMTICS, 0, 0), 11) << s.id << ": a tick every 2, ends included";
        EXPECT_EQ(Position(page, s.id), s.position) << s.id;
    }
    HWND list = GetDlgItem(page, kDirections);
    const char* names[] = {"vertical", "horizontal", "bias", "back bias"};
    ASSERT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, names[i]);
    }
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
    HWND bar = GetDlgItem(page, IDC_PROGRESS);
    EXPECT_FALSE(IsWindowVisible(bar)) << "shown only while frames are rendered";

    HWND preview = Preview(page);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(GetWindowLongA(preview, GWL_EXSTYLE) & WS_EX_STATICEDGE);
    RECT frame, placed;
    GetWindowRect(GetDlgItem(page, IDC_PREVIEW_FRAME), &frame);
    MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&frame), 2);
    GetWindowRect(preview, &placed);
    MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&placed), 2);
    const layout::Size area = {frame.right - frame.left + 1, frame.bottom - frame.top + 1};
    const layout::Size size = layout::FitInBox({400, 300}, area);
    const layout::Point at = layout::CentreInFrame(size, {frame.left, frame.top}, area);
    EXPECT_EQ(placed.left, at.x);
    EXPECT_EQ(placed.top, at.y);
    EXPECT_EQ(placed.right - placed.left, size.width);
    EXPECT_EQ(placed.bottom - placed.top, size.height);

    // Once the start-up timer has fired the loop plays: every picture on the screen is one of
    // the engine's frames, and they change.
    Pump(300);
    EXPECT_FALSE(IsWindowVisible(bar));
    RECT barAt;
    GetWindowRect(bar, &barAt);
    MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&barAt), 2);
    EXPECT_EQ(barAt.left, placed.left);
    EXPECT_EQ(barAt.top, placed.bottom - 1) << "laid under the preview, over its last row";
    EXPECT_EQ(barAt.right, placed.right);
    EXPECT_EQ(barAt.bottom - barAt.top, 12);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 4) << "it went through all five frames";

    BMP* still = PreviewPicture(page);
    ASSERT_NE(still, nullptr);
    std::vector<Bytes> loop;
    for (int k = 0; k < 5; ++k)
        loop.push_back(EngineFrame(WaveSettings{}, still, k));
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        int w, h;
        const Bytes shown = Capture(preview, w, h);
        int which = -1;
        for (int k = 0; k < 5; ++k)
            if (shown == loop[k])
                which = k;
        EXPECT_GE(which, 0) << "capture " << i;
        seen.push_back(which);
        Pump(210);
    }
    EXPECT_NE(seen.front(), seen.back()) << "the frames move on";
    FreeBMP(still);

    Leave(page, IDC_NEXT);
    EXPECT_EQ(main_.messages().back(), (Received{WM_WIZARD_NEXT, 0, 0}));
    EXPECT_FALSE(IsWindow(page));
}

// A slider, the light list and a click on the preview change the settings; they come back when
// the page opens again and the preview and the movie use them.
TEST_F(RipplanePage, SettingsMadeOnThePageAreKeptAndUsed) {
    host_.background = MakePattern(400, 300);
    HWND page = OpenPlaying();
    Release(page, kSmoothness, 20);
    Release(page, kLighting, 11);
    Release(page, kAmplitude, 0);
    ChooseDirection(page, 3);
    HWND preview = Preview(page);
    RECT client;
    GetClientRect(preview, &client);
    Click(preview, client.right - 1, 0);  // the top-right pixel
    Leave(page, IDC_BACK);
    EXPECT_EQ(main_.messages().back(), (Received{WM_WIZARD_BACK, 0, 0}));

    page = OpenPlaying();
    EXPECT_EQ(Position(page, kSmoothness), 20);
    EXPECT_EQ(Position(page, kLighting), 11);
    EXPECT_EQ(Position(page, kAmplitude), 0);
    EXPECT_EQ(SendDlgItemMessageA(page, kDirections, CB_GETCURSEL, 0, 0), 3);
    Leave(page, IDC_CANCEL);
    EXPECT_EQ(main_.messages().back(), (Received{WM_WIZARD_CANCEL, 0, 0}));

    WaveSettings expected;
    vm::ripple::SetFrameCount(expected, 23);
    expected.lighting = 11;
    expected.amplitude = 0;
    expected.lightDirection = vm::ripple::kLightBackBias;
    expected.centreX = static_cast<int>((client.right - 1) * 1000.0 / client.right);
    expected.centreY = static_cast<int>((client.bottom - 1) * 1000.0 / client.bottom);
    EXPECT_GT(expected.centreX, 990);
    EXPECT_GT(expected.centreY, 990);

    BMP* picture = MakePattern(160, 120);
    Bytes frame;
    const Timing t = Preview(picture, &frame, 3);
    EXPECT_EQ(t.frames, 23);
    EXPECT_EQ(t.delay, 43);
    EXPECT_EQ(frame, EngineFrame(expected, picture, 3));

    // The bottom-left pixel is the centre (0, 0).
    page = OpenPlaying();
    Click(Preview(page), 0, client.bottom - 1);
    Leave(page, IDC_NEXT);
    expected.centreX = expected.centreY = 0;
    Preview(picture, &frame, 1);
    EXPECT_EQ(frame, EngineFrame(expected, picture, 1));
    FreeBMP(picture);
}

TEST_F(RipplanePage, SpeedChangesThePaceWithoutRenderingAgain) {
    host_.background = MakePattern(400, 300);
    HWND page = OpenPlaying();
    HWND bar = GetDlgItem(page, IDC_PROGRESS);
    ASSERT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 4);
    SendMessageA(bar, PBM_SETPOS, 1, 0);  // a rendering would leave it at the last frame again
    Release(page, kSpeed, 0);
    Pump(100);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 1);
    Release(page, kSmoothness, 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 2) << "other sliders render the loop anew";

    // At 3330 ms a frame, leaving does not wait for the frame's time to run out.
    const DWORD start = GetTickCount();
    Leave(page, IDC_NEXT);
    EXPECT_LT(GetTickCount() - start, 1500u);

    BMP* picture = MakePattern(64, 48);
    const Timing t = Preview(picture);
    EXPECT_EQ(t.frames, 3);
    EXPECT_EQ(t.delay, 3330);
    FreeBMP(picture);
}

// Input before the start-up timer fires starts the animation itself; the timer then starts no
// second one beside it, and nothing is left playing once the page is gone.
TEST_F(RipplanePage, OneAnimationAtATimeAndNoneAfterThePage) {
    host_.background = MakePattern(400, 300);
    Pump(100);
    const int threadsBefore = ThreadCount();

    HWND page = Open();
    Leave(page, IDC_CANCEL);  // before the timer: nothing to stop yet
    EXPECT_EQ(main_.messages().back(), (Received{WM_WIZARD_CANCEL, 0, 0}));
    Pump(100);

    page = Open();
    Release(page, kLighting, 3);
    ChooseDirection(page, 1);
    Click(Preview(page), 5, 5);
    Pump(300);
    EXPECT_EQ(ThreadCount(), threadsBefore + 1) << "one animation thread";
    Leave(page, IDC_NEXT);
    Pump(100);
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST_F(RipplanePage, WithoutABackgroundThePageHasNoPreviewAndStillWorks) {
    HWND page = Open();
    Pump(100);
    EXPECT_EQ(Preview(page), nullptr);
    Release(page, kWaveLength, 9);
    Leave(page, IDC_NEXT);
    EXPECT_EQ(main_.messages().back(), (Received{WM_WIZARD_NEXT, 0, 0}));
}

}  // namespace
}  // namespace ripplanetest
