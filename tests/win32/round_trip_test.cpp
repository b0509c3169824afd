// Going back and forth between the pages many times, with a 12-megapixel picture and the real snow
// effect: the wizard gives back what each visit takes.
#include "wizard_fixture.h"

#include <psapi.h>

#include "velmo_ids.h"

namespace {

struct Usage {
    DWORD gdiObjects = 0, userObjects = 0;  // as the system counts them (Wine counts neither)
    int windows = 0;                        // the user objects that Wine lets one count
    SIZE_T privateBytes = 0;                // the commit charge
};

BOOL CALLBACK CountWindow(HWND window, LPARAM context) {
    auto* count = reinterpret_cast<std::pair<DWORD, int>*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == count->first) {
        ++count->second;
        EnumChildWindows(window, CountWindow, context);
    }
    return TRUE;
}

Usage UsageOf(DWORD processId) {
    Usage usage;
    std::pair<DWORD, int> windows = {processId, 0};
    EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&windows));
    usage.windows = windows.second;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process)
        return usage;
    usage.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    usage.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    PROCESS_MEMORY_COUNTERS memory = {};
    if (GetProcessMemoryInfo(process, &memory, sizeof memory))
        usage.privateBytes = memory.PagefileUsage;
    CloseHandle(process);
    return usage;
}

class RoundTripTest : public driver::WizardFixture {
   protected:
    void BackTo(const std::string& title) {
        ASSERT_TRUE(wizard_->Click(IDC_BACK));
        ASSERT_TRUE(wizard_->WaitForPage(title)) << "on screen: " << wizard_->PageTitle();
    }
    // From the Effect page to the Snow page and back, then to Background Image and back.
    void RoundTrip() {
        NextTo("Snow");
        BackTo("Video Effect");
        BackTo("Background Image");
        ASSERT_TRUE(driver::WaitUntil([&] { return wizard_->IsEnabled(kNext); }));
        NextTo("Video Effect");
        Sleep(100);  // the preview starts
    }
};

TEST_F(RoundTripTest, TwentyRoundTripsGiveBackWhatTheyTake) {
    dir_.AddPlugin(driver::DistDirectory() + "Plugins\\snow.dll");
    StartWithPicture(4000, 3000);
    NextTo("Video Effect");
    for (int i = 0; i < 3 && !HasFatalFailure(); ++i)
        RoundTrip();  // whatever is made once and kept
    Usage before = UsageOf(wizard_->processId());
    for (int i = 0; i < 20 && !HasFatalFailure(); ++i)
        RoundTrip();
    Usage after = UsageOf(wizard_->processId());
    ASSERT_GT(before.privateBytes, SIZE_T(36) << 20) << "the picture alone takes 36 MB";
    EXPECT_LE(after.gdiObjects, before.gdiObjects);
    EXPECT_LE(after.userObjects, before.userObjects);
    EXPECT_LE(after.windows, before.windows);
    // The pages' side pictures, when each page left its own behind, came to 6 MB here.
    EXPECT_LT(after.privateBytes, before.privateBytes + (SIZE_T(1) << 20))
        << before.privateBytes << " bytes before, " << after.privateBytes << " after";
}

}  // namespace
