// The Effect page's live preview: a worker thread that draws the selected effect's frames.
#ifndef VELLUMORA_PAGES_EFFECT_PREVIEW_H
#define VELLUMORA_PAGES_EFFECT_PREVIEW_H

#include "plugin_contract.h"

// The preview thread's record. The user-interface thread fills it before the thread starts and
// afterwards writes only `stop`; the thread only reads it.
struct PreviewJob {
    HWND previewWindow;
    HDRAWDIB drawDib;  // the page's, handed to the plug-in; the thread draws through its own
    NextPreviewFrameProc nextFrame;
    volatile int32_t stop;
    int32_t frameCount;  // frames per cycle; 0: no cycle, never a loop pause
    int32_t frameDelay;  // ms after each frame
    int32_t loopPause;   // ms after each cycle
};

// Prepares `descriptor`'s preview over `picture` and starts the thread that plays it. Shows
// `progressBar` under the preview window while the plug-in prepares its frames. Does nothing
// beyond resetting the stop flag when the effect has no preview.
void StartEffectPreview(PreviewJob* job, PluginDescriptor* descriptor, BMP* picture, HWND page, HWND progressBar);

// Stops the preview thread, if one runs, waits for its end and lets the plug-in release its
// frames. A no-op when no thread runs (the plug-in's stopPreview is then not called).
void StopEffectPreview(PreviewJob* job, PluginDescriptor* descriptor);

#endif
