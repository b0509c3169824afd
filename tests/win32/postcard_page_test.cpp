// The Postcard page end to end with a probe effect: building once per visit, the "Done!" text,
// View's page, Save with its overwrite question, Send through Simple MAPI, and leaving mid-build.
#include "wizard_fixture.h"

#include <windows.h>

#include <commctrl.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "velmo_ids.h"
#include "win32/file_search.h"
#include "win32/handle.h"
#include "win32/whole_file.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// The small volume the tests' set-up mounts (it ends in a backslash), or "" when this machine
// could not mount one.
std::string TinyVolume() {
    // Slashes in the configured path become backslashes and a trailing backslash is added. The
    // volume counts only when its total size is at most 1 << 20 = 1,048,576 bytes.
    std::string path = VM_TINY_VOLUME;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    path += '\\';
    ULARGE_INTEGER total;
    if (!GetDiskFreeSpaceExA(path.c_str(), nullptr, &total, nullptr) || total.QuadPart > (1u << 20))
        return "";
    return path;
}

// Writes to `path` until the volume takes no more.
void FillUp(const std::string& path) {
    // Opens the file exclusively, replacing any earlier one.
    vm::win32::Handle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid());
    const std::string page(4096, 'f');
    DWORD written = 0;
    // Writes 4 KiB blocks until one is refused, then single bytes, so the last partial block of
    // free space is used up and not even one more byte fits.
    while (WriteFile(file.get(), page.data(), page.size(), &written, nullptr) && written > 0) {
    }
    while (WriteFile(file.get(), "f", 1, &written, nullptr) && written > 0) {
    }
}

// The names in `folder` that begin with `name`.
std::vector<std::string> NamesLike(const std::string& folder, const std::string& name) {
    std::vector<std::string> names;
    // The trailing * also matches longer names, such as a temporary file named after card.swf, so
    // a leftover file shows up in the list.
    for (vm::win32::FileSearch entry(folder + name + "*"); entry.found(); entry.Next())
        names.push_back(entry.name());
    return names;
}

class PostcardPageTest : public driver::WizardFixture {
   protected:
    // Starts the wizard with the probe effect under `plugin` and walks to the Postcard page with a
    // picture of `width` x `height` and the size button `sizeButton`.
    void WalkToPostcard(const std::string& plugin, int width, int height, int sizeButton) {
        // The probe is copied under the name plugin + ".dll", so its title becomes "Probe
        // <plugin>" and words in the name such as slowbuild take effect.
        dir_.AddPlugin(driver::TestPluginPath("probe_plugin.dll"), plugin + ".dll");
        // Removes any movie left by an earlier test, so a build cannot look finished before it
        // runs.
        DeleteFileA(driver::TempDirectory().append("vellumora.swf").c_str());
        StartWithPicture(width, height);
        ASSERT_TRUE(wizard_->Click(sizeButton));
        // Waits for the radio button to show as checked before leaving the page, so the chosen
        // size is in effect.
        ASSERT_TRUE(driver::WaitUntil([&] { return wizard_->IsChecked(sizeButton); }));
        NextTo("Video Effect");
        NextTo("Probe " + plugin);
        NextTo("Postcard");
    }
    void Build() const {
        ASSERT_TRUE(wizard_->Click(IDC_BUILD));
        ASSERT_TRUE(driver::WaitUntil([&] {
            // The probe's movie is 2047 bytes, which the page shows as "1K".
            return wizard_->Text(IDC_BUILD_STATUS) == "Done! File size: 1K" && ActionsEnabled();
        })) << wizard_->Text(IDC_BUILD_STATUS);
    }
    bool ActionsEnabled() const {
        return wizard_->IsEnabled(IDC_VIEW) && wizard_->IsEnabled(IDC_SAVE) && wizard_->IsEnabled(IDC_SEND);
    }
    bool ActionsDisabled() const {
        return !wizard_->IsEnabled(IDC_VIEW) && !wizard_->IsEnabled(IDC_SAVE) && !wizard_->IsEnabled(IDC_SEND);
    }
    // Reads one "key=value" line from a report in the program folder. An absent key gives
    // "(missing key)" so the failure message names it. On a last line without a newline, find
    // returns npos and substr takes the rest of the text.
    std::string Report(const std::string& file, const std::string& key) const {
        std::string text = dir_.ReadFile(file);
        size_t at = text.find(key + "=");
        if (at == std::string::npos)
            return "(missing " + key + ")";
        at += key.size() + 1;
        return text.substr(at, text.find('\n', at) - at);
    }
};

