// The Effect page end to end: which effect is selected, and the live preview's life: started on
// selection with the progress bar shown, played on its own thread, stopped before anything else.
#include "wizard_fixture.h"

#include <sstream>
#include <vector>

#include "velmo_ids.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

struct Call {
    std::string plugin, what, detail;
};

class EffectPageTest : public driver::WizardFixture {
   protected:
    // Starts the wizard with these probe copies and walks to the Effect page with a picture.
    void Open(const std::vector<std::string>& plugins) {
        for (const std::string& name : plugins)
            dir_.AddPlugin(driver::TestPluginPath("probe_plugin.dll"), name + ".dll");
        StartWithPicture(400, 300);
        NextTo("Video Effect");
    }

    std::vector<Call> Calls() const {
        std::vector<Call> calls;
        std::istringstream lines(dir_.ReadFile("Plugins\\calls.txt"));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            Call call;
            words >> call.plugin >> call.what;
            std::getline(words, call.detail);
            calls.push_back(call);
        }
        return calls;
    }
    // The calls without the "next" ones, as "plugin what" words.
    std::string Lifecycle() const {
        std::string out;
        for (const Call& c : Calls()) {
            if (c.what != "next")
                out += c.plugin + " " + c.what + "; ";
        }
        return out;
    }
    int Frames(const std::string& plugin) const {
        int count = 0;
        for (const Call& c : Calls())
            count += c.plugin == plugin && c.what == "next";
        return count;
    }
    void Select(int index) const {
        HWND list = wizard_->Control(IDC_EFFECT_LIST);
        SendMessageA(list, CB_SETCURSEL, index, 0);
        PostMessageA(wizard_->Page(), WM_COMMAND, MAKEWPARAM(IDC_EFFECT_LIST, CBN_SELCHANGE), (LPARAM)list);
    }
};

TEST_F(EffectPageTest, SelectionStartsAPreviewThatPlaysOnItsOwnThread) {
    Open({"a_plain", "b_preselect"});
    EXPECT_EQ(wizard_->Text(IDC_EFFECT_LIST), "Probe b_preselect");
    EXPECT_EQ(wizard_->Text(IDC_EFFECT_DESCRIPTION), "A plug-in that reports how it was loaded.");
    ASSERT_TRUE(driver::WaitUntil([&] { return Frames("b_preselect") >= 5; }));
    std::vector<Call> calls = Calls();
    ASSERT_EQ(calls[0].what, "start");
    EXPECT_NE(calls[0].detail.find("progressVisible=1"), std::string::npos) << calls[0].detail;
    // The picture handed over is the preview window's client size.
    std::string detail = calls[0].detail;
    std::string picture = detail.substr(1, detail.find(' ', 1) - 1);
    EXPECT_NE(detail.find("window=" + picture + " "), std::string::npos) << detail;
    std::string startThread = detail.substr(detail.find("thread=") + 7);
    std::string frameThread = calls[1].detail.substr(0, calls[1].detail.find(' ', 1));
    EXPECT_NE(" " + startThread, frameThread) << "frames come from the preview thread";
    EXPECT_FALSE(wizard_->IsVisible(IDC_PROGRESS)) << "the progress bar shows only during startPreview";
}

TEST_F(EffectPageTest, SwitchingStopsTheOldPreviewBeforeStartingTheNew) {
    Open({"a_plain", "b_plain"});
    EXPECT_EQ(wizard_->Text(IDC_EFFECT_LIST), "Probe a_plain") << "without a preselected effect, the first";
    ASSERT_TRUE(driver::WaitUntil([&] { return Frames("a_plain") >= 2; }));
    Select(1);
    ASSERT_TRUE(driver::WaitUntil([&] { return Frames("b_plain") >= 2; }));
    EXPECT_EQ(Lifecycle(), "a_plain start; a_plain stop; b_plain start; ");
    int framesOfA = Frames("a_plain");
    Sleep(200);
    EXPECT_EQ(Frames("a_plain"), framesOfA) << "the old preview thread has ended";
}

