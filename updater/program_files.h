// The updater's file operations in the program directory.
#ifndef VELLUMORA_UPDATER_PROGRAM_FILES_H
#define VELLUMORA_UPDATER_PROGRAM_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>

// The running executable's directory, ending in a backslash.
std::string ProgramDirectory();

// Where a running updater that is being replaced moves to.
std::string SteppedAsideProgram();

// Reads the whole file, opened without sharing, into `bytes`. False when it does not exist, cannot
// be opened or read, or holds more than `maxBytes`.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes);

// ReadWholeFile, then deletes the file. False, and the file left where it is, when it cannot be read.
bool TakeFile(const std::string& path, size_t maxBytes, std::string& bytes);

// Gives `path` the content `bytes`: written whole to a file beside it first, then moved over it in
// one step, so a crash, a kill or a full disk leaves the old file or the new one, never a mix. A
// target that is still in use is tried again for a few seconds. False, and nothing left behind,
// when it cannot be done.
bool ReplaceWithContent(const std::string& path, const std::string& bytes);

#endif
