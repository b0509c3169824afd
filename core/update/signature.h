// Trust in what the server sends: Ed25519 signatures over update lists and SHA-256 over downloads.
#ifndef VM_UPDATE_SIGNATURE_H
#define VM_UPDATE_SIGNATURE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vm::update {

using PublicKey = std::array<uint8_t, 32>;
using Sha256Digest = std::array<uint8_t, 32>;
constexpr size_t kSignatureBytes = 64;

// 64 hex digits into a key; false for anything else.
bool ParsePublicKey(const std::string& hex, PublicKey& key);

// True when `signature` (exactly 64 bytes) signs exactly `text` under `key`.
bool IsSignedBy(const std::string& text, const std::string& signature, const PublicKey& key);

// The publisher's half: a 64-byte Ed25519 secret key (it holds its public key in its last 32).
using SecretKey = std::array<uint8_t, 64>;
void NewKeyPair(SecretKey& secret, PublicKey& key);
// The same pair every time for the same 32-byte seed (tests make their pairs this way).
void KeyPairFromSeed(const std::array<uint8_t, 32>& seed, SecretKey& secret, PublicKey& key);
PublicKey PublicHalf(const SecretKey& secret);
// The 64-byte detached signature of `text`.
std::string Sign(const std::string& text, const SecretKey& secret);
// 128 hex digits, as a secret key file holds them (a line end after them is allowed).
bool ParseSecretKey(const std::string& hex, SecretKey& secret);

Sha256Digest Sha256(const std::string& bytes);

std::string ToHex(const uint8_t* bytes, size_t count);
// Exactly 2 * `count` hex digits into `bytes`; false for anything else.
bool FromHex(const std::string& hex, uint8_t* bytes, size_t count);

}  // namespace vm::update

#endif
