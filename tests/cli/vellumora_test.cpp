// vellumora run as a program: each output format decoded back, and each bad input with its
// message, its exit code and no file left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>
#include <webp/encode.h>

#include "picture/jpeg_codec.h"
#include "picture/picture.h"

namespace fs = std::filesystem;
namespace picture = vm::picture;

namespace {

// exitCode stays -1 when the pipe cannot be opened or the child does not exit normally, for
// example when a signal ends it.
struct Result {
    int exitCode = -1;
    std::string out;  // standard output and error together
};

// Runs `command` through the shell with standard error folded into standard output, so one string
// holds everything the program printed. It reads until end of file before pclose, so the exit
// status is taken only after all output is in.
Result Execute(const std::string& command) {
    Result r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, got);
    const int status = pclose(pipe);
    // WIFEXITED is false for a child ended by a signal, and -1 keeps that apart from any real exit
    // code from 0 to 255.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Single quotes make the shell pass a path with spaces as one argument. They hold only for text
// that has no single quote of its own.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// VM_VELLUMORA is a compile-time definition naming the program to run. Options and file names
// follow it after one space, in whatever order the caller gives them.
Result RunVellumora(const std::string& args) {
    return Execute(std::string(VM_VELLUMORA) + " " + args);
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Reads the whole file. A file that cannot be opened gives an empty vector, because the iterator
// of a failed stream starts at its end.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Stores each pixel as blue, green, red: blue runs down the lines, red runs across, and green is a
// wrapping diagonal texture. At x = 200 of a 400-wide picture, red is 255 * 200 / 400 = 127.
picture::Picture Shaded(int32_t width, int32_t height) {
    picture::Picture p;
    picture::Picture::Allocate(width, height, p);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Line(y) counts from the top. Memory rows run from the bottom, as the overlay test in
            // the export tests shows, which is why Row and Line differ.
            uint8_t* px = p.Line(y) + x * 3;
            px[0] = static_cast<uint8_t>(255 * y / height);
            px[1] = static_cast<uint8_t>((x * 7 + y * 3) & 255);
            px[2] = static_cast<uint8_t>(255 * x / width);
        }
    return p;
}

// Top-down red, green, blue rows of a picture.
std::vector<uint8_t> Rgb(const picture::Picture& p) {
    std::vector<uint8_t> rgb;
    for (int32_t y = 0; y < p.height(); ++y)
        for (int32_t x = 0; x < p.width(); ++x)
            rgb.insert(rgb.end(), {p.Line(y)[x * 3 + 2], p.Line(y)[x * 3 + 1], p.Line(y)[x * 3]});
    return rgb;
}

// The same shaded picture in each kind of file the program reads.
std::vector<uint8_t> JpegPicture(int32_t width, int32_t height) {
    std::vector<uint8_t> jpeg;
    picture::EncodeJpeg(Shaded(width, height).view(), jpeg);
    return jpeg;
}

std::vector<uint8_t> PngPicture(int32_t width, int32_t height) {
    // libpng's simplified API refuses an image whose version field is not PNG_IMAGE_VERSION, so
    // the zeroed struct gets it first.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    const std::vector<uint8_t> rgb = Rgb(Shaded(width, height));
    png_alloc_size_t size = 0;
    // This libpng macro takes the image by name rather than by pointer. It runs the writer with no
    // buffer only to measure, so `out` can be sized exactly before the real write. A row stride of
    // 0 means rows packed at width * 3 bytes.
    png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr);
    return out;
}

std::vector<uint8_t> WebpPicture(int32_t width, int32_t height) {
    const std::vector<uint8_t> rgb = Rgb(Shaded(width, height));
    uint8_t* encoded = nullptr;
    // Lossy WebP at quality 90 with rows width * 3 bytes apart. A failed encode returns 0, which
    // leaves `out` empty.
    const size_t size = WebPEncodeRGB(rgb.data(), width, height, width * 3, 90, &encoded);
    std::vector<uint8_t> out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

// Builds a 24-bit uncompressed BMP by hand: a 14-byte file header and a 40-byte info header, then
// the picture's memory as it is. The compression field at offset 30 stays 0, meaning plain RGB.
std::vector<uint8_t> BmpPicture(int32_t width, int32_t height) {
    const picture::Picture p = Shaded(width, height);
    const uint32_t pixels = static_cast<uint32_t>(p.byteSize()), size = 54 + pixels;
    std::vector<uint8_t> bmp(54, 0);
    // Writes `v` little-endian over `bytes` bytes, as every BMP header field is stored.
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    // A positive height tells readers the rows are stored bottom row first, which matches the
    // picture's own memory order, so no rows need reversing.
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, pixels, 4);
    bmp.insert(bmp.end(), p.Row(0), p.Row(0) + pixels);
    return bmp;
}

