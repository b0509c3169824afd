// The update client's fetch over real Winsock sockets under Wine, against a scripted raw server on
// loopback: what a silent, slow, closing or missing server gives, and within what time.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "welcome_update/http_fetch.h"

namespace {

struct Step {
    std::string bytes;
    int delayMs;  // before the bytes go out
};

// Accepts one connection on an ephemeral loopback port, records the request, plays its steps and
// then either closes or holds the connection open until it is destroyed.
class RawServer {
   public:
    // sin_port is left at zero so the system picks a free port, which getsockname reads back; the
    // thread starts only after port_ is set.
    RawServer(std::vector<Step> steps, bool holdOpen) : steps_(std::move(steps)), holdOpen_(holdOpen) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        int size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        listen(listener_, 1);
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawServer() {
        // done_ is set before the listener closes, so a server thread waiting in a delay or hold
        // loop stops; closing the listener makes a still-pending accept fail and return.
        done_ = true;
        closesocket(listener_);
        thread_.join();
    }
    unsigned short port() const { return port_; }
    // Read only after the fetch has returned.
    std::string request() const { return request_; }

   private:
    void Serve() {
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        char buffer[1024];
        int received;
        // Reads until the blank line that ends the request headers, or until the client closes or
        // errors.
        while (request_.find("\r\n\r\n") == std::string::npos &&
               (received = recv(client, buffer, sizeof buffer, 0)) > 0)
            request_.append(buffer, received);
        for (const Step& step : steps_) {
            // Waits in 10 ms slices and checks done_ each time, so destruction does not have to
            // sit out a long delay.
            for (int waited = 0; waited < step.delayMs && !done_; waited += 10)
                Sleep(10);
            if (done_ || send(client, step.bytes.data(), static_cast<int>(step.bytes.size()), 0) == SOCKET_ERROR)
                break;
        }
        // Holding the connection open leaves only the client's own limits to end the fetch.
        while (holdOpen_ && !done_)
            Sleep(10);
        closesocket(client);
    }

    std::vector<Step> steps_;
    bool holdOpen_;
    SOCKET listener_;
    unsigned short port_ = 0;
    // Atomic because the test thread sets it while the server thread polls it.
    std::atomic<bool> done_{false};
    std::string request_;
    std::thread thread_;
};

class HttpFetch : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        WSADATA data;
        // Winsock is started once for the whole suite and cleaned up after it.
        WSAStartup(MAKEWORD(2, 0), &data);
    }
    static void TearDownTestSuite() { WSACleanup(); }

    // Fetches "list.7" from `server` with short limits; `elapsedMs` says how long it took.
    vm::http::FetchResult FetchFromServer(RawServer& server, DWORD& elapsedMs) {
        DWORD start = GetTickCount();
        vm::http::FetchResult result = FetchFrom("127.0.0.1", server.port(), "list.7", kShortLimits);
        // Unsigned subtraction keeps the difference right even when the tick count wraps.
        elapsedMs = GetTickCount() - start;
        return result;
    }

    // The 1500 in these limits reappears as the bound of the timing checks below.
    const FetchLimits kShortLimits = {2000, 1500};
};

TEST_F(HttpFetch, AWholeReplyOverTheSocket) {
    std::string body(10000, 'b');
    // The 10000-byte body arrives in three sends: 10 bytes with the header, 5000 after 50 ms and
    // the last 4990 after another 50 ms.
    RawServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n" + body.substr(0, 10), 0},
                      {body.substr(10, 5000), 50},
                      {body.substr(5010), 50}},
                     true);
    DWORD elapsed = 0;
    vm::http::FetchResult result = FetchFromServer(server, elapsed);
    EXPECT_EQ(result.length, 10000);
    EXPECT_EQ(result.text, body);
    EXPECT_EQ(server.request(), "GET /list.7 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // The server holds the connection open, so finishing within 1500 ms shows that Content-Length
    // ends the read.
    EXPECT_LT(elapsed, 1500u) << "the announced length ends the reply, not the server";
}

TEST_F(HttpFetch, SilentSlowOrClosingServersGiveErrorRetrievingDataInTime) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool holdOpen;
    } cases[] = {
        {"says nothing", {}, true},
        {"stops after the header", {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", 0}}, true},
        {"drips a byte at a time",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", 0},
          {"a", 400},
          {"b", 400},
          {"c", 400},
          {"d", 400},
          {"e", 400},
          {"f", 400}},
         true},
        {"closes before the length", {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", 0}}, false},
        {"closes without a word", {}, false},
    };
    // Each case builds its own server, whose destructor at the end of the iteration releases a
    // held connection.
    for (Case& c : cases) {
        RawServer server(c.steps, c.holdOpen);
        DWORD elapsed = 0;
        vm::http::FetchResult result = FetchFromServer(server, elapsed);
        EXPECT_EQ(result.length, 0) << c.what;
        EXPECT_EQ(result.text, "Error retrieving data") << c.what;
        // This allows 1000 ms of slack over the 1500 limit. In the drip case a byte comes every
        // 400 ms, so waiting only on the gaps between bytes would never end the fetch within this
        // bound.
        EXPECT_LT(elapsed, 1500u + 1000u) << c.what;
    }
}

TEST_F(HttpFetch, NoServerOrNoSuchHost) {
    SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    closesocket(probe);  // a port nobody listens on

    // Nothing listens on the probed port, so the connection is refused and the fetch gives the
    // busy message with no data.
    vm::http::FetchResult result = FetchFrom("127.0.0.1", ntohs(address.sin_port), "release", kShortLimits);
    EXPECT_EQ(result.text, "Server does not respond (busy). Try again later...");
    EXPECT_EQ(result.length, 0);

    // The .invalid top-level name is reserved and never resolves; the message names the host.
    result = FetchFrom("no-such-host.invalid", 80, "release", kShortLimits);
    EXPECT_EQ(result.text, "Can't resolve no-such-host.invalid. Check your internet connection.");
}

}  // namespace
