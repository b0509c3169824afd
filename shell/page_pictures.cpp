#include "page_pictures.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// Per page template, its picture controls' bitmaps in creation order; kept until exit.
std::map<std::pair<HMODULE, WORD>, std::vector<HBITMAP>> sharedPictures;

bool IsPictureControl(HWND control) {
    char className[16] = {};
    GetClassNameA(control, className, sizeof className);
    return lstrcmpiA(className, "Static") == 0 && (GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP;
}

}  // namespace

void SharePagePictures(HWND page, HMODULE module, WORD dialogId) {
    std::vector<HBITMAP>& shared = sharedPictures[{module, dialogId}];
    size_t index = 0;
    for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        if (!IsPictureControl(control))
            continue;
        HBITMAP loaded = reinterpret_cast<HBITMAP>(SendMessageA(control, STM_GETIMAGE, IMAGE_BITMAP, 0));
        if (index == shared.size()) {
            // The first page of its kind: a copy of what it loaded becomes the shared picture.
            HANDLE copy = loaded ? CopyImage(loaded, IMAGE_BITMAP, 0, 0, 0) : nullptr;
            shared.push_back(static_cast<HBITMAP>(copy));
        }
        HBITMAP picture = shared[index++];
        if (!picture)
            continue;  // nothing to share: the control keeps what it has
        // The control hands back the bitmap it loaded, which is now ours to free.
        HGDIOBJ previous = reinterpret_cast<HGDIOBJ>(
            SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)));
        if (previous && previous != picture)
            DeleteObject(previous);
    }
}
