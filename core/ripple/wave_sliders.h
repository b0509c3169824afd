// The ring-wave page's five sliders: every one runs 0..20, and each position stands for one value
// of a wave setting.
#ifndef VELLUMORA_CORE_RIPPLE_WAVE_SLIDERS_H
#define VELLUMORA_CORE_RIPPLE_WAVE_SLIDERS_H

#include "ripple/wave_settings.h"

namespace vm::ripple {

enum class WaveSlider { Amplitude, WaveLength, Lighting, Smoothness, Speed };

constexpr int kSliderMin = 0, kSliderMax = 20, kSliderTick = 2;

// The slider's position for the current settings.
int SliderPosition(const WaveSettings& settings, WaveSlider slider);

// Sets what the slider at `position` (clamped into 0..20) stands for; Smoothness also sets the
// frame time that goes with its frame count.
void ApplySlider(WaveSettings& settings, WaveSlider slider, int position);

}  // namespace vm::ripple

#endif
