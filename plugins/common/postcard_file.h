// A plug-in's ExportPostcard: the effect's frames written as the animated picture the wizard's
// Save asked for, whole or not at all, with the page's progress bar following the frames.
#ifndef VELLUMORA_PLUGIN_POSTCARD_FILE_H
#define VELLUMORA_PLUGIN_POSTCARD_FILE_H

#include <windows.h>

#include <cstdint>

#include "export/frame_source.h"

namespace vm::plugin {

// `format` is one of the contract's POSTCARD_ values; `progressBar` may be null.
bool WritePostcardFile(exporter::FrameSource& frames, const char* path, int32_t format, HWND progressBar);

}  // namespace vm::plugin

#endif
