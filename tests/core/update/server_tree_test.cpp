// The publisher's server tree, read back the way the client reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "update/list_trust.h"
#include "update/packed.h"
#include "update/server_tree.h"
#include "update/update_list.h"

namespace fs = std::filesystem;
using namespace vm::update;

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Any missing parent folders are created first so tests can place files deep in a tree. Binary
// mode keeps bytes such as CRLF as written.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class ServerTree : public ::testing::Test {
   protected:
    void SetUp() override {
        // The random suffix keeps runs from sharing a folder, and remove_all clears any leftover
        // folder with the same name.
        root_ = fs::path(::testing::TempDir()) / ("server_tree_" + std::to_string(std::random_device()()));
        fs::remove_all(root_);
        // files is the publisher's input tree, and www is the served tree that each test reads
        // back.
        source_.filesDir = (root_ / "files").string();
        source_.serverDir = (root_ / "www").string();
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    ReleaseSource source_;
    std::string error_;
};

TEST_F(ServerTree, EachReleaseAddsASignedListOfHashedPackedFiles) {
    SecretKey secret{};
    PublicKey key{};
    NewKeyPair(secret, key);
    source_.secretKey = &secret;
    source_.versionText = "1.01";
    source_.displayNames["Plugins/snow.dll"] = "Snowing";
    Write(root_ / "files/Plugins/snow.dll", std::string(700, 's'));
    Write(root_ / "files/velmo.exe", "new wizard");
    // The first publish of an empty server tree returns release 1, and the display name set for
    // Plugins/snow.dll goes into its list.
    ASSERT_EQ(PublishRelease(source_, error_), 1) << error_;

    // With the input tree replaced before release 2, list 2 names only velmo.exe.
    fs::remove_all(root_ / "files");
    Write(root_ / "files/velmo.exe", "newer wizard");
    source_.versionText = "1.2";
    ASSERT_EQ(PublishRelease(source_, error_), 2) << error_;
    EXPECT_EQ(Read(root_ / "www/release"), "2");

    std::vector<UpdateEntry> list;
    // Both lists are parsed into one vector in order. Release 2's velmo.exe line replaces the
    // entry from release 1 in place, while snow.dll keeps its revision 1.
    for (int release : {1, 2}) {
        std::string text = Read(root_ / "www" / ("list." + std::to_string(release)));
        EXPECT_TRUE(ListTrust(key).IsGenuine(release, text,
                                             Read(root_ / "www" / ("list." + std::to_string(release) + ".sig"))));
        ASSERT_EQ(ParseUpdateList(text.data(), text.size(), list), kGoodData) << text;
    }
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].displayName, "Snowing");
    EXPECT_EQ(list[0].revision, 1);
    EXPECT_STREQ(list[1].fileName, "velmo.exe");
    // With no display name given, the file name stands in.
    EXPECT_STREQ(list[1].displayName, "velmo.exe");
    EXPECT_STREQ(list[1].versionText, "1.2");
    EXPECT_EQ(list[1].revision, 2);

    const std::string expected[] = {std::string(700, 's'), "newer wizard"};
    for (size_t i = 0; i < list.size(); ++i) {
        // The hash and size in the list describe the packed bytes the server serves, not the
        // unpacked content.
        std::string packed = Read(root_ / "www" / DownloadPath(list[i]));
        ASSERT_EQ(list[i].hasSha256, 1);
        Sha256Digest digest = Sha256(packed);
        EXPECT_TRUE(std::equal(digest.begin(), digest.end(), list[i].sha256));
        EXPECT_EQ(list[i].sizeBytes, static_cast<int32_t>(packed.size()));
        std::string content;
        ASSERT_TRUE(Unpack(packed, content));
        EXPECT_EQ(content, expected[i]);
    }
}

