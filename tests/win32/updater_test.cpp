// update.exe under Wine, over program directories prepared for each case: what it replaces, what
// it refuses, when it moves the release on, and what a kill or a locked file leaves behind.
// velmo.exe is a stand-in there that only records its start in "opened.txt", so each run shows
// whether the updater started the wizard again.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "update/journal.h"
#include "update/packed.h"
#include "velmo_ids.h"
#include "win32/file_search.h"
#include "win32/shared_names.h"
#include "wizard_driver.h"

#include <psapi.h>

using driver::Program;
using driver::ProgramDir;

namespace {

using Listing = std::map<std::string, std::string>;  // relative path -> content

const char kStarted[] = "opened.txt";

// Every file under `folder`, with its content.
void ListFiles(const std::string& folder, const std::string& prefix, Listing& files) {
    for (vm::win32::FileSearch entry(folder + "*"); entry.found(); entry.Next()) {
        const std::string name = entry.name();
        if (entry.isDotEntry())
            continue;
        if (entry.isFolder()) {
            files[prefix + name + "\\"] = "";
            ListFiles(folder + name + "\\", prefix + name + "\\", files);
        } else {
            FILE* file = fopen((folder + name).c_str(), "rb");
            std::string& bytes = files[prefix + name];
            char buffer[65536];
            size_t count;
            while (file && (count = fread(buffer, 1, sizeof buffer, file)) > 0)
                bytes.append(buffer, count);
            if (file)
                fclose(file);
        }
    }
}

Listing Files(const std::string& folder) {
    Listing files;
    ListFiles(folder, "", files);
    return files;
}

// Reports paths whose presence or content differ, rather than two huge maps.
void ExpectSameFiles(const Listing& actual, const Listing& expected) {
    for (const auto& file : expected) {
        auto found = actual.find(file.first);
        if (found == actual.end()) {
            ADD_FAILURE() << "missing: " << file.first;
        } else if (found->second != file.second) {
            ADD_FAILURE() << "changed: " << file.first << " (" << found->second.size() << " bytes, expected "
                          << file.second.size() << ")";
        }
    }
    for (const auto& file : actual) {
        if (!expected.count(file.first))
            ADD_FAILURE() << "unexpected: " << file.first;
    }
}

std::string Packed(const std::string& content) {
    return vm::update::Pack(content);
}

std::string WithStatedSize(std::string packed, uint32_t stated) {
    for (int i = 0; i < 4; ++i)
        packed[i] = static_cast<char>(stated >> (8 * i));
    return packed;
}

std::string PseudoRandom(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// `zeros` zero bytes as one zlib stream behind a size field claiming `stated`.
std::string PackedZeros(size_t zeros, uint32_t stated) {
    z_stream z = {};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::vector<uint8_t> block(zeros);
    std::vector<uint8_t> out(deflateBound(&z, zeros));
    z.next_in = block.data();
    z.avail_in = static_cast<uInt>(zeros);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    deflateEnd(&z);
    return WithStatedSize(std::string(4, '\0') + std::string(out.begin(), out.begin() + z.total_out), stated);
}

const char kUpdated[] = "Updated to release 5.";
const char kKept[] = "The update could not be applied. The old version is kept.";

// The updater waits for any wizard to end; one that an earlier test left ending must be gone.
bool NoWizardRuns() {
    return driver::WaitUntil(
        [] {
            HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, vm::win32::kWizardMutex);
            if (mutex)
                CloseHandle(mutex);
            return mutex == nullptr;
        },
        60000);
}

class Updater : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(NoWizardRuns()) << "a wizard of an earlier test still runs";
        CopyFileA((driver::DistDirectory() + "update.exe").c_str(), (dir_.path() + "update.exe").c_str(), FALSE);
        CopyFileA(driver::TestPluginPath("link_target.exe").c_str(), (dir_.path() + "velmo.exe").c_str(), FALSE);
        dir_.WriteFile("Plugins\\snow.dll", "old snow");
        dir_.WriteFile("release", "4");
        wizard_ = dir_.ReadFile("velmo.exe");
    }

    // A packed file in the program directory and its line in "update.list".
    void Download(const std::string& line, const std::string& packed) {
        dir_.WriteFile(line, packed);
        list_ += line + "\r\n";
    }
    void WriteList() { dir_.WriteFile("update.list", list_); }

    // Runs update.exe to its end; its exit code.
    DWORD Run(const std::string& arguments) {
        Program updater(dir_, "update.exe", arguments);
        return updater.WaitForExit();
    }

    bool WizardStarted() const {
        return driver::WaitUntil([&] { return dir_.ReadFile(kStarted) == "opened\n"; });
    }

    // The program directory as it is, leaving out the stand-in's record of its start.
    Listing Now() const {
        Listing files = Files(dir_.path());
        files.erase(kStarted);
        return files;
    }

    ProgramDir dir_ =
        ProgramDir::Fresh(std::string("Updater_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string wizard_;  // the stand-in's bytes
    std::string list_;
};

TEST_F(Updater, GoodFilesAreInPlaceByteForByteAndTheWizardStartsAgain) {
    const std::string snow = PseudoRandom(1 << 20, 7);
    const std::string wizard = wizard_ + std::string("\0new build", 10);  // still runs: trailing bytes
    Download("Plugins\\snow.dll.2", Packed(snow));
    Download("velmo.exe.3", Packed(wizard));
    Download("Plugins\\ripplane.dll.1", WithStatedSize(Packed("a new plug-in"), 1 << 20));
    Download("empty.txt.5", Packed(""));
    list_ += "version.5";  // the last line without "\r\n"
    dir_.WriteFile("version.5", Packed("2.0"));
    WriteList();
    Listing expected = Now();
    for (const char* gone :
         {"update.list", "Plugins\\snow.dll.2", "velmo.exe.3", "Plugins\\ripplane.dll.1", "empty.txt.5", "version.5"})
        expected.erase(gone);
    expected["Plugins\\snow.dll"] = snow;
    expected["velmo.exe"] = wizard;
    expected["Plugins\\ripplane.dll"] = "a new plug-in";
    expected["empty.txt"] = "";
    expected["version"] = "2.0";
    expected["release"] = "7 and more";  // the whole argument, as given
    expected["update.result"] = "Updated to release 7.";

    EXPECT_EQ(Run("7 and more"), 0u);
    EXPECT_TRUE(WizardStarted());
    ExpectSameFiles(Now(), expected);
}

TEST_F(Updater, RefusalsShowTheirMessageEndWithOneAndChangeNothing) {
    struct Case {
        const char* arguments;
        bool list;
        bool releaseIsAFolder;
        const char* caption;
        const char* text;
    } cases[] = {
        {"", true, false, "Error!", "Don't run this program!"},
        {"0", true, false, "Error!", "Don't run this program!"},
        {"-3", true, false, "Error!", "Don't run this program!"},
        {"word", true, false, "Error!", "Don't run this program!"},
        {"3", true, false, "Error!", "Don't run this program!"},  // older than the installed release 4
        {"5", false, false, "Error", "Can't determine update list"},
        {"5", true, true, "Error", "Can't determine update list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("arguments \"") + c.arguments + "\"" + (c.list ? "" : ", no list") +
                     (c.releaseIsAFolder ? ", release is a folder" : ""));
        DeleteFileA((dir_.path() + "release").c_str());
        RemoveDirectoryA((dir_.path() + "release").c_str());
        if (c.releaseIsAFolder) {
            dir_.MakeDirectory("release");
        } else {
            dir_.WriteFile("release", "4");
        }
        // The files the list names get applied before the release is written; an empty list shows
        // that failure alone.
        dir_.WriteFile("Plugins\\snow.dll.2", Packed("new snow"));
        list_ = c.releaseIsAFolder ? "" : "Plugins\\snow.dll.2\r\n";
        if (c.list)
            WriteList();
        Listing before = Now();
        if (c.releaseIsAFolder)
            before.erase("update.list");  // read before the release fails

        Program updater(dir_, "update.exe", c.arguments);
        driver::MessageBoxView box = updater.WaitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.text, c.text);
        box.Press(IDOK);
        EXPECT_EQ(updater.WaitForExit(), 1u);
        ExpectSameFiles(Now(), before);
        EXPECT_FALSE(dir_.Exists(kStarted));
        DeleteFileA((dir_.path() + "update.list").c_str());
    }
}

