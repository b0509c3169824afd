// Tags and the file header, decoded by the test reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "swf/tags.h"
#include "swf_reader.h"
#include "test_jpeg.h"

namespace vm::swf {
namespace {

using swftest::BitReader;
using swftest::DescribeTag;
using swftest::DescribeTags;
using swftest::Tag;

// Reads without requiring End, so encoder output that is only a run of tags parses. An End tag, if
// present, comes back as an ordinary tag.
std::vector<Tag> Read(const Bytes& tags) {
    BitReader r(tags);
    return swftest::ReadTags(r, false);
}

// A header followed by an End tag, with the length field filled, as a caller finishes a movie.
Bytes FinishedMovie(const Bytes& header, const Bytes& tags) {
    // SetFileLength runs last, so the length covers the End tag appended just before it.
    Bytes movie = header;
    movie.insert(movie.end(), tags.begin(), tags.end());
    AppendTag(movie, kTagEnd, {});
    SetFileLength(movie);
    return movie;
}

// A short header holds lengths up to 62, and 63 is the escape for a 32-bit length, so a 63-byte
// payload needs the 6-byte form. 1023 is the largest code that fits in 10 bits, so 1024 is
// refused.
TEST(SwfTags, HeaderLengthIsShortBelow63BytesAndLongFromThere) {
    struct Case {
        uint16_t code;
        size_t size;
        bool longHeader;
    } cases[] = {
        {kTagShowFrame, 0, false},
        {kTagDoAction, 62, false},
        {kTagDoAction, 63, true},
        {kTagDoAction, 300, true},
        {kTagDefineShape3, 70000, true},
        {kTagDefineBitsJpeg2, 10, true},  // bitmaps always long
        {1023, 5, false},
    };
    for (const Case& c : cases) {
        // Every payload byte is 0xA5, so an equal decoded payload shows the bytes passed through
        // unchanged.
        Bytes payload(c.size, 0xA5), out;
        ASSERT_TRUE(AppendTag(out, c.code, payload));
        EXPECT_EQ(out.size(), c.size + (c.longHeader ? 6 : 2));
        std::vector<Tag> tags = Read(out);
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0].code, c.code);
        EXPECT_EQ(tags[0].longHeader, c.longHeader) << c.code << " " << c.size;
        EXPECT_EQ(tags[0].payload, payload);
    }
    Bytes out;
    EXPECT_FALSE(AppendTag(out, 1024, {}));
}

// The rate is written in 8.8 fixed point: 20 × 256 = 0x1400, and 0.3 × 256 = 76.8 rounds to 77.
// The stage is stored at 20 units per pixel, so 1024 × 20 = 20480 and 768 × 20 = 15360.
TEST(SwfTags, HeaderCarriesStageSizeRateAndFrameCount) {
    struct Case {
        float rate;
        uint16_t fixed88;
    } cases[] = {
        {20.0f, 0x1400},  {5.0f, 0x0500},    {0.3f, 77},  // one picture every 3.33 s: 0.30078 fps
        {0.0f, 1},                                        // never 0, which players run flat out
        {0.001f, 1},                                      // would round to 0
        {255.99f, 65533}, {1000.0f, 0xFFFF},              // capped
    };
    for (const Case& c : cases) {
        Bytes header;
        ASSERT_TRUE(Header(header, 1024, 768, c.rate, 3));
        swftest::Movie m = swftest::ReadMovie(FinishedMovie(header, {}));
        EXPECT_STREQ(m.signature, "FWS");
        EXPECT_EQ(m.version, 6);
        EXPECT_EQ(swftest::ShowRect(m.frame), "(0..20480,0..15360)");
        EXPECT_EQ(m.frameRate88, c.fixed88) << c.rate;
        EXPECT_EQ(m.frameCount, 3);
    }
    // Header alone leaves the four length bytes zero until SetFileLength fills them.
    Bytes header;
    ASSERT_TRUE(Header(header, 400, 300, 20, 3));
    EXPECT_EQ(header[4] | header[5] | header[6] | header[7], 0) << "placeholder length";
}

TEST(SwfTags, FileLengthTakesAllFourBytes) {
    Bytes movie;
    ASSERT_TRUE(Header(movie, 400, 300, 20, 1));
    movie.resize(0x01020304);  // a movie of 16 MB and more, such as a large photo's
    SetFileLength(movie);
    // 0x01020304 must come back in little-endian order, which proves the top byte is written too.
    EXPECT_EQ(Bytes(movie.begin() + 4, movie.begin() + 8), (Bytes{0x04, 0x03, 0x02, 0x01}));
}

