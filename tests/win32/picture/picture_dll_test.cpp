// LoadBMP, LoadJPEG, ResizeBMP, CloneBMP, FreeBMP and SaveJPEG through image.dll under Wine:
// the record's GDI bitmap, header and pixels, and files written whole or not at all.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image.h"
#include "picture/jpeg_codec.h"
#include "win32/directories.h"
#include "win32/file_search.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets its own folder in the temp directory, named after the process id and the test's
// name, so two test processes, or two tests in a row, never share files.
class PictureDll : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(vm::win32::TempDirectory(dir_));
        dir_ += "vm_picture_" + std::to_string(GetCurrentProcessId()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // If the folder already exists, CreateDirectoryA fails and the existing folder is used as
        // it is.
        CreateDirectoryA(dir_.c_str(), nullptr);
    }
    void TearDown() override {
        // Files lists only plain files, so everything a test wrote is deleted here;
        // RemoveDirectoryA then succeeds only if no subfolder is left.
        for (const std::string& name : Files())
            DeleteFileA(Path(name).c_str());
        RemoveDirectoryA(dir_.c_str());
    }

    // Path("*") is the search pattern that Files uses.
    std::string Path(const std::string& name) const { return dir_ + "\\" + name; }

    // Write creates or truncates the file in binary mode and returns its full path, so the call
    // can be passed straight to LoadBMP or LoadJPEG. An empty Bytes gives an empty file, which the
    // empty.bmp case needs.
    std::string Write(const std::string& name, const Bytes& bytes) const {
        std::string path = Path(name);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    // Read returns an empty vector when the file cannot be opened, so a missing file reads the
    // same as an empty one.
    Bytes Read(const std::string& name) const {
        Bytes bytes;
        FILE* f = std::fopen(Path(name).c_str(), "rb");
        if (!f)
            return bytes;
        // fgetc returns an int, so EOF stays distinct from a 0xFF byte, and JPEG files begin and
        // end with 0xFF bytes.
        for (int c; (c = std::fgetc(f)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return bytes;
    }

    // Tests compare the number of names here with the files they wrote, to show that nothing extra
    // was left in the folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (vm::win32::FileSearch entry(Path("*")); entry.found(); entry.Next()) {
            if (!entry.isFolder())
                names.push_back(entry.name());
        }
        return names;
    }

    std::string dir_;
};

// Appends the value least significant byte first, as BMP headers store it: 54 becomes 36 00 00 00.
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 3 × 2 24-bit BMP file: bottom line blue, green, red; top line white, black, grey.
Bytes SmallBmp() {
    // The 14-byte file header holds 'BM', a size, a reserved zero and the pixel offset 54 (14 +
    // 40). The 40-byte BITMAPINFOHEADER follows it.
    Bytes b = {'B', 'M'};
    Put32(b, 14 + 40 + 16);
    Put32(b, 0);
    Put32(b, 54);
    // Header size 40, width 3 and a positive height of 2, so the rows are stored bottom-up.
    Put32(b, 40);
    Put32(b, 3);
    Put32(b, 2);
    // Two 16-bit fields: one plane and 24 bits per pixel.
    b.insert(b.end(), {1, 0, 24, 0});
    // Compression BI_RGB (0), image size, both resolutions and both colour counts are all zero.
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    // Each row holds 9 bytes of BGR followed by 3 zero bytes, which round the stride up to a
    // multiple of 4 (12 bytes).
    b.insert(b.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0});        // bottom, BGR, padding
    b.insert(b.end(), {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0});  // top
    return b;
}

// The 24 pixel bytes exactly as the file stores them, bottom row first and padding included. A
// loaded record's pixels must match them byte for byte.
const uint8_t kSmallRows[24] = {255, 0,   0,   0, 255, 0, 0,   0,   255, 0, 0, 0,
                                255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0};

SIZE Dimension(const BMP* bmp) {
    // Starting at -1, -1 means a call that fails leaves a value that no picture has. The tests
    // expect the DLL to have recorded the width and height as the bitmap's dimension.
    SIZE size = {-1, -1};
    GetBitmapDimensionEx(bmp->bitmap, &size);
    return size;
}

