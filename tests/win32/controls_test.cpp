// The page controls inside the running wizard: the title shows its text, and a link opens its
// target with the shell when clicked or activated from the keyboard.
#include "wizard_fixture.h"

#include "velmo_ids.h"

using driver::ProgramDir;
using driver::Wizard;

namespace {

// Starts the wizard with the probe plug-in and a copy of link_target.exe in the program directory,
// then points the website link at that copy instead of its shipped target.
class LinkTest : public driver::WizardFixture {
   protected:
    void SetUp() override {
        dir_.AddPlugin(driver::TestPluginPath("probe_plugin.dll"));
        CopyFileA(driver::TestPluginPath("link_target.exe").c_str(), (dir_.path() + "link_target.exe").c_str(), FALSE);
        wizard_.reset(new Wizard(dir_));
        ASSERT_TRUE(wizard_->WaitForPage("Welcome to the Vellumora"));
        link_ = wizard_->Control(IDC_LINK_WEBSITE);
        ASSERT_TRUE(link_);
        // The link text is the label, an ampersand, then the target, the same form the comments
        // link is checked for below.
        wizard_->SetText(IDC_LINK_WEBSITE, "our site&" + dir_.path() + "link_target.exe");
    }
    // Counts occurrences of "opened" in opened.txt in the program directory; a missing file reads
    // as empty and gives 0, and each search resumes one byte past the last hit.
    int TimesOpened() const {
        std::string log = dir_.ReadFile("opened.txt");
        int count = 0;
        for (size_t at = log.find("opened"); at != std::string::npos; at = log.find("opened", at + 1))
            ++count;
        return count;
    }

    HWND link_ = nullptr;
};

TEST_F(LinkTest, ClickOpensTheTarget) {
    // The coordinates are client positions inside the link; a press and a release at the same
    // point make a click.
    PostMessageA(link_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageA(link_, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(driver::WaitUntil([&] { return TimesOpened() == 1; })) << TimesOpened();
}

TEST_F(LinkTest, ReleasingOutsideTheLinkOpensNothing) {
    PostMessageA(link_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // MAKELPARAM packs -50 into 16-bit words, so the release lands above and to the left of the
    // control.
    PostMessageA(link_, WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
    // Then a real click, so the wait ends on a known event instead of a guess.
    PostMessageA(link_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageA(link_, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(driver::WaitUntil([&] { return TimesOpened() == 1; }));
    // After the expected open, half a second more lets a late open from the first press show up as
    // a count of 2.
    Sleep(500);
    EXPECT_EQ(TimesOpened(), 1);
}

TEST_F(LinkTest, SpaceAndEnterOpenTheFocusedLink) {
    for (WPARAM key : {VK_SPACE, VK_RETURN}) {
        PostMessageA(link_, WM_KEYDOWN, key, 0);
        // 0xC0000000 sets the previous-state and transition bits that a real key release carries.
        PostMessageA(link_, WM_KEYUP, key, 0xC0000000);
    }
    EXPECT_TRUE(driver::WaitUntil([&] { return TimesOpened() == 2; })) << TimesOpened();
}

TEST_F(LinkTest, LinksAreTabStopsWithTheirTargetsInTheText) {
    for (int id : {IDC_LINK_COMMENTS, IDC_LINK_BUGS, IDC_LINK_WEBSITE}) {
        HWND link = wizard_->Control(id);
        ASSERT_TRUE(link) << id;
        EXPECT_EQ(driver::ClassName(link), "COOLURL");
        EXPECT_TRUE(GetWindowLongA(link, GWL_STYLE) & WS_TABSTOP) << id;
    }
    // A result of 0 means the text must begin with this label and its mailto target.
    EXPECT_EQ(wizard_->Text(IDC_LINK_COMMENTS).find("comments&mailto:"), 0u);
    EXPECT_NE(wizard_->Text(IDC_LINK_COMMENTS).find("?subject=Vellumora%20comments"), std::string::npos);
    EXPECT_NE(wizard_->Text(IDC_LINK_BUGS).find("?subject=Vellumora%20bug%20report"), std::string::npos);
    EXPECT_EQ(driver::ClassName(wizard_->Control(IDC_CAPTION)), "COOLCAPTION");
}

}  // namespace
