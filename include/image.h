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
 * `bitmap` is a GDI DIB section whose bits are `pixels`, so it can be selected into a DC and drawn
 * on; call GdiFlush before reading pixels that GDI has just drawn. GetBitmapDimensionEx(bitmap)
 * gives the width and height in pixels; `header` says the same (biHeight positive, 24 bits,
 * BI_RGB). `header` and `pixels` stay valid until FreeBMP. Callers never touch `reserved`. */
typedef struct BMP {
    HBITMAP bitmap;
    void* reserved;
    BITMAPINFOHEADER* header;
    uint8_t* pixels;
} BMP;

/* ---- Pictures ------------------------------------------------------------------------------ */

/* A new picture from a file, or null when the file cannot be read or decoded: damaged, cut
 * short, or larger than a 32-bit process can hold (pixels over 256 MiB). The caller frees it
 * with FreeBMP. LoadBMP reads Windows and OS/2 bitmaps of every depth, RLE included; LoadJPEG
 * reads baseline, progressive, greyscale, CMYK and YCCK files and turns the picture upright by
 * its EXIF orientation, so its width and height are those a viewer shows. The file name's
 * extension plays no part. */
IMAGE_API BMP* __cdecl LoadBMP(const char* path);
IMAGE_API BMP* __cdecl LoadJPEG(const char* path);
/* The same for PNG files (any depth, palette, grey or colour, interlaced) and still WebP files
 * (lossy or lossless; an animation gives null). Transparent parts are laid over white. */
IMAGE_API BMP* __cdecl LoadPNG(const char* path);
IMAGE_API BMP* __cdecl LoadWebP(const char* path);
/* A new picture of `width` × `height` scaled from the whole of `bmp` (averaging when shrinking,
 * smooth when enlarging), or null when `bmp` is null, either size is not positive, or the result
 * would be too large. The source is left alone. */
IMAGE_API BMP* __cdecl ResizeBMP(BMP* bmp, int32_t width, int32_t height);
/* A new copy of `bmp`, or null when `bmp` is null or memory runs out. */
IMAGE_API BMP* __cdecl CloneBMP(BMP* bmp);
/* Releases a picture made by this library; null and records made elsewhere are ignored. */
IMAGE_API void __cdecl FreeBMP(BMP* bmp);
/* Writes `bmp` as a baseline JPEG file, replacing any file at `path`; non-zero on success. The
 * file is written under a temporary name and then moved into place, so `path` never holds half a
 * picture. */
IMAGE_API int32_t __cdecl SaveJPEG(BMP* bmp, const char* path);

/* ---- Page controls ------------------------------------------------------------------------- */

/* "COOLCAPTION": shows its window text as the page title. Registered once per module. */
IMAGE_API ATOM __cdecl RegisterCoolCaption(HINSTANCE instance);
/* "COOLURL": its text is "caption&target"; shows the caption as a link and opens the target with
 * the shell when clicked or activated with the keyboard (Space or Enter). */
IMAGE_API ATOM __cdecl RegisterCoolURL(HINSTANCE instance);

/* ---- Movie writer -------------------------------------------------------------------------- */
/*
 * `file` is a Win32 handle the caller creates (GENERIC_WRITE, CREATE_ALWAYS) and closes; each call
 * appends one or more whole SWF tags at its position. Calls return non-zero on success and 0 when
 * an argument cannot be encoded or the write fails; then nothing of the tag is written, except
 * when WriteFile itself fails part-way. Ids and depths are 0..65535, coordinates are twips
 * (20 per pixel).
 *
 * After SWFEnd the caller writes the file's size, 32-bit little-endian, at byte offset 4: SWFHeader
 * leaves 0 there, and CompressSWF refuses a movie whose length field does not match its size.
 */

/* A rectangle in twips; note the field order differs from the one inside the file. */
typedef struct SWFRect {
    int32_t xmin, ymin, xmax, ymax;
} SWFRect;

/* A placement or bitmap matrix. Scale and rotate/skew are written only when their flag is
 * non-zero; the values are rounded to 16.16 fixed point (|value| < 16384). Translation in twips. */
typedef struct SWFMatrix {
    int32_t hasScale;
    double scaleX, scaleY;
    int32_t hasRotate;
    double rotateSkew0, rotateSkew1;
    int32_t translateX, translateY;
} SWFMatrix;

#define SWF_FILL_SOLID 0x00            /* colour */
#define SWF_FILL_REPEATING_BITMAP 0x40 /* bitmapId, bitmapMatrix */
#define SWF_FILL_CLIPPED_BITMAP 0x41   /* bitmapId, bitmapMatrix */

