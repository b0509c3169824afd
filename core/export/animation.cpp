/*
 * Any format other than Gif goes to the WebP writer with its default settings.
 */
#include "export/animation.h"

#include "export/gif_writer.h"
#include "export/webp_writer.h"

namespace vm::exporter {

ExportFault EncodeAnimation(FrameSource& frames,
                            AnimationFormat format,
                            std::vector<uint8_t>& out,
                            const Progress& progress) {
    return format == AnimationFormat::Gif ? WriteGif(frames, out, progress) : WriteWebp(frames, out, {}, progress);
}

}  // namespace vm::exporter
