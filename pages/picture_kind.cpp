#include "picture_kind.h"

#include <windows.h>

#include <string.h>

PictureKind DetectPictureKind(const char *path) {
    unsigned char head[12] = {0};
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD read = 0;
        ReadFile(file, head, sizeof head, &read, nullptr);
        CloseHandle(file);
    }
    if (head[0] == 'B' && head[1] == 'M') return PictureKind::kBmp;
    if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return PictureKind::kJpeg;
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (memcmp(head, kPng, sizeof kPng) == 0) return PictureKind::kPng;
    if (memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WEBP", 4) == 0) return PictureKind::kWebp;
    return PictureKind::kNone;
}
