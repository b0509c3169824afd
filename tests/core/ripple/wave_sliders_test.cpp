/*
 * Checks the two-way mapping between WaveSettings fields and slider positions: SliderPosition
 * reads a field back as a position, and ApplySlider writes a position into it, clamping past the
 * scale's end. The expected numbers fit amplitude at 5 per step, wave length 5 + 5p, lighting
 * equal to the position, frame count 3 + p and speed 0.1 + 0.1p.
 */
#include "ripple/wave_sliders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vm::ripple {
namespace {

TEST(WaveSliders, InitialSettingsStandAtTheirPositions) {
    const WaveSettings s;
    EXPECT_EQ(SliderPosition(s, WaveSlider::Amplitude), 6);
    EXPECT_EQ(SliderPosition(s, WaveSlider::WaveLength), 5);
    EXPECT_EQ(SliderPosition(s, WaveSlider::Lighting), 6);
    EXPECT_EQ(SliderPosition(s, WaveSlider::Smoothness), 2);
    EXPECT_EQ(SliderPosition(s, WaveSlider::Speed), 9);
}

// Every position gives a valid setting that shows the same position again.
TEST(WaveSliders, EveryPositionRoundTripsThroughItsSetting) {
    for (WaveSlider slider : {WaveSlider::Amplitude, WaveSlider::WaveLength, WaveSlider::Lighting,
                              WaveSlider::Smoothness, WaveSlider::Speed})
        for (int p = kSliderMin; p <= kSliderMax; ++p) {
            WaveSettings s;
            ApplySlider(s, slider, p);
            EXPECT_TRUE(IsValid(s)) << static_cast<int>(slider) << " at " << p;
            EXPECT_EQ(SliderPosition(s, slider), p) << static_cast<int>(slider) << " at " << p;
        }
}

// A speed that arrives a hair off its step, as arithmetic leaves it, still shows that step.
TEST(WaveSliders, SpeedsAHairOffAStepShowThatStep) {
    const struct {
        double speed;
        int position;
    } steps[] = {{0.3, 2}, {1.4, 13}, {2.1, 20}};
    for (const auto& step : steps) {
        WaveSettings s;
        // Just below 0.3, (0.3 - 0.1) / 0.1 comes to a hair under 2. The position must therefore
        // be rounded, not truncated, to give 2.
        for (double hair : {std::nextafter(step.speed, 0.0), std::nextafter(step.speed, 3.0)}) {
            s.speed = hair;
            EXPECT_EQ(SliderPosition(s, WaveSlider::Speed), step.position) << hair;
        }
    }
}

TEST(WaveSliders, EndsOfEachScale) {
    WaveSettings s;
    ApplySlider(s, WaveSlider::Smoothness, 20);
    EXPECT_EQ(s.frameCount, 23);
    EXPECT_EQ(s.frameTime, 43);
    ApplySlider(s, WaveSlider::Smoothness, 0);
    EXPECT_EQ(s.frameCount, 3);
    EXPECT_EQ(s.frameTime, 333);
    ApplySlider(s, WaveSlider::Speed, 0);
    // Smoothness 0 leaves frame time 333 and speed position 0 gives speed 0.1, so the delay is 333
    // / 0.1 = 3330.
    EXPECT_EQ(FrameDelay(s), 3330);
    ApplySlider(s, WaveSlider::WaveLength, 20);
    EXPECT_EQ(s.waveLength, 105);
    ApplySlider(s, WaveSlider::Amplitude, 20);
    EXPECT_EQ(s.amplitude, 100);
    ApplySlider(s, WaveSlider::Lighting, 25);  // beyond the scale: its end
    EXPECT_EQ(s.lighting, 20);
}

}  // namespace
}  // namespace vm::ripple
