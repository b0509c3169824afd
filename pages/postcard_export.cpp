// Saving the postcard in another format through the effect's optional ExportPostcard: the effect
// renders and encodes on a thread while the page keeps painting its progress bar.
#include "postcard_actions.h"
#include "shell/host.h"
#include "velmo_ids.h"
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

DWORD WINAPI RunExport(LPVOID argument) {
    ExportJob* job = static_cast<ExportJob*>(argument);
    job->done = job->exporter(job->picture, job->path.c_str(), job->format, job->progressBar);
    return 0;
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

bool ExportPostcardAs(HWND page,
                      ExportPostcardProc exporter,
                      BMP* moviePicture,
                      const std::string& path,
                      int32_t format) {
    ExportJob job = {exporter, moviePicture, path, format, GetDlgItem(page, IDC_PROGRESS), 0};
    // Nothing else happens on the page until the file is written: the wizard takes no input, and
    // the page's actions show that they wait.
    HWND window = GetAncestor(page, GA_ROOT);
    EnableWindow(window, FALSE);
    const int actions[] = {IDC_VIEW, IDC_SAVE, IDC_SEND};
    for (int id : actions)
        EnableWindow(GetDlgItem(page, id), FALSE);
    vm::win32::WorkerThread thread;
    const bool started = thread.Start(RunExport, &job);
    if (started) {
        vm::win32::WaitPumping(thread.handle());
        thread.Join();
    }
    for (int id : actions)
        EnableWindow(GetDlgItem(page, id), TRUE);
    EnableWindow(window, TRUE);
    return started && job.done == 1;
}
