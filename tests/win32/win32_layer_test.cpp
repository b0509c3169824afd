// The Win32 layer under Wine: whole-file writes that never cost the old file, bounded reads, the
// temporary folder however long its path, folder walks and worker threads.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "win32/directories.h"
#include "win32/file_search.h"
#include "win32/handle.h"
#include "win32/thread.h"
#include "win32/whole_file.h"

namespace {

using vm::win32::Handle;

// A fresh folder of its own under the temporary folder, removed with what is in it.
class Folder {
   public:
    explicit Folder(const std::string& name) {
        EXPECT_TRUE(vm::win32::TempDirectory(path_));
        path_ += name + "\\";
        // Clear first, so a folder left by an earlier run starts empty; RemoveDirectoryA removes
        // only empty folders, so a nested folder that still holds entries would stay.
        Clear();
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~Folder() { Clear(); }
    const std::string& path() const { return path_; }
    // Folders get a trailing backslash, so a file "card.swf" and a folder "card.swf\" compare as
    // different names.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (vm::win32::FileSearch entry(path_ + "*"); entry.found(); entry.Next()) {
            if (!entry.isDotEntry())
                names.insert(entry.name() + (entry.isFolder() ? "\\" : ""));
        }
        return names;
    }
    void Write(const std::string& name, const std::string& bytes) const {
        // An ASSERT inside this void helper ends only the helper, not the calling test.
        ASSERT_TRUE(vm::win32::WriteNewFile(path_ + name, bytes.data(), bytes.size()));
    }
    std::string Read(const std::string& name) const {
        std::string bytes;
        // The 1 MiB bound is far above any content written here, and "(unreadable)" never equals
        // expected content, so a failed read shows as a mismatch.
        return vm::win32::ReadWholeFile(path_ + name, 1 << 20, bytes) ? bytes : "(unreadable)";
    }

   private:
    void Clear() const {
        for (vm::win32::FileSearch entry(path_ + "*"); entry.found(); entry.Next()) {
            const std::string child = path_ + entry.name();
            if (entry.isDotEntry())
                continue;
            // DeleteFileA fails on a read-only file, so the attribute is reset first; the
            // read-only case below leaves one behind.
            SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.isFolder())
                RemoveDirectoryA(child.c_str());
            else
                DeleteFileA(child.c_str());
        }
        RemoveDirectoryA(path_.c_str());
    }
    std::string path_;
};

// Each case prepares the folder (which holds "card.swf" = "old card" first), may hold something
// open while the write runs, and says what the folder holds afterwards.
struct WriteCase {
    const char* name;
    std::function<Handle(const Folder&)> prepare;
    // The result WriteWholeFile must give; `after` is the whole listing expected, which also
    // proves no temporary was left.
    bool written;
    std::set<std::string> after;
};

// An empty Handle, so nothing is held open while the write runs.
Handle Nothing(const Folder&) {
    return Handle();
}

