// A whole snow postcard, from the first page to the mail program, with the real snow.dll: a JPEG
// picture, 400 x 300, the snow effect, Build, View, Save and Send. The saved movie is left at
// work\WholeRoad\saved.swf, where the player check picks it up.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <stdio.h>

#include "image.h"
#include "picture_fixtures.h"
#include "velmo_ids.h"
#include "wizard_driver.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// A flat dark-blue picture, so the player check can tell the picture from the flakes.
std::string FlatBlueJpeg(const ProgramDir& dir) {
    std::string bmp = driver::Bmp24(640, 480);
    // Pixel bytes start after the 54-byte headers, and BMP stores each pixel as blue, green, red,
    // so 120, 60, 30 is a dark blue; 640 pixels of 3 bytes make 1920-byte rows, a multiple of
    // four, so there is no row padding and every third byte from 54 starts a pixel.
    for (size_t i = 54; i + 2 < bmp.size(); i += 3) {
        bmp[i] = char(120);
        bmp[i + 1] = char(60);
        bmp[i + 2] = char(30);
    }
    dir.WriteFile("blue.bmp", bmp);
    BMP* picture = LoadBMP((dir.path() + "blue.bmp").c_str());
    std::string jpeg = dir.path() + "winter.jpg";
    // EXPECT rather than ASSERT, since ASSERT cannot return from a function that returns a value.
    EXPECT_TRUE(picture && SaveJPEG(picture, jpeg.c_str()));
    FreeBMP(picture);
    return jpeg;
}

// Gives -1 while the file does not exist, which the waits below read as not ready yet; only the
// low 32 bits of the size are taken.
long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (long)data.nFileSizeLow;
}

// The value after "key=" up to its line end, or to the end of the text when no newline follows;
// "(missing)" makes an absent key show plainly in the failure.
std::string Line(const std::string& text, const std::string& key) {
    size_t at = text.find(key + "=");
    if (at == std::string::npos)
        return "(missing)";
    at += key.size() + 1;
    return text.substr(at, text.find('\n', at) - at);
}

TEST(WholeRoad, ASnowPostcardFromPictureToMail) {
    ProgramDir dir = ProgramDir::Fresh("WholeRoad");
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    CopyFileA(driver::TestPluginPath("mapi32.dll").c_str(), (dir.path() + "mapi32.dll").c_str(), FALSE);
    // For this test's scope, Wine loads the mapi32.dll copied beside the program rather than its
    // own, and Send is then read back from the mapi.txt it writes.
    driver::ScopedDllOverride useRecorder("mapi32", "native");
    std::string picture = FlatBlueJpeg(dir);
    std::string temporaryMovie = driver::TempDirectory() + "vellumora.swf";
    // Removed first, so the size read after Build is this run's movie.
    DeleteFileA(temporaryMovie.c_str());

    Wizard wizard(dir);
    ASSERT_TRUE(wizard.WaitForPage("Welcome to the Vellumora"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Background Image"));
    ASSERT_TRUE(wizard.ChoosePicture(picture));
    ASSERT_TRUE(wizard.Click(IDC_SIZE_400));
    // Next is pressed only once the size choice shows as taken.
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard.IsChecked(IDC_SIZE_400); }));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));

    ASSERT_TRUE(wizard.WaitForPage("Video Effect"));
    EXPECT_EQ(wizard.Text(IDC_EFFECT_LIST), "Snowing v1.00");
    EXPECT_EQ(wizard.Text(IDC_EFFECT_DESCRIPTION), "Snowing");
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Snow"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Postcard"));

    ASSERT_TRUE(wizard.Click(IDC_BUILD));
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return wizard.Text(IDC_BUILD_STATUS).find("Done!") == 0 && wizard.IsEnabled(IDC_SEND); }, 60000));
    long size = FileSize(temporaryMovie);
    ASSERT_GT(size, 1024);
    // Whole kilobytes, rounded down: 5000 bytes shows "4K".
    EXPECT_EQ(wizard.Text(IDC_BUILD_STATUS), "Done! File size: " + std::to_string(size / 1024) + "K");
    EXPECT_EQ(SendMessageA(wizard.Control(IDC_PROGRESS), PBM_GETPOS, 0, 0), 149) << "one step per flake";

    std::string html = driver::TempDirectory() + "vellumora.html";
    // Removed so the wait sees only the page View writes now.
    DeleteFileA(html.c_str());
    ASSERT_TRUE(wizard.Click(IDC_VIEW));
    ASSERT_TRUE(driver::WaitUntil([&] { return FileSize(html) > 0; }));
    FILE* page = fopen(html.c_str(), "rb");
    ASSERT_TRUE(page);
    char buffer[2048] = {};
    // At most 2047 bytes, leaving the last zero as the string's end; the embed tag must lie within
    // them.
    fread(buffer, 1, sizeof buffer - 1, page);
    fclose(page);
    EXPECT_NE(std::string(buffer).find("<embed src=\"" + temporaryMovie + "\""), std::string::npos) << buffer;

    ASSERT_TRUE(wizard.Click(IDC_SAVE));
    ASSERT_TRUE(wizard.AnswerFileDialog("Save As", dir.path() + "saved"));  // the extension comes by default
    // Matching the temporary movie's size shows the saved copy is complete.
    ASSERT_TRUE(driver::WaitUntil([&] { return FileSize(dir.path() + "saved.swf") == size; }));

    ASSERT_TRUE(wizard.Click(IDC_SEND));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir.Exists("mapi.txt"); }));
    // Existence alone may catch mapi.txt half written, so the read waits a little more.
    Sleep(100);
    std::string mail = dir.ReadFile("mapi.txt");
    EXPECT_EQ(Line(mail, "file.path"), dir.path() + "saved.swf");
    EXPECT_EQ(Line(mail, "file.name"), "saved.swf");

    ASSERT_TRUE(wizard.Click(IDC_CANCEL));  // Quit
    EXPECT_EQ(wizard.WaitForExit(), 0u);
    EXPECT_EQ(dir.ReadFile("saved.swf").substr(0, 3), "CWS") << "a compressed movie";
}

}  // namespace