// Each call breaks one limit: a zero or negative size, a width too large, a negative or NaN rate,
// or a frame count outside 0..65535.
TEST(SwfTags, HeaderRefusesWhatItCannotWrite) {
    Bytes header;
    EXPECT_FALSE(Header(header, 0, 768, 20, 1));
    EXPECT_FALSE(Header(header, 1024, -1, 20, 1));
    EXPECT_FALSE(Header(header, 60000000, 768, 20, 1));
    EXPECT_FALSE(Header(header, 1024, 768, -1.0f, 1));
    EXPECT_FALSE(Header(header, 1024, 768, std::numeric_limits<float>::quiet_NaN(), 1));
    EXPECT_FALSE(Header(header, 1024, 768, 20, 65536));
    EXPECT_FALSE(Header(header, 1024, 768, 20, -1));
}

TEST(SwfTags, SimpleTagsDecode) {
    Bytes bg, font, place, remove;
    ASSERT_TRUE(SetBackgroundColorPayload(bg, 0, 128, 255));
    ASSERT_TRUE(DeviceFontPayload(font, 10000, false, false, "_serif"));
    ASSERT_TRUE(RemoveObject2Payload(remove, 1));
    EXPECT_EQ(DescribeTag(Tag{kTagSetBackgroundColor, false, bg}), "SetBackgroundColor rgb(0,128,255)");
    EXPECT_EQ(DescribeTag(Tag{kTagDefineFont2, false, font}),
              "DefineFont2 id=10000 flags=0x4 lang=1 name='_serif' glyphs=0 code-table-offset=2");
    EXPECT_EQ(DescribeTag(Tag{kTagRemoveObject2, false, remove}), "RemoveObject2 depth=1");
    ASSERT_TRUE(DeviceFontPayload(font, 7, true, true, "Arial"));
    EXPECT_EQ(DescribeTag(Tag{kTagDefineFont2, false, font}),
              "DefineFont2 id=7 flags=0x7 lang=1 name='Arial' glyphs=0 code-table-offset=2");
    // A font name must be 1 to 255 bytes, matching the reader's one-byte length prefix.
    EXPECT_FALSE(DeviceFontPayload(font, 7, false, false, ""));
    EXPECT_FALSE(DeviceFontPayload(font, 7, false, false, std::string(256, 'a')));
    // Depths are 16-bit, so 65536 is refused.
    EXPECT_FALSE(RemoveObject2Payload(remove, 65536));
}

TEST(SwfTags, PlaceObject2WritesOnlyThePartsGiven) {
    Matrix flake;  // a flake's placement: scale only, no rotation
    flake.hasScale = true;
    // 0x14000 / 65536 = 1.25 in 16.16 fixed point.
    flake.scaleX = flake.scaleY = 0x14000;  // 1.25
    flake.translateX = 200;
    flake.translateY = 300;
    Matrix shift;
    shift.translateX = -20;
    shift.translateY = 40;
    struct Case {
        bool move, hasCharacter;
        int32_t depth;
        const Matrix* matrix;
        const char* name;
        int32_t character;
        const char* decoded;
    } cases[] = {
        {false, true, 2, &flake, "snow1", 100,
         "PlaceObject2 depth=2 char=100 [scale 1.25 1.25; translate 200 300] name='snow1'"},
        {false, true, 1000, nullptr, nullptr, 10004, "PlaceObject2 depth=1000 char=10004"},
        {true, false, 5, &shift, nullptr, 0, "PlaceObject2 depth=5 move [translate -20 40]"},
        {true, true, 65535, nullptr, "", 65535, "PlaceObject2 depth=65535 move char=65535 name=''"},
    };
    // Parts that are not given are left out of the flags, so the decoded line names only what was
    // passed. An empty name still writes its NUL and shows as name=''.
    for (const Case& c : cases) {
        Bytes payload;
        ASSERT_TRUE(PlaceObject2Payload(payload, c.move, c.hasCharacter, c.depth, c.matrix, c.name, c.character));
        EXPECT_EQ(DescribeTag(Tag{kTagPlaceObject2, false, payload}), c.decoded);
    }
    Bytes payload;
    // A depth of -1 and a character of 65536 both fall outside 0..65535.
    EXPECT_FALSE(PlaceObject2Payload(payload, false, true, -1, nullptr, nullptr, 1));
    EXPECT_FALSE(PlaceObject2Payload(payload, false, true, 1, nullptr, nullptr, 65536));
}

