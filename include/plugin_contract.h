/*
 * The plug-in contract between velmo.exe and the effect plug-ins in its "Plugins" folder.
 *
 * Plug-ins are built separately, so every record here is part of a binary contract: fields in
 * this order, natural alignment, 4-byte slots on i686. Never reorder or resize a field.
 *
 * Threads: InitPlugin, the page procedures, startPreview and stopPreview run on the user-interface
 * thread; nextPreviewFrame runs on the host's preview thread, one call at a time; buildMovie runs
 * on a build thread of its own and reaches windows only by posting messages.
 */
#ifndef VELLUMORA_PLUGIN_CONTRACT_H
#define VELLUMORA_PLUGIN_CONTRACT_H

#include <stdint.h>
#include <windows.h>

#include <vfw.h>

#include "image.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Wizard messages: always posted (never sent), wParam 0 and lParam 0. */
#define WM_WIZARD_NEXT (WM_USER + 1)    /* 1025, to HostContext.mainWindow: go to the next page */
#define WM_WIZARD_BACK (WM_USER + 2)    /* 1026, to mainWindow: go to the previous page */
#define WM_WIZARD_CANCEL (WM_USER + 3)  /* 1027, to mainWindow: quit the program */
#define WM_BUILD_DONE (WM_USER + 4)     /* 1028, from buildMovie to BuildJob.pageWindow */
#define WM_WIZARD_RESTART (WM_USER + 5) /* 1029, from the Postcard page: back to Background Image */

struct PluginDescriptor;

/* One per process, created zero-filled by velmo before any plug-in loads; valid until exit.
 * Plug-ins keep the pointer and read only mainWindow and background. */
typedef struct HostContext {
    HWND mainWindow;                 /* receives every wizard message */
    BMP* background;                 /* the chosen picture at full size, owned by velmo; may be null */
    struct PluginDescriptor* plugin; /* the effect selected on the Effect page */
    int32_t movieSize[2];            /* width, height chosen on the Background Image page */
} HostContext;

/* Prepares a preview for `picture` (owned by the host, valid until stopPreview has returned) and
 * reports the timing: frames per cycle (0: no cycle), delay after each frame and pause after each
 * cycle, in milliseconds. `progressBar` and `previewWindow` may be null. The result is not used. */
typedef int(__cdecl* StartPreviewProc)(BMP* picture,
                                       int32_t* frameCount,
                                       int32_t* frameDelay,
                                       int32_t* loopPause,
                                       HWND progressBar,
                                       HWND previewWindow,
                                       HDRAWDIB drawDib);
/* The next frame, as large as the preview picture; owned by the plug-in and valid until the next
 * call or stopPreview. Called only from the host's preview thread. */
typedef BMP*(__cdecl* NextPreviewFrameProc)(void);
/* Frees what startPreview and nextPreviewFrame made; called only after a preview thread ran. */
typedef void(__cdecl* StopPreviewProc)(void);
/* Thread routine started with CreateThread; its argument is the host's BuildJob. */
typedef DWORD(WINAPI* BuildMovieProc)(LPVOID buildJob);

/* Filled by the plug-in inside InitPlugin; owned by the plug-in and never freed. */
typedef struct PluginDescriptor {
    const char* title;             /* entry in the Effect page's list */
    const char* description;       /* text beside the preview */
    uint16_t pageDialogId;         /* the plug-in page's dialog template, in its own module */
    DLGPROC pageDialogProc;        /* that page's dialog procedure */
    int32_t preselect;             /* non-zero: select on the first visit (the last such wins) */
    StartPreviewProc startPreview; /* null: the effect has no preview on the Effect page */
    NextPreviewFrameProc nextPreviewFrame;
    StopPreviewProc stopPreview;
    BuildMovieProc buildMovie;
} PluginDescriptor;

/* One loaded plug-in in the host's list, in load order. */
typedef struct PluginEntry {
    HMODULE module;
    PluginDescriptor* descriptor;
} PluginEntry;

/* The host's one build record. The plug-in writes "vellumora.swf" in the temporary directory from
 * `picture` (owned by the host; never freed by the plug-in), posts PBM_SETRANGE and PBM_SETPOS to
 * `progressBar` when it is not null, stops early once `cancel` is set, and posts WM_BUILD_DONE to
 * `pageWindow` only when `cancel` is still 0. */
typedef struct BuildJob {
    HWND pageWindow;
    HWND progressBar;
    volatile int32_t cancel;
    BMP* picture;
} BuildJob;

/* The one export of every plug-in. Stores both arguments, fills and returns its descriptor,
 * registers its preview window class and RegisterCoolCaption with its own module. */
typedef PluginDescriptor*(__cdecl* InitPluginProc)(HostContext* host, HMODULE module);
#define INIT_PLUGIN_EXPORT "InitPlugin"

/* Optional second export, looked up by name: a plug-in without it offers only its movie. Writes
 * the postcard its last movie build showed (the same picture, size and settings) to `path` as
 * `format`, complete or not at all: the file is written beside `path` and moved into its place,
 * replacing a file there. Posts PBM_SETRANGE and PBM_SETPOS to `progressBar` when it is not null.
 * `picture` is the movie picture, owned by the host. Returns 1 when `path` holds the postcard.
 * Called on a thread of the host's making, never while a build or preview runs. */
enum { POSTCARD_GIF = 1, POSTCARD_WEBP = 2 };
typedef int32_t(__cdecl* ExportPostcardProc)(BMP* picture, const char* path, int32_t format, HWND progressBar);
#define EXPORT_POSTCARD_EXPORT "ExportPostcard"

#ifdef __cplusplus
}
#endif

#endif