TEST_F(EffectPageTest, LeavingStopsThePreviewAndTheNextVisitKeepsTheSelection) {
    Open({"a_plain", "b_plain"});
    ASSERT_TRUE(driver::WaitUntil([&] { return Frames("a_plain") >= 2; }));  // the first preview runs
    Select(1);
    ASSERT_TRUE(driver::WaitUntil([&] { return Frames("b_plain") >= 2; }));
    ASSERT_TRUE(wizard_->Click(IDC_NEXT));
    ASSERT_TRUE(wizard_->WaitForPage("Probe b_plain"));
    std::string afterLeaving = Lifecycle();
    EXPECT_EQ(afterLeaving, "a_plain start; a_plain stop; b_plain start; b_plain stop; ");
    std::vector<Call> calls = Calls();
    EXPECT_EQ(calls.back().what, "stop") << "no frame after the stop";

    ASSERT_TRUE(wizard_->Click(IDC_BACK));
    ASSERT_TRUE(wizard_->WaitForPage("Video Effect"));
    EXPECT_EQ(wizard_->Text(IDC_EFFECT_LIST), "Probe b_plain");
    EXPECT_TRUE(driver::WaitUntil([&] { return Lifecycle() == afterLeaving + "b_plain start; "; })) << Lifecycle();
}

TEST_F(EffectPageTest, AnEffectWithoutPreviewShowsTheStillPicture) {
    Open({"a_nopreview", "b_plain"});
    EXPECT_EQ(wizard_->Text(IDC_EFFECT_LIST), "Probe a_nopreview");
    EXPECT_TRUE(FindWindowExA(wizard_->Page(), nullptr, "kardelpreviewwindowclass", nullptr));
    Sleep(300);
    EXPECT_FALSE(wizard_->IsVisible(IDC_PROGRESS));
    ASSERT_TRUE(wizard_->Click(IDC_NEXT));
    ASSERT_TRUE(wizard_->WaitForPage("Probe a_nopreview"));
    EXPECT_EQ(Lifecycle(), "") << "neither start nor stop";
}

TEST_F(EffectPageTest, ACycleEndsWithTheLoopPause) {
    Open({"a_cycle"});
    ASSERT_TRUE(driver::WaitUntil([&] { return Frames("a_cycle") >= 7; }));
    std::vector<DWORD> times;
    for (const Call& c : Calls()) {
        if (c.what == "next")
            times.push_back(std::stoul(c.detail.substr(c.detail.rfind(' ') + 1)));
    }
    // Frames 3 and 6 end a cycle: the next frame comes at least the 300 ms pause later.
    EXPECT_GE(times[3] - times[2], 290u);
    EXPECT_GE(times[6] - times[5], 290u);
}

// The page repaints its still picture while the preview thread draws frames into the same window;
// a window dragged over the preview does exactly that. Both draw at once, many times over.
TEST_F(EffectPageTest, RepaintingThePreviewWhileItPlaysIsSafe) {
    Open({"a_fast"});
    ASSERT_TRUE(driver::WaitUntil([&] { return Frames("a_fast") >= 2; }));
    HWND preview = FindWindowExA(wizard_->Page(), nullptr, "kardelpreviewwindowclass", nullptr);
    ASSERT_TRUE(preview);
    for (DWORD start = GetTickCount(); GetTickCount() - start < 10000 && wizard_->IsRunning();) {
        RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    ASSERT_TRUE(wizard_->IsRunning());
    int frames = Frames("a_fast");
    EXPECT_TRUE(driver::WaitUntil([&] { return Frames("a_fast") > frames + 3; })) << "the preview plays on";
}

TEST_F(EffectPageTest, ClosingTheWindowStopsThePreviewFirst) {
    Open({"a_plain"});
    ASSERT_TRUE(driver::WaitUntil([&] { return Frames("a_plain") >= 2; }));
    PostMessageA(wizard_->MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(wizard_->WaitForExit(), 0u);
    EXPECT_EQ(Lifecycle(), "a_plain start; a_plain stop; ");
    EXPECT_EQ(Calls().back().what, "stop") << "no frame after the stop";
}

// An effect that reports a negative frame delay and loop pause: they count as none.
TEST_F(EffectPageTest, NegativeDelaysNeitherStallThePreviewNorHangItsStop) {
    Open({"a_negdelay"});
    ASSERT_TRUE(driver::WaitUntil([&] { return Frames("a_negdelay") >= 10; }));
    ASSERT_TRUE(wizard_->Click(IDC_NEXT));
    EXPECT_TRUE(wizard_->WaitForPage("Probe a_negdelay", 5000));
    EXPECT_EQ(Lifecycle(), "a_negdelay start; a_negdelay stop; ");
}

}  // namespace
