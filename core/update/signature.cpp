/*
 * Signs and verifies text with detached Ed25519 signatures through libsodium, hashes bytes with
 * SHA-256, and converts byte arrays to and from lowercase hex. Each function that needs libsodium
 * set up first calls SodiumReady. Keys are parsed from hex through FromHex, which accepts only
 * exactly the expected number of digits.
 */
#include "update/signature.h"

#include <sodium.h>

namespace vm::update {

namespace {

// libsodium must be set up once before use; it is safe to call again.
bool SodiumReady() {
    // A function-local static runs sodium_init only on the first call and caches whether it
    // succeeded; libsodium returns 0 or 1 on success and -1 on failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

bool ParsePublicKey(const std::string& hex, PublicKey& key) {
    return FromHex(hex, key.data(), key.size());
}

bool IsSignedBy(const std::string& text, const std::string& signature, const PublicKey& key) {
    // crypto_sign_verify_detached reads exactly 64 signature bytes, so any other length is
    // rejected first.
    if (!SodiumReady() || signature.size() != kSignatureBytes)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                       key.data()) == 0;
}

void NewKeyPair(SecretKey& secret, PublicKey& key) {
    SodiumReady();
    crypto_sign_keypair(key.data(), secret.data());
}

void KeyPairFromSeed(const std::array<uint8_t, 32>& seed, SecretKey& secret, PublicKey& key) {
    SodiumReady();
    crypto_sign_seed_keypair(key.data(), secret.data(), seed.data());
}

PublicKey PublicHalf(const SecretKey& secret) {
    PublicKey key{};
    // Copies the public key held in the last 32 bytes of the secret key; nothing random is drawn
    // here.
    crypto_sign_ed25519_sk_to_pk(key.data(), secret.data());
    return key;
}

std::string Sign(const std::string& text, const SecretKey& secret) {
    SodiumReady();
    std::string signature(kSignatureBytes, '\0');
    // A detached Ed25519 signature is always 64 bytes, so the length output is not needed and the
    // buffer is sized up front.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(&signature[0]), nullptr,
                         reinterpret_cast<const unsigned char*>(text.data()), text.size(), secret.data());
    return signature;
}

bool ParseSecretKey(const std::string& hex, SecretKey& secret) {
    // Drops trailing CR and LF. For an empty or all-newline text, find_last_not_of gives npos,
    // npos + 1 wraps to 0, and the empty result fails FromHex.
    return FromHex(hex.substr(0, hex.find_last_not_of("\r\n") + 1), secret.data(), secret.size());
}

Sha256Digest Sha256(const std::string& bytes) {
    Sha256Digest digest{};
    SodiumReady();
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return digest;
}

std::string ToHex(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < count; ++i) {
        // High nibble first, so byte 0x3f becomes "3f".
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

bool FromHex(const std::string& hex, uint8_t* bytes, size_t count) {
    size_t parsed = 0;
    const char* end = nullptr;
    // A 32-byte key needs exactly 64 digits. With no ignore characters, a stray character stops
    // parsing early, so the checks on both `parsed` and `end` reject it.
    return hex.size() == 2 * count &&
           sodium_hex2bin(bytes, count, hex.data(), hex.size(), nullptr, &parsed, &end) == 0 && parsed == count &&
           end == hex.data() + hex.size();
}

}  // namespace vm::update
