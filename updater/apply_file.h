// Unpacks one downloaded file beside the program file it replaces.
#ifndef VELLUMORA_UPDATER_APPLY_FILE_H
#define VELLUMORA_UPDATER_APPLY_FILE_H

#include <string>

// `line` names a packed file relative to `programDirectory` (one line of "update.list"), which
// unpacks into `target`. The packed file is deleted once read. True when "TARGET.new" holds the
// unpacked content, written whole and flushed; false, with nothing left beside the target, for a
// missing or bad packed file or a new file that cannot be written.
bool StageUpdateFile(const std::string& programDirectory, const std::string& line, const std::string& target);

#endif
