// Which signed lists a wizard believes: each bound to its release number, and the signing key handed
// on from release to release.
#include <gtest/gtest.h>

#include "update/list_trust.h"

using namespace vm::update;

namespace {

struct Pair {
    SecretKey secret{};
    PublicKey key{};
    Pair() { NewKeyPair(secret, key); }
};

const std::string kList = "velmo.exe.3\t1.2\tVellumora\t900\r\n";

TEST(ListTrust, AListPassesOnlyUnderItsOwnNumber) {
    Pair publisher;
    ListTrust trust(publisher.key);
    std::string signature = SignList(3, kList, publisher.secret);
    EXPECT_TRUE(trust.IsGenuine(3, kList, signature));
    for (int32_t other : {2, 4, 13, 31, 30})
        EXPECT_FALSE(trust.IsGenuine(other, kList, signature)) << other;
    EXPECT_FALSE(trust.IsGenuine(3, kList + "\r\n", signature));
    EXPECT_FALSE(trust.IsGenuine(3, kList, Sign(kList, publisher.secret))) << "a signature of the bytes alone";
    EXPECT_FALSE(trust.IsGenuine(3, kList, SignList(3, kList, Pair().secret)));
}

class KeyChanges : public ::testing::Test {
   protected:
    // k0 hands over to k1 after release 3, k1 to k2 after release 6.
    Pair k0, k1, k2;
    std::string keys = KeyChangeLine(3, k1.key, k0.secret) + KeyChangeLine(6, k2.key, k1.secret);
};

TEST_F(KeyChanges, EachListIsCheckedAgainstTheKeyInForceForItsRelease) {
    ListTrust trust(k0.key);
    ASSERT_TRUE(trust.TakeKeyChanges(keys));
    for (int32_t release : {1, 3})
        EXPECT_EQ(trust.KeyFor(release), k0.key) << release;
    for (int32_t release : {4, 6})
        EXPECT_EQ(trust.KeyFor(release), k1.key) << release;
    EXPECT_EQ(trust.KeyFor(7), k2.key);
    EXPECT_TRUE(trust.IsGenuine(5, kList, SignList(5, kList, k1.secret)));
    EXPECT_FALSE(trust.IsGenuine(5, kList, SignList(5, kList, k0.secret))) << "the old key alone no longer signs";
    EXPECT_FALSE(trust.IsGenuine(7, kList, SignList(7, kList, k1.secret)));
}

TEST_F(KeyChanges, ABuildWithALaterKeyStartsWhereTheChangesNameIt) {
    ListTrust trust(k1.key);
    ASSERT_TRUE(trust.TakeKeyChanges(keys)) << "the change to k1 is history this build knows";
    EXPECT_EQ(trust.KeyFor(5), k1.key);
    EXPECT_EQ(trust.KeyFor(9), k2.key);
    ListTrust newest(k2.key);
    ASSERT_TRUE(newest.TakeKeyChanges(keys));
    EXPECT_EQ(newest.KeyFor(9), k2.key);
}

TEST_F(KeyChanges, AChainThatDoesNotHoldIsRefusedAndChangesNothing) {
    Pair stranger;
    const std::string good = KeyChangeLine(3, k1.key, k0.secret);
    const std::string refused[] = {
        KeyChangeLine(3, stranger.key, stranger.secret),   // not signed by the key it replaces
        good + KeyChangeLine(6, stranger.key, k0.secret),  // signed by a key already handed over
        KeyChangeLine(6, k2.key, k1.secret) + good,        // not in rising order
        good + KeyChangeLine(3, k2.key, k1.secret),        // the same release twice
        good.substr(0, 10),                                // cut short
        "03" + good.substr(1),                             // a release number with a leading zero
        good.substr(0, good.size() - 4) + "zz\r\n",        // a signature that is not hex
        "3\t" + std::string(64, 'a') + "\r\n",             // no signature at all
    };
    for (const std::string& text : refused) {
        ListTrust trust(k0.key);
        EXPECT_FALSE(trust.TakeKeyChanges(text)) << text;
        EXPECT_EQ(trust.KeyFor(9), k0.key) << text;
    }
    // A change signed for another release cannot be moved there.
    std::string moved = good;
    moved[0] = '4';
    EXPECT_FALSE(ListTrust(k0.key).TakeKeyChanges(moved));

    ListTrust trust(k0.key);
    EXPECT_TRUE(trust.TakeKeyChanges("")) << "no changes";
    EXPECT_TRUE(trust.TakeKeyChanges(good.substr(0, good.size() - 2) + "\n\n")) << "any line end, blank lines";
    EXPECT_EQ(trust.KeyFor(4), k1.key);
}

}  // namespace
