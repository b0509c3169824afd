// ripplane.dll's one export: it hands velmo the descriptor of the ring-wave effect.
#include <cstdlib>
#include <cstring>

#include "ripplane_ids.h"
#include "ripplane_state.h"

namespace {

char* Copy(const char* text) {
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

extern "C" __declspec(dllexport) PluginDescriptor* __cdecl InitPlugin(HostContext* host, HMODULE module) {
    ripplane::state.host = host;
    ripplane::state.module = module;

    // Lives as long as the process; velmo never frees it.
    PluginDescriptor* descriptor = static_cast<PluginDescriptor*>(std::calloc(1, sizeof(PluginDescriptor)));
    if (!descriptor)
        return nullptr;
    descriptor->title = Copy("Ring waves (free) v1.01");
    descriptor->description = Copy("Ring waves spreading on the water (free of charge)");
    descriptor->pageDialogId = IDD_PLUGIN_PAGE;
    descriptor->pageDialogProc = ripplane::WavePageProc;
    descriptor->preselect = 1;
    descriptor->startPreview = ripplane::StartPreview;
    descriptor->nextPreviewFrame = ripplane::NextPreviewFrame;
    descriptor->stopPreview = ripplane::StopPreview;
    descriptor->buildMovie = ripplane::BuildMovie;

    WNDCLASSA preview = {};
    preview.lpfnWndProc = ripplane::PreviewWindowProc;
    preview.hInstance = module;
    preview.hCursor = LoadCursorA(module, MAKEINTRESOURCEA(IDC_DROP_CURSOR));
    preview.lpszClassName = ripplane::kPreviewClass;
    RegisterClassA(&preview);
    RegisterCoolCaption(module);
    return descriptor;
}
