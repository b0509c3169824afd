// Finishing or undoing an update that its journal says is under way, and the note about it that the
// restarted wizard shows. Shared by update.exe and velmo.exe, which both call RecoverUpdate before
// they use anything else in the program directory.
#ifndef VELLUMORA_UPDATER_RECOVERY_H
#define VELLUMORA_UPDATER_RECOVERY_H

#include <windows.h>

#include <string>

#include "update/journal.h"

// Right after a program ends, Windows may still hold its executable and libraries open.
const DWORD kLockedRetryMs = 5000;

// The note for the wizard's Welcome page, in the program directory.
constexpr char kUpdateResultName[] = "update.result";

enum class RecoveryOutcome {
    kNothingToDo,         // no journal
    kFinished,            // the new files are in place and "release" moved on
    kRolledBack,          // the old files are back
    kReleaseNotRecorded,  // the new files are in place, but "release" could not be written
    kStuck,               // a file could not be moved; the journal stays for the next start
};

// True when a file or folder is at `path`.
bool Exists(const std::string& path);

// Writes the journal into `programDirectory` whole (beside, then moved over the old one).
bool WriteJournal(const std::string& programDirectory, const vm::update::Journal& journal);

// Reads the journal in `programDirectory`, if any, and finishes or rolls back its update from what
// is on disk; leaves the wizard's note on a finish or a roll-back.
RecoveryOutcome RecoverUpdate(const std::string& programDirectory);

// Moves `from` over `to`, waiting up to kLockedRetryMs for a `to` in use. A `to` that is running or
// loaded, which Windows will not overwrite but will rename, steps aside ("TO.gone") first.
bool MoveIntoPlace(const std::string& from, const std::string& to);

// The note the last update left for the wizard, taken away so it shows once; "" when none.
std::string TakeUpdateResult(const std::string& programDirectory);

#endif
