/*
 * Names the temporary movie and its view page, then writes and opens a small HTML page that embeds
 * the movie and points at a player page, so the browser shows the postcard.
 */
#include "postcard_actions.h"

#include <shellapi.h>
#include <stdio.h>

#include <vector>

#include "win32/directories.h"
#include "win32/whole_file.h"

namespace {

// A player that plays SWF movies in today's browsers.
const char kPlayerPage[] = "https://ruffle.rs/";

const char kViewPageTemplateStart[] =
    "<html><title>Vellumora' Postcard</title><body bgcolor=\"#000000\">  <object>    <embed src=\"%s\" "
    "border=\"0\" width=\"100%%\" height=\"100%%\"    type=\"application/x-shockwave-flash\"    pluginspage=\"";
const char kViewPageTemplateEnd[] = "\"/>  </object></body></html>";

// `name` in the temporary folder; "" when there is none, which every file call refuses.
std::string InTempDirectory(const char* name) {
    std::string directory;
    return vm::win32::TempDirectory(directory) ? directory + name : std::string();
}

}  // namespace

std::string TemporaryMoviePath() {
    return InTempDirectory("vellumora.swf");
}

std::string ViewPagePath() {
    return InTempDirectory("vellumora.html");
}

std::string ViewPageHtml(const std::string& moviePath) {
    std::string pattern = std::string(kViewPageTemplateStart) + kPlayerPage + kViewPageTemplateEnd;
    // Room for the pattern plus the path is enough, because the %s the path replaces and the %%
    // that becomes one % both shorten the result.
    std::vector<char> html(pattern.size() + moviePath.size() + 1);
    int length = snprintf(html.data(), html.size(), pattern.c_str(), moviePath.c_str());
    // A negative snprintf result, an encoding error, yields an empty page rather than a bad
    // length.
    return std::string(html.data(), length > 0 ? length : 0);
}

void ViewPostcard(HWND page) {
    const std::string viewPage = ViewPagePath();
    const std::string html = ViewPageHtml(TemporaryMoviePath());
    vm::win32::WriteWholeFile(viewPage, html.data(), html.size());
    ShellExecuteA(page, "open", viewPage.c_str(), "", "", SW_SHOWNORMAL);
}