// Also a run by hand, without its argument: it too waits before it says anything.
TEST_F(Updater, WaitsUntilTheWizardHasEnded) {
    Download("Plugins\\snow.dll.2", Packed("new snow"));
    WriteList();
    Listing before = Now();
    HANDLE mutex = CreateMutexA(nullptr, TRUE, vm::win32::kWizardMutex);
    ASSERT_TRUE(mutex);

    Program updater(dir_, "update.exe", "5");
    Program byHand(dir_, "update.exe", "");
    Sleep(1500);
    EXPECT_TRUE(updater.IsRunning());
    EXPECT_TRUE(byHand.IsRunning());
    EXPECT_FALSE(byHand.WaitForMessageBox("", 0));
    ExpectSameFiles(Now(), before);
    ReleaseMutex(mutex);
    CloseHandle(mutex);

    EXPECT_EQ(updater.WaitForExit(), 0u);
    EXPECT_EQ(dir_.ReadFile("Plugins\\snow.dll"), "new snow");
    EXPECT_EQ(dir_.ReadFile("release"), "5");
    EXPECT_TRUE(WizardStarted());
    driver::MessageBoxView box = byHand.WaitForMessageBox("Error!");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "Don't run this program!");
    box.Press(IDOK);
    EXPECT_EQ(byHand.WaitForExit(), 1u);
}

