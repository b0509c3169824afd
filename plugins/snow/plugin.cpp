// snow.dll's one export: it hands velmo the descriptor of the falling-snow effect.
#include "descriptor.h"
#include "snow_ids.h"
#include "snow_state.h"

// The host and module go into state first, since the page reads state.host and creates its preview
// window with state.module.
extern "C" __declspec(dllexport) PluginDescriptor* __cdecl InitPlugin(HostContext* host, HMODULE module) {
    snow::state.host = host;
    snow::state.module = module;

    PluginDescriptor* descriptor = vm::plugin::NewDescriptor("Snowing v1.00", "Snowing");
    // With no descriptor, the loader drops this plug-in's entry, just as for one without
    // InitPlugin.
    if (!descriptor)
        return nullptr;
    descriptor->pageDialogId = IDD_PLUGIN_PAGE;
    descriptor->pageDialogProc = snow::SnowPageProc;
    descriptor->preselect = 0;
    descriptor->startPreview = snow::StartPreview;
    descriptor->nextPreviewFrame = snow::NextPreviewFrame;
    descriptor->stopPreview = snow::StopPreview;
    descriptor->buildMovie = snow::BuildMovie;

    // The preview class is registered under this module, the same instance the page passes when it
    // creates a kPreviewClass window.
    WNDCLASSA preview = {};
    preview.lpfnWndProc = snow::SnowPreviewProc;
    preview.hInstance = module;
    preview.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    preview.lpszClassName = snow::kPreviewClass;
    RegisterClassA(&preview);
    RegisterCoolCaption(module);
    return descriptor;
}
