// BMP decoding: every layout a user's files may hold, each checked pixel by pixel against the
// picture it was written from, and hostile files that must fail cleanly or be clipped.
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "fixtures.h"
#include "picture/bmp_decode.h"

using namespace fixtures;
using picture::Fault;

namespace {

// kFivePalette's order makes index 0 black, 1 red, 2 green, 3 blue and 4 white in the RLE streams
// below.
const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
const std::vector<Rgb> kFivePalette = {kBlack, kRed, kGreen, kBlue, kWhite};

// From a buffer of exactly the file's size, so the sanitizer build sees any read past its end.
picture::Decoded Decode(const Bytes& file) {
    // The copy has no bytes to spare, so any read past the end lands outside the allocation.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[file.size()]);
    std::copy(file.begin(), file.end(), exact.get());
    return picture::DecodeBmp(exact.get(), file.size());
}

// 5 × 3: an odd width, so 24-bit rows carry a padding byte.
Image Truth() {
    // Pixel (x, y) is (50x + 3, 100y + 7, 17(x + 5y)), which keeps every channel distinct and in
    // range. For example, (4, 2) is (203, 207, 238).
    Image image(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.at(x, y) = Rgb{static_cast<uint8_t>(50 * x + 3), static_cast<uint8_t>(100 * y + 7),
                                 static_cast<uint8_t>(17 * (x + 5 * y))};
    return image;
}

Image FromRows(std::initializer_list<std::initializer_list<Rgb>> rows) {
    // The width comes from the first row. Rows are listed top first, so the first row is y = 0.
    Image image(static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (const Rgb& c : row)
            image.at(x++, y) = c;
        ++y;
    }
    return image;
}

BmpFile Bgr24(uint32_t headerSize, bool topDown = false) {
    BmpFile f;
    f.headerSize = headerSize;
    f.width = 5;
    // A negative height marks top-down rows, and PackBgr is given the same flag so the stored
    // order matches the header.
    f.height = topDown ? -3 : 3;
    f.pixels = PackBgr(Truth(), topDown);
    return f;
}

// 32 bits, each pixel's bytes placed by the masks (index 0 red, 1 green, 2 blue).
BmpFile Bits32(uint32_t headerSize, uint32_t compression, const uint32_t (&shift)[3], bool topDown = false) {
    BmpFile f;
    f.headerSize = headerSize;
    f.width = 5;
    f.height = topDown ? -3 : 3;
    f.bits = 32;
    f.compression = compression;
    // Masks are written only for the bitfield compressions, and the alpha variant adds a fourth
    // mask covering the top byte.
    if (compression != kRgb)
        f.masks = {0xFFu << shift[0], 0xFFu << shift[1], 0xFFu << shift[2]};
    if (compression == kAlphaBitFields)
        f.masks.push_back(0xFFu << 24);
    std::vector<uint32_t> words;
    for (const Rgb& c : Truth().pixels)
        words.push_back(uint32_t{c.r} << shift[0] | uint32_t{c.g} << shift[1] | uint32_t{c.b} << shift[2] |
                        (compression == kBitFields ? 0u : 0xAAu << 24));  // unused byte or alpha: ignored
    f.pixels = PackWords(words, 5, 3, 4, topDown);
    return f;
}

// 16 bits: 5-bit (or 6-bit green) levels whose 8-bit values are worked out by hand below.
struct Level {
    // value is the raw field level and expanded is the 8-bit level the decoder must produce, which
    // is round(value × 255 / max). For example, 24 of 31 gives 197.4, so 197.
    uint32_t value;
    uint8_t expanded;
};
const Level kFive[] = {{0, 0}, {1, 8}, {8, 66}, {16, 132}, {24, 197}, {31, 255}};
const Level kSix[] = {{0, 0}, {1, 4}, {16, 65}, {32, 130}, {48, 194}, {63, 255}};

struct Sixteen {
    BmpFile file;
    Image expected;
};

Sixteen Bits16(uint32_t headerSize, bool green6) {
    Sixteen s;
    s.file.headerSize = headerSize;
    s.file.width = 5;
    s.file.height = 3;
    s.file.bits = 16;
    if (green6) {
        s.file.compression = kBitFields;
        s.file.masks = {0xF800, 0x07E0, 0x001F};
    }
    s.expected = Image(5, 3);
    std::vector<uint32_t> words;
    for (int i = 0; i < 15; ++i) {
        const Level& r = kFive[i % 6];
        // The channels start at different places in the tables (offsets 0, 2 and 4), so no pixel
        // repeats one level across all three.
        const Level& g = green6 ? kSix[(i + 2) % 6] : kFive[(i + 2) % 6];
        const Level& b = kFive[(i + 4) % 6];
        // For example, pixel 0 in 5-5-5 is 0 << 10 | 8 << 5 | 24 = 280, which must decode to (0,
        // 66, 197).
        words.push_back(green6 ? r.value << 11 | g.value << 5 | b.value : r.value << 10 | g.value << 5 | b.value);
        s.expected.pixels[i] = Rgb{r.expanded, g.expanded, b.expanded};
    }
    s.file.pixels = PackWords(words, 5, 3, 2);
    return s;
}

struct Indexed {
    BmpFile file;
    Image expected;
};

Indexed Paletted(uint32_t headerSize, int bits, int paletteSize, bool topDown = false) {
    Indexed s;
    s.file.headerSize = headerSize;
    s.file.width = 5;
    s.file.height = topDown ? -3 : 3;
    s.file.bits = static_cast<uint16_t>(bits);
    for (int i = 0; i < paletteSize; ++i)
        s.file.palette.push_back(
            Rgb{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)});
    // colorsUsed is set only when the palette is shorter than 2^bits. The 12-byte core header has
    // no such field, so it always gets a full palette here.
    if (headerSize != 12 && paletteSize < (1 << bits))
        s.file.colorsUsed = static_cast<uint32_t>(paletteSize);
    std::vector<uint8_t> indices;
    s.expected = Image(5, 3);
    for (int i = 0; i < 15; ++i) {
        // Indices step by 5 around the palette. For example, with 3 entries the indices are 1, 0,
        // 2, 1, 0, and so on.
        const int index = (i * 5 + 1) % paletteSize;
        indices.push_back(static_cast<uint8_t>(index));
        s.expected.pixels[i] = s.file.palette[index];
    }
    s.file.pixels = PackIndices(indices, 5, 3, bits, topDown);
    return s;
}

BmpFile Rle(uint32_t compression, int width, int height, Bytes stream) {
    BmpFile f;
    f.width = width;
    f.height = height;
    // The depth follows the compression: 8 bits for RLE8 and 4 otherwise. The stream is stored as
    // the pixel data unchanged.
    f.bits = compression == kRle8 ? 8 : 4;
    f.compression = compression;
    f.palette = kFivePalette;
    f.colorsUsed = 5;
    f.pixels = std::move(stream);
    return f;
}

struct ValidCase {
    std::string name;
    std::function<BmpFile()> file;
    std::function<Image()> expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ValidCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<ValidCase> ValidCases() {
    const uint32_t bgrx[3] = {16, 8, 0}, rgbx[3] = {0, 8, 16};
    return {
        {"Core24", [] { return Bgr24(12); }, Truth},
        {"Info24", [] { return Bgr24(40); }, Truth},
        {"V4_24", [] { return Bgr24(108); }, Truth},
        {"V5_24", [] { return Bgr24(124); }, Truth},
        {"Info24TopDown", [] { return Bgr24(40, true); }, Truth},
        {"Info32", [=] { return Bits32(40, kRgb, bgrx); }, Truth},
        {"Info32BitFieldsAfterHeader", [=] { return Bits32(40, kBitFields, rgbx); }, Truth},
        {"V5_32BitFieldsTopDown", [=] { return Bits32(124, kBitFields, rgbx, true); }, Truth},
        // The two Adobe headers: three masks inside 52 bytes, four (with alpha) inside 56.
        {"Adobe52_32BitFields", [=] { return Bits32(52, kBitFields, rgbx); }, Truth},
        {"Adobe56_32AlphaBitFields", [=] { return Bits32(56, kAlphaBitFields, bgrx); }, Truth},
        {"Info32AlphaBitFieldsAfterHeader", [=] { return Bits32(40, kAlphaBitFields, rgbx); }, Truth},
        {"V4_32AlphaBitFields", [=] { return Bits32(108, kAlphaBitFields, bgrx); }, Truth},
        {"Info16_555", [] { return Bits16(40, false).file; }, [] { return Bits16(40, false).expected; }},
        {"Info16_565", [] { return Bits16(40, true).file; }, [] { return Bits16(40, true).expected; }},
        {"V4_16_565", [] { return Bits16(108, true).file; }, [] { return Bits16(108, true).expected; }},
        {"Info1", [] { return Paletted(40, 1, 2).file; }, [] { return Paletted(40, 1, 2).expected; }},
        {"Info4", [] { return Paletted(40, 4, 16).file; }, [] { return Paletted(40, 4, 16).expected; }},
        {"Info8", [] { return Paletted(40, 8, 256).file; }, [] { return Paletted(40, 8, 256).expected; }},
        {"Info8TopDown", [] { return Paletted(40, 8, 200, true).file; },
         [] { return Paletted(40, 8, 200, true).expected; }},
        {"Core1", [] { return Paletted(12, 1, 2).file; }, [] { return Paletted(12, 1, 2).expected; }},
        {"Core4", [] { return Paletted(12, 4, 16).file; }, [] { return Paletted(12, 4, 16).expected; }},
        {"Core8", [] { return Paletted(12, 8, 256).file; }, [] { return Paletted(12, 8, 256).expected; }},
        {"ShortPalette8", [] { return Paletted(40, 8, 3).file; }, [] { return Paletted(40, 8, 3).expected; }},
        {"ShortPalette4", [] { return Paletted(108, 4, 5).file; }, [] { return Paletted(108, 4, 5).expected; }},
        {"Rle8",
         [] {
             return Rle(kRle8, 5, 3,
                        {0x02, 1,    0x00, 0x03, 2,    3, 4,    0x00,  // bottom line: a run, then a padded literal
                         0x00, 0x00,                                   // end of line
                         0x00, 0x02, 3,    0,    0x02, 3, 0x00, 0x00,  // jump right by 3, a run of blue
                         0x05, 4,    0x00, 0x01});
         },
         [] {
             // The stream's first line is the bottom row. Pixels passed over by the jump stay
             // black.
             return FromRows({{kWhite, kWhite, kWhite, kWhite, kWhite},
                              {kBlack, kBlack, kBlack, kBlue, kBlue},
                              {kRed, kRed, kGreen, kBlue, kWhite}});
         }},
        {"Rle4",
         [] {
             // The literal's nibbles 3, 4, 0, 2, 1 give blue, white, black, green and red.
             return Rle(kRle4, 5, 3, {0x05, 0x12, 0x00, 0x00,                          // alternating red and green
                                      0x00, 0x05, 0x34, 0x02, 0x10, 0x00, 0x00, 0x00,  // literal of 5 nibbles, padded
                                      0x00, 0x02, 1,    0,    0x03, 0x44, 0x00, 0x01});
         },
         [] {
             return FromRows({{kBlack, kWhite, kWhite, kWhite, kBlack},
                              {kBlue, kWhite, kBlack, kGreen, kRed},
                              {kRed, kGreen, kRed, kGreen, kRed}});
         }},
        // Five nibbles take three bytes, padded to four; the run after them starts there.
        {"Rle4OddLiteralThenRun",
         [] {
             // The nibbles 1, 2, 3, 4, 0 are followed by one pad byte, and then 0x03 0x44 adds
             // three whites at x = 5 to 7.
             return Rle(kRle4, 8, 1, {0x00, 0x05, 0x12, 0x34, 0x00, 0x00, 0x03, 0x44, 0x00, 0x01});
         },
         [] {
             return FromRows({{kRed, kGreen, kBlue, kWhite, kBlack, kWhite, kWhite, kWhite}});
         }},
    };
}

class BmpVariants : public ::testing::TestWithParam<ValidCase> {};

TEST_P(BmpVariants, DecodesToTheWrittenPixels) {
    // Each layout must decode with Fault::None and match the expected image pixel for pixel.
    picture::Decoded decoded = Decode(GetParam().file().Build());
    ASSERT_EQ(decoded.fault, Fault::None) << picture::FaultName(decoded.fault);
    EXPECT_TRUE(SamePixels(decoded.picture, GetParam().expected()));
}

// Each instance is named after its case, so failures and listings show the layout's name.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpVariants, ::testing::ValuesIn(ValidCases()), [](const auto& info) {
    return info.param.name;
});

