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
// its postcard in other formats, also offers GIF and WebP, made from `moviePicture` with the
// page's progress bar. Returns the path written, or "" when nothing was written (no movie,
// cancelled, declined, or the write failed).
std::string SavePostcard(HWND page, BMP* moviePicture);

// The selected effect's ExportPostcard, or null when it has none.
ExportPostcardProc EffectExporter();

// Makes the postcard as `format` at `path` through `exporter`, on a thread of its own while the
// page's progress bar moves and the page waits. True when `path` holds it.
bool ExportPostcardAs(HWND page,
                      ExportPostcardProc exporter,
                      BMP* moviePicture,
                      const std::string& path,
                      int32_t format);

// Hands `attachment` to the default mail program as a new message with one attachment.
void SendPostcard(HWND page, const std::string& attachment);

#endif
