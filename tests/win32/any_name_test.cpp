// Names in any script, with Wine's ANSI code page left at 1252: a picture in a folder and a file
// named in Cyrillic, CJK and an emoji, a temporary folder named so too, the postcard built, saved
// into another such folder and sent; then the same picture through vellumora.exe. This program
// itself runs with the UTF-8 code page, so its own ANSI calls carry the names.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "velmo_ids.h"
#include "wizard_driver.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// Each name mixes Cyrillic, CJK and an emoji, so nothing that passes through a single-byte code
// page such as 1252 survives unchanged. The folder and file names here end up in paths, in TEMP
// and TMP, and in the MAPI record.
const char kPictureFolder[] = "Фото 写真 📷";
const char kPictureFile[] = "зима 冬 ⛄.bmp";
const char kSaveFolder[] = "Открытки 葉書 💌";
const char kTempFolder[] = "Временные 临时 🗂";

// Returns -1 when the attributes cannot be read, so a missing file never equals a real size. Only
// the low 32 bits of the size are used, which is enough for the movies these tests compare.
long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (long)data.nFileSizeLow;
}

// Finds the first "key=" and returns the text after it, up to the next newline or the end of the
// text. For example, "file.name=a.swf\n" with key "file.name" gives "a.swf".
std::string Line(const std::string& text, const std::string& key) {
    size_t at = text.find(key + "=");
    if (at == std::string::npos)
        return "(missing)";
    at += key.size() + 1;
    return text.substr(at, text.find('\n', at) - at);
}

// Points TEMP and TMP at `folder` while it lives; the programs started meanwhile inherit them.
class ScopedTempFolder {
   public:
    // Creates the folder without checking the result, so a folder that already exists is fine.
    // TEMP is saved before TMP, which is the order the destructor relies on when it reads
    // saved_[0] and saved_[1].
    explicit ScopedTempFolder(const std::string& folder) {
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const char* name : {"TEMP", "TMP"}) {
            char old[MAX_PATH * 4] = "";
            GetEnvironmentVariableA(name, old, sizeof old);
            saved_.push_back(old);
            SetEnvironmentVariableA(name, folder.c_str());
        }
    }
    // Puts back the values read in the constructor: index 0 is TEMP and index 1 is TMP.
    ~ScopedTempFolder() {
        SetEnvironmentVariableA("TEMP", saved_[0].c_str());
        SetEnvironmentVariableA("TMP", saved_[1].c_str());
    }

   private:
    std::vector<std::string> saved_;
};

class AnyName : public ::testing::Test {
   protected:
    void SetUp() override {
        // The names are passed through this program's own ANSI calls, so they only arrive intact
        // when the process code page is UTF-8.
        ASSERT_EQ(GetACP(), (UINT)CP_UTF8) << "this test's own manifest asks for UTF-8";
        dir_.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
        dir_.MakeDirectory(kPictureFolder);
        dir_.MakeDirectory(kSaveFolder);
        // The path stays relative for WriteFile, which takes names inside the program folder. It
        // is then made absolute, because the wizard and the command line need a full path.
        picture_ = std::string(kPictureFolder) + "\\" + kPictureFile;
        dir_.WriteFile(picture_, driver::Bmp24(400, 300));
        picture_ = dir_.path() + picture_;
    }

    ProgramDir dir_ = ProgramDir::Fresh("AnyName");
    std::string picture_;
};

TEST_F(AnyName, TheWizardOpensBuildsSavesAndSendsAPostcard) {
    // The recording mapi32.dll is copied next to the program, and the native override makes the
    // loader use that copy. Sending then writes mapi.txt instead of opening a mail program.
    CopyFileA(driver::TestPluginPath("mapi32.dll").c_str(), (dir_.path() + "mapi32.dll").c_str(), FALSE);
    driver::ScopedDllOverride useRecorder("mapi32", "native");
    // Must be in place before the Wizard starts, since the wizard inherits TEMP and TMP from this
    // process and builds its movie there.
    ScopedTempFolder temp(dir_.path() + kTempFolder);
    const std::string movie = dir_.path() + kTempFolder + "\\vellumora.swf";

    Wizard wizard(dir_);
    ASSERT_TRUE(wizard.WaitForPage("Welcome to the Vellumora"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Background Image"));
    ASSERT_TRUE(wizard.ChoosePicture(picture_));
    EXPECT_EQ(wizard.Text(IDC_PICTURE_PATH), picture_);
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Video Effect"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Snow"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Postcard"));

    ASSERT_TRUE(wizard.Click(IDC_BUILD));
    // Building can take a while, so this waits up to 60000 ms for the status text to start with
    // "Done!".
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard.Text(IDC_BUILD_STATUS).find("Done!") == 0; }, 60000))
        << wizard.Text(IDC_BUILD_STATUS);
    const long size = FileSize(movie);
    ASSERT_GT(size, 1024) << "the movie in the temporary folder";

    const std::string saved = dir_.path() + kSaveFolder + "\\снег 雪 ❄.swf";
    ASSERT_TRUE(wizard.Click(IDC_SAVE));
    ASSERT_TRUE(wizard.AnswerFileDialog("Save As", saved));
    // Saving writes the built movie to the chosen place, so the saved file is complete once its
    // size matches the temporary movie's size.
    ASSERT_TRUE(driver::WaitUntil([&] { return FileSize(saved) == size; }));

    ASSERT_TRUE(wizard.Click(IDC_SEND));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir_.Exists("mapi.txt"); }));
    // The file can appear before the recorder has finished writing it, so there is a short pause
    // before reading.
    Sleep(100);
    const std::string mail = dir_.ReadFile("mapi.txt");
    EXPECT_EQ(Line(mail, "file.path"), saved);
    EXPECT_EQ(Line(mail, "file.name"), "снег 雪 ❄.swf");

    ASSERT_TRUE(wizard.Click(IDC_CANCEL));
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST_F(AnyName, TheCommandLineMakesAPostcard) {
    const std::string movie = dir_.path() + kSaveFolder + "\\снег 雪 ❄.swf";
    // The paths are quoted because every name contains spaces.
    ASSERT_EQ(driver::RunConsoleProgram("\"" + driver::DistDirectory() + "vellumora.exe\" --size 400x300 \"" +
                                        picture_ + "\" \"" + movie + "\""),
              0u);
    EXPECT_GT(FileSize(movie), 1024);
    // "CWS" is the signature of a compressed SWF file, so this checks that the command line
    // compresses its output.
    EXPECT_EQ(dir_.ReadFile(std::string(kSaveFolder) + "\\снег 雪 ❄.swf").substr(0, 3), "CWS");
}

}  // namespace
