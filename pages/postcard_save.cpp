#include "postcard_actions.h"

#include <commdlg.h>
#include <stdio.h>

#include <vector>

namespace {

const char kSaveCaption[] = "Saving postcard";

// The whole file, read while nobody else may write it; false when it cannot be opened or read.
bool ReadMovie(const std::string& path, std::vector<char>* bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(file, nullptr);
    bool ok = size != INVALID_FILE_SIZE;
    if (ok) {
        bytes->resize(size);
        DWORD read = 0;
        ok = size == 0 || (ReadFile(file, bytes->data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(file);
    return ok;
}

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

// A new file at `path`; an existing one is replaced only when the user agrees. `declined` tells a
// refusal apart from a failure.
HANDLE CreateCopy(HWND page, const std::string& path, bool* declined) {
    *declined = false;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
        return file;
    if (!AllowedToReplace(page, path)) {
        *declined = true;
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(HANDLE file, const std::vector<char>& bytes) {
    DWORD written = 0;
    return bytes.empty() ||
           (WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size());
}

void ReportFailure(HWND page, const std::string& path) {
    std::vector<char> text(path.size() + 64);
    snprintf(text.data(), text.size(), "The postcard could not be saved as \"%s\".", path.c_str());
    MessageBoxA(page, text.data(), kSaveCaption, MB_OK | MB_ICONERROR);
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

std::string SaveOtherFormat(HWND page,
                            ExportPostcardProc exporter,
                            BMP* moviePicture,
                            const std::string& path,
                            int32_t format) {
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES && !AllowedToReplace(page, path))
        return "";
    if (!ExportPostcardAs(page, exporter, moviePicture, path, format)) {
        ReportFailure(page, path);
        return "";
    }
    return path;
}

}  // namespace

std::string SavePostcard(HWND page, BMP* moviePicture) {
    std::vector<char> movie;
    if (!ReadMovie(TemporaryMoviePath(), &movie))
        return "";
    const ExportPostcardProc exporter = moviePicture ? EffectExporter() : nullptr;
    std::string path = AskWhereToSave(page, exporter != nullptr);
    if (path.empty())
        return "";
    const int32_t format = exporter ? FormatOf(path) : 0;
    if (format)
        return SaveOtherFormat(page, exporter, moviePicture, path, format);

    bool declined = false;
    HANDLE file = CreateCopy(page, path, &declined);
    if (file == INVALID_HANDLE_VALUE) {
        if (!declined)
            ReportFailure(page, path);
        return "";
    }
    bool written = WriteAll(file, movie);
    CloseHandle(file);
    if (!written) {
        DeleteFileA(path.c_str());  // never leave a half-written postcard behind
        ReportFailure(page, path);
        return "";
    }
    return path;
}
