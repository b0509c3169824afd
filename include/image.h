/*
 * image.dll: pictures, the two page control classes and the SWF movie writer, shared by velmo.exe
 * and the effect plug-ins. Every function is __cdecl and exported under its plain name.
 * No function ever lets an exception or a C++ object cross this boundary.
 */
#ifndef VELLUMORA_IMAGE_H
#define VELLUMORA_IMAGE_H

#include <stdint.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef IMAGE_BUILDING_DLL
#define IMAGE_API __declspec(dllexport)
#else
#define IMAGE_API __declspec(dllimport)
#endif

/* A picture: 24-bit blue-green-red pixels, rows bottom-up, each row padded to 4 bytes.
 * GetBitmapDimensionEx(bitmap) gives the width and height in pixels. `header` and `pixels` stay
 * valid until FreeBMP. Callers never touch `reserved`. */
typedef struct BMP {
    HBITMAP bitmap;
    void *reserved;
    BITMAPINFOHEADER *header;
    uint8_t *pixels;
} BMP;

/* ---- Pictures ------------------------------------------------------------------------------ */

/* A new picture from a BMP or JPEG file, or null when the file cannot be read or decoded.
 * The caller frees it with FreeBMP. */
IMAGE_API BMP *__cdecl LoadBMP(const char *path);
IMAGE_API BMP *__cdecl LoadJPEG(const char *path);
/* A new picture of `width` × `height` scaled from `bmp`, or null when either is not positive or
 * too large. The source is left alone. */
IMAGE_API BMP *__cdecl ResizeBMP(BMP *bmp, int32_t width, int32_t height);
/* A new copy of `bmp`, or null when `bmp` is null or memory runs out. */
IMAGE_API BMP *__cdecl CloneBMP(BMP *bmp);
/* Releases a picture made by this library; null is ignored. */
IMAGE_API void __cdecl FreeBMP(BMP *bmp);
/* Writes `bmp` as a JPEG file; non-zero on success. */
IMAGE_API int32_t __cdecl SaveJPEG(BMP *bmp, const char *path);

/* ---- Page controls ------------------------------------------------------------------------- */

/* "COOLCAPTION": shows its window text as the page title. Registered once per module. */
IMAGE_API ATOM __cdecl RegisterCoolCaption(HINSTANCE instance);
/* "COOLURL": its text is "caption&target"; shows the caption as a link and opens the target with
 * the shell when clicked or activated with the keyboard (Space or Enter). */
IMAGE_API ATOM __cdecl RegisterCoolURL(HINSTANCE instance);

/* ---- Movie writer -------------------------------------------------------------------------- */
/* (the SWF calls follow here) */

#ifdef __cplusplus
}
#endif

#endif
