/*
 * Turns the movie's flake model into streams and renders them as a seamless loop. MakeFlakeStreams
 * draws flakes one at a time, rounds each flake's passes per loop through RoundPasses and keeps
 * the stream by chance. FlakesAt turns the streams into flake positions at any time.
 * SnowLoop::Render copies the background, draws each position with DrawDisc (twice when it wraps
 * past the right edge) and lays the overlay on top. The streams are built once, in SnowLoop's
 * constructor, from seed 1, so every render of one picture uses the same flakes.
 */
#include "snow/snow_loop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "snow/flakes.h"
#include "snow/random.h"
#include "snow/snow_movie.h"

namespace vm::snow {

namespace {

// Upper bound on the copies RoundPasses tries, and so on the passes one stream shows at once.
constexpr int32_t kMostCopies = 8;
constexpr double kSpeedTolerance = 0.04;  // relative change of a fall speed that goes unseen
constexpr int kSamples = 4;               // per pixel and axis, for the discs' soft edges
constexpr uint32_t kFlakeOpacity = 180;   // the movie's flakes are 70 % opaque white

// Copies and passes per loop whose ratio is nearest to `passes`, the passes a single flake at its
// own speed would make in one loop; the fewest copies within the tolerance.
void RoundPasses(double passes, int32_t& copies, int32_t& perLoop) {
    // Tries 1 to 8 copies in turn, keeps the one with the smallest relative error and stops at the
    // first within 4 %. For passes 2.3, one copy gives 2 (13 % off) and two give 5/2 (8.7 %).
    // Three give 7/3 = 2.333 (1.4 %), so copies becomes 3 and perLoop 7. When none is within
    // tolerance, the best of the eight stays.
    double bestError = 1e300;
    for (int32_t c = 1; c <= kMostCopies; ++c) {
        // At least one pass per loop, so even a very slow flake still crosses the picture.
        const int32_t m = std::max(1, static_cast<int32_t>(std::lround(passes * c)));
        const double error = std::fabs(static_cast<double>(m) / c - passes) / passes;
        if (error < bestError) {
            bestError = error;
            copies = c;
            perLoop = m;
        }
        if (error < kSpeedTolerance)
            return;
    }
}

// Adds white at `opacity` to each pixel in proportion to how much of it the disc covers.
void DrawDisc(picture::View frame, double left, double top, double diameter) {
    // The disc's box is clipped to the frame; a disc wholly outside leaves x0 > x1 or y0 > y1 and
    // draws nothing.
    const double radius = diameter / 2, cx = left + radius, cy = top + radius;
    const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(left)));
    const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(top)));
    const int32_t x1 = std::min(frame.width - 1, static_cast<int32_t>(std::floor(left + diameter)));
    const int32_t y1 = std::min(frame.height - 1, static_cast<int32_t>(std::floor(top + diameter)));
    for (int32_t y = y0; y <= y1; ++y) {
        // y counts from the picture's top, as FlakePosition does, while the row is fetched at
        // height - 1 - y.
        uint8_t* row = frame.Row(frame.height - 1 - y);
        for (int32_t x = x0; x <= x1; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Each pixel is sampled on a 4 × 4 grid of sub-pixel centres; inside counts
                    // the samples within the circle, 0 to 16.
                    const double dx = x + (sx + 0.5) / kSamples - cx, dy = y + (sy + 0.5) / kSamples - cy;
                    inside += dx * dx + dy * dy < radius * radius;
                }
            if (!inside)
                continue;
            // Coverage scales the opacity: 8 of 16 samples give a = 90, a full pixel 180. Each
            // channel moves that fraction toward 255, rounded, so black under a full pixel becomes
            // (255 · 180 + 127) / 255 = 180.
            const uint32_t a = kFlakeOpacity * inside / (kSamples * kSamples);
            uint8_t* p = row + static_cast<size_t>(x) * 3;
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(p[k] + ((255 - p[k]) * a + 127) / 255);
        }
    }
}

}  // namespace

