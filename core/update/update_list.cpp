/*
 * Turns the server's tab-separated update list text into fixed-size UpdateEntry records, and
 * formats entries back into status texts, server paths and local file names. ParseUpdateList
 * splits the text into lines with ParseLine and folds each line into the list with Merge, so a
 * later line for the same file overwrites an earlier one. Text fields are cut to their array sizes
 * and stored zero-terminated. ListsToFetch works out which release lists a check should request.
 */
#include "update/update_list.h"

#include <cstring>

#include "update/decimal.h"
#include "update/file_name.h"
#include "update/signature.h"

namespace vm::update {

namespace {

// Copies `text` into a field of `room` bytes, cut to fit, zero-terminated.
template <size_t room>
void StoreText(char (&field)[room], const std::string& text) {
    // Keeps one byte for the terminator: a 200-character name in the 104-byte fileName keeps its
    // first 103 characters.
    size_t count = text.size() < room - 1 ? text.size() : room - 1;
    memcpy(field, text.data(), count);
    field[count] = '\0';
}

// A field of exactly 64 hex digits becomes the hash; anything else is ignored, like any extra field.
void StoreHash(UpdateEntry& entry, const std::string& field) {
    // An empty or malformed hash clears hasSha256. A re-listed file without a hash therefore loses
    // any hash from an earlier line.
    entry.hasSha256 = FromHex(field, entry.sha256, sizeof entry.sha256) ? 1 : 0;
}

bool IsDigits(const std::string& text) {
    // Ten digits at most, and an empty revision is rejected.
    if (text.empty() || text.size() > 10)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// One parsed line before it is merged.
struct Line {
    std::string fileName;
    int32_t revision = 0;
    std::string versionText, displayName, hash;
    int32_t sizeBytes = 0;
};

// Parses the line at `at`; on success `at` moves to the start of the next line (or the end).
bool ParseLine(const std::string& text, size_t& at, Line& line) {
    size_t tab1 = text.find('\t', at);
    if (tab1 == std::string::npos)
        return false;
    std::string field1 = text.substr(at, tab1 - at);
    // Uses the last dot, so "maps/a.b.12" gives the name "maps/a.b" and the revision "12".
    size_t dot = field1.rfind('.');
    if (dot == std::string::npos)
        return false;
    line.fileName = field1.substr(0, dot);
    std::string revision = field1.substr(dot + 1);
    // Names may be at most 103 characters, the fileName array minus its terminator.
    if (!IsDigits(revision) || !IsSafeFileName(line.fileName, sizeof UpdateEntry().fileName - 1))
        return false;
    line.revision = ReadDecimal(revision.data(), revision.size());
    // A revision that reads as INT32_MAX is accepted only when written exactly as 2147483647.
    if (line.revision == INT32_MAX && revision != "2147483647")
        return false;

    size_t tab2 = text.find('\t', tab1 + 1);
    if (tab2 == std::string::npos)
        return false;
    line.versionText = text.substr(tab1 + 1, tab2 - tab1 - 1);
    size_t tab3 = text.find('\t', tab2 + 1);
    if (tab3 == std::string::npos)
        return false;
    line.displayName = text.substr(tab2 + 1, tab3 - tab2 - 1);

    size_t sizeEnd = 0;
    // `sizeEnd`, as used below, counts the characters the number took. A negative result is stored
    // as 0, keeping sizeBytes non-negative.
    int32_t size = ReadDecimal(text.data() + tab3 + 1, text.size() - tab3 - 1, &sizeEnd);
    line.sizeBytes = size < 0 ? 0 : size;

    // A line ends at its CR. The optional hash is taken only when a tab directly follows the size
    // digits, before that CR.
    size_t lineEnd = text.find('\r', tab3 + 1);
    size_t rest = tab3 + 1 + sizeEnd;
    if (rest < text.size() && rest < lineEnd && text[rest] == '\t') {
        // The hash runs to the next tab, CR or LF, or to the end of the text.
        size_t hashEnd = text.find_first_of("\t\r\n", rest + 1);
        line.hash = text.substr(rest + 1, (hashEnd == std::string::npos ? text.size() : hashEnd) - rest - 1);
    }
    if (lineEnd == std::string::npos) {
        at = text.size();
    } else {
        // Skips every CR and LF after the line end, so blank lines between entries are passed
        // over. For example, "x\r\n\r\ny" resumes at "y".
        at = text.find_first_not_of("\r\n", lineEnd);
        if (at == std::string::npos)
            at = text.size();
    }
    return true;
}

void Merge(const Line& line, std::vector<UpdateEntry>& list) {
    UpdateEntry* entry = nullptr;
    // There is no break, so with duplicate names the last matching entry is updated. A new name is
    // appended at the end.
    for (UpdateEntry& existing : list) {
        if (line.fileName == existing.fileName)
            entry = &existing;
    }
    if (!entry) {
        list.push_back(UpdateEntry{});
        entry = &list.back();
    }
    StoreText(entry->fileName, line.fileName);
    entry->revision = line.revision;
    StoreText(entry->versionText, line.versionText);
    StoreText(entry->displayName, line.displayName);
    entry->sizeBytes = line.sizeBytes;
    StoreHash(*entry, line.hash);
}

std::string WithBackslashes(std::string path) {
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

}  // namespace

ListResult ParseUpdateList(const char* text, size_t length, std::vector<UpdateEntry>& list) {
    std::string body(text, length);
    // Fields are kept as C strings, so an embedded NUL would cut them silently; it is rejected
    // instead.
    if (body.find('\0') != std::string::npos)
        return kBadData;
    size_t at = 0;
    // Empty text parses as kGoodData and leaves `list` unchanged.
    while (at < body.size()) {
        Line line;
        if (!ParseLine(body, at, line))
            return kBadData;
        Merge(line, list);
    }
    return kGoodData;
}

std::string AvailableUpdatesText(const std::vector<UpdateEntry>& list) {
    std::string text = "Available updates:\r\n";
    int64_t total = 0;
    for (const UpdateEntry& entry : list) {
        text += std::string(" - ") + entry.displayName + " v" + entry.versionText + " (" +
                std::to_string(entry.sizeBytes / 1024) + "K)\r\n";
        total += entry.sizeBytes;
    }
    return text + "Total: " + std::to_string(total / 1024) + "K";
}

std::string DownloadingText(const UpdateEntry& entry) {
    return std::string("Downloading files: ") + entry.displayName + " v" + entry.versionText + " (" +
           std::to_string(entry.sizeBytes / 1024) + "K)...";
}

std::string DownloadPath(const UpdateEntry& entry) {
    return std::string("download/") + entry.fileName + "." + std::to_string(entry.revision);
}

std::string LocalPackedName(const UpdateEntry& entry) {
    // "maps/a" at revision 3 becomes "maps\a.3".
    return WithBackslashes(std::string(entry.fileName) + "." + std::to_string(entry.revision));
}

std::string UpdateListText(const std::vector<UpdateEntry>& list) {
    std::string text;
    for (const UpdateEntry& entry : list)
        text += LocalPackedName(entry) + "\r\n";
    return text;
}

bool ListsToFetch(int32_t installed, int32_t newest, int64_t& first, int64_t& count) {
    // The arithmetic is 64-bit, so INT32_MAX + 1 does not overflow. Installed 5 and newest 8 give
    // first 6 and count 3. A newest older than installed gives count 0, which returns true.
    first = static_cast<int64_t>(installed) + 1;
    count = static_cast<int64_t>(newest) - installed;
    if (count < 0)
        count = 0;
    return count <= kMaxListsPerCheck;
}

}  // namespace vm::update
