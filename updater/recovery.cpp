#include "recovery.h"

#include "update/decimal.h"
#include "win32/file_search.h"
#include "win32/whole_file.h"

using vm::update::FileStep;
using vm::update::Journal;

namespace {

// Far more than any journal of ours; a larger file is none.
const uint64_t kMaxJournalBytes = 1u << 20;
const uint64_t kMaxReleaseBytes = 64;
const uint64_t kMaxResultBytes = 1024;
const char kGoneSuffix[] = ".gone";

const char kKeptText[] = "The update could not be applied. The old version is kept.";

// Programs and libraries that stepped aside while they ran; only the run after can remove them.
void RemoveSteppedAside(const std::string& directory) {
    for (vm::win32::FileSearch entry(directory + "*" + kGoneSuffix); entry.found(); entry.Next()) {
        if (!entry.isFolder())
            DeleteFileA((directory + entry.name()).c_str());
    }
}

int32_t ReleaseIn(const std::string& text) {
    return vm::update::ReadDecimal(text.data(), text.size());
}

// The journal's release, unless that would take "release" back below the installed one.
bool RecordRelease(const std::string& directory, const std::string& release) {
    std::string installed;
    if (vm::win32::ReadWholeFile(directory + "release", kMaxReleaseBytes, installed, 0) &&
        ReleaseIn(release) < ReleaseIn(installed))
        return true;
    return vm::win32::WriteWholeFile(directory + "release", release.data(), release.size());
}

// Every step; false when one could not be done (the others are still tried).
bool Carry(const std::string& directory, const std::vector<FileStep>& steps) {
    bool all = true;
    for (const FileStep& step : steps) {
        const std::string from = directory + step.from;
        if (step.kind == FileStep::kMove && step.to == vm::update::OldFileOf(step.from)) {
            // The old file is copied aside rather than moved, so the program stays whole meanwhile.
            all = vm::win32::CopyOver(from, directory + step.to, kLockedRetryMs) && all;
        } else if (step.kind == FileStep::kMove) {
            all = MoveIntoPlace(from, directory + step.to) && all;
        } else {
            all = (DeleteFileA(from.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) && all;
        }
    }
    return all;
}

void LeaveNote(const std::string& directory, const std::string& text) {
    vm::win32::WriteWholeFile(directory + kUpdateResultName, text.data(), text.size());
}

}  // namespace

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WriteJournal(const std::string& programDirectory, const Journal& journal) {
    const std::string text = vm::update::JournalText(journal);
    return vm::win32::WriteWholeFile(programDirectory + vm::update::kJournalName, text.data(), text.size());
}

bool MoveIntoPlace(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // A running program or a loaded library cannot be overwritten, but it can be renamed: it steps
    // aside, and is removed now or, while it still runs, by the next start.
    const std::string aside = to + kGoneSuffix;
    const bool stepAside = Exists(to);
    if (stepAside && !vm::win32::MoveOver(to, aside, kLockedRetryMs))
        return false;
    if (vm::win32::MoveOver(from, to, kLockedRetryMs)) {
        DeleteFileA(aside.c_str());
        return true;
    }
    if (stepAside)
        MoveFileExA(aside.c_str(), to.c_str(), 0);
    return false;
}

RecoveryOutcome RecoverUpdate(const std::string& programDirectory) {
    RemoveSteppedAside(programDirectory);
    const std::string journalPath = programDirectory + vm::update::kJournalName;
    std::string text;
    if (!vm::win32::ReadWholeFile(journalPath, kMaxJournalBytes, text, 0))
        return RecoveryOutcome::kNothingToDo;
    Journal journal;
    if (!vm::update::ReadJournal(text, journal)) {
        DeleteFileA(journalPath.c_str());  // none of ours: it names nothing we could act on
        return RecoveryOutcome::kNothingToDo;
    }
    const vm::update::Recovery plan =
        vm::update::PlanRecovery(journal, [&](const std::string& path) { return Exists(programDirectory + path); });
    if (!Carry(programDirectory, plan.moves)) {
        LeaveNote(programDirectory, kKeptText);
        return RecoveryOutcome::kStuck;  // the journal stays: the next start tries again
    }
    const bool recorded = !plan.finish || RecordRelease(programDirectory, journal.release);
    Carry(programDirectory, plan.cleanUp);
    DeleteFileA(journalPath.c_str());
    if (!recorded)
        return RecoveryOutcome::kReleaseNotRecorded;
    LeaveNote(programDirectory,
              plan.finish ? "Updated to release " + std::to_string(ReleaseIn(journal.release)) + "." : kKeptText);
    return plan.finish ? RecoveryOutcome::kFinished : RecoveryOutcome::kRolledBack;
}

std::string TakeUpdateResult(const std::string& programDirectory) {
    const std::string path = programDirectory + kUpdateResultName;
    std::string text;
    if (!vm::win32::ReadWholeFile(path, kMaxResultBytes, text, 0))
        return "";
    DeleteFileA(path.c_str());
    return text;
}
