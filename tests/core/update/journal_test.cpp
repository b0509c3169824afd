// The updater's journal: read back as written, and the recovery after a kill at every moment of a
// three-file update leaves the whole old program or the whole new one.
#include "update/journal.h"

#include <gtest/gtest.h>

#include <map>

namespace vm::update {
namespace {

using Disk = std::map<std::string, std::string>;  // relative path -> content

const Disk kOld = {{"velmo.exe", "old wizard"}, {"image.dll", "old image"}, {"release", "4"}};
const Disk kNew = {{"velmo.exe", "new wizard"},
                   {"image.dll", "new image"},
                   {"Plugins\\new.dll", "new plug-in"},
                   {"release", "5"}};

Journal ThreeFiles(JournalState state) {
    Journal journal;
    journal.release = "5";
    journal.state = state;
    journal.entries = {{"velmo.exe", true}, {"image.dll", true}, {"Plugins\\new.dll", false}};
    return journal;
}

void Apply(const FileStep& step, Disk& disk) {
    if (step.kind == FileStep::kMove && disk.count(step.from)) {
        disk[step.to] = disk[step.from];
        disk.erase(step.from);
    } else if (step.kind == FileStep::kDelete) {
        disk.erase(step.from);
    }
}

// What the updater does, one step at a time: each is one file operation that a kill cannot split.
std::vector<std::function<void(Disk&)>> UpdaterSteps() {
    std::vector<std::function<void(Disk&)>> steps;
    auto journal = [](JournalState state) {
        return [state](Disk& disk) { disk[kJournalName] = JournalText(ThreeFiles(state)); };
    };
    steps.push_back(journal(JournalState::kStaging));
    for (const JournalEntry& entry : ThreeFiles(JournalState::kStaging).entries)
        steps.push_back([entry](Disk& disk) { disk[NewFileOf(entry.target)] = kNew.at(entry.target); });
    steps.push_back(journal(JournalState::kMoving));
    for (const JournalEntry& entry : ThreeFiles(JournalState::kStaging).entries) {
        if (entry.hadOld)
            steps.push_back([entry](Disk& disk) {
                Apply({FileStep::kMove, entry.target, OldFileOf(entry.target)}, disk);
            });
        steps.push_back([entry](Disk& disk) { Apply({FileStep::kMove, NewFileOf(entry.target), entry.target}, disk); });
    }
    steps.push_back(journal(JournalState::kCleaning));
    steps.push_back([](Disk& disk) { disk["release"] = "5"; });
    for (const JournalEntry& entry : ThreeFiles(JournalState::kStaging).entries) {
        if (entry.hadOld)
            steps.push_back([entry](Disk& disk) { disk.erase(OldFileOf(entry.target)); });
    }
    steps.push_back([](Disk& disk) { disk.erase(kJournalName); });
    return steps;
}

// What the next start does with the journal it finds.
void Recover(Disk& disk) {
    if (!disk.count(kJournalName))
        return;
    Journal journal;
    ASSERT_TRUE(ReadJournal(disk[kJournalName], journal));
    Recovery plan = PlanRecovery(journal, [&](const std::string& path) { return disk.count(path) != 0; });
    EXPECT_TRUE(plan.whole);
    for (const FileStep& step : plan.moves)
        Apply(step, disk);
    if (plan.finish)
        disk["release"] = journal.release;
    for (const FileStep& step : plan.cleanUp)
        Apply(step, disk);
    disk.erase(kJournalName);
}

TEST(Journal, AKillAtAnyMomentLeavesTheWholeOldOrTheWholeNewProgram) {
    const auto steps = UpdaterSteps();
    for (size_t killedAfter = 0; killedAfter <= steps.size(); ++killedAfter) {
        SCOPED_TRACE("killed after step " + std::to_string(killedAfter));
        Disk disk = kOld;
        for (size_t i = 0; i < killedAfter; ++i)
            steps[i](disk);
        Recover(disk);
        // Once the journal says moving, every new file is whole on disk: the update is finished.
        const bool pastStaging = killedAfter > 4;
        EXPECT_EQ(disk, pastStaging ? kNew : kOld);
    }
}

TEST(Journal, AFailedMoveRollsEveryFileBack) {
    Disk disk = kOld;
    const auto steps = UpdaterSteps();
    for (size_t i = 0; i < 7; ++i)  // velmo.exe is in place; image.dll is held open and stays
        steps[i](disk);
    ASSERT_EQ(disk["velmo.exe"], "new wizard");
    disk[kJournalName] = JournalText(ThreeFiles(JournalState::kRollingBack));
    Recover(disk);
    EXPECT_EQ(disk, kOld);
}

TEST(Journal, AMovingUpdateWhoseNewFileIsLostIsRolledBack) {
    Disk disk = kOld;
    const auto steps = UpdaterSteps();
    for (size_t i = 0; i < 6; ++i)  // velmo.exe moved aside, its new file not yet in place
        steps[i](disk);
    disk.erase("image.dll.new");  // taken away by someone else
    Recover(disk);
    EXPECT_EQ(disk, kOld);
}

TEST(Journal, ReadsBackWhatItWritesAndRefusesAnythingElse) {
    Journal journal = ThreeFiles(JournalState::kRollingBack), read;
    const std::string text = JournalText(journal);
    ASSERT_TRUE(ReadJournal(text, read));
    EXPECT_EQ(read.release, "5");
    EXPECT_EQ(read.state, JournalState::kRollingBack);
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[2].target, "Plugins\\new.dll");
    EXPECT_FALSE(read.entries[2].hadOld);

    const std::string refused[] = {
        "",
        text.substr(0, text.size() - 2),                                // cut short
        "vellumora update journal 2" + text.substr(text.find("\r\n")),  // another format
        text + "file\t1\t..\\outside.dll\r\n",                          // outside the program directory
        text + "file\t1\tC:\\Windows\\x.dll\r\n",
        text + "file\t2\tvelmo.exe\r\n",
        text + "done\r\n",
        JournalText(ThreeFiles(JournalState::kMoving)).replace(text.find("state\t") + 6, 6, "Moving"),
    };
    for (const std::string& bad : refused)
        EXPECT_FALSE(ReadJournal(bad, read)) << bad;
}

}  // namespace
}  // namespace vm::update
