// The command line and the wizard make the same snow movie, byte for byte, from the same picture,
// size and quantity: the wizard driven through its pages under Wine, vellumora.exe beside it.
#include <gtest/gtest.h>

#include <windows.h>

#include "picture_fixtures.h"
#include "velmo_ids.h"
#include "wizard_driver.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// The wizard's movie of `picture` at 400 x 300 with the effect page (titled `effectPage`) left as
// it is.
std::string WizardMovie(const ProgramDir& dir, const std::string& picture, const std::string& effectPage) {
    const std::string movie = driver::TempDirectory() + "vellumora.swf";
    DeleteFileA(movie.c_str());
    Wizard wizard(dir);
    EXPECT_TRUE(wizard.WaitForPage("Welcome to the Vellumora"));
    EXPECT_TRUE(wizard.Click(IDC_NEXT));
    EXPECT_TRUE(wizard.WaitForPage("Background Image"));
    EXPECT_TRUE(wizard.ChoosePicture(picture));
    EXPECT_TRUE(wizard.Click(IDC_SIZE_400));
    EXPECT_TRUE(driver::WaitUntil([&] { return wizard.IsChecked(IDC_SIZE_400); }));
    EXPECT_TRUE(wizard.Click(IDC_NEXT));
    EXPECT_TRUE(wizard.WaitForPage("Video Effect"));
    EXPECT_TRUE(wizard.Click(IDC_NEXT));
    EXPECT_TRUE(wizard.WaitForPage(effectPage));
    EXPECT_TRUE(wizard.Click(IDC_NEXT));
    EXPECT_TRUE(wizard.WaitForPage("Postcard"));
    EXPECT_TRUE(wizard.Click(IDC_BUILD));
    EXPECT_TRUE(driver::WaitUntil([&] { return wizard.Text(IDC_BUILD_STATUS).find("Done!") == 0; }, 60000));
    dir.MakeDirectory("wizard");
    CopyFileA(movie.c_str(), (dir.path() + "wizard\\movie.swf").c_str(), FALSE);
    EXPECT_TRUE(wizard.Click(IDC_CANCEL));
    EXPECT_EQ(wizard.WaitForExit(), 0u);
    return dir.ReadFile("wizard\\movie.swf");
}

TEST(CommandLineAndWizard, MakeTheSameSnowMovie) {
    ProgramDir dir = ProgramDir::Fresh("SameSnowMovie");
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    // Wider than the size box and not of its shape, so both the fitting and the preview count.
    dir.WriteFile("picture.bmp", driver::Bmp24(700, 430));
    const std::string picture = dir.path() + "picture.bmp";

    const std::string fromWizard = WizardMovie(dir, picture, "Snow");
    ASSERT_GT(fromWizard.size(), 1000u);
    const std::string out = dir.path() + "cli.swf";
    ASSERT_EQ(driver::RunConsoleProgram("\"" + driver::DistDirectory() + "vellumora.exe\" --size 400x300 \"" + picture +
                                        "\" \"" + out + "\""),
              0u);
    const std::string fromCommandLine = dir.ReadFile("cli.swf");
    EXPECT_EQ(fromCommandLine.size(), fromWizard.size());
    EXPECT_TRUE(fromCommandLine == fromWizard) << "the two movies differ";
}

}  // namespace

namespace {

TEST(CommandLineAndWizard, MakeTheSameRingWaveMovie) {
    ProgramDir dir = ProgramDir::Fresh("SameRingWaveMovie");
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\ripplane.dll");
    dir.WriteFile("picture.bmp", driver::Bmp24(700, 430));
    const std::string picture = dir.path() + "picture.bmp";

    const std::string fromWizard = WizardMovie(dir, picture, "Ring waves");
    ASSERT_GT(fromWizard.size(), 1000u);
    const std::string out = dir.path() + "cli.swf";
    ASSERT_EQ(
        driver::RunConsoleProgram("\"" + driver::DistDirectory() + "vellumora.exe\" --effect ripple --size 400x300 \"" +
                                  picture + "\" \"" + out + "\""),
        0u);
    const std::string fromCommandLine = dir.ReadFile("cli.swf");
    EXPECT_EQ(fromCommandLine.size(), fromWizard.size());
    EXPECT_TRUE(fromCommandLine == fromWizard) << "the two movies differ";
}

}  // namespace
