/*
 * Both helpers pass DrawDibDraw the picture's header and pixels with the full source extent from
 * the header, so only the destination size varies.
 */
#include "draw_picture.h"

void DrawPicture(HDRAWDIB drawDib, HDC dc, BMP* picture, int width, int height) {
    DrawDibDraw(drawDib, dc, 0, 0, width, height, picture->header, picture->pixels, 0, 0, picture->header->biWidth,
                picture->header->biHeight, 0);
}

void DrawPictureAtOwnSize(HDRAWDIB drawDib, HDC dc, BMP* picture) {
    DrawPicture(drawDib, dc, picture, picture->header->biWidth, picture->header->biHeight);
}
