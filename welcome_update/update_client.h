// The update client behind the Welcome page's Check and Update buttons: the installed and newest
// release numbers, the merged update list, the downloads and the hand-over to update.exe. Everything
// runs on the user-interface thread; the list lives for the whole program.
#ifndef VELLUMORA_WELCOME_UPDATE_UPDATE_CLIENT_H
#define VELLUMORA_WELCOME_UPDATE_UPDATE_CLIENT_H

#include <windows.h>

#include <cstdint>

#include "update/update_list.h"

// When the page opens: starts Winsock and reads "release" from the program directory.
void OpenUpdateClient();
// When the page is left.
void CloseUpdateClient();

// Check: fetches "release" and every list above the installed release, and shows the merged list
// (or what went wrong) in `statusBox`.
void CheckForUpdates(HWND statusBox);
// The server's release number when it is above the installed one, else 0 (with the reason shown).
int32_t FetchNewestRelease(HWND statusBox);
// Merges one list text into the update list: kGoodData or kBadData.
int ParseUpdateList(const char* text, size_t length);
// How many files the last check found.
int UpdateCount();

// Update: downloads every listed file into the program directory; 0 when all arrived, 1 when one
// failed (its text is shown).
int DownloadUpdates(HWND statusBox);
// Writes "update.list" and starts update.exe with the newest release number.
void StartUpdater();

#endif
