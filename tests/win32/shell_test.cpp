// The wizard shell end to end: start-up, the single instance, the plug-in loader, the title and
// page navigation, all through the real velmo.exe.
#include <gtest/gtest.h>

#include <vector>

#include "picture_fixtures.h"
#include "velmo_ids.h"
#include "wizard_driver.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// Title of the first page, which WaitForPage matches against.
const char kWelcome[] = "Welcome to the Vellumora";

// A fresh program folder with the probe plug-in, whose page is titled "Probe probe_plugin", and a
// 400 × 300 picture to choose.
ProgramDir WithProbe(const char* name) {
    ProgramDir dir = ProgramDir::Fresh(name);
    dir.AddPlugin(driver::TestPluginPath("probe_plugin.dll"));
    dir.WriteFile("picture.bmp", driver::Bmp24(400, 300));
    return dir;
}

// Next on every page from Welcome up to the page titled `last`, choosing the picture on the way.
void WalkTo(const Wizard& wizard, const ProgramDir& dir, const std::vector<std::string>& titles) {
    // Each title is waited for and then left with Next, so the caller must wait for the page that
    // follows the last title itself.
    for (const std::string& title : titles) {
        ASSERT_TRUE(wizard.WaitForPage(title)) << title << " (on screen: " << wizard.PageTitle() << ")";
        if (title == "Background Image")
            ASSERT_TRUE(wizard.ChoosePicture(dir.path() + "picture.bmp"));
        ASSERT_TRUE(wizard.Click(IDC_NEXT)) << title;
    }
}

TEST(Startup, SecondInstanceExitsAndLeavesTheFirstAlone) {
    ProgramDir dir = WithProbe("second_instance");
    Wizard first(dir);
    ASSERT_TRUE(first.WaitForPage(kWelcome));

    Wizard second(dir);
    // The second copy started on the same folder must end with code 0 on its own.
    EXPECT_EQ(second.WaitForExit(), 0u);
    EXPECT_TRUE(first.IsRunning());
    // A timeout of 0 checks the page at once: the first copy is still on Welcome.
    EXPECT_TRUE(first.WaitForPage(kWelcome, 0));

    ASSERT_TRUE(first.Click(IDC_CANCEL));
    EXPECT_EQ(first.WaitForExit(), 0u);
}

