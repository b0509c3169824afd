// The update client's one way to the server: one HTTP GET to the update host and port, over
// Winsock (started by the Welcome page), with time limits so a silent server cannot hang the
// wizard.
#ifndef VELLUMORA_WELCOME_UPDATE_HTTP_FETCH_H
#define VELLUMORA_WELCOME_UPDATE_HTTP_FETCH_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "http/http_exchange.h"

struct FetchLimits {
    DWORD connectMs;  // for the connection to be made
    DWORD replyMs;    // for the whole reply, from the request on
};
// An answer, or a failure text, within 45 s at worst.
const FetchLimits kFetchLimits = {15000, 30000};

// What a fetch on a worker thread is told: a flag that ends it within a moment when set (the result
// is then a failure), and who hears how many bytes of the reply have arrived so far.
struct FetchControl {
    const volatile int32_t* stop;
    void (*received)(void* context, uint64_t bytes);  // may be null
    void* context;
};

// Fetches `path` (no leading slash) from `host`:`port`. Failure texts: "Creating socket failed",
// "Can't resolve HOST. Check your internet connection.", "Server does not respond (busy). Try again
// later...", and those of the exchange.
vm::http::FetchResult FetchFrom(const std::string& host,
                                unsigned short port,
                                const std::string& path,
                                const FetchLimits& limits,
                                const FetchControl* control = nullptr);

#endif