TEST_F(ServerTree, WithoutAKeyThereIsNoSignatureAndBadInputPublishesNothing) {
    Write(root_ / "files/a.txt", "a");
    ASSERT_EQ(PublishRelease(source_, error_), 1) << error_;
    // With no secret key set, publishing still succeeds but writes no .sig file beside the list.
    EXPECT_FALSE(fs::exists(root_ / "www/list.1.sig"));

    const std::string tooLong(120, 'n');  // more than a list's name field holds
    Write(root_ / "files" / tooLong, "long");
    EXPECT_EQ(PublishRelease(source_, error_), 0);
    EXPECT_NE(error_.find(tooLong), std::string::npos) << error_;
    fs::remove(root_ / "files" / tooLong);
    // A TAB in the version text would split a list field, so this publish is refused and list.2 is
    // never written.
    source_.versionText = "1\t2";
    EXPECT_EQ(PublishRelease(source_, error_), 0);
    EXPECT_EQ(Read(root_ / "www/release"), "1") << "the release stays where it was";
    EXPECT_FALSE(fs::exists(root_ / "www/list.2"));

    source_.versionText = "1";
    // Release 2147483647 is INT32_MAX, so no next number exists. Publishing must fail and leave
    // the file unchanged.
    Write(root_ / "www/release", "2147483647");  // no release number can follow it
    EXPECT_EQ(PublishRelease(source_, error_), 0);
    EXPECT_EQ(Read(root_ / "www/release"), "2147483647");
}

TEST_F(ServerTree, AReleaseHandsSigningToANewKeyAndTheOldOneIsRefusedAfter) {
    SecretKey oldSecret{}, newSecret{};
    PublicKey oldKey{}, newKey{};
    NewKeyPair(oldSecret, oldKey);
    NewKeyPair(newSecret, newKey);
    Write(root_ / "files/velmo.exe", "wizard");
    source_.versionText = "1";
    source_.secretKey = &oldSecret;
    ASSERT_EQ(PublishRelease(source_, error_), 1) << error_;
    // Release 1 named no next key, so there is no keys file yet.
    EXPECT_FALSE(fs::exists(root_ / "www/keys"));
    // Release 2 is still signed by the old key and hands signing over to newKey, so only newKey
    // may sign from release 3 on.
    source_.nextKey = &newKey;
    ASSERT_EQ(PublishRelease(source_, error_), 2) << error_;

    source_.nextKey = nullptr;
    EXPECT_EQ(PublishRelease(source_, error_), 0) << "the old key signs nothing after the change";
    EXPECT_NE(error_.find("since release 2"), std::string::npos) << error_;
    source_.secretKey = &newSecret;
    ASSERT_EQ(PublishRelease(source_, error_), 3) << error_;

    // A client that knows only the old key follows the keys file. It then accepts all three lists,
    // each under the key in force for its release.
    ListTrust trust(oldKey);
    ASSERT_TRUE(trust.TakeKeyChanges(Read(root_ / "www/keys")));
    for (int32_t release : {1, 2, 3}) {
        std::string name = "list." + std::to_string(release);
        EXPECT_TRUE(trust.IsGenuine(release, Read(root_ / "www" / name), Read(root_ / "www" / (name + ".sig"))))
            << release;
    }

    // A hand-over with no current secret is refused, and the release number stays at 3.
    source_.secretKey = nullptr;
    source_.nextKey = &newKey;
    EXPECT_EQ(PublishRelease(source_, error_), 0) << "a change of key needs the key it replaces";
    EXPECT_EQ(Read(root_ / "www/release"), "3");
}

// A file that cannot take its place leaves nothing beside it for the server to serve.
TEST_F(ServerTree, AFailedWriteLeavesNoSideFileInTheTree) {
    Write(root_ / "files/a.txt", "a");
    ASSERT_EQ(PublishRelease(source_, error_), 1) << error_;
    // A folder sitting at the next list's path makes the list write fail.
    Write(root_ / "www/list.2/in-the-way", "x");  // a folder where the next list goes
    EXPECT_EQ(PublishRelease(source_, error_), 0);
    EXPECT_NE(error_.find("cannot write the list"), std::string::npos) << error_;
    EXPECT_EQ(Read(root_ / "www/release"), "1");
    // The whole served tree is walked to show that the failure left no .part file behind.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root_ / "www"))
        EXPECT_NE(e.path().extension(), ".part") << e.path();
}

}  // namespace