TEST_F(PostcardPageTest, BuildRunsOnceAndUnlocksTheActions) {
    WalkToPostcard("probe", 400, 300, IDC_SIZE_320);
    EXPECT_TRUE(wizard_->IsEnabled(IDC_BUILD));
    EXPECT_TRUE(ActionsDisabled());
    Build();
    EXPECT_FALSE(wizard_->IsEnabled(IDC_BUILD)) << "one build per visit";
    EXPECT_TRUE(ActionsEnabled());
    EXPECT_TRUE(driver::WaitUntil([&] { return wizard_->FocusedId() == IDC_VIEW; }))
        << "the keyboard goes on from View, not from the disabled Build: " << wizard_->FocusedId();
    // The 320 size turns the 400 × 300 picture into 320 × 240.
    EXPECT_EQ(Report("Plugins\\probe.build.txt", "picture"), "320x240");
    EXPECT_EQ(Report("Plugins\\probe.build.txt", "cancel"), "0");
    HWND bar = wizard_->Control(IDC_PROGRESS);
    // The probe sets the range to 0–4 and posts positions 0 to 4, so 4 is its last step.
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 4) << "the last step the effect posted";
}

TEST_F(PostcardPageTest, ActualSizeFitsThePictureIntoItsOwnSize) {
    WalkToPostcard("probe", 23, 30, IDC_SIZE_ACTUAL);
    Build();
    // The bitmap's dimension and its header must agree on the size handed to the effect.
    EXPECT_EQ(Report("Plugins\\probe.build.txt", "picture"), "23x29");
    EXPECT_EQ(Report("Plugins\\probe.build.txt", "header"), "23x29");
}

TEST_F(PostcardPageTest, AThinStripOfAPictureStillBuildsOnePixelHigh) {
    // Scaling 2000 × 3 to width 320 gives a height of 3 × 320 / 2000 = 0.48, yet the effect still
    // gets a picture one row high.
    WalkToPostcard("probe", 2000, 3, IDC_SIZE_320);
    Build();
    EXPECT_EQ(Report("Plugins\\probe.build.txt", "picture"), "320x1");
}

TEST_F(PostcardPageTest, ViewWritesThePageAroundTheTemporaryMovie) {
    WalkToPostcard("probe", 400, 300, IDC_SIZE_400);
    Build();
    std::string html = driver::TempDirectory() + "vellumora.html";
    DeleteFileA(html.c_str());
    ASSERT_TRUE(wizard_->Click(IDC_VIEW));
    std::string movie = driver::TempDirectory() + "vellumora.swf";
    std::string expected =
        "<html><title>Vellumora' Postcard</title><body bgcolor=\"#000000\">  <object>    <embed src=\"" + movie +
        "\" border=\"0\" width=\"100%\" height=\"100%\"    type=\"application/x-shockwave-flash\"    "
        "pluginspage=\"https://ruffle.rs/\"/>  </object></body></html>";
    std::string written;
    // Polls until the file has the expected length, because it may be read while still being
    // written. The 4096-byte buffer is larger than the expected page.
    ASSERT_TRUE(driver::WaitUntil([&] {
        FILE* file = fopen(html.c_str(), "rb");
        if (!file)
            return false;
        char buffer[4096];
        size_t count = fread(buffer, 1, sizeof buffer, file);
        fclose(file);
        written.assign(buffer, count);
        return count == expected.size();
    }));
    EXPECT_EQ(written, expected);
}

