// The update client behind the Welcome page's Check and Update buttons: the installed and newest
// release numbers, the merged update list, the downloads and the hand-over to update.exe. Check and
// Update run on a worker thread, so the window keeps answering while the server is slow; the page
// hears of them through two messages. The list lives for the whole program.
#ifndef VELLUMORA_WELCOME_UPDATE_UPDATE_CLIENT_H
#define VELLUMORA_WELCOME_UPDATE_UPDATE_CLIENT_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "update/update_list.h"

// Posted to the page while a job runs: show UpdateProgressText() now.
const UINT WM_UPDATE_PROGRESS = WM_APP + 1;
// Posted to the page when a job has ended: call FinishUpdateJob, then show UpdateOutcomeText().
const UINT WM_UPDATE_DONE = WM_APP + 2;

// When the page opens: starts Winsock and reads "release" from the program directory.
void OpenUpdateClient();
// When the page is left: stops a running job first.
void CloseUpdateClient();

// Check: fetches "release" and every list above the installed release and merges them. Update:
// downloads every listed file into the program directory. Each starts a job for `page`; false when
// one runs already or no thread could be made.
bool StartCheck(HWND page);
bool StartDownload(HWND page);
// The texts for the status box: the step under way, and how the job ended (the merged list, or what
// went wrong).
std::string UpdateProgressText();
std::string UpdateOutcomeText();
// Waits for the ended job. 0 when a check ended or every download arrived; 1 when one failed.
int FinishUpdateJob();
// Ends a running job at once: a transfer is cut off, its list dropped, and the packed files it wrote
// are removed again.
void StopUpdateJob();

// Merges one list text into the update list: kGoodData or kBadData.
int ParseUpdateList(const char* text, size_t length);
// How many files the last check found.
int UpdateCount();

// Writes "update.list" and starts update.exe with the newest release number.
void StartUpdater();

#endif
