/*
 * Gives the plug-in tests their Windows plumbing: hidden recording windows that keep application
 * messages, a message pump with a timeout, a screen capture of a client area, and one-colour
 * pictures written as a BMP file and loaded through LoadBMP. SnowPlugin::SetUp first creates a
 * per-process, per-test directory and points TMP and TEMP at it. Only then does it load the
 * plug-in DLL and call its InitPlugin with host_, whose mainWindow is the main_ recorder. TearDown
 * frees the host background, deletes that directory tree and restores both variables, but leaves
 * the module loaded.
 */
#include "snow_fixture.h"

#include <commctrl.h>

#include <cstdio>

#include "win32/directories.h"
#include "win32/file_search.h"

namespace snowtest {

namespace {

const char kRecorderClass[] = "vmsnowtestrecorder";

// An unset variable reads as "", which TearDown then treats as absent.
std::string Environment(const char* name) {
    char value[MAX_PATH] = {};
    return GetEnvironmentVariableA(name, value, MAX_PATH) ? value : "";
}

// `dir` must end in a backslash. Subfolders are emptied first, so each directory is empty when
// RemoveDirectoryA runs. The "." and ".." entries are skipped so the walk never climbs back up.
void RemoveTree(const std::string& dir) {
    for (vm::win32::FileSearch entry(dir + "*"); entry.found(); entry.Next()) {
        if (entry.isDotEntry())
            continue;
        if (entry.isFolder())
            RemoveTree(dir + entry.name() + "\\");
        else
            DeleteFileA((dir + entry.name()).c_str());
    }
    RemoveDirectoryA(dir.c_str());
}

}  // namespace

Recorder::Recorder() {
    // The class is registered once per process, by the first Recorder made; the result is
    // otherwise unused.
    static bool registered = [] {
        WNDCLASSA c = {};
        c.lpfnWndProc = Proc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = kRecorderClass;
        return RegisterClassA(&c) != 0;
    }();
    (void)registered;
    // Without WS_VISIBLE the window stays hidden.
    window_ = CreateWindowExA(0, kRecorderClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 700, 500, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    // Until this runs, Proc finds no Recorder and passes every message, including those sent
    // during creation, to DefWindowProcA.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Recorder::~Recorder() {
    DestroyWindow(window_);
}

LRESULT CALLBACK Recorder::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorder* self = reinterpret_cast<Recorder*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Only messages from WM_USER up to just below WM_APP (0x8000) are recorded and answered with
    // 0; every other message keeps its default handling.
    if (self && message >= WM_USER && message < 0x8000) {
        const Received r = {message, wParam, lParam};
        if (self->onMessage)
            self->onMessage(r);
        self->messages_.push_back(r);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
}

// Drains all of this thread's queued messages before each test of `done`, so a condition that
// already holds still costs one drain. The unsigned tick subtraction keeps the timeout right
// across a GetTickCount wrap. Pump passes a condition that never holds, so it always runs the full
// time.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        if (GetTickCount() - start >= static_cast<DWORD>(timeoutMs))
            return false;
        Sleep(5);
    }
}

Bytes Capture(HWND window, int& width, int& height) {
    RECT client;
    GetClientRect(window, &client);
    width = client.right, height = client.bottom;
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info = {};
    // A negative height makes the DIB top-down, so row 0 of `bits` is the top of the window.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    // GDI may batch the BitBlt; flushing ensures the bits are written before they are read.
    GdiFlush();
    // DIB rows are padded to a multiple of 4 bytes: a 5-pixel row is 15 bytes stored in 16. Only
    // the first 3 * width bytes of each row are kept.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(bits) + y * stride;
        pixels.insert(pixels.end(), row, row + 3 * width);
    }
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return pixels;
}

BMP* MakePicture(int width, int height, uint8_t blue, uint8_t green, uint8_t red) {
    const int stride = (width * 3 + 3) / 4 * 4;
    // A 54-byte header (the 14-byte file header plus the 40-byte BITMAPINFOHEADER), then padded
    // rows stored bottom-up. Since every pixel has the same colour, row order does not matter.
    Bytes file(54 + static_cast<size_t>(stride) * height, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    // One plane at 24 bits per pixel; the zeroed compression field means uncompressed.
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &file[54 + static_cast<size_t>(y) * stride + 3 * x];
            p[0] = blue, p[1] = green, p[2] = red;
        }
    std::string path;
    if (!vm::win32::TempDirectory(path))
        return nullptr;
    path += "picture.bmp";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return nullptr;
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    // The scratch file is deleted whether or not LoadBMP succeeds. A failed temp lookup or open
    // returns nullptr before anything is written.
    BMP* picture = LoadBMP(path.c_str());
    DeleteFileA(path.c_str());
    return picture;
}

void SnowPlugin::SetUp() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    // The plug-in writes its movie into the temporary directory: give this test one of its own.
    std::string base;
    ASSERT_TRUE(vm::win32::TempDirectory(base));
    // The process id and the test name keep concurrent runs and successive tests from sharing
    // files.
    temp_ = base + "vm-snow-" + std::to_string(GetCurrentProcessId()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
    CreateDirectoryA(temp_.c_str(), nullptr);
    savedTmp_ = Environment("TMP");
    savedTemp_ = Environment("TEMP");
    SetEnvironmentVariableA("TMP", temp_.c_str());
    SetEnvironmentVariableA("TEMP", temp_.c_str());
    std::string seen;
    // Confirms that TempDirectory reads the redirected variables, so the plug-in will write into
    // temp_.
    ASSERT_TRUE(vm::win32::TempDirectory(seen));
    ASSERT_EQ(temp_, seen);

    module_ = LoadLibraryA(VM_PLUGIN_DLL);
    ASSERT_NE(module_, nullptr) << VM_PLUGIN_DLL;
    auto init = reinterpret_cast<InitPluginProc>(reinterpret_cast<void*>(GetProcAddress(module_, "InitPlugin")));
    ASSERT_NE(init, nullptr) << "InitPlugin is exported under its plain name";
    // mainWindow must be set before InitPlugin is given host_.
    host_.mainWindow = main_.window();
    descriptor_ = init(&host_, module_);
    ASSERT_NE(descriptor_, nullptr);
}

void SnowPlugin::TearDown() {
    FreeBMP(host_.background);
    host_.background = nullptr;
    RemoveTree(temp_);
    // A variable that was unset, or empty, is removed rather than set to "".
    SetEnvironmentVariableA("TMP", savedTmp_.empty() ? nullptr : savedTmp_.c_str());
    SetEnvironmentVariableA("TEMP", savedTemp_.empty() ? nullptr : savedTemp_.c_str());
    // The module stays loaded, as in velmo: its window class and descriptor live until the end.
}

// A missing file gives empty bytes; the file is read one byte at a time.
Bytes SnowPlugin::ReadTemp(const std::string& name) const {
    Bytes bytes;
    FILE* f = std::fopen((temp_ + name).c_str(), "rb");
    if (!f)
        return bytes;
    for (int c; (c = std::fgetc(f)) != EOF;)
        bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

bool SnowPlugin::TempExists(const std::string& name) const {
    // Also true when a directory has that name.
    return GetFileAttributesA((temp_ + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace snowtest
