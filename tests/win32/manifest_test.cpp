// The manifests the shipped programs carry, read back from the built files as Windows reads them:
// each runs with the rights of whoever starts it (a program named like an installer would otherwise
// make Windows ask for an administrator), is marked as made for Windows 10 and 11 and passes file
// names through the ANSI calls as UTF-8; those with windows get the version 6 controls and lay
// themselves out at each monitor's scale.
#include <gtest/gtest.h>

#include <string>

#include "wizard_driver.h"

namespace {

const char kWindows10And11[] = "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>";
const char kCommonControls6[] = "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"";
const char kUtf8CodePage[] =
    "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>";
const char kPerMonitorV2[] =
    "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>";
const char kPerMonitorBefore1607[] =
    "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>";

// The manifest resource (type 24, id 1) of `path`, or "" when it has none.
std::string ManifestOf(const std::string& path) {
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return "";
    std::string text;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    if (loaded)
        text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    FreeLibrary(module);
    return text;
}

void ExpectNoElevation(const std::string& manifest, const std::string& program) {
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << program << "\n" << manifest;
    for (const char* elevated : {"requireAdministrator", "highestAvailable", "uiAccess=\"true\""})
        EXPECT_EQ(manifest.find(elevated), std::string::npos) << program << " asks for " << elevated;
}

bool Has(const std::string& manifest, const char* part) {
    return manifest.find(part) != std::string::npos;
}

TEST(Manifests, EveryShippedProgramRunsAsItsInvokerOnWindows10And11) {
    struct Program {
        const char* name;
        bool windowed;
    } programs[] = {{"update.exe", true}, {"velmo.exe", true}, {"vellumora.exe", false}};
    for (const Program& program : programs) {
        std::string manifest = ManifestOf(driver::DistDirectory() + program.name);
        ASSERT_FALSE(manifest.empty()) << program.name << " carries no manifest";
        ExpectNoElevation(manifest, program.name);
        EXPECT_TRUE(Has(manifest, kWindows10And11)) << program.name;
        EXPECT_EQ(Has(manifest, kCommonControls6), program.windowed) << program.name;
        EXPECT_EQ(Has(manifest, kPerMonitorV2), program.windowed) << program.name;
        EXPECT_EQ(Has(manifest, kPerMonitorBefore1607), program.windowed) << program.name;
        EXPECT_TRUE(Has(manifest, kUtf8CodePage)) << program.name;
    }
}

#ifdef VM_INSTALLER_PATH
TEST(Manifests, TheInstallerAsksForNoAdministrator) {
    std::string manifest = ManifestOf(VM_INSTALLER_PATH);
    ASSERT_FALSE(manifest.empty());
    ExpectNoElevation(manifest, "the installer");
}
#endif

}  // namespace
