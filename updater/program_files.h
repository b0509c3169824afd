// The updater's file operations in the program directory.
#ifndef VELLUMORA_UPDATER_PROGRAM_FILES_H
#define VELLUMORA_UPDATER_PROGRAM_FILES_H

#include <cstddef>
#include <string>

// Reads the whole file, opened without sharing, into `bytes`, then deletes it. False, and the file
// left where it is, when it does not exist, cannot be opened or read, or holds more than `maxBytes`.
bool TakeFile(const std::string& path, size_t maxBytes, std::string& bytes);

#endif
