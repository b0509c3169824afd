/*
 * Reads a file's first bytes and lets KindOf classify them.
 */
#include "picture_kind.h"

#include <windows.h>

#include "win32/handle.h"

vm::picture::FileKind DetectPictureKind(const char* path) {
    // Zero-filled so a missing, unreadable or short file still hands KindOf a full buffer.
    uint8_t head[vm::picture::kKindHeadBytes] = {0};
    vm::win32::Handle file(
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD read = 0;
    if (file.valid())
        ReadFile(file.get(), head, sizeof head, &read, nullptr);
    return vm::picture::KindOf(head, sizeof head);
}
