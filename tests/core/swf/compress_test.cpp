// Compression of finished movies, in memory and in place on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/file_ops.h"
#include "swf/compress.h"
#include "swf/tags.h"
#include "swf_reader.h"
#include "test_jpeg.h"

namespace vm::swf {
namespace {

namespace fs = std::filesystem;

// The header is given 2 frames, and two ShowFrame tags follow to match. Byte 3 holds the version
// and is overwritten for the version test. SetFileLength fills in the length last, once every tag
// is in.
Bytes SmallMovie(uint8_t version = kSwfVersion) {
    Bytes movie, payload;
    EXPECT_TRUE(Header(movie, 320, 240, 12, 2));
    movie[3] = version;
    EXPECT_TRUE(SetBackgroundColorPayload(payload, 10, 20, 30));
    AppendTag(movie, kTagSetBackgroundColor, payload);
    EXPECT_TRUE(DefineBitsJpeg2Payload(payload, 1, swftest::MakeJpeg(64, 48, 200, 100, 50)));
    AppendTag(movie, kTagDefineBitsJpeg2, payload);
    AppendTag(movie, kTagShowFrame, {});
    AppendTag(movie, kTagShowFrame, {});
    AppendTag(movie, kTagEnd, {});
    SetFileLength(movie);
    return movie;
}

// Each test gets its own directory named after the test, wiped first, so leftovers from an earlier
// run cannot change the count in FilesInDir.
class SwfCompressFile : public ::testing::Test {
   protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vm-swf-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "movie.swf").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Each call truncates and rewrites the movie file, so cases can reuse one path.
    void Write(const Bytes& bytes) {
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes Contents() const {
        std::ifstream in(path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Only the movie itself is left beside it: no side file.
    size_t FilesInDir() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
    std::string path_;
};

// Compression keeps the first 8 bytes apart from the signature and deflates everything after them.
TEST(SwfCompress, CompressedMovieInflatesToTheOriginal) {
    const Bytes movie = SmallMovie();
    Bytes packed;
    ASSERT_EQ(CompressMovie(movie, packed), CompressResult::Compressed);
    ASSERT_GT(packed.size(), 8u);
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 3), "CWS");
    EXPECT_EQ(Bytes(packed.begin() + 3, packed.begin() + 8), Bytes(movie.begin() + 3, movie.begin() + 8))
        << "version and uncompressed length kept";
    // The expected inflated size is the original's length less the 8 header bytes.
    EXPECT_EQ(swftest::Inflate(packed.data() + 8, packed.size() - 8, movie.size() - 8),
              Bytes(movie.begin() + 8, movie.end()));
    swftest::Movie m = swftest::ReadMovie(packed);
    EXPECT_EQ(m.fileLength, movie.size());
    // 34 characters cover the first tag's line and the first letter of the next one.
    EXPECT_EQ(swftest::DescribeTags(m.tags).substr(0, 34), "SetBackgroundColor rgb(10,20,30)\nD");
}

// The shortest movie there is: the prefix, an empty stage's 1-byte rectangle, rate and count.
TEST(SwfCompress, TheShortestMovieIsCompressedAndOneByteLessIsNot) {
    // The 13 bytes are the signature, the version, a length of 13, a rectangle with 0-bit fields,
    // 12 fps in 8.8 form and a frame count of 1, with no tags at all. The 12-byte one claims
    // length 12 and drops the count's high byte.
    Bytes shortest = {'F', 'W', 'S', kSwfVersion, 13, 0, 0, 0, 0x00, 0, 12, 1, 0}, packed;
    EXPECT_EQ(CompressMovie(shortest, packed), CompressResult::Compressed);
    const Bytes shorter = {'F', 'W', 'S', kSwfVersion, 12, 0, 0, 0, 0x00, 0, 12, 1};
    EXPECT_EQ(CompressMovie(shorter, packed), CompressResult::NotFinishedMovie);
}

TEST_F(SwfCompressFile, CompressesInPlace) {
    const Bytes movie = SmallMovie();
    Write(movie);
    ASSERT_EQ(CompressMovieFile(path_.c_str(), files::StdFileOps()), CompressResult::Compressed);
    const Bytes packed = Contents();
    swftest::Movie m = swftest::ReadMovie(packed);
    EXPECT_STREQ(m.signature, "CWS");
    // bytesInFile counts the inflated bytes, which must equal the uncompressed original.
    EXPECT_EQ(m.bytesInFile, movie.size());
    EXPECT_EQ(m.tags.size(), 5u);
    EXPECT_EQ(FilesInDir(), 1u);

    // Once compressed it is left alone.
    EXPECT_EQ(CompressMovieFile(path_.c_str(), files::StdFileOps()), CompressResult::AlreadyCompressed);
    EXPECT_EQ(Contents(), packed);
}

TEST_F(SwfCompressFile, AnythingButAFinishedMovieIsLeftUntouched) {
    Bytes unfilled = SmallMovie();
    // A zero length field marks a movie whose length was never filled in.
    unfilled[4] = unfilled[5] = unfilled[6] = unfilled[7] = 0;
    Bytes truncated = SmallMovie();
    // Ten bytes cut off leave the length field claiming more than the file holds.
    truncated.resize(truncated.size() - 10);
    const std::string text = "FWS is how a movie starts, but this is text";
    const struct {
        const char* what;
        Bytes bytes;
        CompressResult result;
    } cases[] = {
        {"empty file", {}, CompressResult::NotFinishedMovie},
        {"a JPEG", swftest::MakeJpeg(8, 8, 1, 2, 3), CompressResult::NotFinishedMovie},
        {"text", Bytes(text.begin(), text.end()), CompressResult::NotFinishedMovie},
        {"length never filled", unfilled, CompressResult::NotFinishedMovie},
        {"cut short", truncated, CompressResult::NotFinishedMovie},
        {"version 5", SmallMovie(5), CompressResult::NotFinishedMovie},
    };
    // Each refusal must leave both the file's bytes and the directory untouched.
    for (const auto& c : cases) {
        Write(c.bytes);
        EXPECT_EQ(CompressMovieFile(path_.c_str(), files::StdFileOps()), c.result) << c.what;
        EXPECT_EQ(Contents(), c.bytes) << c.what;
        EXPECT_EQ(FilesInDir(), 1u) << c.what;
    }
    EXPECT_EQ(CompressMovieFile((dir_ / "missing.swf").string().c_str(), files::StdFileOps()),
              CompressResult::CannotRead);
    // A directory path is treated like a missing file.
    EXPECT_EQ(CompressMovieFile(dir_.string().c_str(), files::StdFileOps()), CompressResult::CannotRead);
}

// Reading stops at the caller's limit: a file of exactly that size is read whole, one byte more
// is refused, on both sides of the reader's block boundary.
TEST_F(SwfCompressFile, ReadingTakesAFileOfExactlyTheLimit) {
    // The sizes fall on both sides of the 65536-byte block boundary. The i * 7 filler wraps at
    // 256, so a block read out of place would show up in the comparison.
    for (size_t size : {size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{3 * 65536 + 7}}) {
        Bytes bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        Write(bytes);
        // The starting bytes check that a successful read replaces the buffer instead of appending
        // to it.
        Bytes read = {1, 2, 3};
        EXPECT_TRUE(files::StdFileOps().readAll(path_.c_str(), read, size)) << size;
        EXPECT_EQ(read, bytes) << size;
        Bytes kept = {1, 2, 3};
        // For size 1 the limit is 0, so even a one-byte file is refused.
        EXPECT_FALSE(files::StdFileOps().readAll(path_.c_str(), kept, size - 1)) << size;
        EXPECT_EQ(kept, (Bytes{1, 2, 3})) << "a refused read leaves the caller's bytes alone";
    }
}

TEST_F(SwfCompressFile, FailedWriteKeepsTheOriginalWhole) {
    const Bytes movie = SmallMovie();
    Write(movie);
    // A folder where the compressed copy would go: it cannot be created.
    const fs::path side = path_ + ".cws-tmp";
    fs::create_directory(side);
    std::ofstream(side / "keep").put('x');
    EXPECT_EQ(CompressMovieFile(path_.c_str(), files::StdFileOps()), CompressResult::CannotWrite);
    EXPECT_EQ(Contents(), movie);
    fs::remove_all(side);

    // The copy is written but cannot take the movie's place.
    files::FileOps noReplace = files::StdFileOps();
    noReplace.replace = [](const char*, const char*) { return false; };
    EXPECT_EQ(CompressMovieFile(path_.c_str(), noReplace), CompressResult::CannotWrite);
    EXPECT_EQ(Contents(), movie);
    EXPECT_EQ(FilesInDir(), 1u) << "the side file is removed";
}

}  // namespace
}  // namespace vm::swf
