// Files the update client leaves in the program directory for the updater.
#ifndef VELLUMORA_WELCOME_UPDATE_PROGRAM_FILES_H
#define VELLUMORA_WELCOME_UPDATE_PROGRAM_FILES_H

#include <string>

// Writes `bytes` as `relative` (backslash-separated) inside `directory` (ending in a backslash),
// creating the folders it needs. The bytes go to a temporary name beside it first and take the
// real name only when whole, so a failure never leaves a partial file under that name. False on
// any failure, including a path too long for a Windows path buffer.
bool WriteProgramFile(const std::string& directory, const std::string& relative, const std::string& bytes);

#endif
