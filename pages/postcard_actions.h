// What the Postcard page does with a finished movie: view it, save a copy, mail it.
#ifndef VELLUMORA_PAGES_POSTCARD_ACTIONS_H
#define VELLUMORA_PAGES_POSTCARD_ACTIONS_H

#include <windows.h>

#include <string>

#include "plugin_contract.h"

// The temporary movie and view page: "vellumora.swf" and "vellumora.html" in the temp folder.
std::string TemporaryMoviePath();
std::string ViewPagePath();

// The one-line HTML page that shows the movie at `moviePath` in the browser.
std::string ViewPageHtml(const std::string& moviePath);

// Writes the view page for the temporary movie and opens it with the shell.
void ViewPostcard(HWND page);

// Asks where to save a copy of the temporary movie and writes it there; when the effect can make
// its postcard in other formats, also offers GIF and WebP, made from `moviePicture` on a thread
// while the page follows the save (see ExportRunning). Returns the path written, or "" when
// nothing was written yet (no movie, cancelled, declined, a save started, or the write failed).
std::string SavePostcard(HWND page, BMP* moviePicture);

// Tells the user that the postcard could not be saved at `path`.
void ReportSaveFailure(HWND page, const std::string& path);

// Before saving `moviePicture` as `format`: false, having told the user why and what to choose
// instead, when the format cannot hold the size or the memory is too small; when the save is
// expected to take long or make a big file, asks whether to go on.
bool SaveLooksPossible(HWND page, BMP* moviePicture, int32_t format);

// The selected effect's ExportPostcard, or null when it has none.
ExportPostcardProc EffectExporter();

// The one save in another format: `exporter` makes the postcard as `format` at `path` from
// `moviePicture` (which must outlive the save) on a thread of its own, moving the page's progress
// bar. False when a save already runs or no thread could be made.
bool StartExport(HWND page, ExportPostcardProc exporter, BMP* moviePicture, const std::string& path, int32_t format);
bool ExportRunning();
// True once the running save's thread has ended; FinishExport then tells whether it wrote.
bool ExportEnded();
bool FinishExport();
// Asks the running save to stop and waits for it. True when the save had written its file whole
// before it could stop (the file is kept); false when no save ran or it stopped with no file.
bool StopExport();
// The path of the last save started.
const std::string& ExportPath();

// The page while a save in another format runs: "Saving GIF… N %", the bar following it and the
// Build button turned into Cancel. SaveTick follows the save; it returns the path written when
// the save has ended with its file, else "". CancelSave stops the save and says so.
void ShowSaving(HWND page, int32_t format);
std::string SaveTick(HWND page);
void CancelSave(HWND page);

// Hands `attachment` to the default mail program as a new message with one attachment.
void SendPostcard(HWND page, const std::string& attachment);

#endif
