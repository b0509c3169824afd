#include "http_fetch.h"

#include <winsock2.h>

#include <cstring>

using vm::http::Failure;
using vm::http::FetchResult;

namespace {

// A wait on the socket looks at the stop flag this often, so a stop never waits for the server.
const DWORD kStopCheckMs = 50;

// A connected socket and the moment its reply must be complete.
struct SocketStream {
    SOCKET socket;
    DWORD start;  // GetTickCount when the request went out
    DWORD limitMs;
    const FetchControl* control;
    uint64_t received;
};

bool Stopped(const FetchControl* control) {
    return control && control->stop && *control->stop != 0;
}

// select() on one socket for up to `limitMs`, in short steps that end early once the fetch is stopped.
// True when the socket is ready.
bool WaitForSocket(SOCKET s, bool forWriting, DWORD limitMs, const FetchControl* control) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (Stopped(control))
            return false;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= limitMs)
            return false;
        const DWORD step = limitMs - elapsed < kStopCheckMs ? limitMs - elapsed : kStopCheckMs;
        timeval wait = {0, static_cast<long>(step * 1000)};
        fd_set ready, failed;
        FD_ZERO(&ready);
        FD_SET(s, &ready);
        FD_ZERO(&failed);
        FD_SET(s, &failed);
        const int result =
            forWriting ? select(0, nullptr, &ready, &failed, &wait) : select(0, &ready, nullptr, nullptr, &wait);
        if (result < 0)
            return false;
        if (result > 0)
            return FD_ISSET(s, &ready) != 0;
    }
}

bool SendAll(void* context, const char* bytes, int length) {
    SOCKET s = static_cast<SocketStream*>(context)->socket;
    while (length > 0) {
        int sent = send(s, bytes, length, 0);
        if (sent == SOCKET_ERROR || sent == 0)
            return false;
        bytes += sent;
        length -= sent;
    }
    return true;
}

// Waits for data only until the reply's deadline: a server that stops talking gives -1.
int ReceiveInTime(void* context, char* buffer, int capacity) {
    auto* stream = static_cast<SocketStream*>(context);
    DWORD elapsed = GetTickCount() - stream->start;  // unsigned: right across the counter's wrap
    if (elapsed >= stream->limitMs)
        return -1;
    if (!WaitForSocket(stream->socket, false, stream->limitMs - elapsed, stream->control))
        return -1;
    int received = recv(stream->socket, buffer, capacity, 0);
    if (received == SOCKET_ERROR)
        return -1;
    stream->received += static_cast<uint64_t>(received);
    if (stream->control && stream->control->received)
        stream->control->received(stream->control->context, stream->received);
    return received;
}

// Connects within `limitMs`: the socket is non-blocking only while the connection is made.
bool ConnectInTime(SOCKET s, const sockaddr_in& address, DWORD limitMs, const FetchControl* control) {
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    bool connected = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && WSAGetLastError() == WSAEWOULDBLOCK) {
        int error = 0;
        int size = sizeof error;
        connected = WaitForSocket(s, true, limitMs, control) &&
                    getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 && error == 0;
    }
    nonBlocking = 0;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return connected;
}

FetchResult Exchange(SOCKET s,
                     const std::string& host,
                     const std::string& path,
                     DWORD replyMs,
                     const FetchControl* control) {
    SocketStream stream = {s, GetTickCount(), replyMs, control, 0};
    vm::http::Connection connection = {&stream, SendAll, ReceiveInTime};
    FetchResult result = vm::http::Exchange(connection, path, host);
    if (result.length > 0)
        shutdown(s, SD_BOTH);
    return result;
}

}  // namespace

FetchResult FetchFrom(const std::string& host,
                      unsigned short port,
                      const std::string& path,
                      const FetchLimits& limits,
                      const FetchControl* control) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET)
        return Failure("Creating socket failed");
    hostent* entry = gethostbyname(host.c_str());
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) {
        closesocket(s);
        return Failure("Can't resolve " + host + ". Check your internet connection.");
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    memcpy(&address.sin_addr, entry->h_addr_list[0], sizeof address.sin_addr);
    address.sin_port = htons(port);
    if (!ConnectInTime(s, address, limits.connectMs, control)) {
        closesocket(s);
        return Failure("Server does not respond (busy). Try again later...");
    }
    FetchResult result = Exchange(s, host, path, limits.replyMs, control);
    closesocket(s);
    return result;
}
