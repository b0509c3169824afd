// PNG and WebP pictures on the Background Image page, recognised by their content like BMP and
// JPEG: loaded through image.dll's LoadPNG and LoadWebP; a damaged one is reported.
#include <png.h>
#include <webp/encode.h>

#include <vector>

#include "image.h"
#include "velmo_ids.h"
#include "wizard_fixture.h"

namespace {

// Tightly packed RGB, 3 bytes per pixel with no row padding. The bytes are x, y and x + y cut to 8
// bits, so pixel (300, 10) is 44, 10, 54.
std::vector<unsigned char> Shaded(int width, int height) {
    std::vector<unsigned char> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgb.insert(rgb.end(), {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                   static_cast<unsigned char>(x + y)});
    return rgb;
}

// Encodes the shaded picture as an 8-bit RGB PNG in memory. A row stride of 0 tells libpng that
// rows are tightly packed.
std::string Png(int width, int height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    const std::vector<unsigned char> rgb = Shaded(width, height);
    png_alloc_size_t size = 0;
    // The first call only computes an upper bound for the encoded size. The write then sets size
    // to the real length, and resize trims the string to it.
    png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, &out[0], &size, 0, rgb.data(), 0, nullptr);
    out.resize(size);
    return out;
}

std::string Webp(int width, int height) {
    const std::vector<unsigned char> rgb = Shaded(width, height);
    uint8_t* encoded = nullptr;
    // Lossy WebP at quality 80 with a stride of width * 3. If encoding fails the size is 0 and the
    // string is empty.
    const size_t size = WebPEncodeRGB(rgb.data(), width, height, width * 3, 80, &encoded);
    std::string out(reinterpret_cast<char*>(encoded), size);
    WebPFree(encoded);
    return out;
}

class PngWebpPage : public driver::WizardFixture {
   protected:
    void SetUp() override {
        // The probe effect is installed so the wizard has an effect to offer; each test starts on
        // the Background Image page.
        dir_.AddPlugin(driver::TestPluginPath("probe_plugin.dll"));
        StartAtBackgroundPage();
    }
};

// The names are chosen not to match the content: PNG bytes under .jpg and WebP bytes under .bmp.
// The Actual size label must still show each picture's real dimensions.
TEST_F(PngWebpPage, LoadsByContentWhateverTheName) {
    struct Case {
        std::string name, bytes, actual;
    } cases[] = {
        {"drawing.jpg", Png(410, 290), "Actual size (410x290)"},
        {"photo.bmp", Webp(333, 222), "Actual size (333x222)"},
        {"photo.webp", Webp(500, 700), "Actual size (500x700)"},
    };
    for (const Case& c : cases) {
        dir_.WriteFile(c.name, c.bytes);
        ASSERT_TRUE(wizard_->ChoosePicture(dir_.path() + c.name)) << c.name;
        EXPECT_TRUE(driver::WaitUntil([&] { return wizard_->Text(IDC_SIZE_ACTUAL) == c.actual; })) << c.name;
        // The drawing.jpg case holds PNG bytes; the other two hold WebP.
        BMP* direct = c.name == "drawing.jpg" ? LoadPNG((dir_.path() + c.name).c_str())
                                              : LoadWebP((dir_.path() + c.name).c_str());
        EXPECT_NE(direct, nullptr) << c.name;
        FreeBMP(direct);
    }
}

TEST_F(PngWebpPage, DamagedPicturesAreReported) {
    const std::string png = Png(400, 300);
    // Keeps only the first half of the PNG bytes, so the data breaks off partway through.
    dir_.WriteFile("cut.png", png.substr(0, png.size() / 2));
    EXPECT_EQ(LoadPNG((dir_.path() + "cut.png").c_str()), nullptr);
    wizard_->SetText(IDC_PICTURE_PATH, dir_.path() + "cut.png");
    driver::MessageBoxView box = wizard_->WaitForMessageBox("Error");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Unknown image format") << box.text;
    EXPECT_NE(box.text.find(dir_.path() + "cut.png"), std::string::npos) << box.text;
    box.Press(IDOK);
    // A timeout of 0 makes each check a single look, so this loop waits until the error box has
    // closed.
    EXPECT_TRUE(driver::WaitUntil([&] { return !wizard_->WaitForMessageBox("Error", 0); }));
    // With no usable picture, Next stays disabled.
    EXPECT_FALSE(wizard_->IsEnabled(IDC_NEXT));
}

}  // namespace
