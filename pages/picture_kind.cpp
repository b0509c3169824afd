#include "picture_kind.h"

#include <windows.h>

vm::picture::FileKind DetectPictureKind(const char* path) {
    uint8_t head[vm::picture::kKindHeadBytes] = {0};
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD read = 0;
        ReadFile(file, head, sizeof head, &read, nullptr);
        CloseHandle(file);
    }
    return vm::picture::KindOf(head, sizeof head);
}
