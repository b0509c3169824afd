#include "postcard_actions.h"

#include <shellapi.h>
#include <stdio.h>

#include <vector>

#include "shell/program_paths.h"

namespace {

// A player that plays SWF movies in today's browsers.
const char kPlayerPage[] = "https://ruffle.rs/";

const char kViewPageTemplateStart[] =
    "<html><title>Vellumora' Postcard</title><body bgcolor=\"#000000\">  <object>    <embed src=\"%s\" "
    "border=\"0\" width=\"100%%\" height=\"100%%\"    type=\"application/x-shockwave-flash\"    pluginspage=\"";
const char kViewPageTemplateEnd[] = "\"/>  </object></body></html>";

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

}  // namespace

std::string TemporaryMoviePath() {
    return TempDirectory() + "vellumora.swf";
}

std::string ViewPagePath() {
    return TempDirectory() + "vellumora.html";
}

std::string ViewPageHtml(const std::string& moviePath) {
    std::string pattern = std::string(kViewPageTemplateStart) + kPlayerPage + kViewPageTemplateEnd;
    std::vector<char> html(pattern.size() + moviePath.size() + 1);
    int length = snprintf(html.data(), html.size(), pattern.c_str(), moviePath.c_str());
    return std::string(html.data(), length > 0 ? length : 0);
}

void ViewPostcard(HWND page) {
    std::string viewPage = ViewPagePath();
    WriteWholeFile(viewPage, ViewPageHtml(TemporaryMoviePath()));
    ShellExecuteA(page, "open", viewPage.c_str(), "", "", SW_SHOWNORMAL);
}
