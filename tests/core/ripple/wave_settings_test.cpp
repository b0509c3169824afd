/*
 * Checks WaveSettings' defaults and the rules that tie its fields together. SetFrameCount clamps
 * the count to 3..23 and sets frameTime to 1000 / count. FrameDelay divides frameTime by speed,
 * held to 0.1..2.1, and truncates the result. IsValid accepts only fields inside their ranges, on
 * their scale, and with a frame time that matches the count. Each case starts from a fresh default
 * WaveSettings, so every fault is tested alone against otherwise valid defaults.
 */
#include "ripple/wave_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vm::ripple {
namespace {

TEST(WaveSettings, StartsWithTheInitialValues) {
    const WaveSettings s;
    EXPECT_EQ(s.frameCount, 5);
    EXPECT_EQ(s.waveLength, 30);
    EXPECT_EQ(s.amplitude, 30);
    EXPECT_EQ(s.lighting, 6);
    EXPECT_EQ(s.lightDirection, kLightVertical);
    EXPECT_EQ(s.centreX, 100);
    EXPECT_EQ(s.centreY, 900);
    EXPECT_EQ(s.frameTime, 200);
    EXPECT_EQ(s.speed, 1.0);
    EXPECT_EQ(s.loopPause, 0);
    EXPECT_TRUE(IsValid(s));
    // 200 is the frame time of 5 frames (1000 / 5), divided by speed 1.0.
    EXPECT_EQ(FrameDelay(s), 200);
}

TEST(WaveSettings, FrameTimeFollowsTheFrameCount) {
    WaveSettings s;
    for (int n = 3; n <= 23; ++n) {
        SetFrameCount(s, n);
        EXPECT_EQ(s.frameCount, n);
        // Integer division, so 7 frames give 142 and 23 frames give 43.
        EXPECT_EQ(s.frameTime, 1000 / n);
        EXPECT_TRUE(IsValid(s)) << n;
    }
    // Out-of-range counts never leave a frame time the count does not explain.
    const int clamped[][2] = {{-4, 3}, {0, 3}, {2, 3}, {24, 23}, {1000, 23}};
    for (const auto& c : clamped) {
        SetFrameCount(s, c[0]);
        EXPECT_EQ(s.frameCount, c[1]) << c[0];
        EXPECT_EQ(s.frameTime, 1000 / c[1]) << c[0];
    }
}

TEST(WaveSettings, FrameDelayIsTheFrameTimeDividedBySpeedTruncated) {
    struct Case {
        int frameCount;
        double speed;
        int delay;
    };
    // Worked cases: 23 frames give frame time 43, and 43 / 2.1 = 20.47 truncates to 20. 3 frames
    // give 333, and 333 / 0.1 = 3330. Speeds 0 and -1 are held at 0.1, so 200 / 0.1 = 2000. Speed
    // 9 is held at 2.1, giving 95.
    const Case cases[] = {
        {5, 1.0, 200},           {23, 2.1, 20},  {3, 0.1, 3330},  {7, 1.5, 94},
        {23, 1.0, 43},           {5, 0.0, 2000}, {5, -1.0, 2000}, {5, 9.0, 95},  // outside the range: its nearest end
        {5, std::nan(""), 2000},                                                 // not a number: the slowest
    };
    for (const Case& c : cases) {
        WaveSettings s;
        SetFrameCount(s, c.frameCount);
        s.speed = c.speed;
        EXPECT_EQ(FrameDelay(s), c.delay) << c.frameCount << " frames at speed " << c.speed;
    }
}

TEST(WaveSettings, IsValidRejectsEachFieldOutsideItsRange) {
    // Each lambda breaks one field. 31 and 33 lie between their field's ends yet still fail. The
    // frameTime 199 case keeps count 5, so only its mismatch with 1000 / 5 makes it fail.
    const std::function<void(WaveSettings&)> faults[] = {
        [](WaveSettings& s) { s.frameCount = 2, s.frameTime = 500; },
        [](WaveSettings& s) { s.frameCount = 24, s.frameTime = 41; },
        [](WaveSettings& s) { s.frameTime = 199; },
        [](WaveSettings& s) { s.waveLength = 0; },
        [](WaveSettings& s) { s.waveLength = 110; },
        [](WaveSettings& s) { s.waveLength = 31; },
        [](WaveSettings& s) { s.amplitude = -5; },
        [](WaveSettings& s) { s.amplitude = 105; },
        [](WaveSettings& s) { s.amplitude = 33; },
        [](WaveSettings& s) { s.lighting = -1; },
        [](WaveSettings& s) { s.lighting = 21; },
        [](WaveSettings& s) { s.lightDirection = -1; },
        [](WaveSettings& s) { s.lightDirection = 4; },
        [](WaveSettings& s) { s.centreX = -1; },
        [](WaveSettings& s) { s.centreX = 1000; },
        [](WaveSettings& s) { s.centreY = -1; },
        [](WaveSettings& s) { s.centreY = 1000; },
        [](WaveSettings& s) { s.speed = 0.05; },
        [](WaveSettings& s) { s.speed = 2.2; },
        [](WaveSettings& s) { s.speed = std::nan(""); },
        [](WaveSettings& s) { s.loopPause = 100; },
    };
    int i = 0;
    for (const auto& fault : faults) {
        WaveSettings s;
        fault(s);
        EXPECT_FALSE(IsValid(s)) << "fault " << i++;
    }
    // Every range's accepted end at once. The count goes through SetFrameCount so the frame time
    // stays 1000 / 23 = 43.
    WaveSettings ends;
    ends.waveLength = 105, ends.amplitude = 0, ends.lighting = 20, ends.lightDirection = 3;
    ends.centreX = 0, ends.centreY = 999, ends.speed = 2.1;
    SetFrameCount(ends, 23);
    EXPECT_TRUE(IsValid(ends));
}

}  // namespace
}  // namespace vm::ripple
