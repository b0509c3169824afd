/*
 * Builds and checks the signed texts of updates. A list is signed over "vellumora list N" plus its
 * bytes; a key change is signed over "vellumora key N" plus the new key in hex. ReadKeyChanges
 * parses the keys text into strictly rising releases. TakeKeyChanges verifies that chain starting
 * from the built-in key. KeyFor then picks the key that IsGenuine checks a list's signature with.
 */
#include "update/list_trust.h"

#include "update/decimal.h"

namespace vm::update {

namespace {

// The two kinds of signed text start differently, so neither can pass for the other.
std::string KeyChangeSigningText(int32_t release, const PublicKey& next) {
    return "vellumora key " + std::to_string(release) + "\n" + ToHex(next.data(), next.size());
}

bool IsReleaseNumber(const std::string& text) {
    // The number has at most ten digits and no leading zero, so "0" is refused. A ten-digit value
    // beyond the range reads as INT32_MAX and fails the last test.
    return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos &&
           text[0] != '0' && ReadDecimal(text.data(), text.size()) < INT32_MAX;
}

bool ReadKeyChange(const std::string& line, KeyChange& change) {
    size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
    if (tab1 == std::string::npos || tab2 == std::string::npos)
        return false;
    std::string release = line.substr(0, tab1);
    // The signature is sized first so that FromHex can write its bytes straight into it.
    change.signature.assign(kSignatureBytes, '\0');
    // The new key must be 32 bytes (64 hex digits), and the signature kSignatureBytes.
    if (!IsReleaseNumber(release) || !FromHex(line.substr(tab1 + 1, tab2 - tab1 - 1), change.next.data(), 32) ||
        !FromHex(line.substr(tab2 + 1), reinterpret_cast<uint8_t*>(&change.signature[0]), kSignatureBytes))
        return false;
    change.release = ReadDecimal(release.data(), release.size());
    return true;
}

}  // namespace

std::string ListSigningText(int32_t release, const std::string& list) {
    return "vellumora list " + std::to_string(release) + "\n" + list;
}

std::string SignList(int32_t release, const std::string& list, const SecretKey& secret) {
    return Sign(ListSigningText(release, list), secret);
}

std::string KeyChangeLine(int32_t release, const PublicKey& next, const SecretKey& current) {
    std::string signature = Sign(KeyChangeSigningText(release, next), current);
    return std::to_string(release) + "\t" + ToHex(next.data(), next.size()) + "\t" +
           ToHex(reinterpret_cast<const uint8_t*>(signature.data()), signature.size()) + "\r\n";
}

bool ReadKeyChanges(const std::string& text, std::vector<KeyChange>& changes) {
    changes.clear();
    size_t at = 0;
    while (at < text.size()) {
        // Cuts at a lone CR or LF, so each CR LF leaves an empty piece between them, which is
        // skipped.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        KeyChange change;
        // Releases must strictly rise; a repeated or falling release fails the whole text.
        if (end > at && (!ReadKeyChange(text.substr(at, end - at), change) ||
                         (!changes.empty() && change.release <= changes.back().release)))
            return false;
        if (end > at)
            changes.push_back(change);
        at = end + 1;
    }
    return true;
}

bool ListTrust::TakeKeyChanges(const std::string& text) {
    std::vector<KeyChange> changes;
    if (!ReadKeyChanges(text, changes))
        return false;
    size_t first = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        // The last change naming the built-in key wins. With changes to K1, then the built-in key,
        // then K3, first is 2 and only the K3 change is checked, against the built-in key.
        if (changes[i].next == builtIn_)
            first = i + 1;
    }
    std::vector<std::pair<int32_t, PublicKey>> checked;
    PublicKey current = builtIn_;
    for (size_t i = first; i < changes.size(); ++i) {
        if (!IsSignedBy(KeyChangeSigningText(changes[i].release, changes[i].next), changes[i].signature, current))
            return false;
        current = changes[i].next;
        // Each release is paired with the key in force after it.
        checked.emplace_back(changes[i].release, current);
    }
    // changes_ is replaced only after every signature has passed.
    changes_ = checked;
    return true;
}

PublicKey ListTrust::KeyFor(int32_t release) const {
    PublicKey key = builtIn_;
    for (const auto& change : changes_) {
        // The comparison is strict because a change at release R still signs list R: with a change
        // at 5, KeyFor(5) gives the old key and KeyFor(6) the new.
        if (change.first < release)
            key = change.second;
    }
    return key;
}

bool ListTrust::IsGenuine(int32_t release, const std::string& list, const std::string& signature) const {
    return IsSignedBy(ListSigningText(release, list), signature, KeyFor(release));
}

}  // namespace vm::update