TEST_F(PostcardPageTest, SaveAsksBeforeReplacingAndNoKeepsTheFile) {
    WalkToPostcard("probe", 400, 300, IDC_SIZE_400);
    Build();
    std::string copy = dir_.path() + "copy.swf";

    // The first save goes to a new name and asks no question.
    ASSERT_TRUE(wizard_->Click(IDC_SAVE));
    ASSERT_TRUE(wizard_->AnswerFileDialog("Save As", copy));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir_.ReadFile("copy.swf") == std::string(2047, 'x'); }));

    // Puts different content at the same path, so each later save must ask before replacing it.
    dir_.WriteFile("copy.swf", "keep me");
    for (int answer : {IDNO, IDYES}) {
        ASSERT_TRUE(wizard_->Click(IDC_SAVE));
        ASSERT_TRUE(wizard_->AnswerFileDialog("Save As", copy));
        driver::MessageBoxView question = wizard_->WaitForMessageBox("Saving postcard");
        ASSERT_TRUE(question);
        EXPECT_EQ(question.text, "\"" + copy + "\" exists.\r\nDo you want to replace it?");
        // With No as the default button, pressing Enter keeps the file.
        EXPECT_EQ(GetWindowLongA(GetDlgItem(question.window, IDNO), GWL_STYLE) & BS_DEFPUSHBUTTON, BS_DEFPUSHBUTTON)
            << "No is the default";
        question.Press(answer);
        if (answer == IDNO) {
            // After No there is no event to wait for, so the test waits a fixed time and then
            // checks that the file is unchanged.
            Sleep(300);
            EXPECT_EQ(dir_.ReadFile("copy.swf"), "keep me");
        } else {
            EXPECT_TRUE(driver::WaitUntil([&] { return dir_.ReadFile("copy.swf") == std::string(2047, 'x'); }));
        }
    }
}

