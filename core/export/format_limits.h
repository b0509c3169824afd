// The largest picture side each animated format can hold.
#ifndef VELLUMORA_CORE_EXPORT_FORMAT_LIMITS_H
#define VELLUMORA_CORE_EXPORT_FORMAT_LIMITS_H

#include <cstdint>

namespace vm::exporter {

constexpr int32_t kGifMaxSide = 65535;   // sizes are 16-bit fields
constexpr int32_t kWebpMaxSide = 16383;  // sizes are 14-bit fields

}  // namespace vm::exporter

#endif
