// Worker threads: started on a routine and its record, stopped through a flag in that record, and
// always waited for before the record may go away.
#ifndef VELLUMORA_WIN32_THREAD_H
#define VELLUMORA_WIN32_THREAD_H

#include <windows.h>

#include <cstdint>

#include "win32/handle.h"

namespace vm::win32 {

// Waits up to `timeoutMs` for `handle`, handling this thread's window messages meanwhile, so a
// thread that sends to this one's windows is answered. True when the handle was signalled.
bool WaitPumping(HANDLE handle, DWORD timeoutMs = INFINITE);

class WorkerThread {
   public:
    // Starts `routine(argument)`. False when a thread of this object still runs or none could be
    // made.
    bool Start(LPTHREAD_START_ROUTINE routine, void* argument);
    // True from a successful Start until the thread has been waited for.
    bool running() const { return thread_.valid(); }
    HANDLE handle() const { return thread_.get(); }
    // Sets the record's `flag` to ask the routine to end, then waits as Join does.
    DWORD Stop(volatile int32_t& flag);
    // Waits for the routine to return and lets go of the thread. Its exit code, or STILL_ACTIVE
    // when no thread runs.
    DWORD Join();

   private:
    Handle thread_;
};

}  // namespace vm::win32

#endif