std::vector<FlakeStream> MakeFlakeStreams(const SnowLoopSettings& settings,
                                          int32_t width,
                                          int32_t height,
                                          uint32_t seed) {
    std::vector<FlakeStream> streams;
    // Non-positive sizes, no frames or no flakes give no streams.
    if (width <= 0 || height <= 0 || settings.frameCount <= 0 || settings.quantity <= 0)
        return streams;
    // A local generator, so the streams depend only on seed and not on the thread's own sequence.
    Lcg random(seed);
    const double frames = settings.frameCount;
    int32_t placed = 0;
    std::vector<Flake> one;
    // Each try draws one flake. The cap of 100 tries per wanted flake ends the loop even when most
    // streams are rejected, so fewer than quantity flakes may be placed.
    for (int64_t tries = 0; placed < settings.quantity && tries < int64_t{100} * settings.quantity; ++tries) {
        InitFlakes(one, 1, width, height, random);
        const Flake& f = one[0];
        const double diameter = static_cast<double>(f.size) * settings.flakeScale;
        const double path = height + diameter;  // from just above the picture to just below it
        int32_t copies = 1, perLoop = 1;
        // passes is how often the flake would cross path in one loop at its own speed dy. For
        // example, dy 2, 100 frames and path 200 give exactly 1, so one copy and perLoop 1.
        RoundPasses(f.dy * frames / path, copies, perLoop);
        // A stream of c copies is kept one time in c and counts c flakes when kept, so each try
        // adds about one flake whatever its speed.
        if (random.Next() % copies != 0)
            continue;
        FlakeStream s;
        s.diameter = static_cast<float>(diameter);
        s.drift = f.dx;
        // perLoop passes of path pixels take copies loops, so a pass lasts copies · frames /
        // perLoop frames and passes start frames / perLoop apart, leaving copies passes on the
        // picture at once. With passes 2.3, 100 frames and path 200, fall = 7 · 200 / 300 ≈ 4.67
        // instead of 4.6.
        s.fall = static_cast<float>(perLoop * path / (copies * frames));
        s.copies = copies;
        // Pass 0 keeps the flake's own column; the loop's other passes start at random columns
        // from 0 to width - 1.
        s.starts.push_back(f.x);
        for (int32_t k = 1; k < perLoop; ++k)
            s.starts.push_back(DrawBetween(random, 0, width - 1));
        // Chosen so that at time 0 pass 0 sits at the flake's own height: top = -diameter + fall ·
        // (0 - firstPass) = f.y.
        s.firstPass = -(f.y + diameter) / s.fall;
        streams.push_back(std::move(s));
        // placed may overshoot quantity by up to copies - 1.
        placed += copies;
    }
    return streams;
}

std::vector<FlakePosition> FlakesAt(const std::vector<FlakeStream>& streams,
                                    double time,
                                    int32_t width,
                                    int32_t height,
                                    int32_t frameCount) {
    std::vector<FlakePosition> out;
    for (const FlakeStream& s : streams) {
        const int32_t perLoop = static_cast<int32_t>(s.starts.size());
        const double every = static_cast<double>(frameCount) / perLoop;  // frames between passes
        const double lasts = (height + s.diameter) / s.fall;             // frames a pass is seen
        // Pass p enters at firstPass + p · every and is seen while its age is in [0, lasts). first
        // and last bound those p, and the check below drops a pass whose age lands exactly on
        // lasts.
        const int64_t first = static_cast<int64_t>(std::ceil((time - lasts - s.firstPass) / every));
        const int64_t last = static_cast<int64_t>(std::floor((time - s.firstPass) / every));
        for (int64_t p = first; p <= last; ++p) {
            const double age = time - (s.firstPass + p * every);
            if (age < 0 || age >= lasts)
                continue;
            // p is negative for passes that entered before firstPass, so the index is made
            // non-negative: p = -1 with 3 starts picks starts[2]. One loop later p rises by
            // perLoop with the same start and age, which closes the loop.
            double x = std::fmod(s.starts[static_cast<size_t>(((p % perLoop) + perLoop) % perLoop)] + s.drift * age,
                                 static_cast<double>(width));
            // fmod keeps the sign of the drifted column, so a leftward drift is wrapped back into
            // [0, width).
            if (x < 0)
                x += width;
            // A pass enters with its bottom edge on the picture's top edge and is gone once its
            // top passes the bottom.
            out.push_back({x, -s.diameter + s.fall * age, s.diameter});
        }
    }
    return out;
}

SnowLoopSettings MovieLoopSettings(int32_t quantity, int32_t width, int32_t previewWidth) {
    // Only the two widths are filled in, so the loop gets the movie's own FlakeScale; frame count
    // and delay keep their defaults.
    SnowMovie movie;
    movie.width = width;
    movie.previewWidth = previewWidth;
    SnowLoopSettings settings;
    settings.quantity = quantity;
    settings.flakeScale = FlakeScale(movie);
    return settings;
}

SnowLoop::SnowLoop(picture::ConstView background, const SnowLoopSettings& settings, const exporter::Overlay* overlay)
    : background_(background),
      settings_(settings),
      overlay_(overlay),
      streams_(MakeFlakeStreams(settings, background.width, background.height)) {}

bool SnowLoop::Render(int32_t index, picture::View frame) {
    // Refuses an index outside the loop or a frame whose size differs from the background.
    if (index < 0 || index >= settings_.frameCount || frame.width != background_.width ||
        frame.height != background_.height)
        return false;
    for (int32_t y = 0; y < frame.height; ++y)
        std::memcpy(frame.Row(y), background_.Row(y), static_cast<size_t>(frame.width) * 3);
    // The time is the frame index itself, so the last frame leads into frame 0 without a jump.
    for (const FlakePosition& f : FlakesAt(streams_, index, frame.width, frame.height, settings_.frameCount)) {
        DrawDisc(frame, f.left, f.top, f.diameter);
        if (f.left + f.diameter > frame.width)  // wrapped round: the part past the right edge shows on the left
            DrawDisc(frame, f.left - frame.width, f.top, f.diameter);
    }
    // Drawn last, so the overlay lies over the flakes.
    if (overlay_)
        overlay_->DrawOn(frame);
    return true;
}

}  // namespace vm::snow
