// Small real JPEG files for the movie tests, made with libjpeg-turbo.
#ifndef VM_TESTS_TEST_JPEG_H
#define VM_TESTS_TEST_JPEG_H

#include <cstdint>
#include <vector>

namespace swftest {

// A width × height JPEG of one colour, or of two colours split in a left and a right half.
std::vector<uint8_t> MakeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b);
std::vector<uint8_t> MakeSplitJpeg(int width, int height, const uint8_t left[3], const uint8_t right[3]);

}  // namespace swftest

#endif
