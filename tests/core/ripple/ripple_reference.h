// The ring-wave formulas written out literally, pixel by pixel, with nothing shared or cached:
// the yardstick the product's renderer must match byte for byte.
#ifndef VELLUMORA_TESTS_RIPPLE_REFERENCE_H
#define VELLUMORA_TESTS_RIPPLE_REFERENCE_H

#include <algorithm>
#include <cmath>

#include "ripple/ripple.h"

namespace vm::ripple_test {

// Each destination pixel takes the source pixel pushed along its radius from the centre by the
// sine of distance minus phase, then is shaded by how that sine differs from a neighbour's; inputs
// are not checked, so frameCount and waveLength must be nonzero.
inline void ReferenceRippleFrame(const vm::ripple::WaveSettings& settings,
                                 const vm::picture::View& destination,
                                 const vm::picture::ConstView& source,
                                 int k) {
    const int W = destination.width, H = destination.height;
    // Settings are in thousandths: centreX 500 on width 400 gives cx 200; wave length and
    // amplitude both scale by the width.
    const double sx = W / 1000.0;
    const double sy = H / 1000.0;
    const int cx = static_cast<int>(std::trunc(settings.centreX * sx));
    const int cy = static_cast<int>(std::trunc(settings.centreY * sy));
    const double L = settings.waveLength * sx;
    const double A = settings.amplitude * sx;
    // 6.28f is a float widened to double, so the phase carries float's rounding of 6.28, not the
    // double's.
    const double P = (L / settings.frameCount) * k * static_cast<double>(6.28f);

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int squares = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            const double r = std::sqrt(static_cast<double>(squares));
            const double s = std::sin((r - P) / (L / 2));

            int dx = 0, dy = 0;
            // At the centre r is 0 and the direction is undefined, so that pixel keeps its own
            // place.
            if (r != 0) {
                dx = static_cast<int>(std::trunc((s * A) * ((x - cx) / r)));
                dy = static_cast<int>(std::trunc((s * A) * ((y - cy) / r)));
            }
            // Clamping makes pushes past an edge repeat the edge row or column.
            const int fromX = std::clamp(x + dx, 0, W - 1);
            const int fromY = std::clamp(y + dy, 0, H - 1);

            // Directions outside 0..3 leave the neighbour at the pixel itself, which gives zero
            // slope.
            int nx = x, ny = y;
            switch (settings.lightDirection) {
                case 0:
                    nx = x;
                    ny = std::max(y - 1, 0);
                    break;
                case 1:
                    nx = std::max(x - 1, 0);
                    ny = y;
                    break;
                case 2:
                    nx = std::min(x + 1, W - 1);
                    ny = std::max(y - 1, 0);
                    break;
                case 3:
                    nx = std::max(x - 1, 0);
                    ny = std::max(y - 1, 0);
                    break;
            }
            const int nsquares = (nx - cx) * (nx - cx) + (ny - cy) * (ny - cy);
            const double sn = std::sin((std::sqrt(static_cast<double>(nsquares)) - P) / (L / 2));

            // Flat water gives t = 0 and v = 1.5, so the offset is lighting × (2/3 − 1): −2 for
            // lighting 6.
            const double t = (s - sn) / (1.4 / L);
            const double v = std::fabs(1.5 - t);
            const double lighting = settings.lighting;

            const uint8_t* in = source.Row(fromY) + 3 * fromX;
            uint8_t* out = destination.Row(y) + 3 * x;
            for (int c = 0; c < 3; ++c) {
                int value;
                if (settings.lighting == 0) {
                    value = in[c];  // no light, no highlight: even where the slope is exactly 1.5
                } else if (v == 0) {
                    value = 255;
                } else {
                    const double b = lighting * (1 / v) - lighting;
                    const double sum = in[c] + b;
                    // A tiny v makes the sum huge; it saturates at 255 before the int conversion,
                    // which would be undefined for values past the int range.
                    value = sum >= 2147483647.0 ? 255 : static_cast<int>(std::trunc(sum));
                }
                out[c] = static_cast<uint8_t>(std::clamp(value, 0, 255));
            }
        }
    }
}

}  // namespace vm::ripple_test

#endif
