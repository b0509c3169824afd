// A long save in another format can be followed and stopped: during a GIF save of a 4000 × 3000
// snow postcard the page shows "Saving GIF… N %" with the bar following, and Cancel, Back, Quit
// and closing the window each stop it within a second, leave no file, and the wizard goes on.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "picture_fixtures.h"
#include "velmo_ids.h"
#include "wizard_driver.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// A save stops at its next step: within a second, or on a machine too busy for that, within
// about one frame's work.
DWORD StopPatienceMs(DWORD frameMs) {
    return frameMs + 250 > 1000 ? frameMs + 250 : 1000;
}

// Builds the snow postcard of the folder's picture at its actual size; the wizard is left on the
// Postcard page with the movie done.
void BuildActualSize(Wizard& wizard, ProgramDir& dir) {
    ASSERT_TRUE(wizard.WaitForPage("Welcome to the Vellumora"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Background Image"));
    ASSERT_TRUE(wizard.ChoosePicture(dir.path() + "picture.bmp"));
    ASSERT_TRUE(wizard.Click(IDC_SIZE_ACTUAL));
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard.IsChecked(IDC_SIZE_ACTUAL); }));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Video Effect"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Snow"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Postcard"));
    ASSERT_TRUE(wizard.Click(IDC_BUILD));
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return wizard.Text(IDC_BUILD_STATUS).find("Done!") == 0 && wizard.IsEnabled(IDC_SAVE); }, 300000));
}

// The percentage in "Saving GIF… N %", or -1 when the status says something else.
int SavingPercent(const std::string& status) {
    const std::string prefix = "Saving GIF\x85 ";
    if (status.compare(0, prefix.size(), prefix) != 0 || status.size() < prefix.size() + 3 ||
        status.compare(status.size() - 2, 2, " %") != 0)
        return -1;
    return atoi(status.c_str() + prefix.size());
}

LRESULT BarPosition(const Wizard& wizard) {
    return SendMessageA(wizard.Control(IDC_PROGRESS), PBM_GETPOS, 0, 0);
}

int BarPercent(const Wizard& wizard) {
    const LRESULT total = SendMessageA(wizard.Control(IDC_PROGRESS), PBM_GETRANGE, FALSE, 0);
    const LRESULT done = BarPosition(wizard);
    return total > 0 ? static_cast<int>(done * 100 / total) : -1;
}

// Starts a GIF save and waits until it has made its first frames, the status and bar agreeing.
// `frameMs` is how long the save then takes for one frame.
void StartGifSave(Wizard& wizard, ProgramDir& dir, DWORD& frameMs) {
    ASSERT_TRUE(wizard.Click(IDC_SAVE));
    ASSERT_TRUE(wizard.AnswerFileDialog("Save As", dir.path() + "big.gif"));
    // A save this big is announced first.
    const driver::MessageBoxView question = wizard.WaitForMessageBox("Saving postcard");
    ASSERT_TRUE(question);
    EXPECT_NE(question.text.find("4000 \xD7 3000 as GIF is expected to take about"), std::string::npos)
        << question.text;
    question.Press(IDYES);
    ASSERT_TRUE(driver::WaitUntil([&] { return SavingPercent(wizard.Text(IDC_BUILD_STATUS)) == 0; }));
    EXPECT_EQ(wizard.Text(IDC_BUILD), "Cancel");
    EXPECT_TRUE(wizard.IsEnabled(IDC_BUILD));
    EXPECT_FALSE(wizard.IsEnabled(IDC_SAVE));
    EXPECT_FALSE(wizard.IsEnabled(IDC_SEND));
    ASSERT_TRUE(driver::WaitUntil([&] { return SavingPercent(wizard.Text(IDC_BUILD_STATUS)) > 0; }, 120000));
    const int shown = SavingPercent(wizard.Text(IDC_BUILD_STATUS));
    EXPECT_GE(BarPercent(wizard), shown) << "the text follows the bar";
    EXPECT_LT(shown, 100);
    const LRESULT position = BarPosition(wizard);
    ASSERT_TRUE(driver::WaitUntil([&] { return BarPosition(wizard) != position; }, 60000));
    const DWORD frameStart = GetTickCount();
    const LRESULT next = BarPosition(wizard);
    ASSERT_TRUE(driver::WaitUntil([&] { return BarPosition(wizard) != next; }, 60000));
    frameMs = GetTickCount() - frameStart;
}

enum class Stop { Cancel, Back, Quit, CloseWindow };

struct StopCase {
    Stop how;
    const char* name;
};

class SaveStop : public testing::TestWithParam<StopCase> {};

