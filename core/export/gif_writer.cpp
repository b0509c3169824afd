#include "export/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "export/delays.h"
#include "export/palette.h"

namespace vm::exporter {

namespace {

constexpr int kColours = 255;          // the last index is kept for "unchanged"
constexpr uint8_t kTransparent = 255;  // an index no colour uses

int AppendToVector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error;
        EGifCloseFile(gif, &error);
    }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

struct Rect {
    int32_t left, top, right, bottom;  // right and bottom exclusive
    bool empty() const { return right <= left; }
};

// Lines top-down of palette indices, and the rectangle where they differ from what is shown.
Rect MapFrame(picture::ConstView frame,
              PaletteMap& map,
              std::vector<uint8_t>& indices,
              const std::vector<uint8_t>& shown) {
    Rect changed = {frame.width, frame.height, 0, 0};
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* p = frame.Row(frame.height - 1 - y);
        uint8_t* line = indices.data() + static_cast<size_t>(y) * frame.width;
        const uint8_t* before = shown.data() + static_cast<size_t>(y) * frame.width;
        for (int32_t x = 0; x < frame.width; ++x, p += 3) {
            line[x] = map.IndexOf(p[2], p[1], p[0]);
            if (line[x] != before[x]) {
                changed.left = std::min(changed.left, x);
                changed.right = std::max(changed.right, x + 1);
                changed.top = std::min(changed.top, y);
                changed.bottom = std::max(changed.bottom, y + 1);
            }
        }
    }
    return changed;
}

bool PutLoopForever(GifFileType* gif) {
    static const GifByteType kLoop[3] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, kLoop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrame(GifFileType* gif,
              const Rect& r,
              int32_t width,
              int32_t delayCs,
              const std::vector<uint8_t>& indices,
              const std::vector<uint8_t>& shown,
              bool first) {
    GraphicsControlBlock control = {};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delayCs;
    control.TransparentColor = first ? NO_TRANSPARENT_COLOR : kTransparent;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK ||
        EGifPutImageDesc(gif, r.left, r.top, r.right - r.left, r.bottom - r.top, false, nullptr) != GIF_OK)
        return false;
    std::vector<GifPixelType> line(static_cast<size_t>(r.right - r.left));
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const size_t row = static_cast<size_t>(y) * width;
        for (int32_t x = r.left; x < r.right; ++x) {
            const uint8_t now = indices[row + x];
            line[x - r.left] = !first && now == shown[row + x] ? kTransparent : now;
        }
        if (EGifPutLine(gif, line.data(), static_cast<int>(line.size())) != GIF_OK)
            return false;
    }
    return true;
}

ExportFault Encode(FrameSource& frames, std::vector<uint8_t>& out, const Progress& progress) {
    const int32_t width = frames.width(), height = frames.height(), count = frames.frameCount();
    if (count <= 0 || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return ExportFault::BadFrames;
    picture::Picture frame;
    if (picture::Picture::Allocate(width, height, frame) != picture::Fault::None)
        return ExportFault::NoMemory;

    PaletteBuilder builder;
    for (int32_t i = 0; i < count; ++i) {
        if (!frames.Render(i, frame.view()))
            return ExportFault::BadFrames;
        builder.Add(frame.view());
        if (progress && !progress(i + 1, 2 * count))
            return ExportFault::Cancelled;
    }
    std::vector<Rgb> colours = builder.Build(kColours);
    PaletteMap map(colours);
    colours.resize(256, Rgb{0, 0, 0});
    GifColorType table[256];
    for (int k = 0; k < 256; ++k)
        table[k] = {colours[k].r, colours[k].g, colours[k].b};

    std::vector<int32_t> delaysMs;
    for (int32_t i = 0; i < count; ++i)
        delaysMs.push_back(frames.delayMs(i));
    const std::vector<int32_t> delays = CentisecondDelays(delaysMs);

    out.clear();
    int error = 0;
    GifFile gif(EGifOpen(&out, AppendToVector, &error));
    if (!gif)
        return ExportFault::NoMemory;
    ColorMapObject* palette = GifMakeMapObject(256, table);
    if (!palette)
        return ExportFault::NoMemory;
    EGifSetGifVersion(gif.get(), true);
    const bool headerDone = EGifPutScreenDesc(gif.get(), width, height, 8, 0, palette) == GIF_OK;
    GifFreeMapObject(palette);
    if (!headerDone || !PutLoopForever(gif.get()))
        return ExportFault::Encoder;

    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<uint8_t> indices(pixels), shown(pixels, kTransparent);
    for (int32_t i = 0; i < count; ++i) {
        if (!frames.Render(i, frame.view()))
            return ExportFault::BadFrames;
        Rect r = MapFrame(frame.view(), map, indices, shown);
        if (r.empty())
            r = {0, 0, 1, 1};  // nothing changed: one transparent pixel carries the delay
        if (!PutFrame(gif.get(), r, width, delays[i], indices, shown, i == 0))
            return ExportFault::Encoder;
        shown.swap(indices);
        if (progress && !progress(count + i + 1, 2 * count))
            return ExportFault::Cancelled;
    }
    int closeError = 0;
    const bool closed = EGifCloseFile(gif.release(), &closeError) == GIF_OK;
    return closed ? ExportFault::None : ExportFault::Encoder;
}

}  // namespace

ExportFault WriteGif(FrameSource& frames, std::vector<uint8_t>& out, const Progress& progress) {
    try {
        const ExportFault fault = Encode(frames, out, progress);
        if (fault != ExportFault::None)
            out.clear();
        return fault;
    } catch (const std::bad_alloc&) {
        out.clear();
        return ExportFault::NoMemory;
    }
}

}  // namespace vm::exporter