// Damaged or hostile files: each must fail with the right reason, or decode with the damage
// clipped to what the picture can hold.
struct HostileCase {
    std::string name;
    std::function<Bytes()> file;
    Fault fault;
    // Left null where a fault is expected, since such files must leave no picture.
    std::function<Image()> expected;  // for files that decode
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

Bytes Cut(Bytes file, size_t keep) {
    file.resize(keep);
    return file;
}

// Writes value little-endian at the given offset. Offset 14 is the info header's size field, and
// 30 is its compression field.
Bytes Patch32(Bytes file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return file;
}

BmpFile Dimensions(int32_t width, int32_t height, uint16_t bits = 24) {
    BmpFile f;
    f.width = width;
    f.height = height;
    f.bits = bits;
    // 64 filler bytes, whatever the stated size, so the size checks alone decide these cases.
    f.pixels = Bytes(64, 0x55);
    return f;
}

std::vector<HostileCase> HostileCases() {
    const Bytes good = Bgr24(40).Build();
    return {
        {"Empty", [] { return Bytes(); }, Fault::Truncated, nullptr},
        {"OnlySignature",
         [] {
             return Bytes{'B', 'M'};
         },
         Fault::Truncated, nullptr},
        {"NotABitmap", [] { return Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0}; },
         Fault::Malformed, nullptr},
        {"HeaderCut", [=] { return Cut(good, 30); }, Fault::Truncated, nullptr},
        {"PixelsCut", [=] { return Cut(good, good.size() - 10); }, Fault::Truncated, nullptr},
        {"LastRowPaddingMissing", [=] { return Cut(good, good.size() - 1); }, Fault::None, Truth},
        {"HeaderSizeTiny", [=] { return Patch32(good, 14, 7); }, Fault::Malformed, nullptr},
        {"HeaderSizeOs2V2", [=] { return Patch32(good, 14, 64); }, Fault::Unsupported, nullptr},
        {"HeaderSizePastFile", [=] { return Patch32(good, 14, 0x7FFFFFF0); }, Fault::Truncated, nullptr},
        {"EmbeddedJpeg", [=] { return Patch32(good, 30, 4); }, Fault::Unsupported, nullptr},
        {"UnknownCompression", [=] { return Patch32(good, 30, 77); }, Fault::Unsupported, nullptr},
        {"Rle8WithWrongDepth",
         [] {
             BmpFile f = Rle(kRle8, 5, 3, {0x00, 0x01});
             f.bits = 24;
             return f.Build();
         },
         Fault::Malformed, nullptr},
        {"BitFieldsOn24Bits",
         [] {
             BmpFile f = Bgr24(40);
             f.compression = kBitFields;
             f.masks = {0xFF0000, 0xFF00, 0xFF};
             return f.Build();
         },
         Fault::Malformed, nullptr},
        {"MaskWithGaps",
         [] {
             Sixteen s = Bits16(40, true);
             s.file.masks[1] = 0x0520;
             return s.file.Build();
         },
         Fault::Malformed, nullptr},
        {"MaskPast16Bits",
         [] {
             Sixteen s = Bits16(40, true);
             s.file.masks[0] = 0x1F0000;
             return s.file.Build();
         },
         Fault::Malformed, nullptr},
        {"MaskReachingBit16",
         [] {
             Sixteen s = Bits16(40, true);
             s.file.masks[0] = 0x1F000;
             return s.file.Build();
         },
         Fault::Malformed, nullptr},
        {"WidthZero", [] { return Dimensions(0, 3).Build(); }, Fault::Malformed, nullptr},
        {"WidthNegative", [] { return Dimensions(-5, 3).Build(); }, Fault::Malformed, nullptr},
        {"HeightZero", [] { return Dimensions(5, 0).Build(); }, Fault::Malformed, nullptr},
        {"HeightMostNegative", [] { return Dimensions(5, INT32_MIN).Build(); }, Fault::TooLarge, nullptr},
        // 43350 × 3 rounds up to 130052 bytes a row, × 33025 rows is 2^32 + 4: 4 bytes in 32 bits.
        {"RowsWrapIn32Bits", [] { return Dimensions(43350, 33025).Build(); }, Fault::TooLarge, nullptr},
        {"WidestPossible", [] { return Dimensions(INT32_MAX, 1, 32).Build(); }, Fault::TooLarge, nullptr},
        {"HugeRleIsRefusedBeforeDecoding",
         [] {
             // 30000 × 30000 is 900 million pixels, which is refused even though the stream holds
             // only the end mark.
             return Rle(kRle8, 30000, 30000, {0x00, 0x01}).Build();
         },
         Fault::TooLarge, nullptr},
        {"PixelOffsetPastFile",
         [] {
             BmpFile f = Bgr24(40);
             f.pixelOffset = 100000;
             return f.Build();
         },
         Fault::Truncated, nullptr},
        {"PixelOffsetInsideHeader",
         [] {
             BmpFile f = Bgr24(40);
             // Offset 20 falls inside the 14 + 40 header bytes.
             f.pixelOffset = 20;
             return f.Build();
         },
         Fault::Malformed, nullptr},
        // Four masks follow a 40-byte header here; pixels may not start on the fourth.
        {"PixelsOverTheAlphaMask",
         [] {
             const uint32_t rgbx[3] = {0, 8, 16};
             BmpFile f = Bits32(40, kAlphaBitFields, rgbx);
             // 66 is just past three masks, so the pixels would overlap the fourth mask at bytes
             // 66 to 69.
             f.pixelOffset = 14 + 40 + 12;
             return f.Build();
         },
         Fault::Malformed, nullptr},
        {"PaletteIndexPastPaletteIsBlack",
         [] {
             BmpFile f;
             f.width = 3;
             f.height = 1;
             f.bits = 8;
             f.palette = {kRed, kGreen};
             f.colorsUsed = 2;
             // Three index bytes and one padding byte. Index 1 is green, while 7 and 255 lie past
             // the two entries and read black.
             f.pixels = {1, 7, 255, 0};
             return f.Build();
         },
         Fault::None,
         [] {
             return FromRows({{kGreen, kBlack, kBlack}});
         }},
        {"ColoursUsedBeyondDepth",
         [] {
             Indexed s = Paletted(40, 1, 2);
             // A colour count far beyond 2 for 1 bit decodes exactly like the normal file.
             s.file.colorsUsed = 0xFFFFFFFF;
             return s.file.Build();
         },
         Fault::None, [] { return Paletted(40, 1, 2).expected; }},
        {"PaletteCutShortByPixelOffset",
         [] {
             Indexed s = Paletted(40, 8, 256);
             s.file.colorsUsed = 0;
             s.file.palette.resize(2);  // the file stores 2 entries and its offset says so
             return s.file.Build();
         },
         Fault::None,
         [] {
             Indexed s = Paletted(40, 8, 256);
             for (Rgb& c : s.expected.pixels)
                 if (!(c == s.file.palette[0] || c == s.file.palette[1]))
                     c = kBlack;
             return s.expected;
         }},
        // The palette holds the lesser of the entries the header allows and those that fit before
        // the pixels; every entry past it is black, never bytes of the pixels or of the header.
        {"ColoursUsedLimitsARoomierPalette",
         [] {
             BmpFile f;
             f.width = 4;
             f.height = 1;
             f.bits = 8;
             f.palette = {kRed, kGreen, kBlue, kWhite};
             f.colorsUsed = 2;
             f.pixels = {0, 1, 2, 3};
             return f.Build();
         },
         Fault::None,
         [] {
             return FromRows({{kRed, kGreen, kBlack, kBlack}});
         }},
        {"PixelOffsetCutsAPaletteThatClaimsMore",
         [] {
             BmpFile f;
             f.width = 4;
             f.height = 1;
             f.bits = 8;
             f.palette = {kRed, kGreen};
             f.colorsUsed = 4;
             f.pixels = {0, 1, 2, 3};
             return f.Build();
         },
         Fault::None,
         [] {
             return FromRows({{kRed, kGreen, kBlack, kBlack}});
         }},
        {"PixelOffsetInsideAnEntry",
         [] {
             BmpFile f;
             f.width = 3;
             f.height = 1;
             f.bits = 8;
             f.palette = {kRed, kGreen, kBlue};
             // 14 + 40 + 8 + 2 = 64, which is two bytes into the third 4-byte entry.
             f.pixelOffset = 14 + 40 + 4 * 2 + 2;  // the pixels start inside the third entry
             f.pixels = {0, 1, 2, 0};
             Bytes file = f.Build();
             // Removing the two bytes at the offset makes the pixel bytes start there. The
             // expected row shows that a partial entry counts as none, so index 2 reads black.
             file.erase(file.begin() + f.pixelOffset, file.begin() + f.pixelOffset + 2);
             return file;
         },
         Fault::None,
         [] {
             return FromRows({{kRed, kGreen, kBlack}});
         }},
        {"ColoursUsedPastTheLargestPalette",
         [] {
             Indexed s = Paletted(40, 8, 256);
             // An 8-bit picture uses only the first 256 entries, so the result matches the normal
             // file.
             s.file.palette.resize(300, kWhite);  // room for all 300 before the pixels
             s.file.colorsUsed = 300;
             return s.file.Build();
         },
         Fault::None, [] { return Paletted(40, 8, 256).expected; }},
        {"RleRunPastRowEndIsClipped",
         [] {
             // Runs of 7 red, 5 green and 5 blue on rows of 5 are cut at the row's end. Red is the
             // bottom row.
             return Rle(kRle8, 5, 3, {0x07, 1, 0x00, 0x00, 0x05, 2, 0x00, 0x00, 0x05, 3, 0x00, 0x01}).Build();
         },
         Fault::None,
         [] {
             return FromRows({{kBlue, kBlue, kBlue, kBlue, kBlue},
                              {kGreen, kGreen, kGreen, kGreen, kGreen},
                              {kRed, kRed, kRed, kRed, kRed}});
         }},
        {"RleLiteralPastRowEndIsClipped",
         [] {
             // After two whites only three pixels are left, so the literal of 7 gives red, green
             // and blue. Its pad byte follows before the end mark.
             return Rle(kRle8, 5, 1, {0x02, 4, 0x00, 0x07, 1, 2, 3, 1, 2, 3, 1, 0x00, 0x00, 0x01}).Build();
         },
         Fault::None,
         [] {
             return FromRows({{kWhite, kWhite, kRed, kGreen, kBlue}});
         }},
        {"RleJumpPastPictureStops",
         [] {
             // The delta of 0 across and 200 lines leaves the picture, so decoding stops and the
             // green run never lands. The rest stays black.
             return Rle(kRle8, 5, 3, {0x02, 1, 0x00, 0x02, 0, 200, 0x05, 2, 0x00, 0x01}).Build();
         },
         Fault::None,
         [] {
             return FromRows({{kBlack, kBlack, kBlack, kBlack, kBlack},
                              {kBlack, kBlack, kBlack, kBlack, kBlack},
                              {kRed, kRed, kBlack, kBlack, kBlack}});
         }},
        {"RleLinesPastPictureStop",
         [] {
             // The picture has one line, so the lines after it are dropped.
             return Rle(kRle8, 2, 1, {0x02, 1, 0x00, 0x00, 0x02, 2, 0x00, 0x00, 0x02, 3, 0x00, 0x01}).Build();
         },
         Fault::None,
         [] {
             return FromRows({{kRed, kRed}});
         }},
        {"RleWithoutEndMark",
         [] {
             // Both lines end with an end-of-line mark, and that is enough without an
             // end-of-bitmap mark.
             return Rle(kRle8, 2, 2, {0x02, 1, 0x00, 0x00, 0x02, 2, 0x00, 0x00}).Build();
         },
         Fault::None,
         [] {
             return FromRows({{kGreen, kGreen}, {kRed, kRed}});
         }},
        {"RleEndsMidPicture",
         [] {
             // Only part of the bottom line is given before the stream ends.
             return Rle(kRle8, 5, 3, {0x05, 1, 0x00, 0x00}).Build();
         },
         Fault::Truncated, nullptr},
        {"RleEndsOnLastLine",
         [] {
             // The last line is filled but has no end-of-line mark, which, unlike the case above,
             // counts as truncated.
             return Rle(kRle8, 2, 2, {0x02, 1, 0x00, 0x00, 0x02, 2}).Build();
         },
         Fault::Truncated, nullptr},
        {"RleLiteralCut",
         [] {
             // The literal announces 5 bytes, but only 2 follow.
             return Rle(kRle8, 5, 3, {0x00, 0x05, 1, 2}).Build();
         },
         Fault::Truncated, nullptr},
        {"Rle4OddLiteralCut",
         [] {
             return Rle(kRle4, 5, 3, {0x00, 0x03, 0x12}).Build();  // three nibbles need two bytes
         },
         Fault::Truncated, nullptr},
        {"RleJumpCut",
         [] {
             // The jump is missing its second byte.
             return Rle(kRle8, 5, 3, {0x00, 0x02, 1}).Build();
         },
         Fault::Truncated, nullptr},
        {"RleTopDown",
         [] {
             // RLE with a negative, top-down height is rejected.
             BmpFile f = Rle(kRle8, 5, 3, {0x00, 0x01});
             f.height = -3;
             return f.Build();
         },
         Fault::Malformed, nullptr},
    };
}

class BmpHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(BmpHostile, FailsCleanlyOrClips) {
    const HostileCase& c = GetParam();
    picture::Decoded decoded = Decode(c.file());
    // A file that fails must leave the picture empty. A file that decodes must match the expected
    // image.
    ASSERT_EQ(decoded.fault, c.fault) << picture::FaultName(decoded.fault);
    if (c.fault == Fault::None)
        EXPECT_TRUE(SamePixels(decoded.picture, c.expected()));
    else
        EXPECT_TRUE(decoded.picture.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BmpHostile, ::testing::ValuesIn(HostileCases()), [](const auto& info) {
    return info.param.name;
});

// Every shorter prefix of a valid file of each layout fails; none reads past its end (the
// sanitizer build and the fuzzer watch the reads).
TEST(BmpTruncation, EveryPrefixOfEveryLayoutFails) {
    for (const ValidCase& c : ValidCases()) {
        const Bytes file = c.file().Build();
        // keep stops at size - 2, so every prefix lacks at least two bytes.
        for (size_t keep = 0; keep + 1 < file.size(); ++keep) {
            Bytes prefix(file.begin(), file.begin() + keep);
            picture::Decoded decoded = Decode(prefix);
            // Only the final padding byte of 24-bit and similar rows may be missing.
            if (decoded.fault == Fault::None) {
                // A prefix may decode only if at most 3 bytes are missing, and it must still give
                // the full picture. For example, a 1-bit row of 5 pixels uses 1 byte padded to 4,
                // so up to 3 bytes can be padding.
                EXPECT_GE(keep + 4, file.size()) << c.name << " decoded from " << keep << " bytes";
                EXPECT_TRUE(SamePixels(decoded.picture, c.expected())) << c.name;
            }
        }
    }
}

}  // namespace
