// Postcard page: build the movie, then view, save or send it.
#include "page_navigation.h"

#include <stdio.h>

#include <string>

#include "pages.h"
#include "postcard_actions.h"
#include "shell/host.h"
#include "velmo_ids.h"
#include "win32/page_geometry.h"
#include "win32/thread.h"
#include "win32/whole_file.h"

namespace {

// Process-wide, but each visit starts afresh: leaving the page ends the build and forgets the copy.
vm::win32::WorkerThread buildThread;
BuildJob buildJob;
BMP* moviePicture = nullptr;
std::string savedPath;  // where the user saved a copy during this visit, or ""

void ReleaseMoviePicture() {
    if (moviePicture)
        FreeBMP(moviePicture);
    moviePicture = nullptr;
}

// The background fitted into the chosen movie size; a side the fit truncates to nothing keeps one
// pixel, so a thin strip of a picture still builds.
BMP* MakeMoviePicture() {
    layout::Size box = {hostContext->movieSize[0], hostContext->movieSize[1]};
    layout::Size fitted = layout::FitInBox(vm::win32::PictureSize(hostContext->background), box);
    if (fitted.width < 1)
        fitted.width = 1;
    if (fitted.height < 1)
        fitted.height = 1;
    return ResizeBMP(hostContext->background, fitted.width, fitted.height);
}

// Moves the keyboard focus as the dialog manager would, so Tab, Enter and the Alt keys go on working
// (a disabled control keeps no focus) and a button given the focus becomes the default one.
void FocusControl(HWND page, int id) {
    SendMessageA(page, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(page, id), TRUE);
}

// Build may be pressed again after a build that made nothing.
void OfferBuildAgain(HWND page) {
    EnableWindow(GetDlgItem(page, IDC_BUILD), TRUE);
    FocusControl(page, IDC_BUILD);
}

void StartBuild(HWND page, HWND progressBar) {
    if (buildThread.running())
        return;  // one build per visit
    moviePicture = MakeMoviePicture();
    if (!moviePicture) {
        MessageBoxA(page, "There is not enough memory to build a postcard of this size.", "Error",
                    MB_OK | MB_ICONERROR);
        OfferBuildAgain(page);
        return;
    }
    // The movie of an earlier build must never pass for this one's, should this one fail.
    DeleteFileA(TemporaryMoviePath().c_str());
    buildJob.pageWindow = page;
    buildJob.progressBar = progressBar;
    buildJob.cancel = 0;
    buildJob.picture = moviePicture;
    if (!buildThread.Start(hostContext->plugin->buildMovie, &buildJob)) {
        ReleaseMoviePicture();
        SetDlgItemTextA(page, IDC_BUILD_STATUS, "The postcard could not be written.");
        OfferBuildAgain(page);
    }
}

void StopBuild() {
    buildThread.Stop(buildJob.cancel);
    ReleaseMoviePicture();
}

void OnBuildDone(HWND page) {
    uint64_t size = 0;
    if (!vm::win32::FileSize(TemporaryMoviePath(), size)) {
        // The build ended without a movie: nothing to view, save or send, but it may be tried again.
        SetDlgItemTextA(page, IDC_BUILD_STATUS, "The postcard could not be written.");
        StopBuild();
        OfferBuildAgain(page);
        return;
    }
    char text[64];
    snprintf(text, sizeof text, "Done! File size: %dK", (int)(size / 1024));
    SetDlgItemTextA(page, IDC_BUILD_STATUS, text);
    for (int id : {IDC_VIEW, IDC_SAVE, IDC_SEND})
        EnableWindow(GetDlgItem(page, id), TRUE);
    FocusControl(page, IDC_VIEW);
}

void Remember(const std::string& path) {
    if (!path.empty())
        savedPath = path;
}

// A save in another format uses the movie picture, so it ends before the build's things go.
void Leave(HWND page, UINT message) {
    savedPath.clear();
    StopExport();
    StopBuild();
    LeavePage(page, message);
}

void OnCommand(HWND page, int id) {
    switch (id) {
        case IDC_BUILD:
            if (ExportRunning()) {
                CancelSave(page);  // the button is the save's Cancel meanwhile
                break;
            }
            // The focus waits on the progress bar, inside the page, while Build is disabled.
            FocusControl(page, IDC_PROGRESS);
            EnableWindow(GetDlgItem(page, IDC_BUILD), FALSE);
            StartBuild(page, GetDlgItem(page, IDC_PROGRESS));
            break;
        case IDC_VIEW:
            ViewPostcard(page);
            break;
        case IDC_SAVE:
            Remember(SavePostcard(page, moviePicture));
            break;
        case IDC_SEND:
            SendPostcard(page, savedPath.empty() ? TemporaryMoviePath() : savedPath);
            break;
        case IDC_BACK:
        case IDC_MORE:
        case IDC_CANCEL:
            Leave(page, NavigationMessage(id));
            break;
    }
}

}  // namespace

INT_PTR CALLBACK PostcardPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            EnableWindow(GetDlgItem(page, IDC_BUILD), TRUE);
            return TRUE;
        case WM_BUILD_DONE:
            OnBuildDone(page);
            return TRUE;
        case WM_COMMAND:
            OnCommand(page, LOWORD(wParam));
            return TRUE;
        case WM_TIMER:
            Remember(SaveTick(page));
            return TRUE;
    }
    return FALSE;
}
