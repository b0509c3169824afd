// JPEG decoding: each kind of file a camera or editor writes, EXIF orientations, and files that
// must be refused before they cost time or memory.
#include <turbojpeg.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "fixtures.h"
#include "picture/jpeg_codec.h"

using namespace fixtures;
using picture::Fault;

namespace {

constexpr int kTolerance = 6;  // flat 16 × 16 blocks come back within a few levels

// From a buffer of exactly the file's size, so the sanitizer build sees any read past its end.
picture::Decoded Decode(const Bytes& file, const picture::Limits& limits = {}) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[file.size()]);
    std::copy(file.begin(), file.end(), exact.get());
    return picture::DecodeJpeg(exact.get(), file.size(), limits);
}

// 48 × 32: six flat blocks of 16 × 16, aligned to every subsampling's blocks, all different, so
// any turn or mirror of the picture shows.
Image Blocks(bool grey = false) {
    static const Rgb kColours[6] = {{200, 30, 30},  {30, 200, 30},  {30, 30, 200},
                                    {220, 220, 40}, {40, 210, 210}, {120, 60, 160}};
    static const Rgb kGreys[6] = {{20, 20, 20},    {60, 60, 60},    {100, 100, 100},
                                  {140, 140, 140}, {180, 180, 180}, {230, 230, 230}};
    Image image(48, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            image.at(x, y) = (grey ? kGreys : kColours)[(y / 16) * 3 + x / 16];
    return image;
}

// Ink in the same six blocks and the light each must give; the last rounds 157.4 and 78.9.
const Ink kInks[6] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 255}, {0, 0, 0, 0}, {55, 0, 155, 55}};
const Rgb kInkLight[6] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0}, {255, 255, 255}, {157, 200, 78}};

Bytes InkFile(bool ycck, bool adobe) {
    std::vector<Ink> ink;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            ink.push_back(kInks[(y / 16) * 3 + x / 16]);
    return EncodeInkJpeg(ink, 48, 32, ycck, adobe);
}