TEST(SwfTags, SpriteHoldsItsTagsAndOneEnd) {
    Bytes place;
    ASSERT_TRUE(PlaceObject2Payload(place, false, true, 100, nullptr, nullptr, 3));
    const char* expected = "DefineSprite id=100 frames=1 {PlaceObject2 depth=100 char=3; ShowFrame; End}";
    // The encoder appends End when the list lacks one and adds no second End when it has one, so
    // both passes decode to the same text.
    for (bool explicitEnd : {false, true}) {
        std::vector<SpriteTag> tags = {{kTagPlaceObject2, place.data(), place.size()}, {kTagShowFrame, nullptr, 0}};
        if (explicitEnd)
            tags.push_back({kTagEnd, nullptr, 0});
        Bytes payload;
        ASSERT_TRUE(DefineSpritePayload(payload, 100, 1, tags));
        EXPECT_EQ(DescribeTag(Tag{kTagDefineSprite, false, payload}), expected);
    }
    Bytes payload;
    // An End ahead of other tags is refused, and so is a tag that claims 4 bytes with no data
    // behind it.
    EXPECT_FALSE(DefineSpritePayload(payload, 100, 1, {{kTagEnd, nullptr, 0}, {kTagShowFrame, nullptr, 0}}));
    EXPECT_FALSE(DefineSpritePayload(payload, 100, 1, {{kTagPlaceObject2, nullptr, 4}}));
}

TEST(SwfTags, UrlButtonShowsTheAddressAndOpensItInANewWindow) {
    // A 400 × 300 movie: the button is 131.25 × 15 pixels in the bottom-right corner.
    const Rect rect{5375, 5700, 7999, 5999};
    Bytes tags;
    ASSERT_TRUE(AppendUrlButton(tags, 1004, 1001, 1002, 1003, rect, 1000, 187, Rgba{255, 255, 0, 255},
                                Rgba{255, 0, 0, 255}, "http://www.example.com/"));
    // The decoded tags show two text fields for the up and over/down states and a rectangle shape
    // for the hit area. Its edges run 7999 - 5375 = 2624 across and 5999 - 5700 = 299 down. The
    // button's released condition runs GetURL with '_blank'.
    EXPECT_EQ(DescribeTags(Read(tags)),
              "DefineEditText id=1001 bounds=(5375..7999,5700..5999) has-text readonly has-colour "
              "has-font has-layout noselect font=1000 height=187 colour=rgba(255,255,0,255) "
              "align=right margins=0,0 indent=0 leading=0 var='' text='http://www.example.com/'\n"
              "DefineEditText id=1002 bounds=(5375..7999,5700..5999) has-text readonly has-colour "
              "has-font has-layout noselect font=1000 height=187 colour=rgba(255,0,0,255) "
              "align=right margins=0,0 indent=0 leading=0 var='' text='http://www.example.com/'\n"
              "DefineShape3 id=1003 bounds=(5375..7999,5700..5999) fills[solid rgba(0,0,0,255)] "
              "lines[] | style move(5375,5700) fill1=1 | line(2624,0) | line(0,299) | "
              "line(-2624,0) | line(0,-299) | end\n"
              "DefineButton2 id=1004 menu=0 | up char=1001 depth=1 [translate 0 0] | over,down "
              "char=1002 depth=2 [translate 0 0] | hit char=1003 depth=3 [translate 0 0] | on "
              "released: GetURL 'http://www.example.com/' '_blank'");

    Bytes refused;
    const Rgba c;
    // Each refusal breaks one rule: a rectangle with no width, a zero text height, an id above
    // 65535, and an address too long for a 16-bit length.
    EXPECT_FALSE(AppendUrlButton(refused, 1004, 1001, 1002, 1003, Rect{10, 0, 10, 20}, 1000, 187, c, c, "u"));
    EXPECT_FALSE(AppendUrlButton(refused, 1004, 1001, 1002, 1003, rect, 1000, 0, c, c, "u"));
    EXPECT_FALSE(AppendUrlButton(refused, 1004, 70000, 1002, 1003, rect, 1000, 187, c, c, "u"));
    EXPECT_FALSE(AppendUrlButton(refused, 1004, 1001, 1002, 1003, rect, 1000, 187, c, c, std::string(70000, 'a')));
    // The link action holds the address, "_blank" and two ends in at most 65535 bytes.
    EXPECT_FALSE(AppendUrlButton(refused, 1004, 1001, 1002, 1003, rect, 1000, 187, c, c, std::string(65528, 'a')));
    // Failed calls leave the output untouched.
    EXPECT_TRUE(refused.empty());
    // 65527 address bytes + 6 for "_blank" + 2 NULs = 65535, the largest action body; the 65528
    // case above is one byte over.
    EXPECT_TRUE(AppendUrlButton(refused, 1004, 1001, 1002, 1003, rect, 1000, 187, c, c, std::string(65527, 'a')));
}

