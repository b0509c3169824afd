// Signed lists and hashed downloads.
#include <gtest/gtest.h>

#include "update/signature.h"

using namespace vm::update;

namespace {

TEST(Signature, OnlyTheExactBytesUnderTheRightKeyPass) {
    SecretKey secret{}, otherSecret{};
    PublicKey key{}, otherKey{};
    NewKeyPair(secret, key);
    NewKeyPair(otherSecret, otherKey);
    // PublicHalf rebuilds the public key from the secret alone, so it must match what NewKeyPair
    // returned.
    EXPECT_EQ(PublicHalf(secret), key);
    const std::string list = "velmo.exe.3\t1.2\tVellumora\t900\r\n";
    std::string signature = Sign(list, secret);
    ASSERT_EQ(signature.size(), kSignatureBytes);
    EXPECT_TRUE(IsSignedBy(list, signature, key));
    EXPECT_FALSE(IsSignedBy(list, signature, otherKey));
    EXPECT_FALSE(IsSignedBy(list + "\r\n", signature, key));
    // velmo.exe.3 is 11 characters, so substr(11) keeps the rest of the line. Only the revision
    // digit changes, and the length stays the same.
    EXPECT_FALSE(IsSignedBy("velmo.exe.4" + list.substr(11), signature, key));
    std::string flipped = signature;
    flipped[10] ^= 1;
    EXPECT_FALSE(IsSignedBy(list, flipped, key));
    // Signatures one byte short, one byte long or empty are all refused.
    EXPECT_FALSE(IsSignedBy(list, signature.substr(0, 63), key));
    EXPECT_FALSE(IsSignedBy(list, signature + "x", key));
    EXPECT_FALSE(IsSignedBy(list, "", key));
}

TEST(Signature, KeysFromHexAndSeeds) {
    PublicKey key{};
    const std::string hex = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
    ASSERT_TRUE(ParsePublicKey(hex, key));
    EXPECT_EQ(ToHex(key.data(), key.size()), hex);
    // The refused keys have one hex digit too few, one too many, a last digit that is not hex, or
    // no text at all.
    for (const std::string& bad : {hex.substr(1), hex + "0", hex.substr(0, 63) + "g", std::string()}) {
        EXPECT_FALSE(ParsePublicKey(bad, key)) << bad;
    }
    // The Ed25519 test vector whose seed is all 0x9d..: one seed, one pair, on every build.
    std::array<uint8_t, 32> seed{};
    const std::string seedHex = "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
    // Each pair of hex characters becomes one seed byte, read in base 16.
    for (size_t i = 0; i < 32; ++i)
        seed[i] = static_cast<uint8_t>(std::stoi(seedHex.substr(2 * i, 2), nullptr, 16));
    SecretKey secret{};
    // The seed alone must reproduce the public key parsed above, so the same seed gives the same
    // pair.
    KeyPairFromSeed(seed, secret, key);
    EXPECT_EQ(ToHex(key.data(), key.size()), hex);
    SecretKey parsed{};
    // A trailing newline, as at the end of a key file, is accepted. Hex of only 63 bytes is one
    // byte short and refused.
    ASSERT_TRUE(ParseSecretKey(ToHex(secret.data(), secret.size()) + "\n", parsed));
    EXPECT_EQ(parsed, secret);
    EXPECT_FALSE(ParseSecretKey(ToHex(secret.data(), 63), parsed));
}

TEST(Signature, Sha256OfKnownTexts) {
    Sha256Digest digest = Sha256("abc");
    EXPECT_EQ(ToHex(digest.data(), digest.size()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    digest = Sha256("");
    EXPECT_EQ(ToHex(digest.data(), digest.size()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