Image InkLight() {
    Image image(48, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            image.at(x, y) = kInkLight[(y / 16) * 3 + x / 16];
    return image;
}

struct KindCase {
    std::string name;
    std::function<Bytes()> file;
    std::function<Image()> expected;
    // Halved colour is interpolated smoothly, so it blends across block edges: compare the
    // blocks' insides only.
    bool blendsAtEdges = false;
    // Flat ink at full quality comes back unchanged, so its conversion is checked to the unit.
    bool exact = false;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

::testing::AssertionResult SameInsides(const picture::Picture& actual, const Image& expected) {
    if (actual.width() != expected.width || actual.height() != expected.height)
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height();
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            if (x % 16 < 2 || x % 16 > 13 || y % 16 < 2 || y % 16 > 13)
                continue;
            Rgb a = PixelAt(actual, x, y), e = expected.at(x, y);
            if (std::abs(a.r - e.r) > kTolerance || std::abs(a.g - e.g) > kTolerance ||
                std::abs(a.b - e.b) > kTolerance)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << int(a.r) << "," << int(a.g) << "," << int(a.b);
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<KindCase> KindCases() {
    return {
        {"Baseline444", [] { return EncodeJpeg(Blocks(), TJSAMP_444, 95); }, [] { return Blocks(); }},
        {"Baseline422", [] { return EncodeJpeg(Blocks(), TJSAMP_422, 95); }, [] { return Blocks(); }, true},
        {"Baseline420", [] { return EncodeJpeg(Blocks(), TJSAMP_420, 95); }, [] { return Blocks(); }, true},
        {"Progressive420", [] { return EncodeJpeg(Blocks(), TJSAMP_420, 95, TJFLAG_PROGRESSIVE); },
         [] { return Blocks(); }, true},
        {"Greyscale", [] { return EncodeJpeg(Blocks(true), TJSAMP_GRAY, 95); }, [] { return Blocks(true); }},
        {"GreyscaleProgressive", [] { return EncodeJpeg(Blocks(true), TJSAMP_GRAY, 95, TJFLAG_PROGRESSIVE); },
         [] { return Blocks(true); }},
        {"CmykAdobe", [] { return InkFile(false, true); }, InkLight, false, true},
        {"CmykPlain", [] { return InkFile(false, false); }, InkLight, false, true},
        {"YcckAdobe", [] { return InkFile(true, true); }, InkLight},
        {"FillBytesBeforeAMarker",
         [] {
             Bytes file = EncodeJpeg(Blocks(), TJSAMP_444, 95);
             file.insert(file.begin() + 2, 3, 0xFF);  // any number of 0xFF may precede a marker
             return file;
         },
         [] { return Blocks(); }},
        {"OddSize",
         [] {
             return EncodeJpeg(Image(37, 23, Rgb{90, 140, 210}), TJSAMP_420, 95);
         },
         [] {
             return Image(37, 23, Rgb{90, 140, 210});
         }},
    };
}

class JpegKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(JpegKinds, DecodesToTheEncodedPixels) {
    picture::Decoded decoded = Decode(GetParam().file());
    ASSERT_EQ(decoded.fault, Fault::None) << picture::FaultName(decoded.fault);
    if (GetParam().blendsAtEdges)
        EXPECT_TRUE(SameInsides(decoded.picture, GetParam().expected()));
    else
        EXPECT_TRUE(SamePixels(decoded.picture, GetParam().expected(), GetParam().exact ? 0 : kTolerance));
}

INSTANTIATE_TEST_SUITE_P(Files, JpegKinds, ::testing::ValuesIn(KindCases()), [](const auto& info) {
    return info.param.name;
});

// EXIF's own definition of each orientation: which side of the upright picture the stored first
// row shows, and which side the stored first column shows.
enum Side { kTop, kBottom, kLeft, kRight };
struct Definition {
    Side row0, column0;
};
const Definition kOrientations[9] = {{},
                                     {kTop, kLeft},
                                     {kTop, kRight},
                                     {kBottom, kRight},
                                     {kBottom, kLeft},
                                     {kLeft, kTop},
                                     {kRight, kTop},
                                     {kRight, kBottom},
                                     {kLeft, kBottom}};

// The stored picture a camera held that way writes for `upright`.
Image Stored(const Image& upright, int orientation) {
    const Definition d = kOrientations[orientation];
    const bool sideways = d.row0 == kLeft || d.row0 == kRight;
    Image stored(sideways ? upright.height : upright.width, sideways ? upright.width : upright.height);
    for (int r = 0; r < stored.height; ++r) {
        for (int c = 0; c < stored.width; ++c) {
            int x = 0, y = 0;
            // r counts away from the row-0 side, c away from the column-0 side.
            for (auto [side, distance] : {std::pair{d.row0, r}, std::pair{d.column0, c}}) {
                if (side == kTop)
                    y = distance;
                if (side == kBottom)
                    y = upright.height - 1 - distance;
                if (side == kLeft)
                    x = distance;
                if (side == kRight)
                    x = upright.width - 1 - distance;
            }
            stored.at(c, r) = upright.at(x, y);
        }
    }
    return stored;
}

class JpegOrientation : public ::testing::TestWithParam<int> {};

TEST_P(JpegOrientation, StandsUpright) {
    const int orientation = GetParam();
    const Bytes plain = EncodeJpeg(Stored(Blocks(), orientation), TJSAMP_444, 95);
    for (bool bigEndian : {false, true}) {
        picture::Decoded decoded = Decode(WithExifOrientation(plain, orientation, bigEndian));
        ASSERT_EQ(decoded.fault, Fault::None) << picture::FaultName(decoded.fault);
        EXPECT_TRUE(SamePixels(decoded.picture, Blocks(), kTolerance)) << (bigEndian ? "big-endian" : "little-endian");
    }
}

INSTANTIATE_TEST_SUITE_P(Exif, JpegOrientation, ::testing::Range(1, 9));

TEST(JpegOrientation, OutOfRangeValueLeavesThePictureAsStored) {
    picture::Decoded decoded = Decode(WithExifOrientation(EncodeJpeg(Blocks(), TJSAMP_444, 95), 9, false));
    ASSERT_EQ(decoded.fault, Fault::None);
    EXPECT_TRUE(SamePixels(decoded.picture, Blocks(), kTolerance));
}

// Only the first Exif block is read; one further on does not turn the picture again.
TEST(JpegOrientation, TheFirstExifBlockCounts) {
    const Bytes plain = EncodeJpeg(Blocks(), TJSAMP_444, 95);
    picture::Decoded decoded = Decode(WithExifOrientation(WithExifOrientation(plain, 6, false), 1, false));
    ASSERT_EQ(decoded.fault, Fault::None);
    EXPECT_TRUE(SamePixels(decoded.picture, Blocks(), kTolerance));
}

// Damaged and hostile files.
Bytes Baseline() {
    return EncodeJpeg(Blocks(), TJSAMP_420, 90);
}
Bytes Progressive() {
    return EncodeJpeg(Blocks(), TJSAMP_420, 90, TJFLAG_PROGRESSIVE);
}

Bytes Cut(Bytes file, size_t keep) {
    file.resize(keep);
    return file;
}

// Rewrites the frame header's height and width, baseline or progressive.
Bytes WithSize(Bytes file, uint16_t width, uint16_t height) {
    std::vector<size_t> frames = FindMarkers(file, 0xC0);
    if (frames.empty())
        frames = FindMarkers(file, 0xC2);
    size_t sof = frames.at(0);
    file[sof + 5] = static_cast<uint8_t>(height >> 8);
    file[sof + 6] = static_cast<uint8_t>(height);
    file[sof + 7] = static_cast<uint8_t>(width >> 8);
    file[sof + 8] = static_cast<uint8_t>(width);
    return file;
}

Bytes WithSegmentLength(Bytes file, uint8_t marker, uint16_t length) {
    size_t at = FindMarkers(file, marker).at(0);
    file[at + 2] = static_cast<uint8_t>(length >> 8);
    file[at + 3] = static_cast<uint8_t>(length);
    return file;
}

Bytes WithoutSegment(Bytes file, uint8_t marker) {
    const size_t at = FindMarkers(file, marker).at(0);
    file.erase(file.begin() + at, file.begin() + at + 2 + ((file[at + 2] << 8) | file[at + 3]));
    return file;
}

// A start marker and an EXIF segment whose stated length runs `overrun` bytes past the data:
// reading its signature would read past the file.
Bytes ExifOverrunning(size_t overrun) {
    Bytes file = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x08, 'E', 'x', 'i', 'f', 0, 0};
    file.resize(file.size() - overrun);
    return file;
}

struct HostileCase {
    std::string name;
    std::function<Bytes()> file;
    Fault fault;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<HostileCase> HostileCases() {
    return {
        {"Empty", [] { return Bytes(); }, Fault::Truncated},
        {"NotAJpeg", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}; }, Fault::Malformed},
        {"StartMarkerOnly",
         [] {
             return Bytes{0xFF, 0xD8, 0xFF};
         },
         Fault::Truncated},
        {"CutInHeaders", [] { return Cut(Baseline(), 100); }, Fault::Truncated},
        {"CutInScan", [] { return Cut(Baseline(), Baseline().size() * 3 / 4); }, Fault::Truncated},
        {"CutInProgressiveScans", [] { return Cut(Progressive(), Progressive().size() / 2); }, Fault::Truncated},
        {"NoEndMarker", [] { return Cut(Baseline(), Baseline().size() - 2); }, Fault::Truncated},
        {"NoScan",
         [] {
             return Bytes{0xFF, 0xD8, 0xFF, 0xD9};
         },
         Fault::Malformed},
        {"SegmentPastFile", [] { return WithSegmentLength(Baseline(), 0xDB, 0xFFFF); }, Fault::Truncated},
        {"SegmentOverrunsByOne", [] { return ExifOverrunning(1); }, Fault::Truncated},
        {"SegmentOverrunsByTwo", [] { return ExifOverrunning(2); }, Fault::Truncated},
        {"SegmentLengthTooSmall", [] { return WithSegmentLength(Baseline(), 0xDB, 1); }, Fault::Malformed},
        {"ScanWithoutFrameHeader", [] { return WithoutSegment(Baseline(), 0xC0); }, Fault::Malformed},
        {"ZeroWidth", [] { return WithSize(Baseline(), 0, 32); }, Fault::Malformed},
        {"LargestSize", [] { return WithSize(Baseline(), 65500, 65500); }, Fault::TooLarge},
        {"PastTheDecodersLimit", [] { return WithSize(Baseline(), 65535, 65535); }, Fault::Malformed},
        {"RowsWrapIn32Bits", [] { return WithSize(Baseline(), 43350, 33025); }, Fault::TooLarge},
        // The scans no longer cover the larger frame: the decoder notices and nothing is guessed.
        {"ScanShorterThanFrame", [] { return WithSize(Baseline(), 480, 320); }, Fault::Malformed},
        {"ThousandsOfScans", [] { return WithRepeatedLastScan(Progressive(), 5000); }, Fault::TooLarge},
        {"OneScanTooMany", [] { return WithRepeatedLastScan(Progressive(), 101); }, Fault::TooLarge},
    };
}

class JpegHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(JpegHostile, FailsCleanly) {
    picture::Decoded decoded = Decode(GetParam().file());
    EXPECT_EQ(decoded.fault, GetParam().fault) << picture::FaultName(decoded.fault);
    EXPECT_TRUE(decoded.picture.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, JpegHostile, ::testing::ValuesIn(HostileCases()), [](const auto& info) {
    return info.param.name;
});

TEST(JpegScans, AFileOfExactlyTheMostScansDecodes) {
    const Bytes file = Progressive();
    picture::Limits limits;
    limits.maxScans = static_cast<int>(fixtures::FindMarkers(file, 0xDA).size());
    EXPECT_EQ(Decode(file, limits).fault, Fault::None);
    limits.maxScans -= 1;
    EXPECT_EQ(Decode(file, limits).fault, Fault::TooLarge);
}

// The most scans over 8.4 million pixels stay within the budget: such a file is decoded (this
// one's scans stop short of its enlarged frame), not refused as too large.
TEST(JpegScans, ScansWithinTheBudgetAreDecoded) {
    EXPECT_EQ(Decode(WithSize(WithRepeatedLastScan(Progressive(), 100), 4096, 2048)).fault, Fault::Malformed);
}

// Many scans over a big picture cost as much as thousands over a small one.
TEST(JpegScans, BudgetGrowsWithThePicture) {
    const Bytes big = EncodeJpeg(Image(4096, 2048, Rgb{10, 20, 30}), TJSAMP_420, 75, TJFLAG_PROGRESSIVE);
    picture::Limits limits;
    limits.maxScans = 1000;
    EXPECT_EQ(Decode(WithRepeatedLastScan(big, 400), limits).fault, Fault::TooLarge);
    EXPECT_EQ(Decode(big, limits).fault, Fault::None);
}

TEST(JpegBudget, PixelBudgetIsHonoured) {
    picture::Limits small;
    small.maxPixelBytes = 48 * 3 * 31;  // one line short of 48 × 32
    EXPECT_EQ(Decode(Baseline(), small).fault, Fault::TooLarge);
    small.maxPixelBytes = 48 * 3 * 32;
    EXPECT_EQ(Decode(Baseline(), small).fault, Fault::None);
}

}  // namespace
