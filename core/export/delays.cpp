/*
 * Turns millisecond delays into GIF centiseconds.
 */
#include "export/delays.h"

namespace vm::exporter {

std::vector<int32_t> CentisecondDelays(const std::vector<int32_t>& delaysMs) {
    std::vector<int32_t> out;
    out.reserve(delaysMs.size());
    int64_t endMs = 0, shownCs = 0;
    for (int32_t ms : delaysMs) {
        endMs += ms > 0 ? ms : 0;
        // With 33, 33 and 34 ms, the frames end at 3, 7 and 10 cs, giving delays 3, 4 and 3.
        const int64_t endCs = (endMs + 5) / 10;
        const int64_t delay = endCs - shownCs > 0 ? endCs - shownCs : 1;
        // Capped at 0xFFFF; `shownCs` adds the capped value so later frames catch up.
        out.push_back(static_cast<int32_t>(delay > 0xFFFF ? 0xFFFF : delay));
        shownCs += out.back();
    }
    return out;
}

}  // namespace vm::exporter