class CommandLine : public ::testing::Test {
   protected:
    void SetUp() override {
        // The process id in the folder name keeps concurrent runs of this test binary from sharing
        // fixtures.
        dir_ = fs::path(::testing::TempDir()) / ("vellumora_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        WriteFile(dir_ / "picture.jpg", JpegPicture(400, 300));
        const std::vector<uint8_t> jpeg = JpegPicture(400, 300);
        // The first third of a real JPEG: its header still reads, but its image data stops short,
        // so the program must fail while decoding, not while recognising the file.
        WriteFile(dir_ / "broken.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 3));
        WriteFile(dir_ / "notes.txt", {'h', 'e', 'l', 'l', 'o'});
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Gives a fixture path already quoted for the shell.
    std::string At(const std::string& name) const { return Quote((dir_ / name).string()); }
    // Every file in the folder other than the fixtures.
    std::vector<std::string> Made() const {
        std::vector<std::string> made;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 tests for a prefix. Files a test writes as "kind.*" inputs
            // count as fixtures, so only the program's own output remains.
            if (name != "picture.jpg" && name != "broken.jpg" && name != "notes.txt" && name.rfind("kind.", 0) != 0)
                made.push_back(name);
        }
        return made;
    }
    fs::path dir_;
};

// Without --size the output is 320x240. With --size actual it keeps the 400x300 source. Snow makes
// 100 frames; ripple makes as many as --frames asks. The frames count matters only for decoded
// formats.
TEST_F(CommandLine, MakesEachFormatOfEachEffect) {
    struct Case {
        const char* args;
        const char* output;
        const char* format;  // as Pillow names it; "" for a movie
        int frames;
    } cases[] = {
        {"", "snow.swf", "", 0},
        {"--effect ripple --frames 4", "waves.swf", "", 0},
        {"--quantity 60", "snow.gif", "GIF", 100},
        {"--quantity 60 --size actual", "snow.webp", "WEBP", 100},
        {"--effect ripple --frames 4 --speed 1.5", "waves.gif", "GIF", 4},
        {"--effect=ripple --frames=3 --light back-bias --centre 500,500", "waves.webp", "WEBP", 3},
#ifdef VM_CLI_MP4
        {"--quantity 60", "snow.mp4", "MP4", 0},
#endif
    };
    for (const Case& c : cases) {
        const Result run = RunVellumora(std::string(c.args) + " " + At("picture.jpg") + " " + At(c.output));
        ASSERT_EQ(run.exitCode, 0) << c.output << ": " << run.out;
        // The program runs on a pipe here, not a terminal, so it must print nothing at all on
        // success.
        EXPECT_EQ(run.out, "") << "no bar and no chatter when not on a terminal";
        const std::vector<uint8_t> bytes = ReadFile(dir_ / c.output);
        // An empty format marks an SWF. Bytes 1 and 2 are "WS" in both the compressed and the
        // uncompressed signature, so either passes.
        if (!*c.format) {
            ASSERT_GT(bytes.size(), 8u);
            EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 3),
                      "WS");  // compressed or not, as the effect writes it
            continue;
        }
        if (std::string(c.format) == "MP4") {  // decoded back by the MP4 writer's own test
            ASSERT_GT(bytes.size(), 8u);
            EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "ftyp");
            continue;
        }
        // The decode script gets "-" for no reference and a zero size. Its first line reads
        // "format F frames N loop L size WxH", and only that line is compared.
        const Result decoded = Execute(std::string(VM_PYTHON) + " " + VM_DECODE_SCRIPT + " " + At(c.output) + " - 0 0");
        ASSERT_EQ(decoded.exitCode, 0) << decoded.out;
        const std::string size = std::string(c.args).find("actual") != std::string::npos ? "400x300" : "320x240";
        EXPECT_EQ(decoded.out.substr(0, decoded.out.find('\n')),
                  std::string("format ") + c.format + " frames " + std::to_string(c.frames) + " loop 0 size " + size)
            << c.output;
    }
}

