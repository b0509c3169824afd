// The snow loop closes without a jump and keeps the movie's density of flakes.
#include "snow/snow_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace vm::snow {
namespace {

// On 640 x 480 with 150 flakes, checks that the flakes repeat exactly after frameCount frames,
// move from one frame to the next, and average near the requested quantity on screen.
TEST(SnowLoop, ClosesExactlyAndKeepsTheMoviesDensity) {
    SnowLoopSettings s;
    s.quantity = 150;
    s.flakeScale = 1.6f;
    const int32_t width = 640, height = 480;
    const std::vector<FlakeStream> streams = MakeFlakeStreams(s, width, height);
    auto sorted = [&](double t) {
        std::vector<FlakePosition> f = FlakesAt(streams, t, width, height, s.frameCount);
        // Sorted by (top, left) so positions compare one to one whatever the stream order.
        std::sort(f.begin(), f.end(),
                  [](const auto& a, const auto& b) { return std::tie(a.top, a.left) < std::tie(b.top, b.left); });
        return f;
    };
    for (double t : {0.0, 17.0, 63.5}) {
        const auto now = sorted(t), loopLater = sorted(t + s.frameCount), next = sorted(t + 1);
        ASSERT_EQ(now.size(), loopLater.size()) << t;
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_NEAR(now[i].left, loopLater[i].left, 1e-6);
            EXPECT_NEAR(now[i].top, loopLater[i].top, 1e-6);
        }
        // Either the count or the topmost flake must change after one frame, so a frozen picture
        // fails.
        EXPECT_TRUE(next.size() != now.size() || next[0].top != now[0].top) << "the snow moves";
    }
    double seen = 0;
    for (int32_t t = 0; t < s.frameCount; ++t)
        for (const auto& f : FlakesAt(streams, t, width, height, s.frameCount))
            seen += f.top + f.diameter > 0 && f.top < height;
    EXPECT_NEAR(seen / s.frameCount, s.quantity, s.quantity * 0.2);
    for (const FlakeStream& f : streams) {
        // Fall must lie within 10% of the 1..5 range.
        EXPECT_GE(f.fall, 0.9 * 1.0);
        EXPECT_LE(f.fall, 1.1 * 5.0);
    }
}

}  // namespace
}  // namespace vm::snow
