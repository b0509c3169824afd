// The updater's journal, "update.journal" in the program directory, which makes an update all or
// nothing across a kill. The updater writes every new file beside its target ("TARGET.new",
// flushed) while the journal says staging; then says moving, and for each target moves the old file
// aside ("TARGET.old") and the new one into its place; then says cleaning, records the release and
// removes the old files and the journal. A failure while moving turns the journal to rolling back.
//
// Whoever starts next (update.exe or velmo.exe) reads the journal and what is on disk and finishes
// the update or rolls it back, so the program is always wholly the old one or wholly the new one.
#ifndef VM_UPDATE_JOURNAL_H
#define VM_UPDATE_JOURNAL_H

#include <functional>
#include <string>
#include <vector>

namespace vm::update {

constexpr char kJournalName[] = "update.journal";

enum class JournalState { kStaging, kMoving, kCleaning, kRollingBack };

struct JournalEntry {
    std::string target;  // relative to the program directory, '\'-separated
    bool hadOld;         // the target existed before the update
};

struct Journal {
    std::string release;  // the text "release" gets once every file is in place
    JournalState state = JournalState::kStaging;
    std::vector<JournalEntry> entries;
};

std::string NewFileOf(const std::string& target);  // TARGET.new
std::string OldFileOf(const std::string& target);  // TARGET.old

std::string JournalText(const Journal& journal);
// False for a text that is not a whole journal (it is written beside and moved into place, so a
// cut-short one is no journal of ours) or that names a file outside the program directory.
bool ReadJournal(const std::string& text, Journal& journal);

// One file operation; paths relative to the program directory. A move replaces what is at `to`.
struct FileStep {
    enum Kind { kMove, kDelete } kind;
    std::string from, to;
    bool operator==(const FileStep& other) const { return kind == other.kind && from == other.from && to == other.to; }
};

struct Recovery {
    bool finish;  // true: the new program is completed; false: the old one is restored
    // In order: the moves, then (when finishing) "release" is written, then the clean-up.
    std::vector<FileStep> moves;
    std::vector<FileStep> cleanUp;
    // False when a file is gone that neither way can bring back (removed by someone else): the
    // steps then do what they can.
    bool whole;
};

// What to do with the journal's update, given which relative paths exist now. Staging and rolling
// back roll back; cleaning finishes. Moving finishes when every target has its new file either in
// place (with the old one aside) or beside it; otherwise it rolls back.
Recovery PlanRecovery(const Journal& journal, const std::function<bool(const std::string&)>& exists);

}  // namespace vm::update

#endif
