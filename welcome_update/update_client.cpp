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
#include "win32/thread.h"
#include "win32/whole_file.h"

using namespace vm::update;

namespace {

const char kBadDataText[] = "Bad data on the server";
// "release" holds one number; a larger file is none of ours.
const uint64_t kMaxReleaseBytes = 64;

int32_t installedRelease = 0;
int32_t newestRelease = 0;
std::vector<UpdateEntry> updateList;

// The job on the worker thread. The page's thread touches the list, the release numbers and the
// record only while no job runs; the status text is shared under its lock.
struct Job {
    volatile int32_t stop = 0;
    HWND page = nullptr;
    bool download = false;
    int result = 0;
    std::vector<std::string> written;  // packed files this download wrote
    std::string progressLabel;         // the file being downloaded, for its running count
    uint64_t shownKilobytes = 0;
};
Job job;
vm::win32::WorkerThread worker;

// Kept apart, so a progress message that the page takes in late never shows the outcome before the
// page has the job's result.
struct StatusTexts {
    StatusTexts() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::string progress, outcome;
};
StatusTexts status;

void SetText(std::string& field, const std::string& text) {
    EnterCriticalSection(&status.lock);
    field = text;
    LeaveCriticalSection(&status.lock);
}

std::string GetText(const std::string& field) {
    EnterCriticalSection(&status.lock);
    std::string text = field;
    LeaveCriticalSection(&status.lock);
    return text;
}

// A step under way: shown at once.
void ShowProgress(const std::string& text) {
    SetText(status.progress, text);
    PostMessageA(job.page, WM_UPDATE_PROGRESS, 0, 0);
}

// How the job ended: shown by the page once it has the job's result.
void ShowStatus(const std::string& text) {
    SetText(status.outcome, text);
}

void CountReceived(void*, uint64_t bytes) {
    if (bytes / 1024 == job.shownKilobytes)
        return;
    job.shownKilobytes = bytes / 1024;
    ShowProgress(job.progressLabel + "\r\n" + std::to_string(job.shownKilobytes) + "K received");
}

// One fetch: the body, or false with the failure text in `text`. A stop ends it at once.
bool Fetch(const std::string& path, std::string& text, bool counted = false) {
    const FetchControl control = {&job.stop, counted ? CountReceived : nullptr, nullptr};
    vm::http::FetchResult result = FetchFrom(kUpdateHost, kUpdatePort, path, kFetchLimits, &control);
    text.swap(result.text);
    return result.length > 0;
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
bool MergeLists() {
    int64_t first = 0, count = 0;
    if (!ListsToFetch(installedRelease, newestRelease, first, count)) {
        ShowStatus(kBadDataText);
        return false;
    }
    PublicKey key{};
    const bool keyed = ListKey(key);
    ListTrust trust(key);
    if (keyed && !TakeKeyChanges(trust)) {
        ShowStatus(kBadDataText);
        return false;
    }
    for (int64_t release = first; release < first + count; ++release) {
        std::string path = "list." + std::to_string(release), list;
        if (!Fetch(path, list)) {
            ShowStatus(list);
            return false;
        }
        if (!IsSigned(keyed ? &trust : nullptr, static_cast<int32_t>(release), path, list) ||
            ParseUpdateList(list.data(), list.size()) != kGoodData) {
            ShowStatus(kBadDataText);
            return false;
        }
    }
    if (!EveryFileHashed())
        ShowStatus(kBadDataText);
    return EveryFileHashed();
}

// The server's release number when it is above the installed one, else 0 (with the reason shown).
int32_t FetchNewestRelease() {
    ShowProgress(std::string("Connecting to ") + kUpdateHost + "...");
    std::string text;
    if (!Fetch("release", text)) {
        ShowStatus(text);
        return 0;
    }
    int32_t release = ReadDecimal(text.data(), text.size());
    if (release > installedRelease)
        return release;
    ShowStatus("No updates available...");
    return 0;
}

// Check: fills the list from "release" and the lists above the installed release.
void CheckForUpdates() {
    updateList.clear();
    newestRelease = FetchNewestRelease();
    if (newestRelease == 0)
        return;
    ShowProgress("Building list of available updates...");
    if (!MergeLists()) {
        updateList.clear();
        return;
    }
    ShowStatus(AvailableUpdatesText(updateList));
}

// Update: 0 when every listed file arrived whole, 1 when one failed (its text is shown).
int DownloadUpdates() {
    std::string directory;
    const bool placed = vm::win32::ProgramDirectory(directory);
    for (const UpdateEntry& entry : updateList) {
        job.progressLabel = DownloadingText(entry);
        job.shownKilobytes = 0;
        ShowProgress(job.progressLabel);
        std::string download;
        if (!Fetch(DownloadPath(entry), download, true)) {
            ShowStatus(download);
            return 1;
        }
        if (!MatchesItsHash(entry, download)) {
            ShowStatus(kBadDataText);
            return 1;
        }
        if (!placed || !WriteProgramFile(directory, LocalPackedName(entry), download)) {
            ShowStatus("Can't write " + directory + LocalPackedName(entry));
            return 1;
        }
        job.written.push_back(directory + LocalPackedName(entry));
    }
    return 0;
}

DWORD WINAPI RunJob(void*) {
    job.result = job.download ? DownloadUpdates() : (CheckForUpdates(), 0);
    PostMessageA(job.page, WM_UPDATE_DONE, 0, 0);
    return 0;
}

bool StartJob(HWND page, bool download) {
    if (worker.running())
        return false;
    job.stop = 0;
    job.page = page;
    job.download = download;
    job.result = 0;
    job.written.clear();
    SetText(status.progress, "");
    SetText(status.outcome, "");
    return worker.Start(RunJob, nullptr);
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
    StopUpdateJob();
    WSACleanup();
}

bool StartCheck(HWND page) {
    return StartJob(page, false);
}

bool StartDownload(HWND page) {
    return StartJob(page, true);
}

std::string UpdateProgressText() {
    return GetText(status.progress);
}

std::string UpdateOutcomeText() {
    return GetText(status.outcome);
}

int FinishUpdateJob() {
    worker.Join();
    return job.result;
}

void StopUpdateJob() {
    if (!worker.running())
        return;
    worker.Stop(job.stop);
    if (job.download) {
        for (const std::string& path : job.written)
            DeleteFileA(path.c_str());
    } else {
        updateList.clear();
    }
}

int ParseUpdateList(const char* text, size_t length) {
    return ::vm::update::ParseUpdateList(text, length, updateList);
}

int UpdateCount() {
    return static_cast<int>(updateList.size());
}

void StartUpdater() {
    std::string directory;
    if (!vm::win32::ProgramDirectory(directory) ||
        !WriteProgramFile(directory, "update.list", UpdateListText(updateList)))
        return;
    ShellExecuteA(nullptr, "open", (directory + "update.exe").c_str(), std::to_string(newestRelease).c_str(), nullptr,
                  SW_HIDE);
}