TEST_F(Updater, AListWithoutFilesMovesTheReleaseOn) {
    for (const char* list : {"", "\r\n\r\n"}) {
        dir_.WriteFile("update.list", list);
        Listing expected = Now();
        expected.erase("update.list");
        expected["release"] = "6";
        expected["update.result"] = "Updated to release 6.";

        EXPECT_EQ(Run("6"), 0u);
        EXPECT_TRUE(WizardStarted());
        ExpectSameFiles(Now(), expected);
        DeleteFileA((dir_.path() + kStarted).c_str());
        dir_.WriteFile("release", "4");
    }
}

// A new updater among the files: the running one cannot be overwritten in place, so it steps aside
// until the next run.
TEST_F(Updater, ReplacesItselfToo) {
    const std::string updater = dir_.ReadFile("update.exe") + std::string("\0new build", 10);
    Download("update.exe.2", Packed(updater));
    WriteList();

    EXPECT_EQ(Run("5"), 0u);
    EXPECT_TRUE(WizardStarted());
    EXPECT_TRUE(dir_.ReadFile("update.exe") == updater);
    EXPECT_EQ(dir_.ReadFile("release"), "5");

    dir_.WriteFile("update.list", "");
    EXPECT_EQ(Run("6"), 0u);
    EXPECT_FALSE(dir_.Exists("update.exe.old"));
    EXPECT_FALSE(dir_.Exists("update.exe.gone"));
    EXPECT_EQ(dir_.ReadFile("release"), "6");
}

