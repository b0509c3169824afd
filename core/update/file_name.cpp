/*
 * Checks a '/'-separated relative path by cutting it at each slash and testing every part against
 * Windows naming rules. A part fails if it is empty, "." or "..", ends in a dot or a blank, holds
 * a control or reserved character, or is a device name.
 */
#include "update/file_name.h"

#include <cctype>
#include <cstring>

namespace vm::update {

namespace {

bool IsForbiddenCharacter(unsigned char c) {
    // Refuses control bytes, DEL and the punctuation that Windows reserves in names.
    return c < 0x20 || c == 0x7f || strchr("\\:*?\"<>|", c) != nullptr;
}

// Windows opens these names, with any extension, as devices in every folder.
bool IsDeviceName(const std::string& part) {
    // Only the text before the first dot is compared, so "nul.txt" and "NUL.tar.gz" both count as
    // devices. Trailing blanks are trimmed, so "CON .log" counts too.
    std::string base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    for (char& c : base)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* device : kDevices) {
        if (base == device)
            return true;
    }
    // Matches COM or LPT followed by one digit, so "lpt1" is uppercased to "LPT1" and refused,
    // while "COM10" passes.
    bool numbered = base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0);
    return numbered && base[3] >= '0' && base[3] <= '9';
}

bool IsSafePart(const std::string& part) {
    if (part.empty() || part == "." || part == "..")
        return false;
    if (part.back() == '.' || part.back() == ' ')
        return false;
    for (unsigned char c : part) {
        if (IsForbiddenCharacter(c))
            return false;
    }
    return !IsDeviceName(part);
}

}  // namespace

bool IsSafeFileName(const std::string& name, size_t maxLength) {
    if (name.empty() || name.size() > maxLength)
        return false;
    size_t start = 0;
    while (true) {
        size_t slash = name.find('/', start);
        // On the last part, slash is npos and substr takes the rest. "a//b" gives an empty middle
        // part and is refused.
        if (!IsSafePart(name.substr(start, slash - start)))
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

}  // namespace vm::update
