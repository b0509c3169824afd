// The Background Image page end to end: loading by content, the size buttons, the movie size that
// Next stores, and what the page remembers between visits.
#include "wizard_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "image.h"
#include "velmo_ids.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// EnabledPattern writes one character per button in this order, from the smallest size to Actual.
const int kSizeButtons[] = {IDC_SIZE_320, IDC_SIZE_400, IDC_SIZE_640, IDC_SIZE_800, IDC_SIZE_1024, IDC_SIZE_ACTUAL};

class BackgroundPageTest : public driver::WizardFixture {
   protected:
    void SetUp() override {
        // With the probe plugin installed, the page after Video Effect is the probe's page. That
        // page writes probe_plugin.page.txt, which reports what the host has stored, and
        // MovieSizeAfterNext reads it.
        dir_.AddPlugin(driver::TestPluginPath("probe_plugin.dll"));
        StartAtBackgroundPage();
    }

    // Writes a 24-bit BMP under the program folder and returns its absolute path. Reusing a name
    // overwrites the earlier file.
    std::string Picture(const std::string& name, int width, int height) const {
        dir_.WriteFile(name, driver::Bmp24(width, height));
        return dir_.path() + name;
    }
    // A JPEG written by the image library from a BMP of that size.
    std::string Jpeg(const std::string& name, int width, int height) const {
        // The source BMP is written as name plus ".src" so that it does not clash with the JPEG,
        // which is written under `name` itself.
        std::string bmp = Picture(name + ".src", width, height);
        BMP* picture = LoadBMP(bmp.c_str());
        EXPECT_TRUE(picture);
        EXPECT_TRUE(SaveJPEG(picture, (dir_.path() + name).c_str()));
        FreeBMP(picture);
        return dir_.path() + name;
    }

    // Sets the path text directly. The page reacts to the change by loading the file
    // asynchronously, which is why the tests wait afterwards rather than checking at once.
    void Choose(const std::string& path) const { wizard_->SetText(IDC_PICTURE_PATH, path); }
    // Returns true only if all six buttons and the size label are visible; a single hidden control
    // makes it false.
    bool SizeButtonsShown() const {
        for (int id : kSizeButtons) {
            if (!wizard_->IsVisible(id))
                return false;
        }
        return wizard_->IsVisible(IDC_SIZE_LABEL);
    }
    // Builds one character per button, for example "++X+-+": 320 and 400 enabled, 640 checked, 800
    // enabled, 1024 disabled, Actual enabled.
    std::string EnabledPattern() const {
        std::string pattern;
        for (int id : kSizeButtons)
            pattern += wizard_->IsEnabled(id) ? (wizard_->IsChecked(id) ? 'X' : '+') : '-';
        return pattern;
    }
    HWND PictureWindow() const {
        HWND page = wizard_->Page();
        // The picture is shown in a child window of this class, which the page creates only while
        // a picture is loaded.
        return page ? FindWindowExA(page, nullptr, "kardelpicwindowclass", nullptr) : nullptr;
    }
    // Next, then the Effect page's Next: the probe's page reports what the host holds.
    std::string MovieSizeAfterNext() const {
        EXPECT_TRUE(wizard_->Click(IDC_NEXT));
        EXPECT_TRUE(wizard_->WaitForPage("Video Effect"));
        EXPECT_TRUE(wizard_->Click(IDC_NEXT));
        EXPECT_TRUE(wizard_->WaitForPage("Probe probe_plugin"));
        std::string report = dir_.ReadFile("Plugins\\probe_plugin.page.txt");
        size_t at = report.find("movieSize=");
        // The 10 skipped characters are the length of "movieSize=". If the key is missing, the
        // whole report is returned so that the failed comparison shows it.
        return at == std::string::npos ? report : report.substr(at + 10, report.find('\n', at) - at - 10);
    }
};

TEST_F(BackgroundPageTest, StartsWithNothingChosen) {
    EXPECT_EQ(wizard_->Text(IDC_PICTURE_PATH), "");
    EXPECT_FALSE(wizard_->IsEnabled(IDC_NEXT));
    EXPECT_FALSE(SizeButtonsShown());
    EXPECT_FALSE(PictureWindow());
}