TEST_P(SaveStop, StopsTheSaveWithinASecondLeavingNoFile) {
    ProgramDir dir = ProgramDir::Fresh(std::string("SaveStop") + GetParam().name);
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    dir.WriteFile("picture.bmp", driver::Bmp24(4000, 3000));
    Wizard wizard(dir);
    ASSERT_NO_FATAL_FAILURE(BuildActualSize(wizard, dir));
    DWORD frameMs = 0;
    ASSERT_NO_FATAL_FAILURE(StartGifSave(wizard, dir, frameMs));
    const int kStopMs = static_cast<int>(StopPatienceMs(frameMs));

    const DWORD start = GetTickCount();
    switch (GetParam().how) {
        case Stop::Cancel:
            ASSERT_TRUE(wizard.Click(IDC_BUILD));
            ASSERT_TRUE(driver::WaitUntil([&] { return wizard.IsEnabled(IDC_SEND); }, kStopMs));
            EXPECT_EQ(wizard.Text(IDC_BUILD_STATUS), "Saving stopped: no file was written.");
            EXPECT_EQ(wizard.Text(IDC_BUILD), "&Build");
            EXPECT_FALSE(wizard.IsEnabled(IDC_BUILD)) << "the movie stays built";
            break;
        case Stop::Back:
            ASSERT_TRUE(wizard.Click(IDC_BACK));
            // The page goes once the save has stopped; the Snow page then takes its own time to
            // show a picture this big.
            ASSERT_TRUE(driver::WaitUntil([&] { return wizard.PageTitle() != "Postcard"; }, kStopMs));
            break;
        case Stop::Quit:
            ASSERT_TRUE(wizard.Click(IDC_CANCEL));
            ASSERT_EQ(wizard.WaitForExit(kStopMs), 0u);
            break;
        case Stop::CloseWindow:
            PostMessageA(wizard.MainWindow(), WM_CLOSE, 0, 0);
            ASSERT_EQ(wizard.WaitForExit(kStopMs), 0u);
            break;
    }
    EXPECT_LE(GetTickCount() - start, static_cast<DWORD>(kStopMs)) << "one frame took " << frameMs << " ms";
    if (GetParam().how == Stop::Back)
        ASSERT_TRUE(wizard.WaitForPage("Snow"));
    EXPECT_FALSE(dir.Exists("big.gif"));
    EXPECT_FALSE(dir.Exists("big.gif.part"));

    if (wizard.IsRunning()) {
        // Where the save died on its thread, the program went down a moment after the page moved.
        Sleep(1500);
        ASSERT_TRUE(wizard.IsRunning());
        EXPECT_FALSE(dir.Exists("big.gif"));
        if (GetParam().how == Stop::Back) {
            ASSERT_TRUE(wizard.Click(IDC_NEXT));
            ASSERT_TRUE(wizard.WaitForPage("Postcard"));
            EXPECT_TRUE(wizard.IsEnabled(IDC_BUILD));
        }
        ASSERT_TRUE(wizard.Click(IDC_CANCEL));
        EXPECT_EQ(wizard.WaitForExit(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways,
                         SaveStop,
                         testing::Values(StopCase{Stop::Cancel, "Cancel"},
                                         StopCase{Stop::Back, "Back"},
                                         StopCase{Stop::Quit, "Quit"},
                                         StopCase{Stop::CloseWindow, "CloseWindow"}),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// Asked about a long save, No starts nothing.
TEST(SaveQuestion, NoToALongSaveStartsNothing) {
    ProgramDir dir = ProgramDir::Fresh("SaveQuestionNo");
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    dir.WriteFile("picture.bmp", driver::Bmp24(4000, 3000));
    Wizard wizard(dir);
    ASSERT_NO_FATAL_FAILURE(BuildActualSize(wizard, dir));
    ASSERT_TRUE(wizard.Click(IDC_SAVE));
    ASSERT_TRUE(wizard.AnswerFileDialog("Save As", dir.path() + "big.webp"));
    const driver::MessageBoxView question = wizard.WaitForMessageBox("Saving postcard");
    ASSERT_TRUE(question);
    question.Press(IDNO);
    ASSERT_TRUE(driver::WaitUntil([&] { return !wizard.WaitForMessageBox("Saving postcard", 0); }));
    Sleep(500);
    EXPECT_EQ(wizard.Text(IDC_BUILD_STATUS).find("Done!"), 0u);
    EXPECT_TRUE(wizard.IsEnabled(IDC_SAVE));
    EXPECT_FALSE(dir.Exists("big.webp"));
    ASSERT_TRUE(wizard.Click(IDC_CANCEL));
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

// A postcard wider than WebP allows is refused before any work, saying what to choose instead.
TEST(SaveRefusal, WiderThanWebpAllowsSaysWhatFits) {
    ProgramDir dir = ProgramDir::Fresh("SaveRefusalWebp");
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    dir.WriteFile("picture.bmp", driver::Bmp24(16400, 100));
    Wizard wizard(dir);
    ASSERT_NO_FATAL_FAILURE(BuildActualSize(wizard, dir));
    ASSERT_TRUE(wizard.Click(IDC_SAVE));
    ASSERT_TRUE(wizard.AnswerFileDialog("Save As", dir.path() + "wide.webp"));
    const driver::MessageBoxView refusal = wizard.WaitForMessageBox("Saving postcard");
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal.text.find("16400 \xD7 100 is larger than WebP allows"), std::string::npos) << refusal.text;
    EXPECT_NE(refusal.text.find("Choose a size up to 16383 \xD7 99 "), std::string::npos) << refusal.text;
    refusal.Press(IDOK);
    EXPECT_TRUE(driver::WaitUntil([&] { return wizard.IsEnabled(IDC_SAVE); }));
    EXPECT_FALSE(dir.Exists("wide.webp"));
    ASSERT_TRUE(wizard.Click(IDC_CANCEL));
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

}  // namespace