TEST(WholeFileWrite, ReplacesWholeOrKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string next = "new card, longer than the old one";
    const WriteCase cases[] = {
        {"replaces the old file", Nothing, true, {"card.swf"}},
        {"a user's file named like the temporary is kept",
         [](const Folder& f) {
             // A file of the user's own, named like the temporary; the write must succeed and
             // leave "mine" untouched.
             f.Write("card.swf.part", "mine");
             return Handle();
         },
         true,
         {"card.swf", "card.swf.part"}},
        {"a target held open by another program",
         [](const Folder& f) {
             // Shares only reading, so any opener that asks for write or delete access gets a
             // sharing violation until the handle is closed below.
             return Handle(CreateFileA((f.path() + "card.swf").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
         },
         false,
         {"card.swf"}},
        {"a read-only target",
         [](const Folder& f) {
             SetFileAttributesA((f.path() + "card.swf").c_str(), FILE_ATTRIBUTE_READONLY);
             return Handle();
         },
         false,
         {"card.swf"}},
        {"a folder in the target's place",
         [](const Folder& f) {
             // The file is deleted first because CreateDirectoryA fails when a file already has
             // the name.
             DeleteFileA((f.path() + "card.swf").c_str());
             CreateDirectoryA((f.path() + "card.swf").c_str(), nullptr);
             return Handle();
         },
         false,
         {"card.swf\\"}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case; its destructor at the end of the iteration clears what the
        // case left.
        Folder folder("vm_whole_file");
        folder.Write("card.swf", "old card");
        Handle held = c.prepare(folder);
        EXPECT_EQ(vm::win32::WriteWholeFile(folder.path() + "card.swf", next.data(), next.size()), c.written);
        // Closed before listing and reading, so the held handle blocks neither Read nor Clear.
        held.Close();
        EXPECT_EQ(folder.Names(), c.after);
        if (c.after.count("card.swf"))
            EXPECT_EQ(folder.Read("card.swf"), c.written ? next : "old card");
        if (c.after.count("card.swf.part"))
            EXPECT_EQ(folder.Read("card.swf.part"), "mine");
    }
}

TEST(WholeFileWrite, TheTemporaryMustFitAWindowsPath) {
    Folder folder("vm_long_name");
    // MAX_PATH is 260, so the target is 256 characters and fits; a temporary named with a suffix
    // of four or more characters would not, so the write must fail.
    const std::string target = folder.path() + std::string(MAX_PATH - 4 - folder.path().size(), 'n');
    EXPECT_FALSE(vm::win32::WriteWholeFile(target, "x", 1));
    // Not even a partial temporary may remain after the refusal.
    EXPECT_TRUE(folder.Names().empty());
}

TEST(WholeFileRead, ReadsUpToTheLimitAndRefusesMore) {
    Folder folder("vm_bounded_read");
    folder.Write("ten", "0123456789");
    folder.Write("empty", "");
    struct {
        const char* name;
        uint64_t limit;
        bool read;
        std::string bytes;
    } const cases[] = {
        {"ten", 10, true, "0123456789"},
        {"ten", 9, false, ""},
        {"empty", 0, true, ""},
        {"missing", 100, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.limit));
        // The sentinel shows that a failed read leaves the output alone and that a successful one
        // replaces it.
        std::string bytes = "untouched";
        EXPECT_EQ(vm::win32::ReadWholeFile(folder.path() + c.name, c.limit, bytes), c.read);
        EXPECT_EQ(bytes, c.read ? c.bytes : "untouched");
    }
    // A file another program writes may not be read without leave to share it with a writer.
    Handle writer(CreateFileA((folder.path() + "ten").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer.valid());
    std::vector<uint8_t> bytes;
    // The writer holds write access, so a reader must share writing to open the file; the default
    // share mode of ReadWholeFile does not.
    EXPECT_FALSE(vm::win32::ReadWholeFile(folder.path() + "ten", 10, bytes));
    EXPECT_TRUE(vm::win32::ReadWholeFile(folder.path() + "ten", 10, bytes, FILE_SHARE_READ | FILE_SHARE_WRITE));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
}

TEST(Directories, ATemporaryPathAsLongAsWindowsAllowsIsGivenWholeAndTheProgramDirectoryHoldsTheProgram) {
    char saved[MAX_PATH * 4] = {};
    // savedLength is 0 when TMP is unset, which the restore below turns into removing the
    // variable.
    const DWORD savedLength = GetEnvironmentVariableA("TMP", saved, sizeof saved);
    // With its backslash it fills MAX_PATH but for the terminating zero.
    const std::string longPath = "C:\\" + std::string(100, 'a') + "\\" + std::string(MAX_PATH - 2 - 104, 'b');
    // 3 + 100 + 1 + 154 = 258 characters.
    SetEnvironmentVariableA("TMP", longPath.c_str());
    std::string temp = "unset";
    // The variable must come back whole, with a backslash appended, not cut short.
    EXPECT_TRUE(vm::win32::TempDirectory(temp));
    EXPECT_EQ(temp, longPath + "\\");
    SetEnvironmentVariableA("TMP", savedLength ? saved : nullptr);

    std::string program, directory;
    ASSERT_TRUE(vm::win32::ProgramPath(program));
    ASSERT_TRUE(vm::win32::ProgramDirectory(directory));
    EXPECT_EQ(directory.back(), '\\');
    EXPECT_EQ(program.substr(0, directory.size()), directory);
    EXPECT_NE(GetFileAttributesA(program.c_str()), INVALID_FILE_ATTRIBUTES);
}

struct Job {
    // Set to 1 by Stop from the test thread and polled by the worker, hence volatile.
    volatile int32_t stop = 0;
    HWND window = nullptr;
    int rounds = 0;
};

DWORD WINAPI UntilStopped(LPVOID argument) {
    Job* job = static_cast<Job*>(argument);
    while (!job->stop) {
        ++job->rounds;
        Sleep(2);  // a round of work
    }
    // A distinctive exit code that Stop must hand back.
    return 7;
}

DWORD WINAPI SendsToTheWaiter(LPVOID argument) {
    Job* job = static_cast<Job*>(argument);
    // SendMessageA blocks until the thread that made the window processes it; that thread sits in
    // WaitPumping, so a wait that did not pump messages would never return.
    SendMessageA(job->window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("answered"));
    return 3;
}

TEST(WorkerThread, StopSetsTheFlagAndWaitsForTheEnd) {
    Job job;
    vm::win32::WorkerThread thread;
    ASSERT_TRUE(thread.Start(UntilStopped, &job));
    // The second Start is refused while the first thread still runs.
    EXPECT_FALSE(thread.Start(UntilStopped, &job)) << "one thread per object at a time";
    EXPECT_EQ(thread.Stop(job.stop), 7u);
    EXPECT_FALSE(thread.running());
    EXPECT_EQ(job.stop, 1);
    // After Stop, Join finds no thread and reports STILL_ACTIVE.
    EXPECT_EQ(thread.Join(), static_cast<DWORD>(STILL_ACTIVE)) << "nothing left to wait for";
}

TEST(WorkerThread, AWaitThatPumpsAnswersWhatTheThreadSends) {
    Job job;
    // A built-in STATIC control, made on this thread so that its messages arrive here.
    job.window = CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(job.window, nullptr);
    vm::win32::WorkerThread thread;
    ASSERT_TRUE(thread.Start(SendsToTheWaiter, &job));
    // The 10 s bound keeps a wait that never pumps from hanging the suite.
    EXPECT_TRUE(vm::win32::WaitPumping(thread.handle(), 10000));
    EXPECT_EQ(thread.Join(), 3u);
    char text[16] = {};
    GetWindowTextA(job.window, text, sizeof text);
    EXPECT_STREQ(text, "answered");
    DestroyWindow(job.window);
}

}  // namespace