TEST_F(BackgroundPageTest, TheContentDecidesTheKindNotTheName) {
    std::string jpegNamedBmp = Jpeg("photo.bmp", 640, 480);
    std::string bmpNamedJpg = Picture("drawing.jpg", 400, 300);
    struct Case {
        std::string path, actual;
    } cases[] = {{jpegNamedBmp, "Actual size (640x480)"}, {bmpNamedJpg, "Actual size (400x300)"}};
    for (const Case& c : cases) {
        Choose(c.path);
        EXPECT_TRUE(driver::WaitUntil([&] {
            return wizard_->Text(IDC_SIZE_ACTUAL) == c.actual && wizard_->IsEnabled(IDC_NEXT) && SizeButtonsShown() &&
                   PictureWindow();
        })) << c.path;
    }
}

TEST_F(BackgroundPageTest, SizeButtonsFollowThePicture) {
    struct Case {
        int width, height;
        const char* pattern;  // per button, in scan order: X checked, + enabled, - disabled
        const char* actual;
    } cases[] = {
        {300, 200, "-----X", "Actual size (300x200)"},
        {1000, 100, "++X+-+", "Actual size (1000x100)"},
        {800, 800, "++X+++", "Actual size (800x800)"},
        {320, 100, "X----+", "Actual size (320x100)"},
    };
    for (const Case& c : cases) {
        Choose(Picture("size.bmp", c.width, c.height));
        // The label changes first; the buttons follow within the same load.
        EXPECT_TRUE(driver::WaitUntil([&] {
            return wizard_->Text(IDC_SIZE_ACTUAL) == c.actual && EnabledPattern() == c.pattern;
        })) << c.actual
            << ": " << EnabledPattern();
        // Every case writes the same file name, so the path is cleared between cases to make the
        // next Choose a real change of text.
        Choose("");
    }
}

TEST_F(BackgroundPageTest, PictureWindowIsFittedAndCentredInTheFrame) {
    Choose(Picture("wide.bmp", 1000, 100));
    ASSERT_TRUE(driver::WaitUntil([&] { return PictureWindow() != nullptr; }));
    HWND page = wizard_->Page();
    RECT frame, picture;
    GetWindowRect(GetDlgItem(page, IDC_PREVIEW_FRAME), &frame);
    GetWindowRect(PictureWindow(), &picture);
    // A 1000x100 picture fitted to the frame width is a tenth as tall. If frameWidth is 201, the
    // expected height is 20 and the top sits (frameHeight - 20) / 2 below the frame's top.
    int frameWidth = frame.right - frame.left + 1, frameHeight = frame.bottom - frame.top + 1;
    int height = (int)(frameWidth / 10.0);
    EXPECT_EQ(picture.right - picture.left, frameWidth);
    EXPECT_EQ(picture.bottom - picture.top, height);
    EXPECT_EQ(picture.left, frame.left);
    EXPECT_EQ(picture.top, frame.top + (frameHeight - height) / 2);
    EXPECT_TRUE(GetWindowLongA(PictureWindow(), GWL_EXSTYLE) & WS_EX_STATICEDGE);
}

// Colours as the screen shows them in the client area of `window`, top row first, 0x00RRGGBB.
std::vector<uint32_t> ScreenPixels(HWND window, int& width, int& height) {
    RECT client;
    GetClientRect(window, &client);
    width = client.right;
    height = client.bottom;
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    BITMAPINFO info = {};
    // The negative height gives a top-down DIB, so row 0 is the top row. At 32 bits per pixel with
    // BI_RGB, each pixel read as a uint32 is 0x00RRGGBB.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    // Makes sure the blit has finished before the DIB bits are read.
    GdiFlush();
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + width * height);
    // The original bitmap is put back into the DC before the section is deleted, and the DC is
    // deleted before the screen DC is released.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A 12-megapixel photo shown in a window a tenth of its width: the smooth gradient stays smooth,
