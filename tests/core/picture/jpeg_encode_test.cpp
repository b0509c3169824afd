// Writing JPEG files from the product's bottom-up rows.
#include <turbojpeg.h>

#include "fixtures.h"
#include "picture/jpeg_codec.h"

using namespace fixtures;
using picture::Fault;

namespace {

// Smooth gradients, like the skies of most postcards, with an odd width so rows carry padding.
Image Gradient() {
    Image image(101, 67);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) =
                Rgb{static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 3), static_cast<uint8_t>(255 - x - y)};
    return image;
}

TEST(JpegEncode, RoundTripKeepsThePicture) {
    const picture::Picture source = ToPicture(Gradient());
    Bytes file;
    ASSERT_EQ(picture::EncodeJpeg(source.view(), file), Fault::None);
    picture::Decoded decoded = picture::DecodeJpeg(file.data(), file.size());
    ASSERT_EQ(decoded.fault, Fault::None);
    // Top stays on top (the rows are handed over bottom-up), and the colours stay close.
    EXPECT_TRUE(SamePixels(decoded.picture, Gradient(), 8));
}

TEST(JpegEncode, WritesBaselineFilesPlayersCanShow) {
    const picture::Picture source = ToPicture(Gradient());
    Bytes file;
    ASSERT_EQ(picture::EncodeJpeg(source.view(), file), Fault::None);
    EXPECT_EQ(FindMarkers(file, 0xC0).size(), 1u);  // baseline frame
    EXPECT_EQ(FindMarkers(file, 0xC2).size(), 0u);  // no progressive frame
    EXPECT_EQ(FindMarkers(file, 0xDA).size(), 1u);
}

TEST(JpegEncode, RefusesUnusableViews) {
    picture::Picture source = ToPicture(Image(4, 4));
    Bytes file;
    picture::ConstView view = source.view();
    view.stride = 11;
    EXPECT_EQ(picture::EncodeJpeg(view, file), Fault::Malformed);
    EXPECT_EQ(picture::EncodeJpeg(picture::ConstView{}, file), Fault::Malformed);
    EXPECT_TRUE(file.empty());
}

}  // namespace
