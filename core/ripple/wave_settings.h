// The ring-wave plug-in's settings record: what the page edits, the renderer and the movie read.
#ifndef VELLUMORA_CORE_RIPPLE_WAVE_SETTINGS_H
#define VELLUMORA_CORE_RIPPLE_WAVE_SETTINGS_H

namespace vm::ripple {

enum LightDirection : int {
    kLightVertical = 0,    // from the pixel one row lower on the screen
    kLightHorizontal = 1,  // from the pixel to the left
    kLightBias = 2,        // from right and one row lower
    kLightBackBias = 3,    // from left and one row lower
};

struct WaveSettings {
    static constexpr int kMinFrameCount = 3, kMaxFrameCount = 23;
    static constexpr int kMinWaveLength = 5, kMaxWaveLength = 105, kWaveLengthStep = 5;
    static constexpr int kMinAmplitude = 0, kMaxAmplitude = 100, kAmplitudeStep = 5;
    static constexpr int kMinLighting = 0, kMaxLighting = 20;
    static constexpr int kMinCentre = 0, kMaxCentre = 999;
    static constexpr double kMinSpeed = 0.1, kMaxSpeed = 2.1;

    int frameCount = 5;   // frames in one loop of the wave
    int waveLength = 30;  // thousandths of the picture width
    int amplitude = 30;   // displacement strength, thousandths of the picture width
    int lighting = 6;     // 0 leaves brightness alone
    int lightDirection = kLightVertical;
    int centreX = 100;    // thousandths of the width, from the left edge
    int centreY = 900;    // thousandths of the height, from the bottom edge
    int frameTime = 200;  // always 1000 / frameCount: base milliseconds per frame
    double speed = 1.0;   // divides frameTime
    int loopPause = 0;    // milliseconds after each pass; ring waves loop without a pause
};

// Sets the frame count, clamped into its range, and the frame time that goes with it.
void SetFrameCount(WaveSettings& settings, int frameCount);

// Milliseconds each frame is shown, in the preview and in the movie: trunc(frameTime / speed).
// A speed outside its range counts as the nearest end of the range.
int FrameDelay(const WaveSettings& settings);

// True when every field is in its range (with its step) and frameTime matches frameCount.
bool IsValid(const WaveSettings& settings);

}  // namespace vm::ripple

#endif
