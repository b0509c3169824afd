/*
 * Reads an optional sign and then digits the way atoi does, after skipping C whitespace. The
 * digits are summed in 64 bits, and the result is clamped to the 32-bit range.
 */
#include "update/decimal.h"

namespace vm::update {

int32_t ReadDecimal(const char* text, size_t length, size_t* end) {
    size_t at = 0;
    while (at < length && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\v' ||
                           text[at] == '\f' || text[at] == '\r'))
        ++at;
    bool negative = false;
    if (at < length && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Summing stops once the value passes INT32_MAX, so it stays below 2147483647 * 10 + 9 and
        // cannot overflow. Any later digits are still consumed.
        if (value <= INT32_MAX)
            value = value * 10 + (text[at] - '0');
    }
    if (end)
        *end = at;
    if (negative)
        return value > INT32_MAX ? INT32_MIN : static_cast<int32_t>(-value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

}  // namespace vm::update
