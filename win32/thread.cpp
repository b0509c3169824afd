/*
 * Waits on a thread without freezing windows (WaitPumping), and runs one worker thread at a time,
 * which Stop asks to end through a flag before joining.
 */
#include "win32/thread.h"

namespace vm::win32 {

bool WaitPumping(HANDLE handle, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        // The time left is worked out again each round: a 5000 ms limit after 1200 ms of waiting
        // leaves 3800.
        const DWORD left = timeoutMs == INFINITE ? INFINITE : (waited < timeoutMs ? timeoutMs - waited : 0);
        const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_ALLINPUT);
        // WAIT_OBJECT_0 + 1 means messages arrived; any other result ends the wait, with true only
        // when the handle was signalled.
        if (result != WAIT_OBJECT_0 + 1)
            return result == WAIT_OBJECT_0;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

bool WorkerThread::Start(LPTHREAD_START_ROUTINE routine, void* argument) {
    if (running())
        return false;
    thread_ = Handle(CreateThread(nullptr, 0, routine, argument, 0, nullptr));
    return running();
}

DWORD WorkerThread::Stop(volatile int32_t& flag) {
    flag = 1;
    return Join();
}

DWORD WorkerThread::Join() {
    DWORD code = STILL_ACTIVE;
    if (!running())
        return code;
    WaitForSingleObject(thread_.get(), INFINITE);
    GetExitCodeThread(thread_.get(), &code);
    thread_.Close();
    return code;
}

}  // namespace vm::win32
