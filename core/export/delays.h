// Frame delays in the hundredths of a second that GIF stores.
#ifndef VELLUMORA_CORE_EXPORT_DELAYS_H
#define VELLUMORA_CORE_EXPORT_DELAYS_H

#include <cstdint>
#include <vector>

namespace vm::exporter {

// Each frame ends at the rounded hundredth of its exact end time, so rounding errors never add
// up: the whole loop lasts its length rounded once. A frame that would get no time at all gets
// one hundredth (players stretch a zero delay to a tenth of a second or more).
std::vector<int32_t> CentisecondDelays(const std::vector<int32_t>& delaysMs);

}  // namespace vm::exporter

#endif
