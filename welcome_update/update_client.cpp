#include "update_client.h"

#include <shellapi.h>
#include <winsock2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "http_fetch.h"
#include "program_files.h"
#include "update/decimal.h"
#include "update/list_trust.h"
#include "update/signature.h"
#include "update_settings.h"
#include "win32/directories.h"
#include "win32/whole_file.h"

using namespace vm::update;

namespace {

const char kBadDataText[] = "Bad data on the server";
// "release" holds one number; a larger file is none of ours.
const uint64_t kMaxReleaseBytes = 64;

int32_t installedRelease = 0;
int32_t newestRelease = 0;
std::vector<UpdateEntry> updateList;

// One fetch: the body, or false with the failure text in `text`.
bool Fetch(const std::string& path, std::string& text) {
    int32_t length = 0;
    char* fetched = HttpFetch(path.c_str(), &length);
    text.assign(fetched, length > 0 ? static_cast<size_t>(length) : strlen(fetched));
    free(fetched);
    return length > 0;
}

void ShowStatus(HWND statusBox, const std::string& text, bool repaintNow = false) {
    SetWindowTextA(statusBox, text.c_str());
    if (repaintNow)
        UpdateWindow(statusBox);
}

// The key lists must be signed with; false for a build that takes them unsigned.
bool ListKey(PublicKey& key) {
    return ParsePublicKey(kUpdatePublicKey, key);
}

// The server's key changes, followed from the built-in key; false when "keys" is there but is not a
// chain this build can follow. A server without the file never changed its key.
bool TakeKeyChanges(ListTrust& trust) {
    std::string keys;
    return !Fetch("keys", keys) || trust.TakeKeyChanges(keys);
}

// With a key, a list counts only when "list.N.sig" signs N and its exact bytes with the key in
// force for N: a genuine list served under another number fails.
bool IsSigned(const ListTrust* trust, int32_t release, const std::string& listPath, const std::string& list) {
    if (!trust)
        return true;
    std::string signature;
    return Fetch(listPath + ".sig", signature) && trust->IsGenuine(release, list, signature);
}

// With a key, every listed file must carry the hash its download is checked against: a signed list
// would vouch for nothing otherwise.
bool EveryFileHashed() {
    PublicKey key;
    return !ListKey(key) ||
           std::all_of(updateList.begin(), updateList.end(), [](const UpdateEntry& e) { return e.hasSha256 != 0; });
}

bool MatchesItsHash(const UpdateEntry& entry, const std::string& download) {
    PublicKey key;
    if (!ListKey(key))
        return true;
    Sha256Digest digest = Sha256(download);
    return entry.hasSha256 && std::equal(digest.begin(), digest.end(), entry.sha256);
}

// Fetches and merges the lists of releases installed + 1 to newest; false with the reason shown.
bool MergeLists(HWND statusBox) {
    int64_t first = 0, count = 0;
    if (!ListsToFetch(installedRelease, newestRelease, first, count)) {
        ShowStatus(statusBox, kBadDataText);
        return false;
    }
    PublicKey key{};
    const bool keyed = ListKey(key);
    ListTrust trust(key);
    if (keyed && !TakeKeyChanges(trust)) {
        ShowStatus(statusBox, kBadDataText);
        return false;
    }
    for (int64_t release = first; release < first + count; ++release) {
        std::string path = "list." + std::to_string(release), list;
        if (!Fetch(path, list)) {
            ShowStatus(statusBox, list);
            return false;
        }
        if (!IsSigned(keyed ? &trust : nullptr, static_cast<int32_t>(release), path, list) ||
            ParseUpdateList(list.data(), list.size()) != kGoodData) {
            ShowStatus(statusBox, kBadDataText);
            return false;
        }
    }
    if (!EveryFileHashed())
        ShowStatus(statusBox, kBadDataText);
    return EveryFileHashed();
}

}  // namespace

void OpenUpdateClient() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data);
    std::string directory, text;
    if (vm::win32::ProgramDirectory(directory) &&
        vm::win32::ReadWholeFile(directory + "release", kMaxReleaseBytes, text, 0))
        installedRelease = ReadDecimal(text.data(), text.size());
}

void CloseUpdateClient() {
    WSACleanup();
}

int32_t FetchNewestRelease(HWND statusBox) {
    ShowStatus(statusBox, std::string("Connecting to ") + kUpdateHost + "...", true);
    std::string text;
    if (!Fetch("release", text)) {
        ShowStatus(statusBox, text);
        return 0;
    }
    int32_t release = ReadDecimal(text.data(), text.size());
    if (release > installedRelease)
        return release;
    ShowStatus(statusBox, "No updates available...");
    return 0;
}

int ParseUpdateList(const char* text, size_t length) {
    return ::vm::update::ParseUpdateList(text, length, updateList);
}

int UpdateCount() {
    return static_cast<int>(updateList.size());
}

void CheckForUpdates(HWND statusBox) {
    updateList.clear();
    newestRelease = FetchNewestRelease(statusBox);
    if (newestRelease == 0)
        return;
    ShowStatus(statusBox, "Building list of available updates...");
    if (!MergeLists(statusBox)) {
        updateList.clear();
        return;
    }
    ShowStatus(statusBox, AvailableUpdatesText(updateList));
}

int DownloadUpdates(HWND statusBox) {
    std::string directory;
    const bool placed = vm::win32::ProgramDirectory(directory);
    for (const UpdateEntry& entry : updateList) {
        ShowStatus(statusBox, DownloadingText(entry), true);
        std::string download;
        if (!Fetch(DownloadPath(entry), download)) {
            ShowStatus(statusBox, download);
            return 1;
        }
        if (!MatchesItsHash(entry, download)) {
            ShowStatus(statusBox, kBadDataText);
            return 1;
        }
        if (!placed || !WriteProgramFile(directory, LocalPackedName(entry), download)) {
            ShowStatus(statusBox, "Can't write " + directory + LocalPackedName(entry));
            return 1;
        }
    }
    return 0;
}

void StartUpdater() {
    std::string directory;
    if (!vm::win32::ProgramDirectory(directory) ||
        !WriteProgramFile(directory, "update.list", UpdateListText(updateList)))
        return;
    ShellExecuteA(nullptr, "open", (directory + "update.exe").c_str(), std::to_string(newestRelease).c_str(), nullptr,
                  SW_HIDE);
}
