/*
 * Checks how hand-over lists are read. HandOverLines splits text into lines, and
 * TargetOfPackedFile removes a trailing revision from a line. It refuses lines that would leave
 * the program directory or that name no packed file. Each test walks a table of cases in a loop
 * and streams the input into any failure message.
 */
#include "update/hand_over_list.h"

#include <gtest/gtest.h>

namespace vm::update {
namespace {

using Lines = std::vector<std::string>;

// The cases show that empty lines are dropped and that a missing final CRLF is accepted. A lone LF
// or CR stays inside its line instead of splitting it.
TEST(HandOverList, LinesEndInCrLfExceptPerhapsTheLast) {
    struct Case {
        const char* text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"Plugins\\snow.dll.2\r\nvelmo.exe.3\r\n", {"Plugins\\snow.dll.2", "velmo.exe.3"}},
        {"Plugins\\snow.dll.2\r\nvelmo.exe.3", {"Plugins\\snow.dll.2", "velmo.exe.3"}},
        {"\r\na.1\r\n\r\n\r\nb.2\r\n", {"a.1", "b.2"}},
        {"a.1\nb.2\rc.3\r\n", {"a.1\nb.2\rc.3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandOverLines(c.text), c.lines) << c.text;
}

// Only the part after the last dot is removed, so ring.waves.dll.12 loses just .12. version.-1
// shows that a minus sign is accepted in the revision here.
TEST(HandOverList, TargetIsThePathWithoutItsRevision) {
    struct Case {
        const char* line;
        const char* target;
    } cases[] = {
        {"velmo.exe.3", "velmo.exe"},
        {"Plugins\\snow.dll.2", "Plugins\\snow.dll"},
        {"Plugins\\new\\ring.waves.dll.12", "Plugins\\new\\ring.waves.dll"},
        {"version.-1", "version"},
        {"release.7", "release"},
    };
    for (const Case& c : cases) {
        std::string target;
        // A refused line ends the test at once, so the comparison below never reads a stale
        // target.
        ASSERT_TRUE(TargetOfPackedFile(c.line, target)) << c.line;
        EXPECT_EQ(target, c.target);
    }
}

TEST(HandOverList, LinesThatLeaveTheProgramDirectoryOrNameNoPackedFileAreRefused) {
    const char* lines[] = {
        // no revision: the line would name a program file itself
        "velmo.exe",
        "Plugins\\snow.dll",
        "noext",
        "x.",
        "x.3a",
        "x.-",
        ".1",
        // parent and current folders, and names Windows trims to them
        "..\\velmo.exe.1",
        "Plugins\\..\\..\\velmo.exe.1",
        "..1",
        "a\\.\\b.1",
        "...\\b.1",
        "a. \\b.1",
        "x .1",
        "../velmo.exe.1",
        // absolute, drive, UNC and device paths
        "\\velmo.exe.1",
        "/velmo.exe.1",
        "\\\\server\\share\\velmo.exe.1",
        "\\\\?\\C:\\velmo.exe.1",
        "C:velmo.exe.1",
        "C:\\velmo.exe.1",
        "Z:\\tmp\\velmo.exe.1",
        // streams
        "velmo.exe:evil.1",
        "velmo.exe::$DATA.1",
        // device names, whatever their extension or case
        "CON.1",
        "nul.txt.1",
        "Plugins\\aux.dll.1",
        "COM1.1",
        "lpt9.x.1",
        "conin$.1",

        "NUL .dll.1",
        // empty names, wildcards and control characters
        "Plugins\\\\snow.dll.1",
        "Plugins\\.1",
        "sn*w.dll.1",
        "snow?.dll.1",
        "a\"b.1",
        "a<b.1",
        "a|b.1",
        "a\nb.1",
        "a\rb.1",
        "a\tb.1",
    };
    for (const char* line : lines) {
        // The marker value shows that a refused line leaves the caller's string untouched, not
        // cleared or half-written.
        std::string target = "unchanged";
        EXPECT_FALSE(TargetOfPackedFile(line, target)) << line;
        EXPECT_EQ(target, "unchanged");
    }
}

}  // namespace
}  // namespace vm::update
