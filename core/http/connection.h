// A byte stream to a server, as the HTTP exchange needs it: the Win32 layer passes a socket with
// time limits, tests pass scripted replies.
#ifndef VM_HTTP_CONNECTION_H
#define VM_HTTP_CONNECTION_H

namespace vm::http {

struct Connection {
    void* context;
    // Sends `length` bytes; false when the stream failed.
    bool (*send)(void* context, const char* bytes, int length);
    // Receives at most `capacity` bytes: their count, 0 when the peer closed the stream, or -1 on
    // an error or when the time limit ran out.
    int (*receive)(void* context, char* buffer, int capacity);
};

}  // namespace vm::http

#endif
