/*
 * Maps the slider positions 0..20 to wave settings and back, each as a linear step: amplitude 5p,
 * wave length 5(p + 1), lighting p, frame count p + 3 and speed (p + 1) / 10.
 */
#include "ripple/wave_sliders.h"

#include <algorithm>
#include <cmath>

namespace vm::ripple {

int SliderPosition(const WaveSettings& s, WaveSlider slider) {
    switch (slider) {
        case WaveSlider::Amplitude:
            return s.amplitude / 5;
        case WaveSlider::WaveLength:
            // Wave length 30 gives position 5; only values on the 5-step grid map back exactly.
            return s.waveLength / 5 - 1;
        case WaveSlider::Lighting:
            return s.lighting;
        case WaveSlider::Smoothness:
            return s.frameCount - 3;
        // Rounded: a speed of (p + 1) / 10 times 10 may land a hair below the whole number.
        case WaveSlider::Speed:
            return static_cast<int>(std::lround(s.speed * 10)) - 1;
    }
    // Reached only for a value outside the enum.
    return 0;
}

void ApplySlider(WaveSettings& s, WaveSlider slider, int position) {
    const int p = std::clamp(position, kSliderMin, kSliderMax);
    switch (slider) {
        case WaveSlider::Amplitude:
            s.amplitude = 5 * p;
            break;
        case WaveSlider::WaveLength:
            s.waveLength = 5 * (p + 1);
            break;
        case WaveSlider::Lighting:
            s.lighting = p;
            break;
        case WaveSlider::Smoothness:
            SetFrameCount(s, p + 3);
            break;
        case WaveSlider::Speed:
            s.speed = (p + 1.0) / 10;
            break;
    }
}

}  // namespace vm::ripple
