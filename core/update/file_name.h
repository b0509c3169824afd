// Which file names from the server may become files in the program directory.
#ifndef VM_UPDATE_FILE_NAME_H
#define VM_UPDATE_FILE_NAME_H

#include <string>

namespace vm::update {

// True for a relative path of '/'-separated parts that stays inside the program directory and
// names an ordinary file on Windows: no empty, "." or ".." part, no drive, backslash, colon,
// control or wildcard character, no device name (CON, NUL, COM1, ...), no part ending in a dot or
// a blank, and at most `maxLength` characters.
bool IsSafeFileName(const std::string& name, size_t maxLength);

}  // namespace vm::update

#endif
