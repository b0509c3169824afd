// Drawing a picture into a window with DrawDib.
#ifndef VELLUMORA_PAGES_DRAW_PICTURE_H
#define VELLUMORA_PAGES_DRAW_PICTURE_H

#include "plugin_contract.h"

// Draws the whole of `picture` at the top-left of `dc`, stretched to `width` x `height`.
void DrawPicture(HDRAWDIB drawDib, HDC dc, BMP* picture, int width, int height);

// The same at the picture's own size.
void DrawPictureAtOwnSize(HDRAWDIB drawDib, HDC dc, BMP* picture);

#endif