// Lines that reach outside the program directory, name a device or stream, or name a program file
// rather than a packed one. Each has a file where it points, which must survive untouched, and the
// good line among them is not applied either: an update goes in whole or not at all.
TEST_F(Updater, HostileLinesStopTheWholeUpdate) {
    ProgramDir outside = ProgramDir::Fresh("Updater_Outside");
    outside.WriteFile("escape.dll.1", Packed("escaped"));
    const std::string work = outside.path().substr(0, outside.path().rfind('\\', outside.path().size() - 2) + 1);
    const std::string parentLine = "..\\" + outside.path().substr(work.size()) + "escape.dll.1";
    const Listing outsideBefore = Files(outside.path());

    const char* lines[] = {
        "velmo.exe",           // no revision: the wizard itself, which reading would delete
        "velmo.exe:stream.1",  // a stream of the wizard
        "CON.1",
        "Plugins\\nul.dll.1",  // devices
        "\\\\127.0.0.1\\c$\\escape.dll.1",
    };
    for (const char* line : lines)
        list_ += std::string(line) + "\r\n";
    list_ += parentLine + "\r\n";
    list_ += "Plugins\\..\\" + parentLine + "\r\n";
    list_ += outside.path() + "escape.dll.1\r\n";         // absolute, with its drive
    Download("Plugins\\snow.dll.2", Packed("new snow"));  // one good line among them
    WriteList();
    Listing expected = Now();
    expected.erase("update.list");
    expected.erase("Plugins\\snow.dll.2");
    expected["update.result"] = kKept;

    EXPECT_EQ(Run("5"), 0u);
    EXPECT_TRUE(WizardStarted());
    ExpectSameFiles(Now(), expected);
    ExpectSameFiles(Files(outside.path()), outsideBefore);
}

// Each bad packed file has a target of its own; the good one among them is not applied either.
TEST_F(Updater, BadPackedFilesStopTheWholeUpdate) {
    const std::string good = Packed("new content of a program file, long enough to compress a little");
    std::string damaged = good;
    damaged[10] ^= 0x55;
    std::string gzip(4, '\0');
    {
        const std::string content = "gzip is not zlib";
        z_stream z = {};
        deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        std::vector<uint8_t> out(deflateBound(&z, content.size()));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        z.avail_in = static_cast<uInt>(content.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        gzip = WithStatedSize(gzip + std::string(out.begin(), out.begin() + z.total_out), 16);
        deflateEnd(&z);
    }
    const std::string bad[] = {
        "",                               // empty
        std::string("\x10\0", 2),         // shorter than the size field
        good.substr(0, good.size() - 8),  // stream cut short
        damaged,
        gzip,
        WithStatedSize(good, 10),            // inflates past its stated size
        PackedZeros(16 << 20, 0xFFFFFFFFu),  // a bomb claiming four gigabytes
        PackedZeros(16 << 20, 1 << 20),      // a bomb claiming a megabyte
    };
    for (size_t i = 0; i < sizeof bad / sizeof bad[0]; ++i) {
        const std::string target = "Plugins\\t" + std::to_string(i) + ".dll";
        dir_.WriteFile(target, "old " + std::to_string(i));
        Download(target + ".3", bad[i]);
    }
    dir_.WriteFile("Plugins\\missing.dll", "old missing");
    list_ += "Plugins\\missing.dll.3\r\n";  // listed, but its download never arrived
    Download("Plugins\\snow.dll.2", good);
    WriteList();
    Listing expected;
    for (const auto& file : Now()) {
        const std::string& name = file.first;
        if (name != "update.list" && name.substr(name.size() - 2) != ".3" && name != "Plugins\\snow.dll.2")
            expected.insert(file);
    }
    expected["update.result"] = kKept;

    EXPECT_EQ(Run("5"), 0u);
    EXPECT_TRUE(WizardStarted());
    ExpectSameFiles(Now(), expected);
}

// `chunks` times `chunkBytes` zero bytes as one zlib stream, claiming `stated`. Each chunk ends in a
// full flush, which leaves it byte-aligned and independent of the one before, so one compressed
// chunk repeated makes the whole stream without the test ever deflating (or holding) all of it.
std::string RepeatedZeros(size_t chunkBytes, int chunks, uint32_t stated) {
    std::vector<uint8_t> zeros(chunkBytes);
    z_stream z = {};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::vector<uint8_t> out(deflateBound(&z, chunkBytes) + 64);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FULL_FLUSH);  // the two-byte stream header alone
    const std::string header(out.begin(), out.begin() + z.total_out);
    const uLong headerLength = z.total_out;
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(chunkBytes);
    deflate(&z, Z_FULL_FLUSH);
    const std::string chunk(out.begin() + headerLength, out.begin() + z.total_out);
    deflateEnd(&z);

    std::string packed = WithStatedSize(std::string(4, '\0'), stated) + header;
    for (int i = 0; i < chunks; ++i)
        packed += chunk;
    packed += std::string("\x03\x00", 2);  // the final, empty block
    const uLong chunkCheck = adler32(adler32(0, Z_NULL, 0), zeros.data(), static_cast<uInt>(chunkBytes));
    uLong check = adler32(0, Z_NULL, 0);
    for (int i = 0; i < chunks; ++i)
        check = adler32_combine(check, chunkCheck, static_cast<z_off_t>(chunkBytes));
    for (int shift = 24; shift >= 0; shift -= 8)
        packed += static_cast<char>(check >> shift);
    return packed;
}

