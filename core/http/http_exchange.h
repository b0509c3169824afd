// One GET request and the reading of its reply: status 200 and a body of the announced
// Content-Length, or a short text for the user. The reply is treated as hostile: every search stays
// inside the bytes received, and a length is checked before anything is allocated for it.
#ifndef VM_HTTP_HTTP_EXCHANGE_H
#define VM_HTTP_HTTP_EXCHANGE_H

#include <cstdint>
#include <string>

#include "http/connection.h"

namespace vm::http {

// The user's texts for failures.
extern const char kErrorSending[];     // "Error sending request"
extern const char kErrorRetrieving[];  // "Error retrieving data"

// The reply's header must arrive whole in the first block of this size.
constexpr int kReceiveBlock = 2048;
// The request line and Host header are built in a buffer of this size.
constexpr int kRequestRoom = 260;
// A status text is shown as "path: text" within this room, terminating zero included.
constexpr int kStatusTextRoom = 1024;
// Bodies above this are refused before any allocation: no download comes near it.
constexpr int32_t kMaxBodyLength = 64 << 20;

struct FetchResult {
    // length > 0: the body, exactly `length` bytes. length == 0: a message for the user (empty for a
    // 200 reply with an empty body).
    std::string text;
    int32_t length = 0;
};

FetchResult Failure(const std::string& message);

// Sends "GET /path HTTP/1.1" with a Host header and reads the reply. A path or host holding a
// control character is never sent.
FetchResult Exchange(const Connection& connection, const std::string& path, const std::string& host);

}  // namespace vm::http

#endif
