/*
 * Writes the update journal as CR LF lines (header, release, state, then one "file" line per
 * target) and reads it back strictly. A truncated text or an unsafe target is refused.
 * PlanRecovery picks finishing or rolling back from the state and an existence callback.
 * PlanFinish or PlanRollBack then turns each entry into ordered moves plus clean-up deletions of
 * the TARGET.new and TARGET.old names.
 */
#include "update/journal.h"

#include "update/file_name.h"

namespace vm::update {

namespace {

const char kHeader[] = "vellumora update journal 1";
// A Windows path without its terminating zero, less the room of ".new" or ".old".
constexpr size_t kMaxTargetLength = 259 - 4;

const char* StateName(JournalState state) {
    switch (state) {
        case JournalState::kStaging:
            return "staging";
        case JournalState::kMoving:
            return "moving";
        case JournalState::kCleaning:
            return "cleaning";
        case JournalState::kRollingBack:
            return "rolling back";
    }
    return "";
}

bool ReadState(const std::string& name, JournalState& state) {
    for (JournalState candidate :
         {JournalState::kStaging, JournalState::kMoving, JournalState::kCleaning, JournalState::kRollingBack}) {
        // Only the exact names that StateName writes are accepted, so JournalText and ReadJournal
        // agree on each state.
        if (name == StateName(candidate)) {
            state = candidate;
            return true;
        }
    }
    return false;
}

bool IsSafeTarget(std::string target) {
    for (char& c : target) {
        if (c == '\\')
            c = '/';
    }
    return IsSafeFileName(target, kMaxTargetLength);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            return {};  // every line of a whole journal ends in CR LF
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// "KEY TAB VALUE": the value, when the line starts with the key.
bool Field(const std::string& line, const std::string& key, std::string& value) {
    // If the line is shorter than the key plus its tab, the comparison sees only what exists and
    // fails. So a bare "file" line is no field.
    if (line.compare(0, key.size() + 1, key + "\t") != 0)
        return false;
    value = line.substr(key.size() + 1);
    return true;
}

FileStep Move(const std::string& from, const std::string& to) {
    return {FileStep::kMove, from, to};
}

FileStep Delete(const std::string& path) {
    return {FileStep::kDelete, path, ""};
}

void PlanFinish(const Journal& journal, const std::function<bool(const std::string&)>& exists, Recovery& plan) {
    for (const JournalEntry& entry : journal.entries) {
        const std::string fresh = NewFileOf(entry.target), old = OldFileOf(entry.target);
        if (exists(fresh)) {
            // Not moved yet, or moved aside only: the old file goes aside (once) and the new one in.
            if (entry.hadOld && exists(entry.target) && !exists(old))
                plan.moves.push_back(Move(entry.target, old));
            plan.moves.push_back(Move(fresh, entry.target));
        }
        // The deletion of TARGET.old is planned for every entry that had an old file, whether or
        // not it exists now.
        if (entry.hadOld)
            plan.cleanUp.push_back(Delete(old));
    }
}

// Its new file is beside the target, or in its place with the old one (if any) aside.
bool CanFinish(const JournalEntry& entry, const std::function<bool(const std::string&)>& exists) {
    // Suppose hadOld is set, TARGET.new is gone, and both TARGET and TARGET.old exist: the move
    // completed, so the entry can finish. If TARGET exists but TARGET.old does not, the file in
    // place cannot be known to be the new one, so the entry cannot finish.
    return exists(NewFileOf(entry.target)) ||
           (exists(entry.target) && (!entry.hadOld || exists(OldFileOf(entry.target))));
}

void PlanRollBack(const Journal& journal, const std::function<bool(const std::string&)>& exists, Recovery& plan) {
    for (const JournalEntry& entry : journal.entries) {
        const std::string fresh = NewFileOf(entry.target), old = OldFileOf(entry.target);
        // The original was moved aside, so moving it back replaces whatever now sits at the
        // target.
        if (exists(old)) {
            plan.moves.push_back(Move(old, entry.target));
        } else if (!entry.hadOld && exists(entry.target) && !exists(fresh)) {
            plan.moves.push_back(Delete(entry.target));  // the update brought it: it goes again
        } else if (entry.hadOld && !exists(entry.target)) {
            // An original that existed is neither aside nor in place, and nothing can restore it.
            plan.whole = false;
        }
        // Staged new files are deleted after the moves, whichever branch ran above.
        if (exists(fresh))
            plan.cleanUp.push_back(Delete(fresh));
    }
}

}  // namespace

std::string NewFileOf(const std::string& target) {
    return target + ".new";
}

std::string OldFileOf(const std::string& target) {
    return target + ".old";
}

std::string JournalText(const Journal& journal) {
    std::string text =
        std::string(kHeader) + "\r\nrelease\t" + journal.release + "\r\nstate\t" + StateName(journal.state) + "\r\n";
    for (const JournalEntry& entry : journal.entries)
        text += std::string("file\t") + (entry.hadOld ? "1" : "0") + "\t" + entry.target + "\r\n";
    return text;
}

bool ReadJournal(const std::string& text, Journal& journal) {
    std::vector<std::string> lines = Lines(text);
    std::string state;
    Journal read;
    // Lines splits only at CR LF, so a lone CR or LF can remain inside the release. Such a release
    // is refused.
    if (lines.size() < 3 || lines[0] != kHeader || !Field(lines[1], "release", read.release) ||
        read.release.find_first_of("\r\n") != std::string::npos || !Field(lines[2], "state", state) ||
        !ReadState(state, read.state))
        return false;
    for (size_t i = 3; i < lines.size(); ++i) {
        std::string value;
        // value[0] is the hadOld digit and value[1] the tab. A size of at least 3 guarantees a
        // target of at least one character.
        if (!Field(lines[i], "file", value) || value.size() < 3 || (value[0] != '0' && value[0] != '1') ||
            value[1] != '\t' || !IsSafeTarget(value.substr(2)))
            return false;
        read.entries.push_back({value.substr(2), value[0] == '1'});
    }
    // The caller's journal changes only when the whole text is valid.
    journal = read;
    return true;
}

Recovery PlanRecovery(const Journal& journal, const std::function<bool(const std::string&)>& exists) {
    // Fields in order: finish, moves, cleanUp, whole.
    Recovery plan{false, {}, {}, true};
    plan.finish = journal.state == JournalState::kCleaning;
    // One entry that cannot finish rolls back every entry. For example, if the second of two
    // entries has lost both TARGET.new and TARGET, the whole update rolls back.
    if (journal.state == JournalState::kMoving) {
        plan.finish = true;
        for (const JournalEntry& entry : journal.entries)
            plan.finish = plan.finish && CanFinish(entry, exists);  // else a new file is lost: back to the old
    }
    if (plan.finish) {
        PlanFinish(journal, exists, plan);
    } else {
        PlanRollBack(journal, exists, plan);
    }
    return plan;
}

}  // namespace vm::update