typedef struct SWFFillStyle {
    int32_t type; /* SWF_FILL_*; gradients are not supported */
    uint8_t red, green, blue, alpha;
    int32_t bitmapId;
    SWFMatrix bitmapMatrix;
} SWFFillStyle;

typedef struct SWFLineStyle {
    int32_t width; /* twips, 0..65535 */
    uint8_t red, green, blue, alpha;
} SWFLineStyle;

#define SWF_SHAPE_END 0
#define SWF_SHAPE_STYLE_CHANGE 1 /* `changes` says which of the pen position and styles to set */
#define SWF_SHAPE_STRAIGHT 2     /* a line by (x, y) */
#define SWF_SHAPE_CURVED                                             \
    3 /* a quadratic curve: control point at (x, y), then the anchor \
         at (anchorX, anchorY), both relative to the point before */

#define SWF_STYLE_MOVE_TO 0x01 /* move the pen to (x, y), relative to the shape's origin */
#define SWF_STYLE_FILL0 0x02
#define SWF_STYLE_FILL1 0x04
#define SWF_STYLE_LINE 0x08

/* One outline step. Style indexes count from 1 into the shape's arrays; 0 selects none. Each edge
 * delta must fit 17 signed bits (|delta| <= 65535 twips). */
typedef struct SWFShapeRecord {
    int32_t type;    /* SWF_SHAPE_* */
    int32_t changes; /* SWF_STYLE_* bits; a style change must set at least one */
    int32_t x, y;
    int32_t anchorX, anchorY;
    int32_t fillStyle0, fillStyle1, lineStyle;
} SWFShapeRecord;

/* One tag of a sprite's timeline: its code and the payload made by SWF_PlaceObject2 or
 * SWF_ShowFrame (or any other payload of `length` bytes). */
typedef struct SWFSpriteRecord {
    int32_t tagCode;
    const void* tag;
    int32_t length;
} SWFSpriteRecord;

/* A colour argument of SWFMyDefineURLButton: bytes red, green, blue, alpha in memory. */
#define SWF_RGBA(r, g, b, a)                                                                   \
    ((uint32_t)(uint8_t)(r) | ((uint32_t)(uint8_t)(g) << 8) | ((uint32_t)(uint8_t)(b) << 16) | \
     ((uint32_t)(uint8_t)(a) << 24))

/* The file header: version 6, `width` × `height` pixels, `frameRate` frames per second as 8.8
 * fixed point (rounded to 1/256; a rate that would be 0 is written as 1/256 because players run a
 * rate of 0 as fast as they can; above 255.996 it is capped), `frameCount` frames, and a file
 * length of 0 for the caller to fill. Fails for a negative or NaN rate. */
IMAGE_API int32_t __cdecl SWFHeader(HANDLE file, int32_t width, int32_t height, float frameRate, int32_t frameCount);
/* Components 0..255. */
IMAGE_API int32_t __cdecl SWFSetBackgroundColor(HANDLE file, int32_t red, int32_t green, int32_t blue);
/* Bitmap `id` from a JPEG file (at most 64 MiB). Fails, writing nothing, when the file is missing,
 * unreadable or does not start like a JPEG stream. */
IMAGE_API int32_t __cdecl SWFDefineBitsJPEG2(HANDLE file, int32_t id, const char* jpegPath);
/* Shape `shapeId`: a `width` × `height` pixel rectangle at the origin filled with bitmap
 * `bitmapId`, one bitmap pixel to one movie pixel (at most 3276 pixels a side). */
IMAGE_API int32_t __cdecl SWFMyDefineJPEGShape(HANDLE file,
                                               int32_t shapeId,
                                               int32_t width,
                                               int32_t height,
                                               int32_t bitmapId);
/* Shape `id` with the given styles and outline; a missing end record is added. */
IMAGE_API int32_t __cdecl SWFDefineShape3(HANDLE file,
                                          int32_t id,
                                          const SWFRect* bounds,
                                          const SWFFillStyle* fillStyles,
                                          int32_t fillCount,
                                          const SWFLineStyle* lineStyles,
                                          int32_t lineCount,
                                          const SWFShapeRecord* records,
                                          int32_t recordCount);
/* Font `fontId` without glyphs: text in it is drawn with the viewer's font `fontName`
 * ("_serif", "_sans", "_typewriter" or an installed font). `bold` and `italic` are flags. */
