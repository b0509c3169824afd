#include "postcard_actions.h"

#include <commdlg.h>
#include <stdio.h>

#include <vector>

#include "win32/whole_file.h"

namespace {

const char kSaveCaption[] = "Saving postcard";

// Far beyond any movie a build writes; the copy is held in memory while it is saved.
const uint64_t kMaxMovieBytes = 1u << 30;

// The path the user chose in the save dialog, or "" when cancelled; the other formats are offered
// when the effect can make them.
std::string AskWhereToSave(HWND page, bool otherFormats) {
    char path[MAX_PATH] = "vellumora";
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = page;
    dialog.lpstrFilter = otherFormats ? "Macromedia Flash Files (*.swf)\0*.swf\0Animated GIF (*.gif)\0*.gif\0"
                                        "Animated WebP (*.webp)\0*.webp\0"
                                      : "Macromedia Flash Files (*.swf)\0*.swf\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.Flags = OFN_HIDEREADONLY;
    dialog.lpstrDefExt = "swf";
    return GetSaveFileNameA(&dialog) ? std::string(path) : std::string();
}

bool AllowedToReplace(HWND page, const std::string& path) {
    std::vector<char> question(path.size() + 64);
    snprintf(question.data(), question.size(), "\"%s\" exists.\r\nDo you want to replace it?", path.c_str());
    return MessageBoxA(page, question.data(), kSaveCaption, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

// True when nothing is at `path` or the user agrees to replace what is there.
bool MayWrite(HWND page, const std::string& path) {
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES || AllowedToReplace(page, path);
}

// The other format a path's extension asks for, or 0 for the movie.
int32_t FormatOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    if (lstrcmpiA(ext.c_str(), ".gif") == 0)
        return POSTCARD_GIF;
    if (lstrcmpiA(ext.c_str(), ".webp") == 0)
        return POSTCARD_WEBP;
    return 0;
}

}  // namespace

void ReportSaveFailure(HWND page, const std::string& path) {
    std::vector<char> text(path.size() + 64);
    snprintf(text.data(), text.size(), "The postcard could not be saved as \"%s\".", path.c_str());
    MessageBoxA(page, text.data(), kSaveCaption, MB_OK | MB_ICONERROR);
}

std::string SavePostcard(HWND page, BMP* moviePicture) {
    // Read while nobody else may write it, so the copy is the movie the build finished.
    std::vector<uint8_t> movie;
    if (!vm::win32::ReadWholeFile(TemporaryMoviePath(), kMaxMovieBytes, movie, 0))
        return "";
    const ExportPostcardProc exporter = moviePicture ? EffectExporter() : nullptr;
    std::string path = AskWhereToSave(page, exporter != nullptr);
    if (path.empty())
        return "";
    const int32_t format = exporter ? FormatOf(path) : 0;
    if (format && !SaveLooksPossible(page, moviePicture, format))
        return "";
    if (!MayWrite(page, path))
        return "";
    if (format) {
        if (StartExport(page, exporter, moviePicture, path, format))
            ShowSaving(page, format);
        else
            ReportSaveFailure(page, path);
        return "";
    }
    // Written beside the target and moved over it: a failed save keeps the user's old file.
    if (!vm::win32::WriteWholeFile(path, movie.data(), movie.size())) {
        ReportSaveFailure(page, path);
        return "";
    }
    return path;
}
