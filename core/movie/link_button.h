// The link button every postcard movie shows in its bottom-right corner: the maker's address,
// yellow at rest and red under the pointer, scaled with the movie's height.
#ifndef VELLUMORA_CORE_MOVIE_LINK_BUTTON_H
#define VELLUMORA_CORE_MOVIE_LINK_BUTTON_H

#include <cstdint>
#include <string>

#include "swf/records.h"

namespace vm::movie {

struct LinkButton {
    int32_t buttonId, textId1, textId2, hitId;
    swf::Rect rect;  // twips
    int32_t fontId;
    int32_t textHeight;  // twips
    swf::Rgba colour1, colour2;
    std::string url;
};

// The ids a movie gives the button, its parts and its font.
struct LinkButtonIds {
    int32_t button, text1, text2, hit, font;
};

// The button for a width × height movie, touching its right and bottom edges.
LinkButton CornerLinkButton(int32_t width, int32_t height, const std::string& url, const LinkButtonIds& ids);

}  // namespace vm::movie

#endif
