// ripplane.dll's one export: it hands velmo the descriptor of the ring-wave effect.
#include "descriptor.h"
#include "ripplane_ids.h"
#include "ripplane_state.h"

// The host and module go into the module-wide state first, since the page, its preview window and
// the cursor all read them from there.
extern "C" __declspec(dllexport) PluginDescriptor* __cdecl InitPlugin(HostContext* host, HMODULE module) {
    ripplane::state.host = host;
    ripplane::state.module = module;

    PluginDescriptor* descriptor =
        vm::plugin::NewDescriptor("Ring waves (free) v1.01", "Ring waves spreading on the water (free of charge)");
    // Nothing is registered when no descriptor could be made.
    if (!descriptor)
        return nullptr;
    descriptor->pageDialogId = IDD_PLUGIN_PAGE;
    descriptor->pageDialogProc = ripplane::WavePageProc;
    descriptor->preselect = 1;
    descriptor->startPreview = ripplane::StartPreview;
    descriptor->nextPreviewFrame = ripplane::NextPreviewFrame;
    descriptor->stopPreview = ripplane::StopPreview;
    descriptor->buildMovie = ripplane::BuildMovie;

    // The class CreatePreviewWindow builds the page's preview from, whose pointer is this module's
    // cursor resource.
    WNDCLASSA preview = {};
    preview.lpfnWndProc = ripplane::PreviewWindowProc;
    preview.hInstance = module;
    preview.hCursor = LoadCursorA(module, MAKEINTRESOURCEA(IDC_DROP_CURSOR));
    preview.lpszClassName = ripplane::kPreviewClass;
    RegisterClassA(&preview);
    RegisterCoolCaption(module);
    return descriptor;
}
