// What the plug-in tests share (snow.dll's, and ripplane.dll's, which compile this fixture with
// their own VM_PLUGIN_DLL): the plug-in loaded and initialised with a host context and a real main
// window, a private temporary directory for its working files, pictures made through
// image.dll, and a message pump.
#ifndef VM_TESTS_SNOW_FIXTURE_H
#define VM_TESTS_SNOW_FIXTURE_H

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "plugin_contract.h"

namespace snowtest {

using Bytes = std::vector<uint8_t>;

// One message a recording window received.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline bool operator==(const Received& a, const Received& b) {
    return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

inline void PrintTo(const Received& r, std::ostream* os) {
    *os << "{" << r.message << ", " << r.wParam << ", " << r.lParam << "}";
}

// A hidden top-level window that keeps every application message (WM_USER and above) it gets.
class Recorder {
   public:
    Recorder();
    ~Recorder();
    HWND window() const { return window_; }
    const std::vector<Received>& messages() const { return messages_; }
    // Called on each recorded message, before it is kept.
    std::function<void(const Received&)> onMessage;

   private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND window_;
    std::vector<Received> messages_;
};

// Dispatches this thread's messages for `ms` milliseconds, or until `done` holds.
void Pump(int ms);
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// The client area of a window as the screen shows it, rows top-down, 3 bytes a pixel.
Bytes Capture(HWND window, int& width, int& height);

// A width x height picture of one colour, made by image.dll from a BMP file.
BMP* MakePicture(int width, int height, uint8_t blue, uint8_t green, uint8_t red);

class SnowPlugin : public ::testing::Test {
   protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary directory the plug-in sees (ending in a backslash), private to this test.
    const std::string& temp() const { return temp_; }
    Bytes ReadTemp(const std::string& name) const;
    bool TempExists(const std::string& name) const;

    HMODULE module_ = nullptr;
    HostContext host_ = {};
    PluginDescriptor* descriptor_ = nullptr;
    Recorder main_;  // the main window: receives the wizard messages

   private:
    std::string temp_;
    std::string savedTmp_, savedTemp_;
};

}  // namespace snowtest

#endif