// The record's bitmap is the DIB section whose bits are the record's pixels.
void ExpectWellFormed(const BMP* bmp, int width, int height) {
    ASSERT_NE(bmp, nullptr);
    SIZE size = Dimension(bmp);
    EXPECT_EQ(size.cx, width);
    EXPECT_EQ(size.cy, height);
    ASSERT_NE(bmp->header, nullptr);
    EXPECT_EQ(bmp->header->biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(bmp->header->biWidth, width);
    EXPECT_EQ(bmp->header->biHeight, height);
    EXPECT_EQ(bmp->header->biBitCount, 24);
    EXPECT_EQ(bmp->header->biCompression, static_cast<DWORD>(BI_RGB));
    // Rows are rounded up to 4 bytes. Width 3 gives (9 + 3) / 4 * 4 = 12 bytes, times 2 rows is
    // 24. Width 7 gives 24 bytes per row, times 5 is 120.
    EXPECT_EQ(bmp->header->biSizeImage, static_cast<DWORD>((width * 3 + 3) / 4 * 4 * height));
    DIBSECTION dib = {};
    // GetObjectA fills a whole DIBSECTION only for a DIB section. For a device-dependent bitmap it
    // returns the smaller size of a BITMAP, so this assertion fails for one.
    ASSERT_EQ(GetObjectA(bmp->bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
    // Equal addresses mean that GDI drawing and writes through pixels change the same memory,
    // which the clone test relies on.
    EXPECT_EQ(dib.dsBm.bmBits, bmp->pixels);
    EXPECT_EQ(dib.dsBm.bmWidth, width);
    EXPECT_EQ(dib.dsBm.bmHeight, height);
}

TEST_F(PictureDll, LoadBmpGivesTheDibSectionWithTheFilesPixels) {
    BMP* bmp = LoadBMP(Write("small.bmp", SmallBmp()).c_str());
    ExpectWellFormed(bmp, 3, 2);
    // The comparison includes the padding bytes, so the loader must keep the file's bottom-up
    // order and its 12-byte stride.
    EXPECT_EQ(memcmp(bmp->pixels, kSmallRows, sizeof kSmallRows), 0);
    FreeBMP(bmp);
}

TEST_F(PictureDll, LoadJpegGivesTheFilesPixelsUpright) {
    // 32 × 16, left half red and right half blue, written by the core encoder.
    std::vector<uint8_t> rows(96 * 16);
    // The rows are top-down with a 96-byte stride (32 × 3, already a multiple of 4). Bytes are in
    // blue, green, red order: the left half gets 255 in byte 2 (red), the right half in byte 0
    // (blue), and green stays 0.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &rows[y * 96 + x * 3];
            p[0] = x < 16 ? 0 : 255;
            p[2] = x < 16 ? 255 : 0;
        }
    Bytes jpeg;
    ASSERT_EQ(vm::picture::EncodeJpeg({rows.data(), 32, 16, 96}, jpeg), vm::picture::Fault::None);
    // LoadJPEG goes by the file's content, so JPEG bytes under a .bmp name still load.
    BMP* bmp = LoadJPEG(Write("photo.bmp", jpeg).c_str());  // the name plays no part
    ExpectWellFormed(bmp, 32, 16);
    // Rows 0 and 15 are the first and last lines in memory. Pixels 4 and 28 lie well inside each
    // half, away from the colour edge at column 16, which JPEG blurs. The tolerance of 8 allows
    // for compression loss.
    for (int y : {0, 15}) {
        const uint8_t* row = bmp->pixels + y * 96;
        EXPECT_NEAR(row[4 * 3 + 2], 255, 8);   // red on the left
        EXPECT_NEAR(row[28 * 3 + 0], 255, 8);  // blue on the right
        EXPECT_NEAR(row[28 * 3 + 2], 0, 8);
    }
    FreeBMP(bmp);
}

TEST_F(PictureDll, UnreadableFilesGiveNull) {
    EXPECT_EQ(LoadBMP(Path("missing.bmp").c_str()), nullptr);
    EXPECT_EQ(LoadJPEG(Path("missing.jpg").c_str()), nullptr);
    EXPECT_EQ(LoadBMP(nullptr), nullptr);
    Bytes corrupt = SmallBmp();
    // 40 bytes end inside the info header, which runs to byte 54, so the file has neither a full
    // header nor any pixels.
    corrupt.resize(40);
    EXPECT_EQ(LoadBMP(Write("corrupt.bmp", corrupt).c_str()), nullptr);
    EXPECT_EQ(LoadJPEG(Write("not-a-jpeg.jpg", SmallBmp()).c_str()), nullptr);
    EXPECT_EQ(LoadBMP(Write("empty.bmp", {}).c_str()), nullptr);
}

TEST_F(PictureDll, ResizeMakesANewScaledPictureAndLeavesTheSourceAlone) {
    // ResizeBMP must return a new record of the requested size and leave the source untouched.
    // Each returned record is freed separately.
    BMP* source = LoadBMP(Write("small.bmp", SmallBmp()).c_str());
    ASSERT_NE(source, nullptr);
    BMP* bigger = ResizeBMP(source, 7, 5);
    ExpectWellFormed(bigger, 7, 5);
    // Corners keep their colours: bottom-left blue, top-right grey.
    EXPECT_EQ(bigger->pixels[0], 255);
    EXPECT_EQ(bigger->pixels[2], 0);
    // At width 7 the stride is (21 + 3) / 4 * 4 = 24. Row 4 is the top line and column 6 starts 18
    // bytes in, so offset 114 is the grey pixel's blue byte, 128.
    EXPECT_EQ(bigger->pixels[4 * 24 + 6 * 3], 128);
    BMP* one = ResizeBMP(source, 1, 1);
    ExpectWellFormed(one, 1, 1);
    EXPECT_EQ(memcmp(source->pixels, kSmallRows, sizeof kSmallRows), 0);
    // A width or height of zero or below is refused, and so is the last pair.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 2}, {43350, 33025}})
        EXPECT_EQ(ResizeBMP(source, w, h), nullptr);
    EXPECT_EQ(ResizeBMP(nullptr, 5, 5), nullptr);
    FreeBMP(one);
    FreeBMP(bigger);
    FreeBMP(source);
}

TEST_F(PictureDll, CloneIsIndependentAndSeesGdiDrawing) {
    BMP* source = LoadBMP(Write("small.bmp", SmallBmp()).c_str());
    ASSERT_NE(source, nullptr);
    // Paint the whole source white through GDI, as a plug-in drawing on a frame would.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, source->bitmap);
    PatBlt(dc, 0, 0, 3, 2, WHITENESS);
    // The old object is selected back before DeleteDC so that the source bitmap is no longer
    // selected into a DC when it is cloned and later freed.
    SelectObject(dc, old);
    DeleteDC(dc);
    BMP* copy = CloneBMP(source);
    ExpectWellFormed(copy, 3, 2);
    EXPECT_NE(copy->bitmap, source->bitmap);
    EXPECT_NE(copy->pixels, source->pixels);
    // Offsets 0–8 and 12–20 are the nine colour bytes of each row. Offsets 9–11 and 21–23 are row
    // padding, which is not checked.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        EXPECT_EQ(copy->pixels[i], 255) << i;
    // A write to the copy must not show in the source, so the two records need separate pixel
    // memory as well as separate bitmaps.
    copy->pixels[0] = 1;
    EXPECT_EQ(source->pixels[0], 255);
    EXPECT_EQ(CloneBMP(nullptr), nullptr);
    FreeBMP(copy);
    FreeBMP(source);
}

TEST_F(PictureDll, SaveJpegRoundTrip) {
    BMP* source = LoadBMP(Write("small.bmp", SmallBmp()).c_str());
    ASSERT_NE(source, nullptr);
    // 64 × 3 = 192 bytes per row, already a multiple of 4, so row r starts at r * 192 in both
    // records.
    BMP* large = ResizeBMP(source, 64, 48);
    ASSERT_NE(large, nullptr);
    // If SaveJPEG wrote over this file without truncating it, the 0xAB tail would remain and the
    // file would not end in FF D9.
    Write("postcard.jpg", Bytes(5000, 0xAB));  // replaced whole
    ASSERT_EQ(SaveJPEG(large, Path("postcard.jpg").c_str()), 1);
    Bytes file = Read("postcard.jpg");
    ASSERT_GT(file.size(), 4u);
    // A JPEG stream starts with the SOI marker FF D8 and ends with the EOI marker FF D9.
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    EXPECT_EQ(file[file.size() - 2], 0xFF);
    EXPECT_EQ(file[file.size() - 1], 0xD9);
    BMP* back = LoadJPEG(Path("postcard.jpg").c_str());
    ExpectWellFormed(back, 64, 48);
    int worst = 0;
    // Compares every byte of the bottom, middle and top rows and keeps the largest absolute
    // difference.
    for (size_t i = 0; i < 64 * 3; ++i)
        for (int row : {0, 24, 47})
            worst = std::max(worst, std::abs(back->pixels[row * 192 + i] - large->pixels[row * 192 + i]));
    EXPECT_LE(worst, 24);  // JPEG keeps the picture, not every level
    // The two files are small.bmp and postcard.jpg.
    EXPECT_EQ(Files().size(), 2u) << "no temporary file is left behind";
    FreeBMP(back);
    FreeBMP(large);
    FreeBMP(source);
}

TEST_F(PictureDll, SaveJpegFailsWithoutWritingAnything) {
    BMP* source = LoadBMP(Write("small.bmp", SmallBmp()).c_str());
    ASSERT_NE(source, nullptr);
    // Each failing call returns 0. Afterwards only small.bmp is in the folder, so no output or
    // partial file was created.
    EXPECT_EQ(SaveJPEG(source, Path("no-such-folder\\out.jpg").c_str()), 0);
    EXPECT_EQ(SaveJPEG(nullptr, Path("null.jpg").c_str()), 0);
    EXPECT_EQ(SaveJPEG(source, nullptr), 0);
    EXPECT_EQ(Files().size(), 1u);
    FreeBMP(source);
}

TEST_F(PictureDll, FreeIgnoresNullAndRecordsItDidNotMake) {
    FreeBMP(nullptr);
    BITMAPINFOHEADER header = {};
    uint8_t pixels[4] = {};
    // This record points at stack memory that the DLL never allocated. FreeBMP must leave it
    // alone, which shows here as an unchanged header pointer.
    BMP foreign = {nullptr, nullptr, &header, pixels};
    FreeBMP(&foreign);
    EXPECT_EQ(foreign.header, &header);
}

}  // namespace
