/*
 * Keeps the frame timing of the wave settings consistent and checks a record against the ranges
 * declared with it.
 */
#include "ripple/wave_settings.h"

#include <algorithm>

namespace vm::ripple {

void SetFrameCount(WaveSettings& settings, int frameCount) {
    settings.frameCount = std::clamp(frameCount, WaveSettings::kMinFrameCount, WaveSettings::kMaxFrameCount);
    // Integer division: 7 frames give 142 ms, and IsValid demands exactly this value.
    settings.frameTime = 1000 / settings.frameCount;
}

int FrameDelay(const WaveSettings& settings) {
    // Clamping also keeps a zero or NaN speed from dividing into something no int can hold.
    double speed = settings.speed;
    // The negated test also sends NaN, which fails every comparison, to the minimum; for example,
    // speed 0 with frame time 200 gives 200 / 0.1 = 2000 ms.
    if (!(speed >= WaveSettings::kMinSpeed))
        speed = WaveSettings::kMinSpeed;
    if (speed > WaveSettings::kMaxSpeed)
        speed = WaveSettings::kMaxSpeed;
    return static_cast<int>(settings.frameTime / speed);
}

namespace {
bool InRange(int value, int low, int high, int step = 1) {
    // With step 5, 30 passes and 32 fails.
    return value >= low && value <= high && value % step == 0;
}
}  // namespace

bool IsValid(const WaveSettings& s) {
    using W = WaveSettings;
    // frameTime must match the count exactly, and loopPause must be 0 because ring waves loop
    // without a pause.
    return InRange(s.frameCount, W::kMinFrameCount, W::kMaxFrameCount) && s.frameTime == 1000 / s.frameCount &&
           InRange(s.waveLength, W::kMinWaveLength, W::kMaxWaveLength, W::kWaveLengthStep) &&
           InRange(s.amplitude, W::kMinAmplitude, W::kMaxAmplitude, W::kAmplitudeStep) &&
           InRange(s.lighting, W::kMinLighting, W::kMaxLighting) && InRange(s.lightDirection, 0, 3) &&
           InRange(s.centreX, W::kMinCentre, W::kMaxCentre) && InRange(s.centreY, W::kMinCentre, W::kMaxCentre) &&
           s.speed >= W::kMinSpeed && s.speed <= W::kMaxSpeed && s.loopPause == 0;
}

}  // namespace vm::ripple
