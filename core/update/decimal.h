// Reading decimal numbers from server and program-directory texts, the way atoi reads them but
// without its overflow.
#ifndef VM_UPDATE_DECIMAL_H
#define VM_UPDATE_DECIMAL_H

#include <cstddef>
#include <cstdint>

namespace vm::update {

// Leading blanks, an optional sign, then digits; anything after them is ignored. No digits give 0;
// values beyond the 32-bit range stop at its ends. `*end` (when given) is set past the digits.
int32_t ReadDecimal(const char* text, size_t length, size_t* end = nullptr);

}  // namespace vm::update

#endif
