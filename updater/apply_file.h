// Unpacks one downloaded file over the program file it replaces.
#ifndef VELLUMORA_UPDATER_APPLY_FILE_H
#define VELLUMORA_UPDATER_APPLY_FILE_H

#include <string>

// `line` names a packed file relative to `programDirectory` (one line of "update.list"). The
// packed file is deleted once read. True when its target now holds the unpacked content; false,
// with the target as it was, for a line that names no packed file inside the program directory,
// a missing or bad packed file, or a target that cannot be replaced.
bool ApplyUpdateFile(const std::string& programDirectory, const std::string& line);

#endif