TEST_F(CommandLine, ReadsEveryKindOfPictureByItsContent) {
    // Names that lie about the kind: the content decides.
    WriteFile(dir_ / "kind.bmp.jpg", BmpPicture(330, 250));
    WriteFile(dir_ / "kind.png.bmp", PngPicture(330, 250));
    WriteFile(dir_ / "kind.webp.png", WebpPicture(330, 250));
    for (const char* name : {"kind.bmp.jpg", "kind.png.bmp", "kind.webp.png"}) {
        // The option comes after both file names, so this also checks that options may follow
        // them.
        const Result run = RunVellumora(At(name) + " " + At("out.gif") + " --quantity 50");
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.out;
        const Result decoded =
            Execute(std::string(VM_PYTHON) + " " + VM_DECODE_SCRIPT + " " + At("out.gif") + " - 0 0");
        // 330x250 fitted into the default 320x240 box keeps its shape: 240 * 330 / 250 = 316.8,
        // and 316 is the width that comes out.
        EXPECT_EQ(decoded.out.substr(0, decoded.out.find('\n')), "format GIF frames 100 loop 0 size 316x240") << name;
    }
    // BMP and PNG hold the same pixels without loss: the same movie comes out.
    ASSERT_EQ(RunVellumora(At("kind.bmp.jpg") + " " + At("bmp.swf")).exitCode, 0);
    ASSERT_EQ(RunVellumora(At("kind.png.bmp") + " " + At("png.swf")).exitCode, 0);
    EXPECT_EQ(ReadFile(dir_ / "bmp.swf"), ReadFile(dir_ / "png.swf"));
    // An animation is not a picture to start from.
    ASSERT_EQ(RunVellumora(At("picture.jpg") + " " + At("kind.anim.webp") + " --effect ripple --frames 3").exitCode, 0);
    const Result run = RunVellumora(At("kind.anim.webp") + " " + At("again.gif"));
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("unsupported"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir_ / "again.gif"));
}

// Two runs with equal settings must match byte for byte, and a change of one in quantity must
// change the result, so the output depends on the settings and on nothing else, such as time.
TEST_F(CommandLine, SameInputsGiveTheSameMovie) {
    ASSERT_EQ(RunVellumora(At("picture.jpg") + " " + At("a.swf") + " --quantity 77").exitCode, 0);
    ASSERT_EQ(RunVellumora(At("picture.jpg") + " " + At("b.swf") + " --quantity 77").exitCode, 0);
    ASSERT_EQ(RunVellumora(At("picture.jpg") + " " + At("c.swf") + " --quantity 78").exitCode, 0);
    EXPECT_EQ(ReadFile(dir_ / "a.swf"), ReadFile(dir_ / "b.swf"));
    EXPECT_NE(ReadFile(dir_ / "a.swf"), ReadFile(dir_ / "c.swf"));
}

