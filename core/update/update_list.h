// The update lists of the server: one text per release, each line naming a file that the release
// added or changed. Lines are "name.revision TAB version TAB display name TAB size", optionally
// followed by "TAB sha256" (64 hex digits of the packed download), and end with CR (LF after it is
// skipped).
#ifndef VM_UPDATE_UPDATE_LIST_H
#define VM_UPDATE_UPDATE_LIST_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vm::update {

struct UpdateEntry {
    char fileName[104];  // relative to the program directory, '/'-separated as on the server
    int32_t revision;    // names the download and the local packed file
    char versionText[101];
    char displayName[1027];
    int32_t sizeBytes;   // as the list states it, never negative
    uint8_t sha256[32];  // of the packed download, when hasSha256
    int32_t hasSha256;
};

enum ListResult { kGoodData = 0, kBadData = 1 };

// Merges one list text into `list`: a file already listed takes the new values in its old place,
// a new one is appended. On bad data (a line without its four fields, a field 1 without a dot, a
// revision that is not a number, an unsafe file name, a NUL) `list` may hold part of the text and
// the caller empties it.
ListResult ParseUpdateList(const char* text, size_t length, std::vector<UpdateEntry>& list);

// The status box text of a finished check: "Available updates:", one line per entry, "Total: %dK".
std::string AvailableUpdatesText(const std::vector<UpdateEntry>& list);

// One entry as the download status line shows it: "Downloading files: NAME vVERSION (SIZEK)...".
std::string DownloadingText(const UpdateEntry& entry);

// "download/NAME.REVISION", the server path of an entry's packed file.
std::string DownloadPath(const UpdateEntry& entry);

// "NAME.REVISION" with backslashes: the packed file's place in the program directory.
std::string LocalPackedName(const UpdateEntry& entry);

// The text of "update.list": one local packed name and CR LF per entry.
std::string UpdateListText(const std::vector<UpdateEntry>& list);

// The releases a check fetches lists for: installed + 1 up to newest. False when that would be more
// than `kMaxListsPerCheck` lists: a server that claims so much is not believed.
constexpr int64_t kMaxListsPerCheck = 1000;
bool ListsToFetch(int32_t installed, int32_t newest, int64_t& first, int64_t& count);

}  // namespace vm::update

#endif
