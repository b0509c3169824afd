// snow.dll's module-wide state: one flake set and one preview shared by the page's own preview,
// the Effect page's preview and the movie build. The host never runs two of them at once, so
// nothing here is locked.
#ifndef VELLUMORA_SNOW_STATE_H
#define VELLUMORA_SNOW_STATE_H

#include <vector>

#include "picture_pixels.h"
#include "plugin_contract.h"
#include "snow/flakes.h"

namespace snow {

struct ModuleState {
    HostContext* host = nullptr;
    HINSTANCE module = nullptr;
    int32_t quantity = vm::snow::kDefaultQuantity;  // kept while the module lives
    std::vector<vm::snow::Flake> flakes;            // empty: no flakes
    BMP* previewPicture = nullptr;                  // the page's own copy, or the picture given to startPreview
    BMP* framePicture = nullptr;                    // the last preview frame, owned here
    int32_t previewWidth = 0;                       // width of the last page visit's copy; 0 when it made none
    HWND previewWindow = nullptr;
    HDRAWDIB drawDib = nullptr;
};

extern ModuleState state;

using vm::plugin::HeightOf;
using vm::plugin::WidthOf;

// A new set of `quantity` flakes for `picture`, drawn from the calling thread's random sequence;
// none when there is no picture or no memory.
void InitFlakes(const BMP* picture);
void ReleaseFlakes();

// The preview callbacks of the descriptor.
int __cdecl StartPreview(BMP* picture,
                         int32_t* frameCount,
                         int32_t* frameDelay,
                         int32_t* loopPause,
                         HWND progressBar,
                         HWND previewWindow,
                         HDRAWDIB drawDib);
BMP* __cdecl NextPreviewFrame();
void __cdecl StopPreview();

// The page and its preview window class.
INT_PTR CALLBACK SnowPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SnowPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
extern const char kPreviewClass[];

// The movie build's thread routine.
DWORD WINAPI BuildMovie(LPVOID buildJob);

}  // namespace snow

#endif
