// Saving the postcard in another format through the effect's optional ExportPostcard: the effect
// renders and encodes on a thread of its own while the page stays live, so the user can follow
// the save, stop it, or leave the page (which stops it first).
#include "postcard_actions.h"
#include "shell/host.h"
#include "velmo_ids.h"
#include "win32/shared_names.h"
#include "win32/thread.h"

namespace {

struct ExportJob {
    ExportPostcardProc exporter;
    BMP* picture;
    std::string path;
    int32_t format;
    HWND progressBar;
    int32_t done;
};

// One save at a time; the record lives as long as its thread.
ExportJob job;
vm::win32::WorkerThread thread;

DWORD WINAPI RunExport(LPVOID argument) {
    ExportJob* running = static_cast<ExportJob*>(argument);
    running->done = running->exporter(running->picture, running->path.c_str(), running->format, running->progressBar);
    return 0;
}

// Waits for the thread and clears the stop request; true when the file was written.
bool Join() {
    thread.Join();
    if (job.progressBar)
        RemovePropA(job.progressBar, vm::win32::kStopExportProperty);
    return job.done == 1;
}

}  // namespace

ExportPostcardProc EffectExporter() {
    const PluginDescriptor* effect = hostContext ? hostContext->plugin : nullptr;
    HMODULE module = nullptr;
    if (!effect || !effect->buildMovie ||
        !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(effect->buildMovie), &module))
        return nullptr;
    return reinterpret_cast<ExportPostcardProc>(GetProcAddress(module, EXPORT_POSTCARD_EXPORT));
}

bool StartExport(HWND page, ExportPostcardProc exporter, BMP* moviePicture, const std::string& path, int32_t format) {
    if (thread.running())
        return false;
    job = {exporter, moviePicture, path, format, GetDlgItem(page, IDC_PROGRESS), 0};
    if (job.progressBar)
        RemovePropA(job.progressBar, vm::win32::kStopExportProperty);
    return thread.Start(RunExport, &job);
}

bool ExportRunning() {
    return thread.running();
}

bool ExportEnded() {
    return thread.running() && WaitForSingleObject(thread.handle(), 0) == WAIT_OBJECT_0;
}

bool FinishExport() {
    return thread.running() && Join();
}

bool StopExport() {
    if (!thread.running())
        return false;
    // An effect that knows the property ends at its next step and writes nothing. A file that was
    // already complete (the stop came too late, or the effect does not know the property) stays:
    // it may have replaced the user's old file, so taking it back would leave neither.
    if (job.progressBar)
        SetPropA(job.progressBar, vm::win32::kStopExportProperty, reinterpret_cast<HANDLE>(1));
    return Join();
}

const std::string& ExportPath() {
    return job.path;
}
