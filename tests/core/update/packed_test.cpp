// The packed-file format both ends of an update share.
#include <gtest/gtest.h>

#include <zlib.h>
#include <string>

#include "update/packed.h"

using namespace vm::update;

namespace {

std::string SizeField(uint32_t size) {
    return std::string{static_cast<char>(size), static_cast<char>(size >> 8), static_cast<char>(size >> 16),
                       static_cast<char>(size >> 24)};
}

std::string Deflate(const std::string& content) {
    return Pack(content).substr(4);
}

TEST(Packed, RoundTripWithItsSizeFieldFirst) {
    std::string content;
    for (int i = 0; i < 100000; ++i)
        content += static_cast<char>(i * 7 % 251);
    std::string packed = Pack(content);
    EXPECT_EQ(packed.substr(0, 4), SizeField(100000));
    EXPECT_EQ(static_cast<uint8_t>(packed[4]), 0x78) << "a zlib stream";
    std::string out;
    ASSERT_TRUE(Unpack(packed, out));
    EXPECT_EQ(out, content);
    ASSERT_TRUE(Unpack(Pack(""), out));
    EXPECT_EQ(out, "");
}

TEST(Packed, AStatedSizeAboveTheRealOneGivesTheRealContent) {
    std::string out;
    ASSERT_TRUE(Unpack(SizeField(5000) + Deflate("hello"), out));
    EXPECT_EQ(out, "hello");
}

TEST(Packed, DamagedOrHostilePackedFilesAreRefused) {
    std::string gzip(64, '\0');
    {
        z_stream stream{};
        deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>("hello"));
        stream.avail_in = 5;
        stream.next_out = reinterpret_cast<Bytef*>(&gzip[0]);
        stream.avail_out = 64;
        deflate(&stream, Z_FINISH);
        gzip.resize(stream.total_out);
        deflateEnd(&stream);
    }
    std::string stream = Deflate("hello world");
    const std::string cases[] = {
        "",
        "\x05\0\0",                                           // shorter than its size field
        SizeField(4) + Deflate("hello"),                      // inflates past its stated size
        SizeField(11) + stream.substr(0, stream.size() - 3),  // cut short
        SizeField(11) + stream.substr(0, 5) + "X" + stream.substr(6),
        SizeField(5) + gzip,              // gzip instead of zlib
        SizeField(0xffffffffu) + stream,  // an absurd claim
    };
    for (const std::string& packed : cases) {
        std::string out = "old";
        EXPECT_FALSE(Unpack(packed, out)) << packed.size();
        EXPECT_EQ(out, "");
    }
}

TEST(Packed, ABombIsRefusedByItsStatedSize) {
    std::string bomb = Pack(std::string(64u << 20, '\0'));  // 64 MB in about 64 KB
    ASSERT_LT(bomb.size(), 100000u);
    std::string out;
    std::string lying = SizeField(1000) + bomb.substr(4);
    EXPECT_FALSE(Unpack(lying, out));
    EXPECT_FALSE(Unpack(bomb, out, 1u << 20)) << "above the caller's limit";
}

// A tiny stream that claims the largest size allowed still unpacks to its real length, and the
// memory taken for it stays near that length instead of the claim.
TEST(Packed, ASmallStreamWithTheLargestClaimTakesLittleRoom) {
    std::string out;
    ASSERT_TRUE(Unpack(SizeField(kMaxUnpackedBytes) + Deflate(std::string(5000, '\0')), out));
    EXPECT_EQ(out, std::string(5000, '\0'));
    EXPECT_LT(out.capacity(), 1u << 20);
}

}  // namespace
