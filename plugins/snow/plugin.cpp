// snow.dll's one export: it hands velmo the descriptor of the falling-snow effect.
#include <cstdlib>
#include <cstring>

#include "snow_ids.h"
#include "snow_state.h"

namespace {

char *Copy(const char *text) {
    const size_t size = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

extern "C" __declspec(dllexport) PluginDescriptor *__cdecl InitPlugin(HostContext *host, HMODULE module) {
    snow::state.host = host;
    snow::state.module = module;

    // Lives as long as the process; velmo never frees it.
    PluginDescriptor *descriptor = static_cast<PluginDescriptor *>(std::calloc(1, sizeof(PluginDescriptor)));
    if (!descriptor) return nullptr;
    descriptor->title = Copy("Snowing v1.00");
    descriptor->description = Copy("Snowing");
    descriptor->pageDialogId = IDD_PLUGIN_PAGE;
    descriptor->pageDialogProc = snow::SnowPageProc;
    descriptor->preselect = 0;
    descriptor->startPreview = snow::StartPreview;
    descriptor->nextPreviewFrame = snow::NextPreviewFrame;
    descriptor->stopPreview = snow::StopPreview;
    descriptor->buildMovie = snow::BuildMovie;

    WNDCLASSA preview = {};
    preview.lpfnWndProc = snow::SnowPreviewProc;
    preview.hInstance = module;
    preview.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    preview.lpszClassName = snow::kPreviewClass;
    RegisterClassA(&preview);
    RegisterCoolCaption(module);
    return descriptor;
}
