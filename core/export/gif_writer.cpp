#include "export/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "export/delays.h"
#include "export/palette.h"
#include "export/render_ahead.h"
#include "export/size_limits.h"
#include "export/two_parts.h"

namespace vm::exporter {

namespace {

// A shown pixel farther than this squared distance from the frame's colour is worth mending, when
// the frame's palette has a colour at most half as far. Halving the distance each time ends the
// mending of a still picture after a few frames, and the nearer pixels are not worth their bytes.
constexpr int32_t kMendAbove = 32;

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

struct MapCloser {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourTable = std::unique_ptr<ColorMapObject, MapCloser>;

struct Rect {
    int32_t left, top, right, bottom;  // right and bottom exclusive
    bool empty() const { return right <= left; }
    void Include(int32_t x, int32_t y) {
        left = std::min(left, x), right = std::max(right, x + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
    }
};

// Entries of a colour table for a palette and one more entry, the last, for "unchanged".
int TableSize(size_t colours) {
    int size = 2;
    while (size < 256 && size < static_cast<int>(colours) + 1)
        size *= 2;
    return size;
}

ColourTable TableOf(const std::vector<Rgb>& palette, int size) {
    std::vector<GifColorType> colours(size, GifColorType{0, 0, 0});
    for (size_t k = 0; k < palette.size(); ++k)
        colours[k] = {palette[k].r, palette[k].g, palette[k].b};
    return ColourTable(GifMakeMapObject(size, colours.data()));
}

// How many frames at the loop's end close it, and which of them takes each pixel back: a 4 × 4
// ordered pattern, so the change spreads evenly over the picture instead of sweeping across it.
int32_t ClosingFrames(int32_t count) {
    return std::max(1, std::min(16, count / 4));
}

bool ClosesBy(int32_t x, int32_t y, int32_t step, int32_t steps) {
    static const uint8_t kOrder[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return kOrder[y & 3][x & 3] * steps < step * 16;
}

// What a viewer shows after each frame, and the frames that bring it near the source's frames:
// the first frame whole, each later one only the pixels worth mending, in a palette made for
// them, all other pixels transparent. The pixels a frame leaves off are mended by the frames
// after it, so a still background grows sharper than one palette could make it while the
// changing parts get colours of their own.
// When the loop starts again its first frame shows the first palette's colours, so the last few
// frames go back to them, a share of the picture each, in the first palette: the last frame then
// differs from the first only where the source does, and the loop has no seam.
class FramePlanner {
   public:
    FramePlanner(int32_t width, int32_t height, int32_t count, int32_t threads)
        : width_(width),
          height_(height),
          count_(count),
          closing_(ClosingFrames(count)),
          threads_(threads),
          shown_(static_cast<size_t>(width) * height),
          indices_(shown_.size()) {}

    // Plans frame `index` from the source's frame; returns the rectangle it sends.
    Rect Plan(picture::ConstView frame, int32_t index) {
        const int32_t step = index - (count_ - closing_) + 1;  // 1.. when closing the loop
        if (index > 0 && step >= 1)
            return Close(frame, step);
        const bool first = index == 0;
        builder_.Clear();
        ForEachPixel(frame, 0, height_, [&](size_t at, Rgb colour) {
            if (first)
                builder_.Add(colour, 1);
            else if (const int32_t error = SquaredDistance(colour, shown_[at]); error > kMendAbove)
                builder_.Add(colour, std::sqrt(double(error)));  // the farther off, the more it counts
        });
        palette_ = builder_.Build(255, threads_);  // the table keeps an index for "unchanged"
        for (PaletteMap& map : maps_)
            map.Reset(palette_);
        if (first) {
            firstPalette_ = palette_;
            for (PaletteMap& map : firstMaps_)
                map.Reset(palette_);
        }
        const auto unchanged = static_cast<uint8_t>(TableSize(palette_.size()) - 1);
        const Rect planned = InHalves(frame, [&](PaletteMap& map, Rect& sent, size_t at, Rgb colour) {
            indices_[at] = unchanged;
            const int32_t error = first ? 0 : SquaredDistance(colour, shown_[at]);
            if (!first && error <= kMendAbove)
                return;
            const uint8_t index = map.IndexOf(colour);
            if (!first && 2 * SquaredDistance(colour, palette_[index]) > error)
                return;
            Send(at, index, palette_[index], sent);
        });
        if (first)
            firstShown_ = shown_;
        return planned;
    }
    const std::vector<Rgb>& palette() const { return palette_; }
    // Palette indices of the planned frame, rows top-down; the table's last index where unchanged.
    const std::vector<uint8_t>& indices() const { return indices_; }

   private:
    // A closing frame, in the first palette: the pixels whose turn has come show what the first
    // frame showed, or where the source has moved too far from that, the nearest colour of the
    // first palette; the others are mended as usual where it can.
    Rect Close(picture::ConstView frame, int32_t step) {
        palette_ = firstPalette_;
        const auto unchanged = static_cast<uint8_t>(TableSize(palette_.size()) - 1);
        return InHalves(frame, [&](PaletteMap& map, Rect& sent, size_t at, Rgb colour) {
            indices_[at] = unchanged;
            PaletteMap& firstMap = firstMaps_[&map - maps_];
            uint8_t index = firstMap.IndexOf(colour);
            const int32_t x = static_cast<int32_t>(at % width_), y = static_cast<int32_t>(at / width_);
            const int32_t error = SquaredDistance(colour, shown_[at]),
                          nearError = SquaredDistance(colour, palette_[index]);
            if (!ClosesBy(x, y, step, closing_)) {
                if (error > kMendAbove && 2 * nearError <= error)
                    Send(at, index, palette_[index], sent);
                return;
            }
            const Rgb was = firstShown_[at];
            const int32_t wasError = SquaredDistance(colour, was);
            if (wasError <= kMendAbove || wasError <= 2 * nearError)
                index = firstMap.IndexOf(was);  // exactly its colour
            if (SquaredDistance(palette_[index], shown_[at]) != 0)
                Send(at, index, palette_[index], sent);
        });
    }

    // Visits the top and the bottom half of the rows as two parts, each with its own palette
    // maps and rectangle, and returns the rectangles joined.
    template <typename Visit>
    Rect InHalves(picture::ConstView frame, Visit visit) {
        Rect sent[2] = {{width_, height_, 0, 0}, {width_, height_, 0, 0}};
        RunTwoParts(threads_, [&](int half) {
            const int32_t middle = height_ / 2;
            ForEachPixel(frame, half ? middle : 0, half ? height_ : middle,
                         [&](size_t at, Rgb colour) { visit(maps_[half], sent[half], at, colour); });
        });
        if (sent[1].empty())
            return sent[0];
        if (!sent[0].empty()) {
            sent[1].Include(sent[0].left, sent[0].top);
            sent[1].Include(sent[0].right - 1, sent[0].bottom - 1);
        }
        return sent[1];
    }

    void Send(size_t at, uint8_t index, Rgb colour, Rect& sent) {
        indices_[at] = index;
        shown_[at] = colour;
        sent.Include(static_cast<int32_t>(at % width_), static_cast<int32_t>(at / width_));
    }

    template <typename Visit>
    void ForEachPixel(picture::ConstView frame, int32_t top, int32_t bottom, Visit visit) {
        for (int32_t y = top; y < bottom; ++y) {
            const uint8_t* p = frame.Row(height_ - 1 - y);
            const size_t row = static_cast<size_t>(y) * width_;
            for (int32_t x = 0; x < width_; ++x, p += 3)
                visit(row + x, Rgb{p[2], p[1], p[0]});
        }
    }

    int32_t width_, height_, count_, closing_, threads_;
    std::vector<Rgb> shown_, firstShown_;
    std::vector<uint8_t> indices_;
    std::vector<Rgb> palette_, firstPalette_;
    PaletteBuilder builder_;
    PaletteMap maps_[2], firstMaps_[2];  // one for each half of the rows
};

bool PutLoopForever(GifFileType* gif) {
    static const GifByteType kLoop[3] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, kLoop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// One frame: its delay, its rectangle and, unless it uses the file's table, a table of its own.
bool PutFrame(GifFileType* gif,
              const Rect& r,
              int32_t width,
              int32_t delayCs,
              const std::vector<uint8_t>& indices,
              const ColorMapObject* ownTable,
              int transparent) {
    GraphicsControlBlock control = {};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delayCs;
    control.TransparentColor = transparent;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK ||
        EGifPutImageDesc(gif, r.left, r.top, r.right - r.left, r.bottom - r.top, false, ownTable) != GIF_OK)
        return false;
    std::vector<GifPixelType> line(static_cast<size_t>(r.right - r.left));
    for (int32_t y = r.top; y < r.bottom; ++y) {
        const uint8_t* row = indices.data() + static_cast<size_t>(y) * width;
        std::copy(row + r.left, row + r.right, line.begin());
        if (EGifPutLine(gif, line.data(), static_cast<int>(line.size())) != GIF_OK)
            return false;
    }
    return true;
}

ExportFault Encode(FrameSource& frames, std::vector<uint8_t>& out, const Progress& progress, int32_t threads) {
    const int32_t width = frames.width(), height = frames.height(), count = frames.frameCount();
    if (count <= 0 || !FitsAnimation(AnimationFormat::Gif, width, height))
        return ExportFault::BadFrames;
    threads = threads > 0 ? threads : DefaultEncodeThreads();
    RenderAhead rendered(frames, threads);
    if (!rendered.Allocate())
        return ExportFault::NoMemory;

    std::vector<int32_t> delaysMs;
    for (int32_t i = 0; i < count; ++i)
        delaysMs.push_back(frames.delayMs(i));
    const std::vector<int32_t> delays = CentisecondDelays(delaysMs);

    out.clear();
    int error = 0;
    GifFile gif(EGifOpen(&out, AppendToVector, &error));
    if (!gif)
        return ExportFault::NoMemory;
    EGifSetGifVersion(gif.get(), true);
    FramePlanner planner(width, height, count, threads);
    for (int32_t i = 0; i < count; ++i) {
        picture::ConstView frame;
        if (!rendered.Next(i, frame))
            return ExportFault::BadFrames;
        Rect r = planner.Plan(frame, i);
        if (r.empty())
            r = {0, 0, 1, 1};  // one transparent pixel carries the delay
        // The first frame's table is the file's; each later frame brings its own, a copy of the
        // file's when it closes the loop (giflib forgets to free a frame's table when the next
        // frame has none). Each is as small as its palette.
        ColourTable table = TableOf(planner.palette(), TableSize(planner.palette().size()));
        if (!table)
            return ExportFault::NoMemory;
        const bool put =
            i == 0 ? EGifPutScreenDesc(gif.get(), width, height, 8, 0, table.get()) == GIF_OK &&
                         PutLoopForever(gif.get()) &&
                         PutFrame(gif.get(), r, width, delays[i], planner.indices(), nullptr, NO_TRANSPARENT_COLOR)
                   : PutFrame(gif.get(), r, width, delays[i], planner.indices(), table.get(), table->ColorCount - 1);
        if (!put)
            return ExportFault::Encoder;
        if (progress && !progress(i + 1, count))
            return ExportFault::Cancelled;
    }
    int closeError = 0;
    const bool closed = EGifCloseFile(gif.release(), &closeError) == GIF_OK;
    return closed ? ExportFault::None : ExportFault::Encoder;
}

}  // namespace

ExportFault WriteGif(FrameSource& frames, std::vector<uint8_t>& out, const Progress& progress, int32_t threads) {
    return EncodeWhole(out, [&] { return Encode(frames, out, progress, threads); });
}

}  // namespace vm::exporter