TEST(SwfTags, JpegBitmapTakesOnlyJpegStreams) {
    const Bytes jpeg = swftest::MakeJpeg(16, 8, 10, 200, 30);
    ASSERT_TRUE(LooksLikeJpeg(jpeg.data(), jpeg.size()));
    Bytes payload;
    // The bitmap payload is the 16-bit id followed by the unchanged JPEG stream, as the check on
    // payload bytes from offset 2 shows.
    ASSERT_TRUE(DefineBitsJpeg2Payload(payload, 1, jpeg));
    EXPECT_EQ(DescribeTag(Tag{kTagDefineBitsJpeg2, true, payload}),
              "DefineBitsJPEG2 id=1 jpeg=" + std::to_string(jpeg.size()) + " bytes");
    EXPECT_EQ(Bytes(payload.begin() + 2, payload.end()), jpeg);

    // The smallest streams the walk must get through: a frame, then a scan header that ends the
    // data exactly, or fill bytes before a marker.
    const struct {
        const char* why;
        Bytes bytes;
    } good[] = {
        {"scan header ending the data", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x04, 8, 8, 0xFF, 0xDA, 0x00, 0x02}},
        {"fill byte before a marker", {0xFF, 0xD8, 0xFF, 0xFF, 0xC0, 0x00, 0x02, 0xFF, 0xDA, 0x00, 0x02, 0x00}},
        {"progressive frame", {0xFF, 0xD8, 0xFF, 0xC2, 0x00, 0x02, 0xFF, 0xDA, 0x00, 0x03, 0x00}},
    };
    for (const auto& g : good)
        EXPECT_TRUE(LooksLikeJpeg(g.bytes.data(), g.bytes.size())) << g.why;

    const Bytes soiOnly = {0xFF, 0xD8};
    const Bytes soiEoi = {0xFF, 0xD8, 0xFF, 0xD9};
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // APP0 claiming 0x40 bytes of which only 4 follow.
    const Bytes truncatedSegment = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40, 'J', 'F', 'I', 'F'};
    // A scan with no frame header before it.
    const Bytes scanWithoutFrame = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x00};
    const Bytes headerCut(jpeg.begin(), jpeg.begin() + 40);
    // Huffman and arithmetic tables share the frame headers' range of codes but are none.
    const Bytes tablesOnly = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x02, 0xFF, 0xCC, 0x00, 0x02, 0xFF, 0xDA, 0x00, 0x02};
    const Bytes restartBeforeScan = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02, 0xFF,
                                     0xD0, 0x00, 0x02, 0xFF, 0xDA, 0x00, 0x02};
    const struct {
        const char* why;
        Bytes bytes;
    } bad[] = {{"empty", {}},
               {"SOI only", soiOnly},
               {"SOI EOI", soiEoi},
               {"PNG", png},
               {"truncated segment", truncatedSegment},
               {"no frame", scanWithoutFrame},
               {"cut in the headers", headerCut},
               {"tables but no frame", tablesOnly},
               {"restart before the scan", restartBeforeScan}};
    // Each bad stream is refused by the check on its own, and the payload builder refuses it too.
    for (const auto& b : bad) {
        EXPECT_FALSE(LooksLikeJpeg(b.bytes.data(), b.bytes.size())) << b.why;
        EXPECT_FALSE(DefineBitsJpeg2Payload(payload, 1, b.bytes)) << b.why;
    }
}

}  // namespace
}  // namespace vm::swf