// Saving over the user's file when the new copy cannot be put there whole: the volume is full
// (a truncated old file would not even make room for the movie), or the file is read-only. The
// old file stays byte for byte, and nothing is left beside it.
TEST_F(PostcardPageTest, ASaveThatFailsKeepsTheOldFileWhole) {
    // An empty string means no small volume. That case skips inside the loop, after the read-only
    // case has already run.
    const std::string volume = TinyVolume();
    // The real snow effect is used because its movie is larger than the probe's; its build gets up
    // to 60 seconds.
    dir_.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    StartWithPicture(400, 300);
    NextTo("Video Effect");
    NextTo("Snow");
    NextTo("Postcard");
    ASSERT_TRUE(wizard_->Click(IDC_BUILD));
    ASSERT_TRUE(driver::WaitUntil([&] { return ActionsEnabled(); }, 60000)) << wizard_->Text(IDC_BUILD_STATUS);
    WIN32_FILE_ATTRIBUTE_DATA movie;
    ASSERT_TRUE(
        GetFileAttributesExA((driver::TempDirectory() + "vellumora.swf").c_str(), GetFileExInfoStandard, &movie));
    ASSERT_GT(movie.nFileSizeLow, 3 * 4096u) << "more than the old file's room on any volume";

    const std::string old = "the postcard I sent last winter";
    const struct {
        const char* name;
        std::string folder;
        std::function<void(const std::string& card)> prepare;
    } cases[] = {
        {"the file is read-only", dir_.path(),
         [](const std::string& card) { SetFileAttributesA(card.c_str(), FILE_ATTRIBUTE_READONLY); }},
        {"the volume is full", volume, [&](const std::string&) { FillUp(volume + "filler"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder.empty())
            GTEST_SKIP() << "no small volume to fill: the tests' set-up mounts one when run as root";
        const std::string card = c.folder + "card.swf";
        // The old file is written before prepare, so it exists before it is made read-only or the
        // volume is filled.
        ASSERT_TRUE(vm::win32::WriteNewFile(card, old.data(), old.size()));
        c.prepare(card);

        ASSERT_TRUE(wizard_->Click(IDC_SAVE));
        ASSERT_TRUE(wizard_->AnswerFileDialog("Save As", card));
        driver::MessageBoxView question = wizard_->WaitForMessageBox("Saving postcard");
        ASSERT_TRUE(question);
        question.Press(IDYES);
        driver::MessageBoxView failure;
        // The failure box has the same title as the question, so the loop waits for a box with a
        // different window handle, looking 200 ms at a time.
        EXPECT_TRUE(driver::WaitUntil([&] {
            failure = wizard_->WaitForMessageBox("Saving postcard", 200);
            return failure && failure.window != question.window;
        }));
        EXPECT_EQ(failure.text, "The postcard could not be saved as \"" + card + "\".");
        failure.Press(IDOK);

        std::string kept;
        EXPECT_TRUE(vm::win32::ReadWholeFile(card, 1 << 20, kept));
        EXPECT_TRUE(kept == old) << "the old file now holds " << kept.size() << " other bytes";
        EXPECT_EQ(NamesLike(c.folder, "card.swf"), std::vector<std::string>{"card.swf"}) << "no temporary left";
        // The read-only attribute must be cleared before DeleteFileA can remove the file. Deleting
        // filler fails harmlessly in the read-only case, where no such file was made.
        SetFileAttributesA(card.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(card.c_str());
        DeleteFileA((c.folder + "filler").c_str());
    }
}

TEST_F(PostcardPageTest, SendAttachesTheTemporaryMovieThenTheSavedCopy) {
    // A recording mapi32.dll is copied into the program folder, and the override makes the program
    // load that copy. The recorder writes what it was sent to mapi.txt.
    CopyFileA(driver::TestPluginPath("mapi32.dll").c_str(), (dir_.path() + "mapi32.dll").c_str(), FALSE);
    driver::ScopedDllOverride useRecorder("mapi32", "native");
    WalkToPostcard("probe", 400, 300, IDC_SIZE_400);
    Build();

    ASSERT_TRUE(wizard_->Click(IDC_SEND));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir_.Exists("mapi.txt"); }));
    // mapi.txt can appear before it is fully written, so the test gives the recorder a moment to
    // finish.
    Sleep(100);
    EXPECT_EQ(Report("mapi.txt", "file.path"), driver::TempDirectory() + "vellumora.swf");
    EXPECT_EQ(Report("mapi.txt", "file.name"), "vellumora.swf");
    // A position of -1 leaves the placement of the attachment to the mail program.
    EXPECT_EQ(Report("mapi.txt", "file.position"), "-1");
    EXPECT_EQ(Report("mapi.txt", "file.flags"), "0");
    EXPECT_EQ(Report("mapi.txt", "file.type"), "(null)");
    EXPECT_EQ(Report("mapi.txt", "files"), "1");
    EXPECT_EQ(Report("mapi.txt", "subject"), "(null)");
    EXPECT_EQ(Report("mapi.txt", "note"), "(null)");
    EXPECT_EQ(Report("mapi.txt", "recipients"), "0");
    EXPECT_EQ(Report("mapi.txt", "originator"), "(null)");
    EXPECT_EQ(Report("mapi.txt", "session"), "0");
    EXPECT_EQ(Report("mapi.txt", "flags"), "8") << "MAPI_DIALOG";
    EXPECT_EQ(Report("mapi.txt", "parentClass"), "kardelmainwindowclass");

    // Removes the first report so the next wait sees only the one from the second Send.
    DeleteFileA((dir_.path() + "mapi.txt").c_str());
    ASSERT_TRUE(wizard_->Click(IDC_SAVE));
    ASSERT_TRUE(wizard_->AnswerFileDialog("Save As", dir_.path() + "for grandma.swf"));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir_.Exists("for grandma.swf"); }));
    ASSERT_TRUE(wizard_->Click(IDC_SEND));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir_.Exists("mapi.txt"); }));
    Sleep(100);
    // Once a copy has been saved, Send attaches that copy under its own name instead of the
    // temporary movie.
    EXPECT_EQ(Report("mapi.txt", "file.path"), dir_.path() + "for grandma.swf");
    EXPECT_EQ(Report("mapi.txt", "file.name"), "for grandma.swf");
}

TEST_F(PostcardPageTest, SendWithoutAMailProgramSaysSo) {
    // With mapi32 disabled, no mail program can be loaded, and Send must show a message instead.
    driver::ScopedDllOverride noMail("mapi32", "");
    WalkToPostcard("probe", 400, 300, IDC_SIZE_400);
    Build();
    ASSERT_TRUE(wizard_->Click(IDC_SEND));
    driver::MessageBoxView box = wizard_->WaitForMessageBox("Sending postcard");
    ASSERT_TRUE(box);
    EXPECT_NE(box.text.find("No mail program"), std::string::npos) << box.text;
    box.Press(IDOK);
}

