// A whole ring-wave postcard, from the first page to the mail program, with both real plug-ins in
// the Plugins folder: a JPEG picture, 640 x 480, Ring waves (chosen for the user), settings changed
// on its page, Build, Save and Send. The saved movie is left at work\RingWaveRoad\saved.swf, where
// the player check picks it up.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "image.h"
#include "picture_fixtures.h"
#include "swf_reader.h"
#include "velmo_ids.h"
#include "wizard_driver.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// Controls of the Ring waves page.
const int kDirections = 1013, kSmoothness = 1008, kSpeed = 1009;

// Stripes, so the waves visibly bend the picture.
std::string StripedJpeg(const ProgramDir& dir) {
    // BMP rows of 24-bit pixels are padded to a multiple of 4 bytes: at 800 wide a row is 2400
    // bytes, and (2400 + 3) / 4 * 4 stays 2400.
    const int width = 800, height = 600, stride = (3 * width + 3) / 4 * 4;
    std::string bmp = driver::Bmp24(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixel data starts after the 54 bytes of file and info headers, and each pixel is
            // stored blue, green, red.
            char* p = &bmp[54 + static_cast<size_t>(y) * stride + 3 * x];
            // Blue alternates every 16 columns, so x 0..15 gets 90 and x 16..31 gets 210; red
            // below does the same every 16 rows.
            p[0] = char((x / 16) % 2 ? 210 : 90);
            p[1] = char(100);
            p[2] = char((y / 16) % 2 ? 40 : 160);
        }
    dir.WriteFile("stripes.bmp", bmp);
    BMP* picture = LoadBMP((dir.path() + "stripes.bmp").c_str());
    const std::string jpeg = dir.path() + "lake.jpg";
    // SaveJPEG runs only when LoadBMP gave a picture, and the path is returned either way, so a
    // failure here shows up again when the wizard is given the picture.
    EXPECT_TRUE(picture && SaveJPEG(picture, jpeg.c_str()));
    FreeBMP(picture);
    return jpeg;
}

// Returns -1 while the file cannot be read, so the waits below keep polling until the file exists
// with the expected size.
long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<long>(data.nFileSizeLow);
}

// Finds the first "key=" and returns the rest of that line, e.g. "file.name=saved.swf\n" gives
// "saved.swf"; with no newline after it, npos - at makes substr take the rest of the text.
std::string Line(const std::string& text, const std::string& key) {
    size_t at = text.find(key + "=");
    if (at == std::string::npos)
        return "(missing)";
    at += key.size() + 1;
    return text.substr(at, text.find('\n', at) - at);
}

