// The Welcome page against a server that takes the connection and then holds its replies for 40 s:
// the check and the downloads run off the window's thread, so the wizard keeps answering, leaving the
// page is never held up, and closing the window ends the wizard at once, leaving nothing behind.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "velmo_ids.h"
#include "win32/thread.h"
#include "wizard_fixture.h"

namespace {

const DWORD kHoldMs = 40000;

// Listens on 127.0.0.1:port. A request for one of the `answered` paths gets its body at once; any
// other is answered with nothing until it has been held for kHoldMs or the server ends.
class HoldingServer {
   public:
    explicit HoldingServer(unsigned short port, std::map<std::string, std::string> answered = {})
        : answered_(std::move(answered)) {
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
            if (select(0, &readable, nullptr, nullptr, &wait) == 1)
                Take(accept(listener_, nullptr, nullptr));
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

    // Reads the request line; answers it when its path is one of the answered ones, else holds it.
    void Take(SOCKET client) {
        ++taken_;
        std::string request;
        char buffer[2048];
        int got;
        while (request.find("\r\n\r\n") == std::string::npos && (got = recv(client, buffer, sizeof buffer, 0)) > 0)
            request.append(buffer, got);
        const size_t start = request.find(" /") + 2, end = request.find(' ', start);
        auto answer = answered_.find(request.substr(start, end - start));
        if (answer == answered_.end()) {
            held_.push_back({client, GetTickCount()});
            return;
        }
        const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(answer->second.size()) + "\r\n\r\n" + answer->second;
        send(client, reply.data(), static_cast<int>(reply.size()), 0);
        closesocket(client);
    }

    const std::map<std::string, std::string> answered_;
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
        server_.reset(new HoldingServer(VM_TEST_SLOW_PORT, Answered()));
        ASSERT_TRUE(server_->listening()) << "port " << VM_TEST_SLOW_PORT << " is taken";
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
        ASSERT_TRUE(driver::WaitUntil([&] { return server_->taken() > 0; }));
        EXPECT_EQ(wizard_->Text(IDC_UPDATE_STATUS), "Connecting to 127.0.0.1...");
    }

    // The paths the server answers; it holds every other.
    virtual std::map<std::string, std::string> Answered() const { return {}; }

    std::unique_ptr<HoldingServer> server_;
};

// A server that answers the check and the first download, and holds the second.
class SlowDownload : public SlowServer {
   protected:
    std::map<std::string, std::string> Answered() const override {
        return {
            {"release", "1"}, {"list.1", "a.txt.1\tv\tA\t1\r\nb.txt.1\tv\tB\t1\r\n"}, {"download/a.txt.1", "packed a"}};
    }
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

TEST_F(SlowDownload, ClosingTheWindowDuringADownloadLeavesNoFileOfIt) {
    ASSERT_TRUE(wizard_->Click(IDC_CHECK_UPDATES));
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard_->IsEnabled(IDC_UPDATE); }));
    ASSERT_TRUE(wizard_->Click(IDC_UPDATE));
    // "release", "list.1", the first download, then the second, which is held.
    ASSERT_TRUE(driver::WaitUntil([&] { return server_->taken() == 4; }));
    EXPECT_TRUE(
        driver::WaitUntil([&] { return wizard_->Text(IDC_UPDATE_STATUS).rfind("Downloading files: B v", 0) == 0; }));
    EXPECT_TRUE(dir_.Exists("a.txt.1")) << "the first download is written whole";

    PostMessageA(wizard_->MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(wizard_->WaitForExit(2000), 0u);
    for (const char* gone : {"a.txt.1", "b.txt.1", "b.txt.1.part", "update.list"})
        EXPECT_FALSE(dir_.Exists(gone)) << gone;
}

}  // namespace
