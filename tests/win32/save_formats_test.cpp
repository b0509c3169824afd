// Saving the postcard as an animated GIF or WebP from the wizard with the real effects: the
// save dialog offers them after the movie, the file decodes (giflib's and libwebp's own decoders)
// as the five-second loop at the movie's size, and Send then attaches that file.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <gif_lib.h>
#include <webp/demux.h>

#include "picture_fixtures.h"
#include "velmo_ids.h"
#include "wizard_driver.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// Summary of one decoded animation. It stays all zero and false when the file cannot be opened or
// decoded, so every expectation then fails visibly. loopMs is the whole loop's length in
// milliseconds.
struct Decoded {
    int width = 0, height = 0, frames = 0, loopMs = 0;
    bool loops = false;
};

Decoded DecodeGif(const std::string& path) {
    Decoded d;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
        return d;
    // DGifSlurp reads every frame and its extensions; on failure the fields stay zero but the file
    // is still closed below.
    if (DGifSlurp(gif) == GIF_OK) {
        d.width = gif->SWidth;
        d.height = gif->SHeight;
        d.frames = gif->ImageCount;
        for (int i = 0; i < gif->ImageCount; ++i) {
            GraphicsControlBlock control;
            if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK)
                d.loopMs += control.DelayTime * 10;
            const SavedImage& image = gif->SavedImages[i];
            // The 11-byte NETSCAPE2.0 application extension is what makes a GIF repeat; finding it
            // on any frame counts as looping.
            for (int e = 0; e < image.ExtensionBlockCount; ++e)
                if (image.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE &&
                    image.ExtensionBlocks[e].ByteCount == 11 &&
                    memcmp(image.ExtensionBlocks[e].Bytes, "NETSCAPE2.0", 11) == 0)
                    d.loops = true;
        }
    }
    DGifCloseFile(gif, &error);
    return d;
}

Decoded DecodeWebp(const std::string& bytes) {
    Decoded d;
    WebPData data = {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        return d;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    d.width = info.canvas_width;
    d.height = info.canvas_height;
    // In WebP a loop count of 0 means the animation repeats forever.
    d.loops = info.loop_count == 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* pixels;
        int timestamp;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp))
            break;
        ++d.frames;
        // Each timestamp is where its frame ends, so the last frame's timestamp is the length of
        // the whole loop.
        d.loopMs = timestamp;
    }
    WebPAnimDecoderDelete(decoder);
    return d;
}

// Returns the value after "key=" up to the end of its line, or "(missing)". For example,
// "file.path=C:\a.gif\n" gives "C:\a.gif". Without a closing newline, find returns npos and substr
// keeps the rest of the text.
std::string Line(const std::string& text, const std::string& key) {
    size_t at = text.find(key + "=");
    if (at == std::string::npos)
        return "(missing)";
    at += key.size() + 1;
    return text.substr(at, text.find('\n', at) - at);
}

// Picks the program folder's picture.bmp at 400 × 300, passes the effect's page and builds the
// movie; the wizard is left on the Postcard page, ready to save and send.
void BuildAt400x300(Wizard& wizard, ProgramDir& dir, const char* effectPage) {
    ASSERT_TRUE(wizard.WaitForPage("Welcome to the Vellumora"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Background Image"));
    ASSERT_TRUE(wizard.ChoosePicture(dir.path() + "picture.bmp"));
    ASSERT_TRUE(wizard.Click(IDC_SIZE_400));
    // The size is taken only once its radio button is checked, so the test waits for that before
    // moving on.
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard.IsChecked(IDC_SIZE_400); }));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Video Effect"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage(effectPage));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Postcard"));
    ASSERT_TRUE(wizard.Click(IDC_BUILD));
    // Status text starting with "Done!" together with an enabled Send marks a finished movie;
    // building is given up to 60 s.
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return wizard.Text(IDC_BUILD_STATUS).find("Done!") == 0 && wizard.IsEnabled(IDC_SEND); }, 60000));
}

TEST(SaveFormats, GifAndWebpOfTheSnowPostcardAndSendAttachesThem) {
    ProgramDir dir = ProgramDir::Fresh("SaveFormats");
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    // The recording mapi32.dll is put beside velmo.exe and forced to load as the native library;
    // it writes what Send hands it to mapi.txt.
    CopyFileA(driver::TestPluginPath("mapi32.dll").c_str(), (dir.path() + "mapi32.dll").c_str(), FALSE);
    driver::ScopedDllOverride useRecorder("mapi32", "native");
    dir.WriteFile("picture.bmp", driver::Bmp24(640, 480));

    Wizard wizard(dir);
    ASSERT_NO_FATAL_FAILURE(BuildAt400x300(wizard, dir, "Snow"));

    ASSERT_TRUE(wizard.Click(IDC_SAVE));
    ASSERT_TRUE(wizard.AnswerFileDialog("Save As", dir.path() + "snow.gif"));
    // The page's actions wait while the file is made.
    ASSERT_TRUE(driver::WaitUntil([&] { return !wizard.IsEnabled(IDC_SEND); }));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir.Exists("snow.gif") && wizard.IsEnabled(IDC_SEND); }, 120000));
    // The save writes to a .part file and must leave none behind once it is done.
    EXPECT_FALSE(dir.Exists("snow.gif.part"));
    const Decoded gif = DecodeGif(dir.path() + "snow.gif");
    EXPECT_EQ(gif.width, 400);
    EXPECT_EQ(gif.height, 300);
    // The snow movie is 100 frames over 5000 ms.
    EXPECT_EQ(gif.frames, 100);
    EXPECT_EQ(gif.loopMs, 5000);
    EXPECT_TRUE(gif.loops);
    EXPECT_TRUE(driver::WaitUntil([&] {
        // PBM_GETRANGE with FALSE returns the upper limit, so this holds only when the bar is at
        // its end.
        return SendMessageA(wizard.Control(IDC_PROGRESS), PBM_GETPOS, 0, 0) ==
               SendMessageA(wizard.Control(IDC_PROGRESS), PBM_GETRANGE, FALSE, 0);
    })) << "the bar ends full";

    ASSERT_TRUE(wizard.Click(IDC_SEND));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir.Exists("mapi.txt"); }));
    // Gives the recorder time to finish writing mapi.txt once the file has appeared.
    Sleep(100);
    EXPECT_EQ(Line(dir.ReadFile("mapi.txt"), "file.path"), dir.path() + "snow.gif");

    ASSERT_TRUE(wizard.Click(IDC_SAVE));
    ASSERT_TRUE(wizard.AnswerFileDialog("Save As", dir.path() + "snow.webp"));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir.Exists("snow.webp") && wizard.IsEnabled(IDC_SEND); }, 120000));
    const Decoded webp = DecodeWebp(dir.ReadFile("snow.webp"));
    EXPECT_EQ(webp.width, 400);
    EXPECT_EQ(webp.height, 300);
    EXPECT_EQ(webp.frames, 100);
    EXPECT_EQ(webp.loopMs, 5000);
    EXPECT_TRUE(webp.loops);

    ASSERT_TRUE(wizard.Click(IDC_CANCEL));
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST(SaveFormats, GifOfTheRingWavePostcardKeepsTheMoviesDelays) {
    ProgramDir dir = ProgramDir::Fresh("SaveRingWaveGif");
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\ripplane.dll");
    dir.WriteFile("picture.bmp", driver::Bmp24(640, 480));
    Wizard wizard(dir);
    ASSERT_NO_FATAL_FAILURE(BuildAt400x300(wizard, dir, "Ring waves"));
    ASSERT_TRUE(wizard.Click(IDC_SAVE));
    ASSERT_TRUE(wizard.AnswerFileDialog("Save As", dir.path() + "waves.gif"));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir.Exists("waves.gif") && wizard.IsEnabled(IDC_SEND); }, 120000));
    const Decoded gif = DecodeGif(dir.path() + "waves.gif");
    EXPECT_EQ(gif.width, 400);
    EXPECT_EQ(gif.height, 300);
    // The ring-wave loop is 5 frames of 200 ms each, and the GIF must keep those delays rather
    // than the snow's.
    EXPECT_EQ(gif.frames, 5) << "the page's default loop";
    EXPECT_EQ(gif.loopMs, 1000) << "five frames of 200 ms";
    EXPECT_TRUE(gif.loops);
    ASSERT_TRUE(wizard.Click(IDC_CANCEL));
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

}  // namespace