// neither darkened nor banded.
TEST_F(BackgroundPageTest, ALargePhotoIsShownInItsOwnColours) {
    Choose(Picture("large.bmp", 4000, 3000));
    ASSERT_TRUE(driver::WaitUntil([&] { return PictureWindow() && wizard_->IsEnabled(IDC_NEXT); }));
    // Above any window another test may open meanwhile, since the pixels are read off the screen.
    SetWindowPos(wizard_->MainWindow(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(PictureWindow(), nullptr, nullptr, RDW_INVALIDATE);
    // A fixed pause so the invalidated window is painted before the screen is read.
    Sleep(500);  // painted
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = ScreenPixels(PictureWindow(), width, height);
    ASSERT_GT(width, 100);
    int samples = 0, wrong = 0;
    std::string example;
    // Every fifth pixel is sampled, skipping the one-pixel border. With width 201 and x = 100, the
    // expected blue is 100 * 255 / 200 = 127.
    for (int y = 1; y < height - 1; y += 5) {
        for (int x = 1; x < width - 1; x += 5) {
            // The fixture's gradient: blue across, green up from the bottom, red half way.
            const int want[3] = {128, (height - 1 - y) * 255 / (height - 1), x * 255 / (width - 1)};
            const uint32_t p = pixels[y * width + x];
            const int got[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
            ++samples;
            bool off = false;
            for (int c = 0; c < 3; ++c)
                off = off || std::abs(got[c] - want[c]) > 12;
            if (off && ++wrong == 1) {
                example = "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got[0]) + " " +
                          std::to_string(got[1]) + " " + std::to_string(got[2]);
            }
        }
    }
    // Allows up to one sample in a hundred, by integer division, to differ by more than 12 in any
    // channel.
    EXPECT_LE(wrong, samples / 100) << wrong << " of " << samples << " samples off, first " << example;
}

TEST_F(BackgroundPageTest, EmptyingThePathFreesThePicture) {
    Choose(Picture("a.bmp", 640, 480));
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard_->IsEnabled(IDC_NEXT); }));
    Choose("");
    EXPECT_TRUE(driver::WaitUntil([&] { return !wizard_->IsEnabled(IDC_NEXT); }));
    EXPECT_FALSE(PictureWindow());
    EXPECT_FALSE(SizeButtonsShown());
}

TEST_F(BackgroundPageTest, PathsOnTheWayToAPictureAreSilent) {
    // Typed letter by letter, a path names nothing, then maybe a folder, before it names the file.
    for (const std::string& path : {dir_.path() + "nowhere.bmp", dir_.path() + "nowh", dir_.path()}) {
        Choose(path);
        Sleep(300);
        // The zero wait checks whether a box is showing at this moment; the 300 ms pause before it
        // gives a box time to appear.
        EXPECT_FALSE(wizard_->WaitForMessageBox("Error", 0)) << path;
        EXPECT_FALSE(wizard_->IsEnabled(IDC_NEXT)) << path;
        EXPECT_FALSE(SizeButtonsShown()) << path;
    }
}

// The message box that `path` brings up names the file and the reason; it is then answered.
void ExpectReported(const Wizard& wizard, const std::string& path, const std::string& head, const std::string& reason) {
    driver::MessageBoxView box = wizard.WaitForMessageBox("Error");
    ASSERT_TRUE(box) << path;
    // The first line of the message must be `head` exactly, and the path must appear on a line of
    // its own.
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), head) << box.text;
    EXPECT_NE(box.text.find("\n" + path + "\n"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(reason), std::string::npos) << box.text;
    box.Press(IDOK);
    // Waits until the box has closed, so that a later case does not find this same box.
    EXPECT_TRUE(driver::WaitUntil([&] { return !wizard.WaitForMessageBox("Error", 0); }));
}

TEST_F(BackgroundPageTest, AFileThatIsNoPictureIsReported) {
    dir_.WriteFile("notes.bmp", "just some text");
    Choose(dir_.path() + "notes.bmp");
    ExpectReported(*wizard_, dir_.path() + "notes.bmp", "Unknown image format", "not a picture");
    EXPECT_FALSE(wizard_->IsEnabled(IDC_NEXT));
    EXPECT_FALSE(SizeButtonsShown());
}

TEST_F(BackgroundPageTest, DamagedPicturesAreReported) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"damaged.bmp", "BM" + std::string(60, '\x7f'), "damaged"},
        {"damaged.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(40, '\0'), "damaged"},
        {"huge.bmp", driver::Bmp24(4, 4).replace(18, 8, std::string("\x56\xA9\x00\x00\x01\x81\x00\x00", 8)),
         "too large"},
    };
    for (const Case& c : cases) {
        dir_.WriteFile(c.name, c.bytes);
        Choose(dir_.path() + c.name);
        ExpectReported(*wizard_, dir_.path() + c.name, "Unknown image format", c.reason);
        EXPECT_FALSE(wizard_->IsEnabled(IDC_NEXT)) << c.name;
        EXPECT_FALSE(PictureWindow()) << c.name;
    }
}

