// Where velmo finds its files.
#ifndef VELLUMORA_SHELL_PROGRAM_PATHS_H
#define VELLUMORA_SHELL_PROGRAM_PATHS_H

#include <string>

// The running executable's path up to and including its last backslash.
std::string ProgramDirectory();
// GetTempPathA's directory; it ends in a backslash.
std::string TempDirectory();

#endif
