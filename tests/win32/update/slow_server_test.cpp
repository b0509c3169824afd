// The Welcome page against a server that takes the connection and then holds every reply for 40 s:
// the check runs off the window's thread, so the wizard keeps answering, leaving the page is never
// held up, and closing the window ends the wizard at once.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "velmo_ids.h"
#include "win32/thread.h"
#include "wizard_fixture.h"

namespace {

const DWORD kHoldMs = 40000;

// Listens on 127.0.0.1:port; every connection is taken and answered with nothing until it has been
// held for kHoldMs or the server ends.
class HoldingServer {
   public:
    explicit HoldingServer(unsigned short port) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        listening_ = listener_ != INVALID_SOCKET &&
                     bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     listen(listener_, 16) == 0 && thread_.Start(Serve, this);
    }
    ~HoldingServer() {
        thread_.Stop(stop_);
        for (const Held& held : held_)
            closesocket(held.socket);
        closesocket(listener_);
        WSACleanup();
    }
    bool listening() const { return listening_; }
    int taken() const { return taken_; }

   private:
    struct Held {
        SOCKET socket;
        DWORD since;
    };

    static DWORD WINAPI Serve(void* self) {
        static_cast<HoldingServer*>(self)->Run();
        return 0;
    }
    void Run() {
        while (!stop_) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(listener_, &readable);
            timeval wait = {0, 50000};
            if (select(0, &readable, nullptr, nullptr, &wait) == 1) {
                held_.push_back({accept(listener_, nullptr, nullptr), GetTickCount()});
                ++taken_;
            }
            for (size_t i = 0; i < held_.size();) {
                if (GetTickCount() - held_[i].since < kHoldMs) {
                    ++i;
                    continue;
                }
                closesocket(held_[i].socket);
                held_.erase(held_.begin() + i);
            }
        }
    }

    SOCKET listener_ = INVALID_SOCKET;
    bool listening_ = false;
    volatile int32_t stop_ = 0;
    volatile int taken_ = 0;
    std::vector<Held> held_;
    vm::win32::WorkerThread thread_;
};

// How long the window takes to answer WM_NULL, in ms; above `limitMs` when it does not.
DWORD AnswerTime(HWND window, DWORD limitMs) {
    const DWORD start = GetTickCount();
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, limitMs, &result))
        return limitMs + 1;
    return GetTickCount() - start;
}

class SlowServer : public driver::WizardFixture {
   protected:
    void SetUp() override {
        ASSERT_TRUE(server_.listening()) << "port " << VM_TEST_SLOW_PORT << " is taken";
        std::string velmo = VM_VELMO_SLOW;
        std::replace(velmo.begin(), velmo.end(), '/', '\\');
        ASSERT_TRUE(CopyFileA(velmo.c_str(), (dir_.path() + "velmo.exe").c_str(), FALSE));
        dir_.AddPlugin(driver::TestPluginPath("probe_plugin.dll"));
        wizard_.reset(new driver::Wizard(dir_));
        ASSERT_TRUE(wizard_->WaitForPage("Welcome to the Vellumora"));
    }

    // Clicks Check and waits until the server holds its request.
    void CheckAndHold() {
        ASSERT_TRUE(wizard_->Click(IDC_CHECK_UPDATES));
        ASSERT_TRUE(driver::WaitUntil([&] { return server_.taken() > 0; }));
        EXPECT_EQ(wizard_->Text(IDC_UPDATE_STATUS), "Connecting to 127.0.0.1...");
    }

    HoldingServer server_{VM_TEST_SLOW_PORT};
};

TEST_F(SlowServer, TheWindowAnswersThroughoutTheCheck) {
    CheckAndHold();
    const HWND window = wizard_->MainWindow();
    DWORD slowest = 0, asked = 0;
    std::string text;
    while ((text = wizard_->Text(IDC_UPDATE_STATUS)).rfind("Connecting to ", 0) == 0 && asked < 600) {
        slowest = std::max(slowest, AnswerTime(window, 1000));
        ++asked;
        Sleep(100);
    }
    EXPECT_LE(slowest, 1000u) << "the window did not answer within 1 s";
    EXPECT_GT(asked, 20u) << "the check ended early: " << text;
    EXPECT_EQ(text, "Error retrieving data") << "the reply's time limit ends the check";
    EXPECT_TRUE(wizard_->IsEnabled(IDC_CHECK_UPDATES));
    EXPECT_FALSE(wizard_->IsEnabled(IDC_UPDATE));
}

TEST_F(SlowServer, NextLeavesThePageAtOnce) {
    CheckAndHold();
    const DWORD start = GetTickCount();
    ASSERT_TRUE(wizard_->Click(kNext));
    EXPECT_TRUE(wizard_->WaitForPage("Background Image", 2000));
    EXPECT_LT(GetTickCount() - start, 2000u);
}

TEST_F(SlowServer, ClosingTheWindowEndsTheWizardAtOnce) {
    CheckAndHold();
    Sleep(1000);
    PostMessageA(wizard_->MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(wizard_->WaitForExit(2000), 0u);
    EXPECT_FALSE(dir_.Exists("update.list"));
}

}  // namespace
