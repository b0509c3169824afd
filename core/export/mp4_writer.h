// MP4 (H.264) from a frame source, for the native command line: frames encoded by OpenH264 and
// put in an MP4 file by libavformat, each at its exact time in milliseconds. A video does not
// loop by itself, so the loop is repeated until the video lasts at least minimumMs.
#ifndef VELLUMORA_CORE_EXPORT_MP4_WRITER_H
#define VELLUMORA_CORE_EXPORT_MP4_WRITER_H

#include <string>

#include "export/frame_source.h"

namespace vm::exporter {

struct Mp4Options {
    int32_t minimumMs = 5000;
    int32_t quantiser = 26;  // H.264's quantiser for every frame, 0..51: lower is sharper and larger
};

// Writes the video to `path` (created or replaced). A failure may leave a partial file at
// `path`: callers write to a side file and move it into place.
ExportFault WriteMp4(FrameSource& frames,
                     const std::string& path,
                     const Mp4Options& options = {},
                     const Progress& progress = {});

}  // namespace vm::exporter

#endif
