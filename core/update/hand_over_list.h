// "update.list", which the wizard leaves for the updater: one packed file per line, its path
// relative to the program directory followed by a dot and the file's revision.
#ifndef VM_UPDATE_HAND_OVER_LIST_H
#define VM_UPDATE_HAND_OVER_LIST_H

#include <string>
#include <vector>

namespace vm::update {

// The lines of the list, each without its "\r\n". A last line without one counts too; empty lines
// name nothing and are dropped. Any other stray byte stays in its line, for TargetOfPackedFile to
// refuse.
std::vector<std::string> HandOverLines(const std::string& text);

// The program file a packed file unpacks into: its path without the trailing "." and revision
// number. False when the line is no such path or would reach outside the program directory.
bool TargetOfPackedFile(const std::string& line, std::string& target);

}  // namespace vm::update

#endif