TEST(RingWaveRoad, ARingWavePostcardFromPictureToMail) {
    ProgramDir dir = ProgramDir::Fresh("RingWaveRoad");
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\ripplane.dll");
    // The recording mapi32.dll goes beside the program; Send is then checked by the mapi.txt it
    // leaves in the program directory.
    CopyFileA(driver::TestPluginPath("mapi32.dll").c_str(), (dir.path() + "mapi32.dll").c_str(), FALSE);
    driver::ScopedDllOverride useRecorder("mapi32", "native");
    const std::string picture = StripedJpeg(dir);
    const std::string temporaryMovie = driver::TempDirectory() + "vellumora.swf";
    // Removed first so that the size read after Build belongs to this run's movie.
    DeleteFileA(temporaryMovie.c_str());

    Wizard wizard(dir);
    ASSERT_TRUE(wizard.WaitForPage("Welcome to the Vellumora"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Background Image"));
    ASSERT_TRUE(wizard.ChoosePicture(picture));
    ASSERT_TRUE(wizard.Click(IDC_SIZE_640));
    // The click may be handled later, so Next waits until the 640 x 480 button is really checked.
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard.IsChecked(IDC_SIZE_640); }));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));

    ASSERT_TRUE(wizard.WaitForPage("Video Effect"));
    EXPECT_EQ(wizard.Text(IDC_EFFECT_LIST), "Ring waves (free) v1.01") << "chosen for the user";
    EXPECT_EQ(wizard.Text(IDC_EFFECT_DESCRIPTION), "Ring waves spreading on the water (free of charge)");
    ASSERT_TRUE(wizard.Click(IDC_NEXT));

    HWND page = wizard.WaitForPage("Ring waves");
    ASSERT_TRUE(page);
    HWND preview = nullptr;
    // The preview window is created by the plug-in page, so it is polled for by its class name.
    ASSERT_TRUE(
        driver::WaitUntil([&] { return (preview = FindWindowExA(page, nullptr, "ripplanepreview", nullptr)); }));
    // Three frames a loop at half speed, light from the left, and the centre in the middle.
    for (const auto& slider : {std::make_pair(kSmoothness, 0), std::make_pair(kSpeed, 4)}) {
        HWND trackbar = wizard.Control(slider.first);
        // TBM_SETPOS alone does not notify the page, so an end-of-track scroll is sent as a user's
        // release would.
        SendMessageA(trackbar, TBM_SETPOS, TRUE, slider.second);
        SendMessageA(page, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(trackbar));
    }
    HWND directions = wizard.Control(kDirections);
    // CB_SETCURSEL does not send CBN_SELCHANGE, so the page is told of the change by hand.
    SendMessageA(directions, CB_SETCURSEL, 1, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(kDirections, CBN_SELCHANGE), reinterpret_cast<LPARAM>(directions));
    RECT client;
    GetClientRect(preview, &client);
    // A click at half the client width and height puts the wave centre in the middle.
    SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right / 2, client.bottom / 2));
    EXPECT_FALSE(wizard.IsVisible(IDC_PROGRESS)) << "the bar goes once the frames are made";
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Postcard"));

    ASSERT_TRUE(wizard.Click(IDC_BUILD));
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return wizard.Text(IDC_BUILD_STATUS).find("Done!") == 0 && wizard.IsEnabled(IDC_SEND); }, 60000));
    const long size = FileSize(temporaryMovie);
    ASSERT_GT(size, 1024);
    // The status shows whole kilobytes, truncated: 5000 bytes would read "4K".
    EXPECT_EQ(wizard.Text(IDC_BUILD_STATUS), "Done! File size: " + std::to_string(size / 1024) + "K");
    // Three frames give positions 0..2, so the bar ends at 2.
    EXPECT_EQ(SendMessageA(wizard.Control(IDC_PROGRESS), PBM_GETPOS, 0, 0), 2) << "one step per frame";

    ASSERT_TRUE(wizard.Click(IDC_SAVE));
    ASSERT_TRUE(wizard.AnswerFileDialog("Save As", dir.path() + "saved"));
    ASSERT_TRUE(driver::WaitUntil([&] { return FileSize(dir.path() + "saved.swf") == size; }));

    ASSERT_TRUE(wizard.Click(IDC_SEND));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir.Exists("mapi.txt"); }));
    // A short pause lets the recorder finish writing mapi.txt after it first appears.
    Sleep(100);
    const std::string mail = dir.ReadFile("mapi.txt");
    EXPECT_EQ(Line(mail, "file.path"), dir.path() + "saved.swf");
    EXPECT_EQ(Line(mail, "file.name"), "saved.swf");

    ASSERT_TRUE(wizard.Click(IDC_CANCEL));  // Quit
    EXPECT_EQ(wizard.WaitForExit(), 0u);

    // The page's settings made the movie: 640 x 480, three frames, each shown for 666 ms.
    const std::string saved = dir.ReadFile("saved.swf");
    const swftest::Movie movie = swftest::ReadMovie(std::vector<uint8_t>(saved.begin(), saved.end()));
    EXPECT_EQ(std::string(movie.signature, 3), "FWS");
    EXPECT_EQ(movie.fileLength, movie.bytesInFile);
    // SWF sizes are in twips, 20 per pixel: 640 x 20 = 12800 and 480 x 20 = 9600.
    EXPECT_EQ(swftest::ShowRect(movie.frame), "(0..12800,0..9600)");
    EXPECT_EQ(movie.frameCount, 3);
    // The rate is 8.8 fixed point: 384 / 256 = 1.5.
    EXPECT_EQ(movie.frameRate88, 384) << "1.5 frames a second";
}

}  // namespace
