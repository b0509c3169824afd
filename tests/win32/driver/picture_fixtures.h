// Small pictures for the wizard scenarios, made in memory.
#ifndef VELLUMORA_TESTS_PICTURE_FIXTURES_H
#define VELLUMORA_TESTS_PICTURE_FIXTURES_H

#include <string>

namespace driver {

// The bytes of a plain 24-bit BMP file of a diagonal gradient.
std::string Bmp24(int width, int height);

}  // namespace driver

#endif
