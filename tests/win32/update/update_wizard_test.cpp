// The Welcome page's Check and Update in the real velmo.exe under Wine, against Debian's nginx on
// 127.0.0.1 (a port of this build tree's own) serving a tree that a test writes by hand or with the publisher's writer.
#include <gtest/gtest.h>

#include <string>

#include "update/list_trust.h"
#include "update/packed.h"
#include "update/server_tree.h"
#include "update/signature.h"
#include "velmo_ids.h"
#include "win32/shared_names.h"
#include "wizard_fixture.h"

using namespace vm::update;

namespace {

// Takes its argument by value and hands back the copy with each '/' turned into '\', so
// "download/velmo.exe.3" becomes "download\velmo.exe.3". It is used on build-tree paths and on
// server paths given in URL form.
std::string WindowsPath(std::string path) {
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

// Makes every parent folder of `path` before writing the bytes, so a test can serve
// "download/Plugins/snow.dll.2" into an empty tree.
void WriteWithFolders(const std::string& path, const std::string& bytes) {
    // The search starts at index 3 to step past a drive prefix such as "C:\". Each later backslash
    // ends one prefix, which is created in turn. CreateDirectoryA failing on a folder that already
    // exists is harmless here.
    for (size_t slash = path.find('\\', 3); slash != std::string::npos; slash = path.find('\\', slash + 1))
        CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
    FILE* file = fopen(path.c_str(), "wb");
    // An ASSERT inside a helper returns only from the helper, and the failure is still recorded
    // against the running test.
    ASSERT_TRUE(file) << path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// The RFC 8032 test key (its seed is public): the signed test build trusts its public half.
SecretKey TestKey() {
    // Each pair of hex digits is parsed into one byte, so the 64 characters give the 32-byte seed.
    const char seedHex[] = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
    std::array<uint8_t, 32> seed{};
    for (size_t i = 0; i < 32; ++i)
        seed[i] = static_cast<uint8_t>(std::stoi(std::string(seedHex + 2 * i, 2), nullptr, 16));
    SecretKey secret{};
    PublicKey key{};
    // The public half is filled but thrown away: tests need only the secret to sign with.
    KeyPairFromSeed(seed, secret, key);
    return secret;
}

// A missing file reads as an empty string, so DownloadRequests counts zero before the server has
// written any log.
std::string ReadWhole(const std::string& path) {
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char buffer[65536];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, count);
    fclose(file);
    return bytes;
}

// Closes a wizard this test did not start itself (the updater did), by force if it will not go.
void EndWizardOf(HWND window) {
    DWORD id = 0;
    if (!window || !GetWindowThreadProcessId(window, &id))
        return;
    // The process is opened before WM_CLOSE is posted, so the handle is held even if the wizard
    // quits at once.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
    PostMessageA(window, WM_CLOSE, 0, 0);
    // If the process has not ended within driver::kTimeoutMs it is killed with exit code 1. A null
    // handle skips both the wait and the kill.
    if (process && WaitForSingleObject(process, driver::kTimeoutMs) != WAIT_OBJECT_0)
        TerminateProcess(process, 1);
    if (process)
        CloseHandle(process);
}

// Put into the status box before each press, so text left over from the previous press is never
// taken for the new result.
const char kWaiting[] = "(test is waiting)";

class UpdateWizard : public driver::WizardFixture {
   protected:
    // Each test begins with an empty served tree. The recording updater stands in as update.exe,
    // so a handover shows up as updater_started.txt holding the release it was given.
    void SetUp() override {
        driver::RemoveTree(www_);
        CreateDirectoryA(www_.c_str(), nullptr);
        dir_.AddPlugin(driver::TestPluginPath("probe_plugin.dll"));
        ASSERT_TRUE(CopyFileA(driver::TestPluginPath("record_updater.exe").c_str(),
                              (dir_.path() + "update.exe").c_str(), FALSE));
    }

    // Starts the wizard built for this server (signed or not) with `installed` as its release.
    void Start(bool signedBuild, const std::string& installed) {
        const char* velmo = signedBuild ? VM_VELMO_SIGNED : VM_VELMO_UNSIGNED;
        ASSERT_TRUE(CopyFileA(WindowsPath(velmo).c_str(), (dir_.path() + "velmo.exe").c_str(), FALSE));
        // An empty `installed` writes no release file, and the check then takes every list from
        // release 1 up.
        if (!installed.empty())
            dir_.WriteFile("release", installed);
        wizard_.reset(new driver::Wizard(dir_));
        ASSERT_TRUE(wizard_->WaitForPage("Welcome to the Vellumora"));
        // Update stays disabled until a check has found something to install.
        EXPECT_FALSE(wizard_->IsEnabled(IDC_UPDATE));
    }

    void Serve(const std::string& path, const std::string& bytes) {
        WriteWithFolders(www_ + "\\" + WindowsPath(path), bytes);
    }
    void Unserve(const std::string& path) { DeleteFileA((www_ + "\\" + WindowsPath(path)).c_str()); }
    // Removing and remaking the tree between cases makes sure no file from a previous case can be
    // fetched.
    void ClearServer() {
        driver::RemoveTree(www_);
        CreateDirectoryA(www_.c_str(), nullptr);
    }

    // Presses `button` and returns the status box once the page is done with it.
    std::string Press(int button) {
        wizard_->SetText(IDC_UPDATE_STATUS, kWaiting);
        EXPECT_TRUE(wizard_->Click(button));
        std::string text;
        // The page counts as done once the status is non-empty, is not the sentinel and has none
        // of the in-progress prefixes, or once the wizard has quit. In that last case the text
        // returned is whatever was read before the exit, possibly empty.
        bool settled = driver::WaitUntil([&] {
            if (!wizard_->IsRunning())
                return true;
            text = wizard_->Text(IDC_UPDATE_STATUS);
            return !text.empty() && text != kWaiting && text.rfind("Connecting to ", 0) != 0 &&
                   text.rfind("Building list", 0) != 0 && text.rfind("Downloading files: ", 0) != 0;
        });
        EXPECT_TRUE(settled) << text;
        return text;
    }

    // Publishes the files under `files` (name, content) as the server's next release.
    int32_t Publish(std::initializer_list<std::pair<std::string, std::string>> files,
                    const std::string& version,
                    const SecretKey* key,
                    const PublicKey* nextKey = nullptr) {
        // The staging folder sits beside the wizard's folder and is named after the running test.
        // It is cleared both before and after publishing.
        std::string staging =
            dir_.path() + "..\\staging_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        driver::RemoveTree(staging);
        for (const auto& file : files)
            WriteWithFolders(staging + "\\" + WindowsPath(file.first), file.second);
        ReleaseSource source;
        source.filesDir = staging;
        source.serverDir = www_;
        source.versionText = version;
        source.secretKey = key;
        source.nextKey = nextKey;
        // Only snow.dll has a display name, which is why checks show "Snowing" while other files
        // show their base names ("velmo.exe", "new.dll").
        source.displayNames["Plugins/snow.dll"] = "Snowing";
        std::string error;
        // Returns the new release's number, or 0 with `error` filled in.
        int32_t release = PublishRelease(source, error);
        EXPECT_NE(release, 0) << error;
        driver::RemoveTree(staging);
        return release;
    }

    // Publishes one signed release with velmo.exe holding `content`.
    int32_t PublishWizard(const std::string& content, const SecretKey& key, const PublicKey* nextKey = nullptr) {
        // The version text is "1." followed by the content, so PublishWizard("three", …) shows as
        // "velmo.exe v1.three".
        return Publish({{"velmo.exe", content}}, "1." + content, &key, nextKey);
    }

    bool NothingHandedOver() const { return !dir_.Exists("update.list") && !dir_.Exists("updater_started.txt"); }

    // How many downloads the server has been asked for so far (its access log).
    size_t DownloadRequests() const {
        // The access log lives beside the served folder. Each "GET /download/" in it counts as one
        // download request.
        std::string log = ReadWhole(www_ + "\\..\\logs\\access.log");
        size_t count = 0;
        for (size_t at = log.find("GET /download/"); at != std::string::npos; at = log.find("GET /download/", at + 1))
            ++count;
        return count;
    }

    const std::string www_ = WindowsPath(VM_UPDATE_WWW);
};

// Each line holds the file name with its release number, then version, display name and size in
// bytes, separated by tabs.
const char kWorkedList[] = "Plugins/snow.dll.2\t1.01\tSnowing\t700\r\nvelmo.exe.3\t1.2\tVellumora\t900\r\n";

TEST_F(UpdateWizard, TheWorkedExampleChecksDownloadsAndHandsOver) {
    const std::string snow = Pack("new snow plug-in"), velmo = Pack(std::string(5000, 'v'));
    Serve("release", "5");
    Serve("list.5", kWorkedList);
    Serve("download/Plugins/snow.dll.2", snow);
    Serve("download/velmo.exe.3", velmo);
    // The installed release's own list is served too; it must not show up, since only lists after
    // release 4 are wanted.
    Serve("list.4", "stale.txt.1\tx\tAlready installed\t1\r\n");
    Start(false, "4");

    // Sizes are shown in whole K rounded down: 700 and 900 each give 0K, and their total of 1600
    // gives 1K.
    EXPECT_EQ(Press(IDC_CHECK_UPDATES),
              "Available updates:\r\n - Snowing v1.01 (0K)\r\n - Vellumora v1.2 (0K)\r\nTotal: 1K");
    EXPECT_TRUE(wizard_->IsEnabled(IDC_UPDATE));

    Press(IDC_UPDATE);
    EXPECT_EQ(wizard_->WaitForExit(), 0u) << "the wizard quits for the updater";
    wizard_.reset();
    // The downloads are kept exactly as served, still packed, under their name with the release
    // suffix.
    EXPECT_EQ(dir_.ReadFile("Plugins\\snow.dll.2"), snow);
    EXPECT_EQ(dir_.ReadFile("velmo.exe.3"), velmo);
    // update.list names the downloaded files in list order, with backslashes.
    EXPECT_EQ(dir_.ReadFile("update.list"), "Plugins\\snow.dll.2\r\nvelmo.exe.3\r\n");
    EXPECT_TRUE(driver::WaitUntil([&] { return dir_.ReadFile("updater_started.txt") == "5"; }))
        << dir_.ReadFile("updater_started.txt");
    EXPECT_FALSE(dir_.Exists("Plugins\\snow.dll.2.part"));
}

TEST_F(UpdateWizard, SignedReleasesFromThePublisherMergeAndInstall) {
    SecretKey key = TestKey();
    Publish({{"Plugins/snow.dll", "snow one"}, {"velmo.exe", "wizard one"}}, "1.0", &key);
    Publish({{"Plugins/snow.dll", "snow two"}, {"Plugins/extra/new.dll", "brand new"}}, "2.0", &key);
    Start(true, "");

    std::string text = Press(IDC_CHECK_UPDATES);
    // Release 2's snow.dll replaces release 1's, so "Snowing" appears once, at v2.0.
    EXPECT_EQ(text.substr(0, text.find(" (")), "Available updates:\r\n - Snowing v2.0") << text;
    EXPECT_NE(text.find("\r\n - velmo.exe v1.0 ("), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n - new.dll v2.0 ("), std::string::npos) << text;

    Press(IDC_UPDATE);
    EXPECT_EQ(wizard_->WaitForExit(), 0u);
    wizard_.reset();
    // snow.dll keeps its first place but points at release 2. velmo.exe stays at release 1, and
    // new.dll from release 2 comes last.
    EXPECT_EQ(dir_.ReadFile("update.list"), "Plugins\\snow.dll.2\r\nvelmo.exe.1\r\nPlugins\\extra\\new.dll.2\r\n");
    std::string content;
    ASSERT_TRUE(Unpack(dir_.ReadFile("Plugins\\snow.dll.2"), content));
    EXPECT_EQ(content, "snow two");
    ASSERT_TRUE(Unpack(dir_.ReadFile("Plugins\\extra\\new.dll.2"), content)) << "its new folder is made";
    EXPECT_EQ(content, "brand new");
    EXPECT_TRUE(driver::WaitUntil([&] { return dir_.ReadFile("updater_started.txt") == "2"; }));
}

TEST_F(UpdateWizard, TheSignedBuildRefusesUnsignedWronglySignedAndTamperedUpdates) {
    // The wizard is started on an empty server. Each later press fetches the server afresh.
    Start(true, "");
    SecretKey stranger{};
    PublicKey strangerPublic{};
    NewKeyPair(stranger, strangerPublic);
    SecretKey key = TestKey();

    // Publishing with no key leaves the lists without signatures.
    Publish({{"velmo.exe", "unsigned"}}, "1.0", nullptr);
    EXPECT_EQ(Press(IDC_CHECK_UPDATES), "Bad data on the server");
    ClearServer();
    Publish({{"velmo.exe", "wrong key"}}, "1.0", &stranger);
    EXPECT_EQ(Press(IDC_CHECK_UPDATES), "Bad data on the server");
    ClearServer();
    Serve("release", "1");
    Serve("list.1", "velmo.exe.1\t1.0\tVellumora\t10\r\n");  // signed, but without the download's hash
    Serve("list.1.sig", SignList(1, "velmo.exe.1\t1.0\tVellumora\t10\r\n", key));
    EXPECT_EQ(Press(IDC_CHECK_UPDATES), "Bad data on the server");
    EXPECT_FALSE(wizard_->IsEnabled(IDC_UPDATE));

    ClearServer();
    Publish({{"velmo.exe", "the real one"}}, "1.0", &key);
    EXPECT_NE(Press(IDC_CHECK_UPDATES).find("Available updates:"), std::string::npos);
    // The list is genuine, but the packed download no longer matches it.
    Serve("download/velmo.exe.1", Pack("a replaced one"));
    EXPECT_EQ(Press(IDC_UPDATE), "Bad data on the server");
    EXPECT_TRUE(wizard_->IsRunning()) << "a refused download keeps the page";
    EXPECT_TRUE(wizard_->IsEnabled(IDC_UPDATE));
    EXPECT_FALSE(dir_.Exists("velmo.exe.1"));
    EXPECT_TRUE(NothingHandedOver());
}

// Anyone on the way can answer "release" with a newer number and serve a genuine older list (and its
// signature) under it, to bring back files with known faults: the number is part of what is signed.
TEST_F(UpdateWizard, GenuineListsReplayedUnderANewerNumberAreRefusedWithNothingDownloaded) {
    SecretKey key = TestKey();
    PublishWizard("one", key);
    PublishWizard("two", key);
    // Both genuine lists and their signatures are kept so they can be served under another number.
    const std::string list1 = ReadWhole(www_ + "\\list.1"), sig1 = ReadWhole(www_ + "\\list.1.sig");
    const std::string list2 = ReadWhole(www_ + "\\list.2"), sig2 = ReadWhole(www_ + "\\list.2.sig");
    Start(true, "2");
    // The log may already hold requests from earlier tests, so only growth past this count is
    // checked.
    const size_t downloads = DownloadRequests();

    struct Replay {
        const char* what;
        const std::string& list;
        const std::string& signature;
    } replays[] = {{"an older release's list", list1, sig1}, {"the installed release's own list", list2, sig2}};
    for (const Replay& replay : replays) {
        Serve("release", "3");
        Serve("list.3", replay.list);
        Serve("list.3.sig", replay.signature);
        EXPECT_EQ(Press(IDC_CHECK_UPDATES), "Bad data on the server") << replay.what;
        EXPECT_FALSE(wizard_->IsEnabled(IDC_UPDATE)) << replay.what;
    }
    EXPECT_EQ(DownloadRequests(), downloads);
    EXPECT_FALSE(dir_.Exists("velmo.exe.1"));
    EXPECT_TRUE(NothingHandedOver());
}

// A genuine list whose download is swapped for another release's genuine download.
TEST_F(UpdateWizard, AGenuineListWithAnotherReleasesDownloadIsRefused) {
    SecretKey key = TestKey();
    PublishWizard("one", key);
    PublishWizard("two", key);
    Start(true, "1");
    EXPECT_NE(Press(IDC_CHECK_UPDATES).find("Available updates:"), std::string::npos);
    // Release 1's genuine download is served where release 2's is expected.
    Serve("download/velmo.exe.2", ReadWhole(www_ + "\\download\\velmo.exe.1"));
    EXPECT_EQ(Press(IDC_UPDATE), "Bad data on the server");
    EXPECT_FALSE(dir_.Exists("velmo.exe.2"));
    EXPECT_TRUE(NothingHandedOver());
}

// The publisher hands signing to a new key in release 2: a wizard built with the old key follows it
// to release 3, and a list signed with the old key alone after the change is refused.
TEST_F(UpdateWizard, ARotatedKeySignsLaterReleasesAndTheOldOneNoLonger) {
    SecretKey oldKey = TestKey(), newKey{};
    PublicKey newPublic{};
    NewKeyPair(newKey, newPublic);
    PublishWizard("one", oldKey);
    // Release 2 is signed with the old key and names the new public key as the next signer.
    // Release 3 is then signed with the new key alone.
    PublishWizard("two", oldKey, &newPublic);
    PublishWizard("three", newKey);
    const std::string keys = ReadWhole(www_ + "\\keys"), list3 = ReadWhole(www_ + "\\list.3"),
                      sig3 = ReadWhole(www_ + "\\list.3.sig");
    Start(true, "");
    const char kThree[] = "Available updates:\r\n - velmo.exe v1.three (0K)\r\nTotal: 0K";
    // Installed with nothing, the check fetches all three lists; the merge leaves only release 3's
    // velmo.exe.
    EXPECT_EQ(Press(IDC_CHECK_UPDATES), kThree) << "lists 1 to 3";

    wizard_.reset();
    // Installed at release 2, only list 3 is fetched, and the wizard must still accept the new key
    // from the keys file.
    Start(true, "2");
    EXPECT_EQ(Press(IDC_CHECK_UPDATES), kThree) << "installed past the change";

    const std::string forged = "velmo.exe.3\t1.bad\tVellumora\t10\r\n";
    Serve("list.3", forged);
    Serve("list.3.sig", SignList(3, forged, oldKey));
    EXPECT_EQ(Press(IDC_CHECK_UPDATES), "Bad data on the server") << "the old key after the change";
    Serve("list.3", list3);
    Serve("list.3.sig", sig3);
    std::string damaged = keys;
    // A '0' becomes '1' and any other character becomes '0', so the byte always changes. For
    // example, "…a7f" becomes "…07f".
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == '0' ? '1' : '0';  // in the change's signature
    Serve("keys", damaged);
    EXPECT_EQ(Press(IDC_CHECK_UPDATES), "Bad data on the server") << "a damaged change";
    EXPECT_TRUE(NothingHandedOver());
}

// The whole road with the real update.exe: a signed release with a new plug-in, a new wizard and a
// new version text. A tampered download is refused first with nothing handed over; the genuine one
// is installed once the wizard has quit, and the updater starts the new wizard.
TEST_F(UpdateWizard, TheRealUpdaterInstallsASignedReleaseAndStartsTheNewWizard) {
    // The real updater replaces the recording one for this test.
    ASSERT_TRUE(
        CopyFileA((driver::DistDirectory() + "update.exe").c_str(), (dir_.path() + "update.exe").c_str(), FALSE));
    const std::string tail("\0new build", 10);  // programs still run with bytes after their end
    // The appended tail makes each new file differ from the installed one while still running.
    const std::string newWizard = ReadWhole(WindowsPath(VM_VELMO_SIGNED)) + tail;
    const std::string newPlugin = dir_.ReadFile("Plugins\\probe_plugin.dll") + tail;
    SecretKey key = TestKey();
    Publish({{"velmo.exe", newWizard}, {"Plugins/probe_plugin.dll", newPlugin}, {"version", "2.0"}}, "2.0", &key);
    Start(true, "");
    const std::string oldWizard = dir_.ReadFile("velmo.exe");
    EXPECT_NE(Press(IDC_CHECK_UPDATES).find("Available updates:"), std::string::npos);

    const std::string genuine = ReadWhole(www_ + "\\download\\velmo.exe.1");
    Serve("download/velmo.exe.1", Pack("a replaced one"));
    EXPECT_EQ(Press(IDC_UPDATE), "Bad data on the server");
    EXPECT_TRUE(dir_.ReadFile("velmo.exe") == oldWizard);
    EXPECT_FALSE(dir_.Exists("update.list"));
    // Start(true, "") wrote no release file, so its absence shows nothing was installed.
    EXPECT_FALSE(dir_.Exists("release"));

    Serve("download/velmo.exe.1", genuine);
    Press(IDC_UPDATE);
    EXPECT_EQ(wizard_->WaitForExit(), 0u) << "the wizard quits for the updater";
    wizard_.reset();
    HWND restarted = nullptr;
    // The updater is given up to 60 s to replace the files and start the new wizard. A title of
    // "Vellumora v2.0" matches the published version text.
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            restarted = FindWindowA(vm::win32::kMainWindowClass, nullptr);
            return restarted && driver::WindowText(restarted) == "Vellumora v2.0";
        },
        60000))
        << (restarted ? driver::WindowText(restarted) : "no wizard window");
    // "#32770" is the system dialog class; the page is found as a dialog under the main window.
    HWND page = FindWindowExA(restarted, nullptr, "#32770", nullptr);
    EXPECT_EQ(driver::WindowText(GetDlgItem(page, IDC_UPDATE_STATUS)), "Updated to release 1.");
    // The restarted wizard was started by the updater, not by the fixture, so it has to be closed
    // by hand.
    EndWizardOf(restarted);

    EXPECT_TRUE(dir_.ReadFile("velmo.exe") == newWizard);
    EXPECT_TRUE(dir_.ReadFile("Plugins\\probe_plugin.dll") == newPlugin);
    EXPECT_EQ(dir_.ReadFile("version"), "2.0");
    // The release file holds the release number 1, not the version text "2.0".
    EXPECT_EQ(dir_.ReadFile("release"), "1");
    // None of the staged downloads, the handover list or the updater's working files may be left
    // behind.
    for (const char* gone : {"update.list", "velmo.exe.1", "Plugins\\probe_plugin.dll.1", "version.1", "update.journal",
                             "update.result", "velmo.exe.old", "velmo.exe.new"})
        EXPECT_FALSE(dir_.Exists(gone)) << gone;
}

TEST_F(UpdateWizard, ServerFailuresAndHostileListsLeaveNothingToUpdate) {
    Start(false, "3");
    struct State {
        const char* release;
        const char* list4;
        const char* expected;
    } states[] = {
        {nullptr, nullptr, "release: 404 Not Found"},
        {"3", nullptr, "No updates available..."},
        {"-7", nullptr, "No updates available..."},
        {"5", "a.txt.1\tv\tA\t1\r\n", "list.5: 404 Not Found"},
        {"2000000", nullptr, "Bad data on the server"},
        {"4", "../outside.txt.1\tv\tA\t1\r\n", "Bad data on the server"},
        {"4", "C:/Windows/evil.dll.1\tv\tA\t1\r\n", "Bad data on the server"},
        {"4", "Plugins\\..\\..\\evil.dll.1\tv\tA\t1\r\n", "Bad data on the server"},
        {"4", "NUL.1\tv\tA\t1\r\n", "Bad data on the server"},
        {"4", "evil.dll.1x\tv\tA\t1\r\n", "Bad data on the server"},
        {"4", "evil.dll.1\tv\tA\r\n", "Bad data on the server"},
    };
    for (const State& state : states) {
        // Each case starts from an empty tree, so a list served for an earlier case cannot answer
        // a later one.
        ClearServer();
        if (state.release)
            Serve("release", state.release);
        if (state.list4)
            Serve("list.4", state.list4);
        EXPECT_EQ(Press(IDC_CHECK_UPDATES), state.expected) << (state.list4 ? state.list4 : "");
        EXPECT_FALSE(wizard_->IsEnabled(IDC_UPDATE)) << state.expected;
    }
    EXPECT_TRUE(NothingHandedOver());
}

// The installed release is two below the int32 maximum, so the check must fetch exactly lists
// 2147483646 and 2147483647 and stop there. The sizes show the rounding: 1024 gives 1K, 2048 gives
// 2K, and the total gives 3K.
TEST_F(UpdateWizard, ReleasesAtTheTopOfTheRangeFetchExactlyTheListsBetween) {
    Serve("release", "2147483647");
    Serve("list.2147483646", "a.txt.1\tv\tFirst\t1024\r\n");
    Serve("list.2147483647", "b.txt.1\tv\tLast\t2048\r\n");
    Start(false, "2147483645");
    EXPECT_EQ(Press(IDC_CHECK_UPDATES), "Available updates:\r\n - First vv (1K)\r\n - Last vv (2K)\r\nTotal: 3K");
}

// The unsigned build takes the served bytes as they are, so plain text stands in for a packed
// file.
TEST_F(UpdateWizard, AFailedDownloadOrWriteStopsTheUpdate) {
    Serve("release", "1");
    Serve("list.1", "a.txt.1\tv\tA\t1\r\nb.txt.1\tv\tB\t1\r\n");
    Serve("download/a.txt.1", "packed a");
    Start(false, "");
    Press(IDC_CHECK_UPDATES);

    // a.txt.1 downloads, then b.txt.1's 404 stops the update. Update stays enabled, so the same
    // page can try again.
    EXPECT_EQ(Press(IDC_UPDATE), "download/b.txt.1: 404 Not Found");
    EXPECT_TRUE(wizard_->IsEnabled(IDC_UPDATE));
    EXPECT_TRUE(NothingHandedOver());

    Serve("download/b.txt.1", "packed b");
    // A folder named like the download blocks it from being written, and no .part file may be left
    // behind.
    dir_.MakeDirectory("b.txt.1");  // the place of the download is taken
    std::string text = Press(IDC_UPDATE);
    EXPECT_EQ(text, "Can't write " + dir_.path() + "b.txt.1");
    EXPECT_TRUE(NothingHandedOver());
    EXPECT_FALSE(dir_.Exists("b.txt.1.part"));

    // Once the folder is gone, the third press downloads both files and hands over.
    RemoveDirectoryA((dir_.path() + "b.txt.1").c_str());
    Press(IDC_UPDATE);
    EXPECT_EQ(wizard_->WaitForExit(), 0u);
    wizard_.reset();
    EXPECT_EQ(dir_.ReadFile("b.txt.1"), "packed b");
    EXPECT_EQ(dir_.ReadFile("update.list"), "a.txt.1\r\nb.txt.1\r\n");
}

}  // namespace
