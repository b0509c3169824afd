// The wizard by keys alone, with real key events from the X server (xdotool) as a user's keyboard
// makes them: from Welcome through the file dialogs, the effect's page and Build to Save As, for
// each effect. On every page no two controls share a mnemonic.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>

#include "picture_fixtures.h"
#include "velmo_ids.h"
#include "wizard_driver.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

const char kXdotool[] = "Z:\\usr\\bin\\xdotool";

// The Unix path of a Windows path on drive Z:.
std::string UnixPath(const std::string& path) {
    std::string unix = path.substr(2);
    for (char& c : unix) {
        if (c == '\\')
            c = '/';
    }
    return unix;
}

// Runs xdotool with `arguments` (each quoted with '' where needed) and waits until it has ended:
// Wine starts a Unix program but cannot wait for it, so a shell around it leaves a mark when done.
void Xdotool(const std::string& arguments) {
    const std::string mark = driver::WorkDirectory() + "xdotool.done";
    DeleteFileA(mark.c_str());
    driver::RunConsoleProgram("Z:\\bin\\sh -c \"/usr/bin/xdotool " + arguments + "; : > '" + UnixPath(mark) + "'\"");
    ASSERT_TRUE(driver::WaitUntil([&] { return GetFileAttributesA(mark.c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "xdotool " << arguments;
    Sleep(150);  // the wizard takes the last key in
}

// Presses `keys` (xdotool's names, such as "alt+n" or "Tab"), one after another.
void Press(const std::string& keys) {
    Xdotool("key --delay 60 " + keys);
}

void Type(const std::string& text) {
    Xdotool("type --delay 20 '" + text + "'");
}

// Gives the X server's keyboard focus to the window titled `title`: with no window manager under
// Xvfb nobody else does. Wine then hands each key to whichever of its windows has the focus.
void FocusInX(const std::string& title) {
    std::string pattern;
    for (char c : title)
        pattern += std::isalnum((unsigned char)c) ? std::string(1, c) : std::string(".");
    Xdotool("search --limit 1 --name '^" + pattern + "$' windowfocus --sync");
}

// The letter after '&' in a control's text, or 0.
char Mnemonic(const std::string& text) {
    for (size_t at = text.find('&'); at != std::string::npos && at + 1 < text.size(); at = text.find('&', at + 2)) {
        if (text[at + 1] != '&')
            return (char)std::tolower((unsigned char)text[at + 1]);
    }
    return 0;
}

void ExpectUniqueMnemonics(HWND page, const std::string& title) {
    ASSERT_TRUE(page) << title;
    std::map<char, std::string> owners;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Link controls keep their target after an '&': no mnemonic there.
        const std::string kind = driver::ClassName(child);
        if (lstrcmpiA(kind.c_str(), "Button") != 0 && lstrcmpiA(kind.c_str(), "Static") != 0)
            continue;
        const std::string text = driver::WindowText(child);
        const char key = Mnemonic(text);
        if (!key || !IsWindowVisible(child))
            continue;
        EXPECT_TRUE(owners.emplace(key, text).second)
            << title << ": Alt+" << key << " is both \"" << owners[key] << "\" and \"" << text << "\"";
    }
}

// Waits for the page titled `title`, then checks its mnemonics.
void ArriveAt(const Wizard& wizard, const std::string& title) {
    ASSERT_TRUE(wizard.WaitForPage(title)) << "on screen: " << wizard.PageTitle();
    ExpectUniqueMnemonics(wizard.Page(), title);
}

struct Road {
    const char* plugin;
    const char* effectPage;
};

void PrintTo(const Road& road, std::ostream* out) {
    *out << road.plugin;
}

class KeyboardRoad : public ::testing::TestWithParam<Road> {};

TEST_P(KeyboardRoad, FromWelcomeToSaveAsByKeysAlone) {
    ASSERT_NE(GetFileAttributesA(kXdotool), INVALID_FILE_ATTRIBUTES) << "xdotool is missing: run scripts/setup.sh";
    const Road road = GetParam();
    ProgramDir dir = ProgramDir::Fresh(std::string("Keyboard-") + road.plugin);
    dir.AddPlugin(driver::DistDirectory() + "Plugins\\" + road.plugin + ".dll");
    dir.WriteFile("picture.bmp", driver::Bmp24(400, 300));
    const std::string movie = driver::TempDirectory() + "vellumora.swf";
    DeleteFileA(movie.c_str());

    Wizard wizard(dir);
    ASSERT_NO_FATAL_FAILURE(ArriveAt(wizard, "Welcome to the Vellumora"));
    const std::string mainTitle = driver::WindowText(wizard.MainWindow());
    ASSERT_NO_FATAL_FAILURE(FocusInX(mainTitle));
    ASSERT_NO_FATAL_FAILURE(Press("alt+n"));
    ASSERT_NO_FATAL_FAILURE(ArriveAt(wizard, "Background Image"));
    ASSERT_NO_FATAL_FAILURE(Press("alt+r"));  // Browse
    driver::MessageBoxView open = wizard.WaitForMessageBox("Open");
    ASSERT_TRUE(open) << "the open dialog";
    ASSERT_NO_FATAL_FAILURE(FocusInX("Open"));
    ASSERT_NO_FATAL_FAILURE(Type(dir.path() + "picture.bmp"));
    ASSERT_NO_FATAL_FAILURE(Press("Return"));
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard.IsEnabled(IDC_NEXT); })) << wizard.Text(IDC_PICTURE_PATH);
    ASSERT_NO_FATAL_FAILURE(FocusInX(mainTitle));  // the X server's focus went with the dialog's window
    ASSERT_NO_FATAL_FAILURE(Press("alt+n"));
    ASSERT_NO_FATAL_FAILURE(ArriveAt(wizard, "Video Effect"));
    ASSERT_NO_FATAL_FAILURE(Press("alt+n"));
    ASSERT_NO_FATAL_FAILURE(ArriveAt(wizard, road.effectPage));
    ASSERT_NO_FATAL_FAILURE(Press("alt+n"));
    ASSERT_NO_FATAL_FAILURE(ArriveAt(wizard, "Postcard"));

    ASSERT_NO_FATAL_FAILURE(Press("alt+u"));  // Build
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard.Text(IDC_BUILD_STATUS).find("Done!") == 0; }, 60000))
        << wizard.Text(IDC_BUILD_STATUS);
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard.FocusedId() == IDC_VIEW; }));
    ASSERT_NO_FATAL_FAILURE(Press("Tab"));  // from View on to Save, then Space presses it
    ASSERT_NO_FATAL_FAILURE(Press("space"));
    ASSERT_TRUE(wizard.WaitForMessageBox("Save As")) << "Save As after the build, by keys alone";
    ASSERT_NO_FATAL_FAILURE(FocusInX("Save As"));
    ASSERT_NO_FATAL_FAILURE(Type(dir.path() + "keyed.swf"));
    ASSERT_NO_FATAL_FAILURE(Press("Return"));
    ASSERT_TRUE(driver::WaitUntil([&] { return dir.Exists("keyed.swf"); }));
    ASSERT_NO_FATAL_FAILURE(FocusInX(mainTitle));

    ASSERT_NO_FATAL_FAILURE(Press("alt+q"));
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothEffects,
                         KeyboardRoad,
                         ::testing::Values(Road{"snow", "Snow"}, Road{"ripplane", "Ring waves"}),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.plugin); });

}  // namespace