TEST_F(BackgroundPageTest, APictureGoneSinceTheLastVisitIsReported) {
    const std::string gone = Picture("gone.bmp", 640, 480);
    Choose(gone);
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard_->IsEnabled(IDC_NEXT); }));
    NextTo("Video Effect");
    ASSERT_TRUE(DeleteFileA(gone.c_str()));
    ASSERT_TRUE(wizard_->Click(IDC_BACK));
    // Going back makes the page load the remembered path again. The file is now gone, so the error
    // appears, the page is still shown, and Next stays off.
    ExpectReported(*wizard_, gone, "The picture cannot be opened.", "not found");
    ASSERT_TRUE(wizard_->WaitForPage("Background Image"));
    EXPECT_FALSE(wizard_->IsEnabled(IDC_NEXT));
}

TEST_F(BackgroundPageTest, NextStoresTheMovieSizeInThePicturesOrientation) {
    Choose(Picture("portrait.bmp", 500, 700));
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard_->IsChecked(IDC_SIZE_640); }));
    // A portrait picture stores the movie size with width and height swapped, so 640 becomes
    // 480x640.
    EXPECT_EQ(MovieSizeAfterNext(), "480x640");
}

TEST_F(BackgroundPageTest, SquarePicturesCountAsPortrait) {
    Choose(Picture("square.bmp", 800, 800));
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard_->IsEnabled(IDC_NEXT); }));
    ASSERT_TRUE(wizard_->Click(IDC_SIZE_1024));
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard_->IsChecked(IDC_SIZE_1024); }));
    // For an 800x800 picture, choosing 1024 gives 768x1024, the portrait order.
    EXPECT_EQ(MovieSizeAfterNext(), "768x1024");
}

TEST_F(BackgroundPageTest, SmallPicturesKeepTheirOwnSize) {
    Choose(Picture("small.bmp", 300, 200));
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard_->IsChecked(IDC_SIZE_ACTUAL); }));
    // Below the smallest preset, Actual is chosen and the picture's own size is stored.
    EXPECT_EQ(MovieSizeAfterNext(), "300x200");
}

TEST_F(BackgroundPageTest, TheChoiceIsRememberedAcrossVisits) {
    std::string big = Picture("big.bmp", 1024, 768);
    Choose(big);
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard_->IsEnabled(IDC_NEXT); }));
    ASSERT_TRUE(wizard_->Click(IDC_SIZE_1024));
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard_->IsChecked(IDC_SIZE_1024); }));
    EXPECT_EQ(MovieSizeAfterNext(), "1024x768");

    // Back to this page: the same file and choice are there again.
    ASSERT_TRUE(wizard_->Click(IDC_BACK));
    ASSERT_TRUE(wizard_->WaitForPage("Video Effect"));
    ASSERT_TRUE(wizard_->Click(IDC_BACK));
    ASSERT_TRUE(wizard_->WaitForPage("Background Image"));
    EXPECT_EQ(wizard_->Text(IDC_PICTURE_PATH), big);
    EXPECT_TRUE(driver::WaitUntil([&] { return wizard_->IsChecked(IDC_SIZE_1024); }));
    EXPECT_TRUE(PictureWindow());

    // A smaller picture cannot keep 1024 x 768: 320 x 240 is checked, not the next smaller size.
    Choose(Picture("mid.bmp", 700, 500));
    // A 700x500 picture cannot keep 1024, so the choice drops to 320 rather than to the next
    // smaller size.
    EXPECT_TRUE(driver::WaitUntil([&] { return wizard_->IsChecked(IDC_SIZE_320); }));
    EXPECT_FALSE(wizard_->IsEnabled(IDC_SIZE_1024));
}

TEST_F(BackgroundPageTest, BrowseFillsThePathFromTheOpenDialog) {
    std::string path = Picture("browsed.bmp", 640, 480);
    ASSERT_TRUE(wizard_->Click(IDC_BROWSE));
    ASSERT_TRUE(wizard_->AnswerFileDialog("Open", path));
    // The path arrives from the Open dialog asynchronously, so both the text and the enabled Next
    // button are waited for.
    EXPECT_TRUE(driver::WaitUntil([&] { return wizard_->Text(IDC_PICTURE_PATH) == path; }));
    EXPECT_TRUE(driver::WaitUntil([&] { return wizard_->IsEnabled(IDC_NEXT); }));
}

}  // namespace
