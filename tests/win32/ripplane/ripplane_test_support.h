// What the ripplane tests share: the plug-in fixture, pictures with a pattern the waves visibly
// bend, and the engine's frames to compare the plug-in's with.
#ifndef VM_TESTS_RIPPLANE_TEST_SUPPORT_H
#define VM_TESTS_RIPPLANE_TEST_SUPPORT_H

#include <windows.h>

#include <vector>

#include "ripple/ripple.h"
#include "snow_fixture.h"

namespace ripplanetest {

using snowtest::Bytes;
using snowtest::Received;
using snowtest::Recorder;

// ripplane.dll loaded and initialised as velmo does it.
using RipplanePlugin = snowtest::SnowPlugin;

// A picture of stripes and a gradient, made by image.dll.
BMP* MakePattern(int width, int height);

// The picture's pixels as the screen shows them: rows top-down, 3 bytes a pixel, no padding.
Bytes TopDown(const BMP* picture);

// Frame k of the loop over `picture` as the engine renders it with `settings`, top-down.
Bytes EngineFrame(const vm::ripple::WaveSettings& settings, BMP* picture, int k);

}  // namespace ripplanetest

#endif
