#include "update/hand_over_list.h"

#include <cctype>

#include "update/file_name.h"

namespace vm::update {

namespace {

// A Windows path without its terminating zero: no longer relative path can name a file.
constexpr size_t kMaxPathLength = 259;

// A revision as the wizard writes it with "%d".
bool IsRevision(const std::string& text) {
    size_t first = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (first == text.size())
        return false;
    for (size_t i = first; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> HandOverLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool TargetOfPackedFile(const std::string& line, std::string& target) {
    // Without a revision the line would name a program file itself, which reading as a packed file
    // would delete.
    const size_t dot = line.find_last_of('.');
    if (dot == std::string::npos || !IsRevision(line.substr(dot + 1)))
        return false;
    // Windows takes '/' for a separator as well as '\\'.
    std::string name = line.substr(0, dot);
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    if (!IsSafeFileName(name, kMaxPathLength))
        return false;
    target = line.substr(0, dot);
    return true;
}

}  // namespace vm::update