// How much a packed file's stream really holds, inflated piecewise; 0 when it is no whole stream.
uint64_t InflatedLength(const std::string& packed) {
    z_stream z = {};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data())) + 4;
    z.avail_in = static_cast<uInt>(packed.size() - 4);
    std::vector<uint8_t> out(1 << 20);
    int status;
    do {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        status = inflate(&z, Z_NO_FLUSH);
    } while (status == Z_OK);
    uint64_t length = status == Z_STREAM_END ? z.total_out : 0;
    inflateEnd(&z);
    return length;
}

// The highest working set of `program` until it ends.
SIZE_T PeakMemory(const Program& program) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program.processId());
    SIZE_T peak = 0;
    while (program.IsRunning()) {
        PROCESS_MEMORY_COUNTERS memory = {sizeof memory};
        if (process && GetProcessMemoryInfo(process, &memory, sizeof memory) && memory.PeakWorkingSetSize > peak)
            peak = memory.PeakWorkingSetSize;
        Sleep(1);
    }
    if (process)
        CloseHandle(process);
    return peak;
}

// A megabyte that inflates to a gigabyte, and says so in its size field; and a few kilobytes that
// claim four. Taking the claims at their word would mean a gigabyte of memory and of disk.
TEST_F(Updater, ABombIsRefusedQuicklyWithLittleMemory) {
    const std::string bomb = RepeatedZeros(16 << 20, 64, 1u << 30);
    ASSERT_LT(bomb.size(), 2u << 20);
    ASSERT_EQ(InflatedLength(bomb), uint64_t(1) << 30);
    Download("Plugins\\bomb.dll.1", bomb);
    Download("Plugins\\claim.dll.1", WithStatedSize(Packed("tiny"), 0xFFFFFFF0u));
    WriteList();
    dir_.WriteFile("Plugins\\bomb.dll", "old bomb");
    dir_.WriteFile("Plugins\\claim.dll", "old claim");

    Program updater(dir_, "update.exe", "5");
    const SIZE_T peak = PeakMemory(updater);
    EXPECT_EQ(updater.WaitForExit(), 0u);
    EXPECT_GT(peak, 0u) << "no memory figures from the system";
    EXPECT_LT(peak, 64u << 20);
    EXPECT_EQ(dir_.ReadFile("Plugins\\bomb.dll"), "old bomb");
    EXPECT_EQ(dir_.ReadFile("Plugins\\claim.dll"), "old claim");
    EXPECT_EQ(dir_.ReadFile("release"), "4");
}

