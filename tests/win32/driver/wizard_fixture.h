// A GoogleTest fixture for wizard scenarios: a fresh program directory named after the test, the
// wizard started in it, the walk to the first pages, and a clean end.
#ifndef VELLUMORA_TESTS_WIZARD_FIXTURE_H
#define VELLUMORA_TESTS_WIZARD_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>

#include "picture_fixtures.h"
#include "wizard_driver.h"

namespace driver {

class WizardFixture : public ::testing::Test {
   protected:
    void TearDown() override {
        if (wizard_ && wizard_->IsRunning() && wizard_->Page()) {
            wizard_->Click(IDCANCEL);
            EXPECT_EQ(wizard_->WaitForExit(), 0u);
        }
    }

    // Starts the wizard and goes on to the Background Image page.
    void StartAtBackgroundPage() {
        wizard_.reset(new Wizard(dir_));
        ASSERT_TRUE(wizard_->WaitForPage("Welcome to the Vellumora"));
        ASSERT_TRUE(wizard_->Click(kNext));
        ASSERT_TRUE(wizard_->WaitForPage("Background Image"));
    }

    // Then chooses a `width` x `height` picture there.
    void StartWithPicture(int width, int height) {
        dir_.WriteFile("picture.bmp", Bmp24(width, height));
        StartAtBackgroundPage();
        ASSERT_TRUE(wizard_->ChoosePicture(dir_.path() + "picture.bmp"));
    }

    // Next on the page on screen, then waits for the page titled `title`.
    void NextTo(const std::string& title) {
        ASSERT_TRUE(wizard_->Click(kNext));
        ASSERT_TRUE(wizard_->WaitForPage(title)) << "on screen: " << wizard_->PageTitle();
    }

    static const int kNext = 1002;
    ProgramDir dir_ = ProgramDir::Fresh(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<Wizard> wizard_;
};

}  // namespace driver

#endif
