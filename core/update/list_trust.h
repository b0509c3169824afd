// Which update lists a wizard with a built-in key believes. A list's signature covers its release
// number with its bytes, so a genuine list served under another number fails. The publisher may
// hand signing over to a new key: the server's "keys" file holds one line per change,
//   RELEASE TAB NEW-KEY (64 hex digits) TAB SIGNATURE (128 hex digits) CR LF
// in rising release order. The list of RELEASE is still signed with the old key; every later list
// with the new one. Each line is signed with the key it replaces, so a wizard follows the changes
// from its own built-in key.
#ifndef VM_UPDATE_LIST_TRUST_H
#define VM_UPDATE_LIST_TRUST_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "update/signature.h"

namespace vm::update {

// The bytes "list.N.sig" signs.
std::string ListSigningText(int32_t release, const std::string& list);
// The signature of list `release` ("list.N.sig").
std::string SignList(int32_t release, const std::string& list, const SecretKey& secret);
// The line of "keys" by which the holder of `current` hands the lists after `release` to `next`.
std::string KeyChangeLine(int32_t release, const PublicKey& next, const SecretKey& current);

struct KeyChange {
    int32_t release;  // the last list signed with the key before
    PublicKey next;
    std::string signature;
};

// The lines of a "keys" text, unchecked; false when one is not such a line or they do not rise.
bool ReadKeyChanges(const std::string& text, std::vector<KeyChange>& changes);

class ListTrust {
   public:
    explicit ListTrust(const PublicKey& builtIn) : builtIn_(builtIn) {}

    // Follows the server's key changes from the built-in key. Changes up to one that names the
    // built-in key itself are history this build already knows. False, with nothing taken, when the
    // text is malformed or a later change is not signed by the key it replaces.
    bool TakeKeyChanges(const std::string& text);

    // The key list `release` must be signed with.
    PublicKey KeyFor(int32_t release) const;

    bool IsGenuine(int32_t release, const std::string& list, const std::string& signature) const;

   private:
    PublicKey builtIn_;
    std::vector<std::pair<int32_t, PublicKey>> changes_;  // checked, in rising release order
};

}  // namespace vm::update

#endif