TEST_F(Updater, ATargetInUseIsTriedAgainUntilItIsFree) {
    Download("Plugins\\snow.dll.2", Packed("new snow"));
    WriteList();
    HANDLE held = CreateFileA((dir_.path() + "Plugins\\snow.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    Program updater(dir_, "update.exe", "5");
    ASSERT_TRUE(driver::WaitUntil([&] { return !dir_.Exists("Plugins\\snow.dll.2"); }));
    Sleep(1000);
    EXPECT_TRUE(updater.IsRunning());
    CloseHandle(held);

    EXPECT_EQ(updater.WaitForExit(), 0u);
    EXPECT_EQ(dir_.ReadFile("Plugins\\snow.dll"), "new snow");
    EXPECT_EQ(dir_.ReadFile("release"), "5");
    EXPECT_TRUE(WizardStarted());
}

// Three files, the last held open past the retry: the two already in place go back too.
TEST_F(Updater, ATargetInUseForGoodRollsEveryFileBack) {
    dir_.WriteFile("image.dll", "old image");
    Download("velmo.exe.2", Packed(wizard_ + "new"));
    Download("image.dll.2", Packed("new image"));
    Download("Plugins\\snow.dll.2", Packed("new snow"));
    WriteList();
    Listing expected = Now();
    for (const char* gone : {"update.list", "velmo.exe.2", "image.dll.2", "Plugins\\snow.dll.2"})
        expected.erase(gone);
    expected["update.result"] = kKept;
    HANDLE held = CreateFileA((dir_.path() + "Plugins\\snow.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    EXPECT_EQ(Run("5"), 0u);
    CloseHandle(held);
    EXPECT_TRUE(WizardStarted());
    ExpectSameFiles(Now(), expected);
}

// The updater is ended by force as soon as the large file starts to change on disk.
TEST_F(Updater, AKillInTheMiddleOfALargeFileLeavesTheOldOrTheNewWhole) {
    const std::string oldBig = PseudoRandom(40 << 20, 1);
    const std::string newBig = PseudoRandom(40 << 20, 2);
    dir_.WriteFile("Plugins\\big.dll", oldBig);
    Download("Plugins\\big.dll.2", Packed(newBig));
    WriteList();
    const std::string plugins = dir_.PluginsPath() + "\\";
    auto sizes = [&] {
        std::map<std::string, DWORD> result;
        for (vm::win32::FileSearch entry(plugins + "*"); entry.found(); entry.Next())
            result[entry.name()] = entry.entry().nFileSizeLow;
        return result;
    };

    Program updater(dir_, "update.exe", "5");
    while (updater.IsRunning() && dir_.Exists("Plugins\\big.dll.2"))
        Sleep(1);
    const std::map<std::string, DWORD> read = sizes();  // the packed file is taken: unpacking begins
    bool changing = false;
    while (updater.IsRunning() && !(changing = sizes() != read))
        Sleep(1);
    EXPECT_TRUE(changing);
    updater.Kill();

    const std::string now = dir_.ReadFile("Plugins\\big.dll");
    EXPECT_TRUE(now == oldBig || now == newBig) << now.size() << " bytes, a mix";
}

// What a killed updater leaves, laid out on disk for each moment of a three-file update, with the
// real wizard: velmo.exe, image.dll and "version" each get a new file. The program must start as it
// is left, and the next start (the wizard's, or the updater's own) completes or undoes the update.
class KilledUpdate : public ::testing::Test {
   protected:
    enum Moment { kWritingNewFiles, kBeforeTheFirstMove, kBetweenMoves, kAfterTheLastMove };
    enum Starter { kWizard, kUpdater };

    void SetUp() override {
        ASSERT_TRUE(NoWizardRuns()) << "a wizard of an earlier test still runs";
        dir_.AddPlugin(driver::TestPluginPath("probe_plugin.dll"));
        CopyFileA((driver::DistDirectory() + "update.exe").c_str(), (dir_.path() + "update.exe").c_str(), FALSE);
        dir_.WriteFile("release", "4");
        for (const char* target : kTargets)
            old_[target] = dir_.ReadFile(target);
        fresh_ = old_;
        fresh_["velmo.exe"] += std::string("\0new build", 10);  // programs still run with bytes after their end
        fresh_["image.dll"] += std::string("\0new build", 10);
        fresh_["version"] = "2.0";
    }

    // The journal and the new and old files as a kill at `moment` leaves them.
    void LayOut(Moment moment) {
        vm::update::Journal journal;
        journal.release = "5";
        journal.state =
            moment == kWritingNewFiles ? vm::update::JournalState::kStaging : vm::update::JournalState::kMoving;
        for (const char* target : kTargets)
            journal.entries.push_back({target, true});
        dir_.WriteFile(vm::update::kJournalName, vm::update::JournalText(journal));
        for (int i = 0; i < 3; ++i) {
            const std::string target = kTargets[i];
            const int moved = moment == kBeforeTheFirstMove ? 0 : moment == kBetweenMoves ? 1 : 3;
            if (moment == kWritingNewFiles) {
                // The third is being written: only a part of it is there.
                dir_.WriteFile(vm::update::NewFileOf(target), i < 2 ? fresh_[target] : fresh_[target].substr(0, 1));
            } else if (i < moved) {
                dir_.WriteFile(vm::update::OldFileOf(target), old_[target]);
                dir_.WriteFile(target, fresh_[target]);
            } else {
                dir_.WriteFile(vm::update::NewFileOf(target), fresh_[target]);
            }
        }
    }

    // Starts the program as the kill left it and sees it through the journal; the wizard's title and
    // its Welcome page's status box.
    void StartAfterKill(Starter starter, std::string& title, std::string& status) {
        if (starter == kUpdater) {
            driver::Program updater(dir_, "update.exe", "");  // by hand: it recovers, then refuses to go on
            driver::MessageBoxView box = updater.WaitForMessageBox("Error!");
            ASSERT_TRUE(box);
            box.Press(IDOK);
            EXPECT_EQ(updater.WaitForExit(), 1u);
            EXPECT_FALSE(dir_.Exists(vm::update::kJournalName));
        }
        driver::Wizard wizard(dir_);
        ASSERT_TRUE(wizard.WaitForPage("Welcome to the Vellumora"));
        title = driver::WindowText(wizard.MainWindow());
        status = wizard.Text(IDC_UPDATE_STATUS);
        wizard.Click(IDCANCEL);
        EXPECT_EQ(wizard.WaitForExit(), 0u);
    }

    // The program holds `files` and nothing an update leaves behind, but for the wizard's own
    // program and library when it finished the update itself: they step aside while they run, and
    // the next start removes them.
    void ExpectProgram(const Listing& files, const std::string& release, Starter starter) {
        for (const char* target : kTargets)
            EXPECT_TRUE(dir_.ReadFile(target) == files.at(target)) << target << " is not the expected one";
        EXPECT_EQ(dir_.ReadFile("release"), release);
        for (const auto& file : Files(dir_.path())) {
            const std::string& name = file.first;
            const bool leftover = name.find(".new") != std::string::npos || name.find(".old") != std::string::npos ||
                                  name.find(".part") != std::string::npos ||
                                  (name.find(".gone") != std::string::npos && starter == kUpdater) ||
                                  name == vm::update::kJournalName || name == "update.result";
            EXPECT_FALSE(leftover) << name << " is left behind";
        }
    }

    static constexpr const char* kTargets[3] = {"velmo.exe", "image.dll", "version"};
    driver::ProgramDir dir_ = driver::ProgramDir::Fresh(
        std::string("Killed_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Listing old_, fresh_;
};

TEST_F(KilledUpdate, TheNextStartCompletesOrUndoesTheUpdate) {
    struct Case {
        const char* what;
        Moment moment;
        bool finished;
    } cases[] = {
        {"while the new files were written", kWritingNewFiles, false},
        {"before the first move", kBeforeTheFirstMove, true},
        {"between moves", kBetweenMoves, true},
        {"after the last move", kAfterTheLastMove, true},
    };
    for (const Case& c : cases) {
        for (Starter starter : {kWizard, kUpdater}) {
            SCOPED_TRACE(std::string("killed ") + c.what +
                         (starter == kWizard ? ", then the wizard" : ", then the updater") + " starts");
            for (const char* target : kTargets)
                dir_.WriteFile(target, old_[target]);
            dir_.WriteFile("release", "4");
            LayOut(c.moment);

            std::string title, status;
            StartAfterKill(starter, title, status);
            EXPECT_EQ(title, std::string("Vellumora v") + (c.finished ? "2.0" : old_["version"]));
            EXPECT_EQ(status, c.finished ? kUpdated : kKept);
            ExpectProgram(c.finished ? fresh_ : old_, c.finished ? "5" : "4", starter);
        }
    }
}

}  // namespace