IMAGE_API int32_t __cdecl SWFMyDefineDeviceFont(HANDLE file,
                                                int32_t fontId,
                                                int32_t bold,
                                                int32_t italic,
                                                const char* fontName);
/* A link button `buttonId` showing `url` right-aligned in `rect`, in font `fontId` at `textHeight`
 * twips: `colour1` at rest (text field id1), `colour2` under the pointer and while pressed (text
 * field id2), `rect` as the hit area (shape id3). Releasing the button over it opens `url` in a new
 * browser window. `rect` must not be empty. */
IMAGE_API int32_t __cdecl SWFMyDefineURLButton(HANDLE file,
                                               int32_t buttonId,
                                               int32_t id1,
                                               int32_t id2,
                                               int32_t id3,
                                               const SWFRect* rect,
                                               int32_t fontId,
                                               int32_t textHeight,
                                               uint32_t colour1,
                                               uint32_t colour2,
                                               const char* url);
/* Places `characterId` at `depth` (hasCharacter non-zero) and/or changes what is there (move
 * non-zero). `matrix` and `name` are optional (null: not written). */
IMAGE_API int32_t __cdecl SWFPlaceObject2(HANDLE file,
                                          int32_t move,
                                          int32_t hasCharacter,
                                          int32_t depth,
                                          const SWFMatrix* matrix,
                                          const char* name,
                                          int32_t characterId);
IMAGE_API int32_t __cdecl SWFRemoveObject2(HANDLE file, int32_t depth);
IMAGE_API int32_t __cdecl SWFShowFrame(HANDLE file);
IMAGE_API int32_t __cdecl SWFEnd(HANDLE file);

/* The same tags' payloads in memory, for SWFDefineSprite: the result is released with SWFFree and
 * its size stored in *length; null (and *length 0) on failure. */
IMAGE_API void* __cdecl SWF_PlaceObject2(int32_t* length,
                                         int32_t move,
                                         int32_t hasCharacter,
                                         int32_t depth,
                                         const SWFMatrix* matrix,
                                         const char* name,
                                         int32_t characterId);
IMAGE_API void* __cdecl SWF_ShowFrame(int32_t* length);
/* Sprite `spriteId` of `frameCount` frames from `count` records (tag codes 0..1023); the sprite's
 * end tag is added. The records' tags stay the caller's. */
IMAGE_API int32_t __cdecl SWFDefineSprite(HANDLE file,
                                          int32_t spriteId,
                                          int32_t frameCount,
                                          const SWFSpriteRecord* records,
                                          int32_t count);

/* Actions: each call stores one newly encoded action in *slot (null on failure) for SWFDoAction,
 * to be released with SWFFree. */
/* An action without operands, such as Add (0x0A) or SetVariable (0x1D); codes 0 and from 0x80 on
 * are refused. */
IMAGE_API int32_t __cdecl SWFAction(void** slot, int32_t code);
IMAGE_API int32_t __cdecl SWFActionPushString(void** slot, const char* text);
IMAGE_API int32_t __cdecl SWFActionPushInteger(void** slot, int32_t value);
IMAGE_API int32_t __cdecl SWFActionPushFloat(void** slot, float value);
/* `frame` counts from 0. */
IMAGE_API int32_t __cdecl SWFActionGotoFrame(void** slot, int32_t frame);
/* Branch over the next `n` actions of the list (n >= 0): If when the popped value is true. */
IMAGE_API int32_t __cdecl SWFActionIf(void** slot, int32_t n);
IMAGE_API int32_t __cdecl SWFActionJump(void** slot, int32_t n);
IMAGE_API int32_t __cdecl SWFActionPlay(void** slot);
/* One DoAction tag from `count` encoded actions, each branch's count of actions turned into a byte
 * offset. Fails, writing nothing, for a null action or a branch past the end of the list. The
 * actions stay the caller's. */
IMAGE_API int32_t __cdecl SWFDoAction(HANDLE file, void* const* slots, int32_t count);
/* Releases an action or an in-memory tag made by this library; null is ignored. */
IMAGE_API void __cdecl SWFFree(void* pointer);

/* Compresses the finished movie at `path` in place (zlib, "CWS"; the length field keeps the
 * uncompressed size). The compressed copy is written beside it and then replaces it in one step,
 * so on failure the original stays whole. Non-zero on success, and for a file already compressed;
 * 0 when the file is missing, unreadable, not a finished uncompressed movie of version 6 or later
 * (including an unfilled length field), or cannot be replaced. */
IMAGE_API int32_t __cdecl CompressSWF(const char* path);

#ifdef __cplusplus
}
#endif

#endif