TEST_F(PostcardPageTest, LeavingDuringABuildCancelsItAndTheNextVisitStartsAfresh) {
    WalkToPostcard("slowbuild", 400, 300, IDC_SIZE_400);
    ASSERT_TRUE(wizard_->Click(IDC_BUILD));
    // The slowbuild probe waits up to 30 s per step until cancelled. PBM_GETRANGE with FALSE
    // returns the range's upper limit, and 4 shows that the build thread has started.
    ASSERT_TRUE(
        driver::WaitUntil([&] { return SendMessageA(wizard_->Control(IDC_PROGRESS), PBM_GETRANGE, FALSE, 0) == 4; }));
    ASSERT_TRUE(wizard_->Click(IDC_BACK));
    ASSERT_TRUE(wizard_->WaitForPage("Probe slowbuild"));
    // The report already reads cancel=1 when the effect's page appears, so the page waited for the
    // cancelled build to finish.
    EXPECT_EQ(Report("Plugins\\slowbuild.build.txt", "cancel"), "1") << "the page waited for the cancelled build";
    ASSERT_TRUE(wizard_->Click(IDC_NEXT));
    ASSERT_TRUE(wizard_->WaitForPage("Postcard"));
    EXPECT_TRUE(wizard_->IsEnabled(IDC_BUILD));
    EXPECT_TRUE(ActionsDisabled());
    EXPECT_EQ(wizard_->Text(IDC_BUILD_STATUS), "");
}

// Another program holds the temporary movie open, so the real snow effect cannot write it: the
// page says so instead of building forever, and Build works once the file is free.
TEST_F(PostcardPageTest, ABuildThatFailsSaysSoAndCanBeTriedAgain) {
    dir_.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    std::string movie = driver::TempDirectory() + "vellumora.swf";
    // The file is opened with no sharing, so the effect cannot open it for writing while this
    // handle stays open.
    HANDLE held = CreateFileA(movie.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    StartWithPicture(160, 120);
    NextTo("Video Effect");
    NextTo("Snow");
    NextTo("Postcard");
    ASSERT_TRUE(wizard_->Click(IDC_BUILD));
    EXPECT_TRUE(driver::WaitUntil([&] {
        return wizard_->Text(IDC_BUILD_STATUS) == "The postcard could not be written." && wizard_->IsEnabled(IDC_BUILD);
    })) << wizard_->Text(IDC_BUILD_STATUS);
    EXPECT_TRUE(ActionsDisabled());
    // Focus goes back to Build, the only enabled action.
    EXPECT_TRUE(driver::WaitUntil([&] { return wizard_->FocusedId() == IDC_BUILD; })) << wizard_->FocusedId();

    // Closing the handle frees the file, so the second build can write it.
    CloseHandle(held);
    ASSERT_TRUE(wizard_->Click(IDC_BUILD));
    EXPECT_TRUE(driver::WaitUntil(
        [&] { return wizard_->Text(IDC_BUILD_STATUS).find("Done!") == 0 && ActionsEnabled(); }, 60000))
        << wizard_->Text(IDC_BUILD_STATUS);
}

TEST_F(PostcardPageTest, ClosingTheWindowDuringABuildCancelsItAndWaitsForIt) {
    WalkToPostcard("slowbuild", 400, 300, IDC_SIZE_400);
    ASSERT_TRUE(wizard_->Click(IDC_BUILD));
    ASSERT_TRUE(
        driver::WaitUntil([&] { return SendMessageA(wizard_->Control(IDC_PROGRESS), PBM_GETRANGE, FALSE, 0) == 4; }));
    // Closing the window while the slow build runs must cancel it, wait for the build thread, and
    // then exit with code 0.
    PostMessageA(wizard_->MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(wizard_->WaitForExit(), 0u);
    EXPECT_EQ(Report("Plugins\\slowbuild.build.txt", "cancel"), "1") << "the build ended before the wizard";
}

}  // namespace