TEST(Startup, NoPluginsIsReportedWithThePluginsPath) {
    ProgramDir dir = ProgramDir::Fresh("no_plugins");
    dir.AddPlugin(driver::TestPluginPath("no_init_plugin.dll"));
    // Neither a library without InitPlugin nor a folder named like a library counts as a plug-in,
    // so the loader finds none.
    dir.MakeDirectory("Plugins\\x.dll");  // a folder that looks like a library

    Wizard wizard(dir);
    driver::MessageBoxView box = wizard.WaitForMessageBox("No plugins found in:");
    ASSERT_TRUE(box);
    // The box's text is exactly the plug-ins path, with the message itself as its caption.
    EXPECT_EQ(box.text, dir.PluginsPath());
    box.Press(IDOK);
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST(Startup, MissingPluginsFolderIsReportedToo) {
    ProgramDir dir = ProgramDir::Fresh("no_plugins_folder");
    // With no Plugins folder at all, the same message is expected.
    RemoveDirectoryA(dir.PluginsPath().c_str());

    Wizard wizard(dir);
    driver::MessageBoxView box = wizard.WaitForMessageBox("No plugins found in:");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, dir.PluginsPath());
    box.Press(IDOK);
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST(Startup, TitleShowsTheVersionTextUntrimmed) {
    struct Case {
        const char* name;
        // The expected titles show the version text used as it stands: a line break is kept, a
        // missing file gives "v0", and a long text is cut to its first 99 characters, dropping
        // "XYZ".
        const char* version;  // null: no "version" file
        const char* title;
    } cases[] = {
        {"version_plain", "2.5", "Vellumora v2.5"},
        {"version_line_break", "2.5\r\n", "Vellumora v2.5\r\n"},
        {"version_missing", nullptr, "Vellumora v0"},
        {"version_long",
         "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789XYZ",
         "Vellumora "
         "v123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"},
    };
    for (const Case& c : cases) {
        ProgramDir dir = WithProbe(c.name);
        if (c.version) {
            dir.WriteFile("version", c.version);
        } else {
            DeleteFileA((dir.path() + "version").c_str());
        }
        Wizard wizard(dir);
        // The title is checked as soon as the main window exists, before the Welcome page is
        // waited for.
        HWND main = wizard.MainWindow();
        ASSERT_TRUE(main) << c.name;
        EXPECT_EQ(driver::WindowText(main), c.title) << c.name;
        ASSERT_TRUE(wizard.WaitForPage(kWelcome)) << c.name;
        wizard.Click(IDC_CANCEL);
        EXPECT_EQ(wizard.WaitForExit(), 0u) << c.name;
    }
}

TEST(Startup, LoaderHandsInitPluginTheHostAndItsModule) {
    ProgramDir dir = WithProbe("loader_probe");
    Wizard wizard(dir);
    ASSERT_TRUE(wizard.WaitForPage(kWelcome));

    // The probe writes its findings as key=value lines into the Plugins folder when it is loaded.
    std::string report = dir.ReadFile("Plugins\\probe_plugin.txt");
    EXPECT_NE(report.find("mainWindowIsWindow=1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("mainWindowClass=kardelmainwindowclass\n"), std::string::npos) << report;
    EXPECT_NE(report.find("moduleMatches=1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("backgroundIsNull=1\n"), std::string::npos) << report;
    // The loader works inside the plug-ins folder and restores the working folder afterwards.
    EXPECT_NE(report.find("currentDirectory=" + dir.PluginsPath() + "\n"), std::string::npos) << report;
    wizard.Click(IDC_CANCEL);
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST(Startup, PluginsAreLoadedFromThePluginsFolderNotTheProgramFolder) {
    ProgramDir dir = WithProbe("same_name_elsewhere");
    // A library of the same name beside velmo.exe, which a search by bare name would find first.
    CopyFileA(driver::TestPluginPath("no_init_plugin.dll").c_str(), (dir.path() + "probe_plugin.dll").c_str(), FALSE);
    Wizard wizard(dir);
    ASSERT_TRUE(wizard.WaitForPage(kWelcome)) << "the probe in Plugins was loaded";
    EXPECT_TRUE(dir.Exists("Plugins\\probe_plugin.txt"));
    wizard.Click(IDC_CANCEL);
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST(Startup, MainWindowFitsTheWelcomePage) {
    ProgramDir dir = WithProbe("window_size");
    Wizard wizard(dir);
    HWND page = wizard.WaitForPage(kWelcome);
    ASSERT_TRUE(page);
    HWND main = wizard.MainWindow();
    RECT window, client;
    GetWindowRect(main, &window);
    GetClientRect(page, &client);
    // The window sits at the screen's origin and wraps the page exactly: a dialog frame on each
    // side across, and one frame plus the caption down.
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.top, 0);
    EXPECT_EQ(window.right - window.left, client.right + 2 * GetSystemMetrics(SM_CXDLGFRAME));
    EXPECT_EQ(window.bottom - window.top,
              client.bottom + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION));
    LONG style = GetWindowLongA(main, GWL_STYLE);
    // Closable and minimisable, but neither maximisable nor resizable.
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    wizard.Click(IDC_CANCEL);
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST(Navigation, WelcomeNextShowsBackgroundImageAndCancelEnds) {
    ProgramDir dir = WithProbe("welcome_next");
    Wizard wizard(dir);
    ASSERT_TRUE(wizard.WaitForPage(kWelcome));
    // Update is disabled until something enables it.
    EXPECT_FALSE(wizard.IsEnabled(IDC_UPDATE)) << "Update starts disabled";
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Background Image"));
    ASSERT_TRUE(wizard.Click(IDC_CANCEL));
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST(Navigation, WelcomeCancelEnds) {
    ProgramDir dir = WithProbe("welcome_cancel");
    Wizard wizard(dir);
    ASSERT_TRUE(wizard.WaitForPage(kWelcome));
    ASSERT_TRUE(wizard.Click(IDC_CANCEL));
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST(Navigation, ClosingTheMainWindowEndsOnAnyPage) {
    ProgramDir dir = WithProbe("system_close");
    Wizard wizard(dir);
    ASSERT_TRUE(wizard.WaitForPage(kWelcome));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Background Image"));
    ASSERT_TRUE(wizard.ChoosePicture(dir.path() + "picture.bmp"));
    // SC_CLOSE is what the title bar's close button sends; here it arrives past Welcome, with a
    // picture chosen.
    PostMessageA(wizard.MainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST(Navigation, WalksEveryPageForwardAndBack) {
    ProgramDir dir = WithProbe("walk");
    Wizard wizard(dir);
    // Next on the probe's page leads to Postcard, which WalkTo leaves for the next line to wait
    // for.
    WalkTo(wizard, dir, {kWelcome, "Background Image", "Video Effect", "Probe probe_plugin"});
    ASSERT_TRUE(wizard.WaitForPage("Postcard"));
    ASSERT_TRUE(wizard.Click(IDC_BACK));
    ASSERT_TRUE(wizard.WaitForPage("Probe probe_plugin"));
    ASSERT_TRUE(wizard.Click(IDC_BACK));
    ASSERT_TRUE(wizard.WaitForPage("Video Effect"));
    ASSERT_TRUE(wizard.Click(IDC_BACK));
    ASSERT_TRUE(wizard.WaitForPage("Background Image"));
    ASSERT_TRUE(wizard.Click(IDC_BACK));
    ASSERT_TRUE(wizard.WaitForPage(kWelcome));
    // Control returns null for a button the page does not have.
    EXPECT_FALSE(wizard.Control(IDC_BACK)) << "Welcome has no Back";
    wizard.Click(IDC_CANCEL);
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST(Navigation, PostcardMoreLeadsToBackgroundImageAndQuitEnds) {
    ProgramDir dir = WithProbe("more_quit");
    Wizard wizard(dir);
    WalkTo(wizard, dir, {kWelcome, "Background Image", "Video Effect", "Probe probe_plugin"});
    ASSERT_TRUE(wizard.WaitForPage("Postcard"));
    ASSERT_TRUE(wizard.Click(IDC_MORE));
    ASSERT_TRUE(wizard.WaitForPage("Background Image"));
    // More returns with the previous picture still chosen; Next is enabled only once it has loaded
    // again.
    EXPECT_EQ(wizard.Text(IDC_PICTURE_PATH), dir.path() + "picture.bmp") << "the previous picture is kept";
    ASSERT_TRUE(driver::WaitUntil([&] { return wizard.IsEnabled(IDC_NEXT); }));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Video Effect"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Probe probe_plugin"));
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    ASSERT_TRUE(wizard.WaitForPage("Postcard"));
    ASSERT_TRUE(wizard.Click(IDC_CANCEL));  // Quit
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

// Four copies of the probe under different names: b_preselect and c_preselect both ask to be
// preselected, and c_preselect is expected to win.
TEST(Effects, TheLastPreselectedPluginWins) {
    ProgramDir dir = ProgramDir::Fresh("preselect");
    dir.AddPlugin(driver::TestPluginPath("probe_plugin.dll"), "a_plain.dll");
    dir.AddPlugin(driver::TestPluginPath("probe_plugin.dll"), "b_preselect.dll");
    dir.AddPlugin(driver::TestPluginPath("probe_plugin.dll"), "c_preselect.dll");
    dir.AddPlugin(driver::TestPluginPath("probe_plugin.dll"), "d_plain.dll");
    dir.WriteFile("picture.bmp", driver::Bmp24(400, 300));
    Wizard wizard(dir);
    WalkTo(wizard, dir, {kWelcome, "Background Image"});
    ASSERT_TRUE(wizard.WaitForPage("Video Effect"));
    // The combo box's text is the effect selected when the page opens.
    EXPECT_EQ(wizard.Text(IDC_EFFECT_LIST), "Probe c_preselect");
    wizard.Click(IDC_NEXT);
    EXPECT_TRUE(wizard.WaitForPage("Probe c_preselect"));
    wizard.Click(IDC_CANCEL);
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

TEST(Effects, APluginWhoseInitPluginReturnsNullIsSkipped) {
    ProgramDir dir = ProgramDir::Fresh("null_descriptor");
    // A copy named a_nullinit returns null from InitPlugin, so only b_plain may reach the list.
    dir.AddPlugin(driver::TestPluginPath("probe_plugin.dll"), "a_nullinit.dll");
    dir.AddPlugin(driver::TestPluginPath("probe_plugin.dll"), "b_plain.dll");
    dir.WriteFile("picture.bmp", driver::Bmp24(400, 300));
    Wizard wizard(dir);
    WalkTo(wizard, dir, {kWelcome, "Background Image"});
    ASSERT_TRUE(wizard.WaitForPage("Video Effect"));
    // CB_GETCOUNT counts the list's entries: exactly one.
    EXPECT_EQ(SendMessageA(wizard.Control(IDC_EFFECT_LIST), CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(wizard.Text(IDC_EFFECT_LIST), "Probe b_plain");
    ASSERT_TRUE(wizard.Click(IDC_NEXT));
    EXPECT_TRUE(wizard.WaitForPage("Probe b_plain"));
    wizard.Click(IDC_CANCEL);
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

// An effect's page that cannot be made (here its caption control's class is missing).
TEST(Navigation, APageThatCannotBeOpenedIsReportedAndTheEffectPageComesBack) {
    ProgramDir dir = ProgramDir::Fresh("page_fails");
    dir.AddPlugin(driver::TestPluginPath("probe_plugin.dll"), "a_nocaption.dll");
    dir.WriteFile("picture.bmp", driver::Bmp24(400, 300));
    Wizard wizard(dir);
    // Next on Video Effect tries to open the a_nocaption page, which fails.
    WalkTo(wizard, dir, {kWelcome, "Background Image", "Video Effect"});
    driver::MessageBoxView box = wizard.WaitForMessageBox("Error");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, "This page could not be opened.");
    box.Press(IDOK);
    // After the error the wizard shows the effect page again instead of staying on nothing.
    ASSERT_TRUE(wizard.WaitForPage("Video Effect"));
    ASSERT_TRUE(wizard.Click(IDC_CANCEL));
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

// Visits of an effect's page that closes itself with EndDialog, which only hides it.
TEST(Navigation, APageClosedWithEndDialogGoesWhenTheNextPageOpens) {
    ProgramDir dir = ProgramDir::Fresh("end_dialog");
    dir.AddPlugin(driver::TestPluginPath("probe_plugin.dll"), "enddialog.dll");
    dir.WriteFile("picture.bmp", driver::Bmp24(400, 300));
    Wizard wizard(dir);
    WalkTo(wizard, dir, {kWelcome, "Background Image"});
    // Five visits, each left with Back while the plug-in's page has hidden itself.
    for (int visit = 0; visit < 5; ++visit) {
        ASSERT_TRUE(wizard.WaitForPage("Video Effect")) << visit;
        ASSERT_TRUE(wizard.Click(IDC_NEXT));
        ASSERT_TRUE(wizard.WaitForPage("Probe enddialog")) << visit;
        ASSERT_TRUE(wizard.Click(IDC_BACK));
    }
    ASSERT_TRUE(wizard.WaitForPage("Video Effect"));
    int pages = 0;
    // The main window's children of dialog class #32770 are the pages. Only Video Effect may
    // remain, so each hidden page went when the next one opened.
    for (HWND child = GetWindow(wizard.MainWindow(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        pages += driver::ClassName(child) == "#32770";
    }
    EXPECT_EQ(pages, 1);
    wizard.Click(IDC_CANCEL);
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

// Tab, Esc and the buttons' Alt keys reach a page only when the focus is inside it.
TEST(Navigation, EveryPageReachedByNextOrBackHasTheKeyboardFocus) {
    ProgramDir dir = WithProbe("focus");
    Wizard wizard(dir);
    // The wizard's GUI thread, whose focus window GetGUIThreadInfo reports.
    DWORD thread = GetWindowThreadProcessId(wizard.MainWindow(), nullptr);
    auto focusIsOnPage = [&] {
        // cbSize must be filled in before GetGUIThreadInfo accepts the structure.
        GUITHREADINFO info = {sizeof info};
        HWND page = wizard.Page();
        // The focus counts only when it is on a control inside the page now shown.
        return GetGUIThreadInfo(thread, &info) && page && info.hwndFocus && IsChild(page, info.hwndFocus);
    };
    const std::vector<std::string> forward = {kWelcome, "Background Image", "Video Effect", "Probe probe_plugin",
                                              "Postcard"};
    for (const std::string& title : forward) {
        ASSERT_TRUE(wizard.WaitForPage(title)) << title;
        EXPECT_TRUE(driver::WaitUntil(focusIsOnPage, 3000)) << title;
        if (title == "Background Image")
            ASSERT_TRUE(wizard.ChoosePicture(dir.path() + "picture.bmp"));
        // Postcard is the last page, so nothing is clicked there.
        if (title != "Postcard")
            ASSERT_TRUE(wizard.Click(IDC_NEXT));
    }
    // Back from Postcard revisits the probe page, Video Effect and Background Image (indexes 3
    // down to 1); Welcome is not checked again.
    for (int i = (int)forward.size() - 2; i >= 1; --i) {
        ASSERT_TRUE(wizard.Click(IDC_BACK));
        ASSERT_TRUE(wizard.WaitForPage(forward[i])) << forward[i];
        EXPECT_TRUE(driver::WaitUntil(focusIsOnPage, 3000)) << forward[i] << " after Back";
    }
    wizard.Click(IDC_CANCEL);
    EXPECT_EQ(wizard.WaitForExit(), 0u);
}

}  // namespace