TEST_F(CommandLine, RefusesBadInputClearlyAndLeavesNoFile) {
    // 16400 is just over WebP's 16383-pixel side, and 65600 is just over GIF's 16-bit 65535 limit.
    WriteFile(dir_ / "kind.wide.png", PngPicture(16400, 20));
    WriteFile(dir_ / "kind.long.png", PngPicture(65600, 16));
    struct Case {
        std::string args;
        int exitCode;
        const char* message;
    } cases[] = {
        {At("missing.jpg") + " " + At("out.gif"), 1, "cannot open picture"},
        {At("broken.jpg") + " " + At("out.gif"), 1, "cannot read picture"},
        {At("notes.txt") + " " + At("out.gif"), 1, "is not a BMP, JPEG, PNG or WebP picture"},
        {"--effect rain " + At("picture.jpg") + " " + At("out.gif"), 2, "unknown effect 'rain'"},
        {"--size 333x222 " + At("picture.jpg") + " " + At("out.gif"), 2, "bad value '333x222' for --size"},
        {"--size 1024x768 " + At("picture.jpg") + " " + At("out.gif"), 2, "too small for that size"},
        {"--quantity 49 " + At("picture.jpg") + " " + At("out.gif"), 2, "bad value '49' for --quantity"},
        {"--quantity 12abc " + At("picture.jpg") + " " + At("out.gif"), 2, "bad value '12abc'"},
        {"--effect ripple --amplitude 7 " + At("picture.jpg") + " " + At("out.gif"), 2, "for --amplitude"},
        {"--effect ripple --speed 3 " + At("picture.jpg") + " " + At("out.gif"), 2, "for --speed"},
        {"--effect ripple --centre 5 " + At("picture.jpg") + " " + At("out.gif"), 2, "for --centre"},
        {"--colour red " + At("picture.jpg") + " " + At("out.gif"), 2, "unknown option '--colour'"},
        {At("picture.jpg") + " " + At("out.png"), 2, "cannot tell the format"},
        {At("picture.jpg"), 2, "a picture and an output file are needed"},
        {At("picture.jpg") + " " + At("out.gif") + " --quantity", 2, "needs a value"},
        {"--frames 5 " + At("picture.jpg") + " " + At("out.gif"), 2, "--frames does not apply to snow"},
        {"--speed 1.5 --effect snow " + At("picture.jpg") + " " + At("out.gif"), 2, "--speed does not apply to snow"},
        {At("picture.jpg") + " " + At("out.gif") + " --quantity 90 --effect ripple", 2,
         "--quantity does not apply to ripple"},
        {"--size actual " + At("kind.wide.png") + " " + At("out.webp"), 2,
         "16400x20 is larger than WebP allows (16383 pixels a side); choose --size 1024x768 or smaller"},
        {"--size actual --effect ripple " + At("kind.long.png") + " " + At("out.gif"), 2,
         "65600x16 is larger than GIF allows"},
        {At("picture.jpg") + " " + At("no/such/folder/out.gif"), 3, "cannot write"},
        {At("picture.jpg") + " " + At(""), 2, "cannot tell the format"},
    };
    for (const Case& c : cases) {
        const Result run = RunVellumora(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.out;
        // Every refusal starts with the program's name, so it is a single message, not chatter.
        EXPECT_EQ(run.out.rfind("vellumora: ", 0), 0u) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
        // Checked after every case: a refused run leaves no file of any kind, not even a partial
        // one.
        EXPECT_EQ(Made(), std::vector<std::string>{}) << c.args;
    }
}

TEST_F(CommandLine, KeepsAnOutputItCannotReplace) {
    // A folder stands where the output should go. The program must report it with exit code 3 and
    // leave the folder as it was.
    fs::create_directories(dir_ / "taken.gif");
    const Result run = RunVellumora(At("picture.jpg") + " " + At("taken.gif") + " --quantity 50");
    EXPECT_EQ(run.exitCode, 3) << run.out;
    EXPECT_NE(run.out.find("vellumora: cannot write"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.gif"));
    // taken.gif is the test's own folder, so it is the only name Made is allowed to list.
    EXPECT_EQ(Made(), std::vector<std::string>{"taken.gif"});
}

TEST_F(CommandLine, KeepsAReadOnlyOutput) {
    WriteFile(dir_ / "kept.gif", {'o', 'l', 'd'});
    // Write permission is removed for everyone. The program must refuse with exit code 3 and keep
    // the three old bytes.
    fs::permissions(dir_ / "kept.gif", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Result run = RunVellumora(At("picture.jpg") + " " + At("kept.gif") + " --quantity 50");
    EXPECT_EQ(run.exitCode, 3) << run.out;
    EXPECT_NE(run.out.find("kept.gif' is read-only; it is not replaced"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(dir_ / "kept.gif"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(Made(), std::vector<std::string>{"kept.gif"});
}

#ifdef VM_CLI_MP4
TEST_F(CommandLine, ShrinksAnMp4TooLargeForTheEncoderAndSaysSo) {
    // 5000x20 is wider than the encoder takes. The program shrinks it and still exits 0 with one
    // warning line: 20 * 4096 / 5000 = 16.4, so 4096x16.
    WriteFile(dir_ / "kind.wide.png", PngPicture(5000, 20));
    const Result run = RunVellumora("--size actual --quantity 50 " + At("kind.wide.png") + " " + At("wide.mp4"));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "vellumora: 5000x20 is larger than MP4 (H.264) allows; making it 4096x16\n");
    const std::vector<uint8_t> bytes = ReadFile(dir_ / "wide.mp4");
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "ftyp");
}
#endif

TEST_F(CommandLine, ShowsABarOnATerminalAndHelpOnAsking) {
    // `script` gives the program a terminal of its own.
    const Result run =
        Execute("script -qec " +
                Quote(std::string(VM_VELLUMORA) + " " + At("picture.jpg") + " " + At("bar.gif") + " --quantity 50") +
                " /dev/null");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("] 100%"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[####"), std::string::npos) << run.out;

    const Result help = RunVellumora("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: vellumora", 0), 0u) << help.out;
    // The help must name each of these options.
    for (const char* option : {"--effect", "--size", "--quantity", "--frames", "--centre", "--speed"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace
