// Walks the real wizard through a snow postcard, then a ring-wave one, and photographs each page
// for the README.
//   tour.exe <output folder>
// Writes welcome.bmp, background.bmp, effect.bmp, snow.bmp and postcard.bmp (the main window as
// it is on screen) and postcard.swf (the saved movie), then ring_waves.bmp and ring_postcard.swf,
// into the output folder.
#include <windows.h>

#include <math.h>
#include <stdio.h>

#include <string>

#include "image.h"
#include "velmo_ids.h"
#include "wizard_driver.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// A winter evening: a sky fading from deep blue to rose, a pale moon and two snowy hills.
std::string WinterPicture(int width, int height) {
    // Rows are padded to a multiple of 4 bytes: 800 × 3 = 2400 needs no padding, while a width of
    // 801 would give 2403, rounded up to 2404.
    int stride = (width * 3 + 3) & ~3;
    // 54 is the 14-byte file header plus the 40-byte info header.
    std::string b(54 + stride * height, '\0');
    // Stores a 32-bit value little-endian, as BMP headers need.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    // Header fields by offset: file size, pixel data offset, info header size, width and height,
    // then one plane and 24 bits per pixel.
    put32(2, (uint32_t)b.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    b[26] = 1;
    b[28] = 24;
    for (int row = 0; row < height; ++row) {
        // A positive height stores rows bottom-up, so y counts from the top and t runs from 0 at
        // the top towards 1 at the bottom.
        int y = height - 1 - row;  // from the top
        double t = (double)y / height;
        for (int x = 0; x < width; ++x) {
            // The sky goes from rgb(30,40,110) at the top towards rgb(180,110,150) at the bottom.
            double r = 30 + 150 * t, g = 40 + 70 * t, bl = 110 + 40 * t;
            // Distance from the moon's edge: the centre is 72% across and 25% down, the radius 7%
            // of the height; at 800 × 600 that is (576,150) with radius 42, and the value is
            // negative inside.
            double moon = hypot(x - width * 0.72, y - height * 0.25) - height * 0.07;
            if (moon < 0)
                r = 245, g = 240, bl = 220;
            else if (moon < height * 0.05) {
                // The glow ring is 5% of the height wide, 30 pixels at 600; it blends 30% towards
                // the moon's colour at the moon's edge and nothing at its outer rim.
                double glow = 1 - moon / (height * 0.05);
                r += (245 - r) * glow * 0.3, g += (240 - g) * glow * 0.3, bl += (220 - bl) * glow * 0.3;
            }
            double farHill = height * (0.62 + 0.06 * sin(x * 0.011 + 1.0));
            double nearHill = height * (0.74 + 0.08 * sin(x * 0.007 + 2.5));
            // y grows downwards, so y beyond a hill line is below it; the near hill is tested
            // first so it covers the far one.
            if (y > nearHill)
                r = 236 - 20 * t, g = 240 - 16 * t, bl = 250 - 8 * t;
            else if (y > farHill)
                r = 170, g = 185, bl = 215;
            char* p = &b[54 + row * stride + x * 3];
            // Pixels are stored blue, green, red.
            p[0] = char((int)bl), p[1] = char((int)g), p[2] = char((int)r);
        }
    }
    return b;
}

// Saves the main window, frame and all, as it is on screen.
bool Photograph(HWND window, const std::string& path) {
    // Copies from the screen, not from the window, so the frame is included and anything covering
    // the window is captured too.
    RECT rect;
    GetWindowRect(window, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    // Positive height and 24 bits give a bottom-up DIB whose rows are padded like the file written
    // below.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // The old bitmap is selected back before the new one is deleted, because GDI deletes only a
    // bitmap that is no longer selected.
    SelectObject(memory, old);
    int stride = (width * 3 + 3) & ~3;
    // 0x4D42 is 'BM' read little-endian; pixels start after the 54 header bytes.
    BITMAPFILEHEADER file = {0x4D42, (DWORD)(54 + stride * height), 0, 0, 54};
    FILE* out = fopen(path.c_str(), "wb");
    bool ok = out != nullptr;
    if (out) {
        fwrite(&file, sizeof file, 1, out);
        fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
        fwrite(bits, stride, height, out);
        fclose(out);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // Reports only whether the file could be opened.
    return ok;
}

// Passes ok through so a failure can be logged and tested in one condition.
bool Check(bool ok, const char* what) {
    if (!ok)
        fprintf(stderr, "tour: %s\n", what);
    return ok;
}

// The winter evening as a JPEG file in the program directory.
bool MakePhoto(const ProgramDir& dir, std::string& photo) {
    dir.WriteFile("winter.bmp", WinterPicture(800, 600));
    BMP* picture = LoadBMP((dir.path() + "winter.bmp").c_str());
    photo = dir.path() + "winter evening.jpg";
    // SaveJPEG runs only when the bitmap loaded.
    const bool made = picture && SaveJPEG(picture, photo.c_str());
    FreeBMP(picture);
    return Check(made, "cannot make the picture");
}

bool Tour(const std::string& out) {
    // A fresh program directory with only the snow plug-in installed.
    ProgramDir dir = ProgramDir::Fresh("Tour");
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    std::string photo;
    if (!MakePhoto(dir, photo))
        return false;

    Wizard wizard(dir);
    HWND main = wizard.MainWindow();
    auto shoot = [&](const char* name) {
        Sleep(700);  // let the page and its preview settle
        return Photograph(main, out + "\\" + name + ".bmp");
    };
    if (!Check(wizard.WaitForPage("Welcome to the Vellumora") && shoot("welcome"), "Welcome"))
        return false;
    wizard.Click(IDC_NEXT);
    if (!Check(wizard.WaitForPage("Background Image") && wizard.ChoosePicture(photo), "Background Image"))
        return false;
    if (!shoot("background"))
        return false;
    wizard.Click(IDC_NEXT);
    if (!Check(wizard.WaitForPage("Video Effect"), "Video Effect"))
        return false;
    // The effect page gets a further 800 ms on top of shoot's own wait.
    Sleep(800);
    if (!shoot("effect"))
        return false;
    wizard.Click(IDC_NEXT);
    if (!Check(wizard.WaitForPage("Snow"), "Snow") || !shoot("snow"))
        return false;
    wizard.Click(IDC_NEXT);
    if (!Check(wizard.WaitForPage("Postcard"), "Postcard"))
        return false;
    wizard.Click(IDC_BUILD);
    // The build counts as finished when the status text starts with "Done!", and it must get there
    // within 60 seconds.
    if (!Check(driver::WaitUntil([&] { return wizard.Text(IDC_BUILD_STATUS).find("Done!") == 0; }, 60000), "Build"))
        return false;
    if (!shoot("postcard"))
        return false;
    // FALSE lets the copy overwrite a movie left by an earlier tour.
    CopyFileA((driver::TempDirectory() + "vellumora.swf").c_str(), (out + "\\postcard.swf").c_str(), FALSE);
    wizard.Click(IDC_CANCEL);
    // Cancel closes the wizard; the tour succeeds only if the wizard exits with code 0.
    return wizard.WaitForExit() == 0;
}

// The ring-wave page, with the waves spreading from the moon, and the postcard it makes.
bool RingWaveTour(const std::string& out) {
    ProgramDir dir = ProgramDir::Fresh("RingWaveTour");
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    // Adds the ripplane plug-in, whose "Ring waves" page is awaited after the effect page.
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\ripplane.dll");
    std::string photo;
    if (!MakePhoto(dir, photo))
        return false;

    Wizard wizard(dir);
    HWND main = wizard.MainWindow();
    if (!Check(wizard.WaitForPage("Welcome to the Vellumora"), "Welcome"))
        return false;
    wizard.Click(IDC_NEXT);
    if (!Check(wizard.WaitForPage("Background Image") && wizard.ChoosePicture(photo), "Background Image"))
        return false;
    wizard.Click(IDC_NEXT);
    if (!Check(wizard.WaitForPage("Video Effect"), "Video Effect"))
        return false;
    wizard.Click(IDC_NEXT);
    HWND page = wizard.WaitForPage("Ring waves");
    HWND preview = nullptr;
    if (!Check(page && driver::WaitUntil([&] {
                   // The assignment inside the condition keeps the preview's handle once a window
                   // of that class appears.
                   return (preview = FindWindowExA(page, nullptr, "ripplanepreview", nullptr)) != nullptr;
               }),
               "Ring waves"))
        return false;
    RECT client;
    GetClientRect(preview, &client);
    Sleep(300);  // the first loop is rendered
    // Clicks 70% across and 30% down the preview, near the moon's place in the picture (72%, 25%).
    SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right * 7 / 10, client.bottom * 3 / 10));
    // Gives the waves time to spread before the photograph.
    Sleep(900);
    if (!Photograph(main, out + "\\ring_waves.bmp"))
        return false;
    wizard.Click(IDC_NEXT);
    if (!Check(wizard.WaitForPage("Postcard"), "Postcard"))
        return false;
    wizard.Click(IDC_BUILD);
    if (!Check(driver::WaitUntil([&] { return wizard.Text(IDC_BUILD_STATUS).find("Done!") == 0; }, 60000), "Build"))
        return false;
    CopyFileA((driver::TempDirectory() + "vellumora.swf").c_str(), (out + "\\ring_postcard.swf").c_str(), FALSE);
    wizard.Click(IDC_CANCEL);
    return wizard.WaitForExit() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: tour.exe <output folder>\n");
        return 2;
    }
    // A failure here, such as the folder already existing, is ignored.
    CreateDirectoryA(argv[1], nullptr);
    // The ring-wave tour runs only after the first tour succeeds; either one failing gives exit
    // code 1.
    return Tour(argv[1]) && RingWaveTour(argv[1]) ? 0 : 1;
}
