#include "apply_update.h"

#include <windows.h>

#include "apply_file.h"
#include "update/hand_over_list.h"
#include "win32/whole_file.h"

using vm::update::Journal;
using vm::update::JournalEntry;
using vm::update::JournalState;

namespace {

void AddEntry(Journal& journal, const std::string& target, bool hadOld) {
    for (const JournalEntry& entry : journal.entries) {
        if (lstrcmpiA(entry.target.c_str(), target.c_str()) == 0)
            return;  // a later revision of the same file: its new file simply replaces the earlier one
    }
    journal.entries.push_back({target, hadOld});
}

// Every line's new file beside its target; false when one could not be made (every line is still
// taken, so no packed file is left behind).
bool StageAll(const std::string& directory, const std::vector<std::string>& lines) {
    bool all = true;
    for (const std::string& line : lines) {
        std::string target;
        all = vm::update::TargetOfPackedFile(line, target) && StageUpdateFile(directory, line, target) && all;
    }
    return all;
}

// The old file is copied aside rather than moved, so the program stays whole between the two steps.
bool MoveEachIntoPlace(const std::string& directory, const Journal& journal) {
    for (const JournalEntry& entry : journal.entries) {
        const std::string target = directory + entry.target;
        if (entry.hadOld &&
            !vm::win32::CopyOver(target, directory + vm::update::OldFileOf(entry.target), kLockedRetryMs))
            return false;
        if (!MoveIntoPlace(directory + vm::update::NewFileOf(entry.target), target))
            return false;
    }
    return true;
}

RecoveryOutcome Settle(const std::string& directory, Journal& journal, JournalState state) {
    journal.state = state;
    WriteJournal(directory, journal);  // should this fail, the recovery goes by the journal on disk
    return RecoverUpdate(directory);
}

}  // namespace

RecoveryOutcome ApplyUpdate(const std::string& programDirectory,
                            const std::string& release,
                            const std::vector<std::string>& lines) {
    Journal journal;
    journal.release = release;
    bool valid = true;
    for (const std::string& line : lines) {
        std::string target;
        if (vm::update::TargetOfPackedFile(line, target)) {
            AddEntry(journal, target, Exists(programDirectory + target));
        } else {
            valid = false;  // none of the files goes in, but the others are still taken below
        }
    }
    // The journal is on disk before the first new file, so a kill never leaves one it does not name.
    if (!WriteJournal(programDirectory, journal))
        return RecoveryOutcome::kStuck;
    const bool staged = StageAll(programDirectory, lines) && valid;
    if (!staged)
        return Settle(programDirectory, journal, JournalState::kRollingBack);
    journal.state = JournalState::kMoving;
    if (!WriteJournal(programDirectory, journal) || !MoveEachIntoPlace(programDirectory, journal))
        return Settle(programDirectory, journal, JournalState::kRollingBack);
    return Settle(programDirectory, journal, JournalState::kCleaning);
}
