/*
 * Fills in the corner link button's record in twips, with every size scaled by the movie height
 * over 400.
 */
#include "movie/link_button.h"

#include "swf/tags.h"

namespace vm::movie {

LinkButton CornerLinkButton(int32_t width, int32_t height, const std::string& url, const LinkButtonIds& ids) {
    constexpr int32_t kTwips = swf::kTwipsPerPixel;
    // For a 400-pixel-high movie s is 1, so the button spans 3500 by 400 twips up and left of the
    // last twip of the corner, and its text is 250 twips high.
    const double s = height / 400.0;
    LinkButton b;
    b.buttonId = ids.button;
    b.textId1 = ids.text1;
    b.textId2 = ids.text2;
    b.hitId = ids.hit;
    b.rect.xmin = static_cast<int32_t>(kTwips * width - 3500 * s);
    b.rect.ymin = static_cast<int32_t>(kTwips * height - 400 * s);
    b.rect.xmax = kTwips * width - 1;
    b.rect.ymax = kTwips * height - 1;
    b.fontId = ids.font;
    b.textHeight = static_cast<int32_t>(250 * s);
    b.colour1 = swf::Rgba{255, 255, 0, 255};
    b.colour2 = swf::Rgba{255, 0, 0, 255};
    b.url = url;
    return b;
}

}  // namespace vm::movie
