// Before a save in another format starts: refuse what the format or the memory cannot hold, saying
// why and what to choose instead, and ask first about a save that takes long or makes a big file.
#include "postcard_actions.h"

#include <stdio.h>

#include <cmath>

#include "export/save_estimate.h"
#include "export/size_limits.h"
#include "win32/page_geometry.h"
#include "win32/utf8_text.h"

namespace {

const char kCaption[] = "Saving postcard";

const char* NameOf(int32_t format) {
    return format == POSTCARD_GIF ? "GIF" : "WebP";
}

// What this process can still take of its address space: the bound a save's memory must fit.
uint64_t AvailableMemory() {
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullAvailVirtual : 0;
}

// `why` reads on from "A postcard of W × H", with %s for the format's name. The texts are UTF-8.
bool Refuse(HWND page, layout::Size size, const char* why, int32_t format, layout::Size instead) {
    char reason[256];
    snprintf(reason, sizeof reason, why, NameOf(format));
    char text[512];
    snprintf(
        text, sizeof text,
        "A postcard of %d \xC3\x97 %d %s.\r\n\r\nChoose a size up to %d \xC3\x97 %d on the Background Image page, or "
        "save it as a Flash movie.",
        size.width, size.height, reason, instead.width, instead.height);
    vm::win32::MessageBoxUtf8(page, text, kCaption, MB_OK | MB_ICONWARNING);
    return false;
}

bool UserGoesOn(HWND page, layout::Size size, int32_t format, const vm::exporter::SaveCost& cost) {
    char text[512];
    snprintf(text, sizeof text,
             "Saving a postcard of %d \xC3\x97 %d as %s is expected to take about %d minute(s) and to make a file of "
             "about %d MB.\r\n\r\nA smaller size on the Background Image page is quicker. Do you want to go on?",
             size.width, size.height, NameOf(format), static_cast<int>(std::ceil(cost.seconds / 60)),
             static_cast<int>(cost.fileBytes >> 20));
    return vm::win32::MessageBoxUtf8(page, text, kCaption, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

}  // namespace

bool SaveLooksPossible(HWND page, BMP* moviePicture, int32_t format) {
    const layout::Size size = vm::win32::PictureSize(moviePicture);
    const int32_t maxSide = format == POSTCARD_GIF ? vm::exporter::kGifMaxSide : vm::exporter::kWebpMaxSide;
    if (size.width > maxSide || size.height > maxSide)
        return Refuse(page, size, "is larger than %s allows", format, layout::FitInBox(size, {maxSide, maxSide}));
    const vm::exporter::SaveCost cost = vm::exporter::EstimateSave(size.width, size.height);
    const double shrink = vm::exporter::ShrinkToFit(cost.memoryBytes, AvailableMemory());
    if (shrink < 1) {
        const layout::Size fits = {static_cast<int>(size.width * shrink), static_cast<int>(size.height * shrink)};
        return Refuse(page, size, "needs more memory for %s than this computer has free", format,
                      layout::FitInBox(size, fits));
    }
    return !vm::exporter::WorthAsking(cost) || UserGoesOn(page, size, format, cost);
}
