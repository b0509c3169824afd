// A plug-in's ExportPostcard: the effect's frames written as the animated picture the wizard's
// Save asked for, whole or not at all, with the page's progress bar following the frames.
#ifndef VELLUMORA_PLUGIN_POSTCARD_FILE_H
#define VELLUMORA_PLUGIN_POSTCARD_FILE_H

#include <windows.h>

#include <cstdint>
#include <memory>

#include "export/frame_source.h"
#include "export/overlay.h"
#include "picture/pixel_view.h"
#include "plugin_contract.h"

namespace vm::plugin {

// `format` is one of the contract's POSTCARD_ values; `progressBar` may be null. Ends early,
// writing nothing, once the bar carries the wizard's stop property (win32/shared_names.h).
bool WritePostcardFile(exporter::FrameSource& frames, const char* path, int32_t format, HWND progressBar);

// An effect's frames over the movie picture `view`, with `link` laid over them; both outlive the
// frames.
using MakeFrames = std::unique_ptr<exporter::FrameSource> (*)(picture::View view, const exporter::Overlay* link);

// What both effects' ExportPostcard do: the movie picture's pixels with the site's link text, the
// effect's frames made over them, written whole as `format`. 1 when written, else 0; never throws.
int32_t ExportPostcard(BMP* picture, const char* path, int32_t format, HWND progressBar, MakeFrames makeFrames);

}  // namespace vm::plugin

#endif
