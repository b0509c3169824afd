// Writes movies through image.dll's exports over real Win32 file handles and reads them back with
// the test reader.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image.h"
#include "swf_reader.h"
#include "test_jpeg.h"
#include "win32/directories.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Owns the loaded image.dll for one test: the module is loaded on construction and released on
// destruction, and exports are looked up by name while it lives.
class Image {
   public:
    // LoadLibraryA gives null when VM_IMAGE_DLL cannot be loaded; loaded() reports that, and the
    // fixture stops the test on it.
    Image() : module_(LoadLibraryA(VM_IMAGE_DLL)) {}
    ~Image() {
        if (module_)
            FreeLibrary(module_);
    }
    bool loaded() const { return module_ != nullptr; }
    // Gives null for a name the DLL does not export, which is what the export test checks.
    FARPROC raw(const char* name) const { return GetProcAddress(module_, name); }
    template <typename F>
    F* get(const char* name) const {
        // Casts the export to F*, F being the prototype image.h declares; nothing checks that the
        // export really has that signature, so a mismatch shows only when it is called.
        return reinterpret_cast<F*>(reinterpret_cast<void*>(raw(name)));
    }

   private:
    HMODULE module_;
};

// Declares a local pointer that shadows the image.h function of the same name, so every call below
// it goes to the DLL's export; it needs image_ in scope, so it works only inside a SwfDll test
// body.
#define IMAGE_FN(name) auto name = image_.get<decltype(::name)>(#name)

// The prefix is appended straight onto the directory string with no separator added; EXPECT rather
// than ASSERT lets the test go on with whatever dir holds.
std::string TempPath(const char* name) {
    std::string dir;
    EXPECT_TRUE(vm::win32::TempDirectory(dir));
    return dir + "vm-swf-dll-" + name;
}

// Gives an empty vector when the file cannot be opened; otherwise gives what a single ReadFile
// returns, sized from the low 32 bits of the file size.
Bytes ReadFileBytes(const std::string& path) {
    Bytes out;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return out;
    out.resize(GetFileSize(f, nullptr));
    DWORD got = 0;
    if (!out.empty())
        ReadFile(f, out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
    // Trims to the bytes actually read, so a short read leaves no zero padding at the end.
    out.resize(got);
    CloseHandle(f);
    return out;
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

// The handle is write-only and unshared, and it truncates any earlier movie; the DLL's calls
// append to it, and the test must close it.
HANDLE CreateMovie(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// What the effects do after SWFEnd: the file's size into the header's length field.
void FillLengthAndClose(HANDLE file) {
    // Taken after SWFEnd, this is the whole movie's size.
    DWORD size = GetFileSize(file, nullptr);
    // Offset 4 skips the three signature bytes and the version byte of the SWF header; the 32-bit
    // length is written little-endian, as a DWORD is on Windows.
    SetFilePointer(file, 4, nullptr, FILE_BEGIN);
    DWORD written = 0;
    WriteFile(file, &size, 4, &written, nullptr);
    // The handle is closed here, so callers must not use it afterwards.
    CloseHandle(file);
}

// Each test gets its own Image, so the DLL is loaded and freed once per test; when loading fails,
// SetUp prints the DLL path.
class SwfDll : public ::testing::Test {
   protected:
    void SetUp() override { ASSERT_TRUE(image_.loaded()) << VM_IMAGE_DLL; }
    Image image_;
};

// Looks each name up exactly as written, so an export known only under a decorated or otherwise
// altered name fails here.
TEST_F(SwfDll, EveryMovieCallIsExportedUnderItsPlainName) {
    const char* names[] = {"SWFHeader",
                           "SWFSetBackgroundColor",
                           "SWFDefineBitsJPEG2",
                           "SWFMyDefineJPEGShape",
                           "SWFDefineShape3",
                           "SWFMyDefineDeviceFont",
                           "SWFMyDefineURLButton",
                           "SWFPlaceObject2",
                           "SWFRemoveObject2",
                           "SWFShowFrame",
                           "SWFEnd",
                           "SWF_PlaceObject2",
                           "SWF_ShowFrame",
                           "SWFDefineSprite",
                           "SWFAction",
                           "SWFActionPushString",
                           "SWFActionPushInteger",
                           "SWFActionPushFloat",
                           "SWFActionGotoFrame",
                           "SWFActionIf",
                           "SWFActionJump",
                           "SWFActionPlay",
                           "SWFDoAction",
                           "SWFFree",
                           "CompressSWF"};
    for (const char* name : names)
        EXPECT_NE(image_.raw(name), nullptr) << name;
}

TEST_F(SwfDll, WritesACompleteMovieThroughAFileHandle) {
    IMAGE_FN(SWFHeader);
    IMAGE_FN(SWFSetBackgroundColor);
    IMAGE_FN(SWFDefineBitsJPEG2);
    IMAGE_FN(SWFMyDefineJPEGShape);
    IMAGE_FN(SWFDefineShape3);
    IMAGE_FN(SWFMyDefineDeviceFont);
    IMAGE_FN(SWFMyDefineURLButton);
    IMAGE_FN(SWFPlaceObject2);
    IMAGE_FN(SWFRemoveObject2);
    IMAGE_FN(SWFShowFrame);
    IMAGE_FN(SWFEnd);
    IMAGE_FN(SWF_PlaceObject2);
    IMAGE_FN(SWF_ShowFrame);
    IMAGE_FN(SWFDefineSprite);
    IMAGE_FN(SWFAction);
    IMAGE_FN(SWFActionPushString);
    IMAGE_FN(SWFActionPushInteger);
    IMAGE_FN(SWFActionPushFloat);
    IMAGE_FN(SWFActionGotoFrame);
    IMAGE_FN(SWFActionIf);
    IMAGE_FN(SWFActionJump);
    IMAGE_FN(SWFActionPlay);
    IMAGE_FN(SWFDoAction);
    IMAGE_FN(SWFFree);
    IMAGE_FN(CompressSWF);

    const std::string jpegPath = TempPath("picture.jpg"), moviePath = TempPath("movie.swf");
    // The JPEG's bytes are kept so their size can be matched against the DefineBitsJPEG2 line of
    // the expected dump.
    const Bytes jpeg = swftest::MakeJpeg(40, 30, 0, 90, 200);
    WriteFileBytes(jpegPath, jpeg);
    HANDLE file = CreateMovie(moviePath);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    // The rate 0.3 becomes 77 in 8.8 fixed point: 0.3 × 256 = 76.8, rounded rather than truncated
    // to 76. The 400 × 300 size comes back as 8000 × 6000 twips, and 3 is the frame count the
    // reader reports, matching the three SWFShowFrame calls below.
    EXPECT_TRUE(SWFHeader(file, 400, 300, 0.3f, 3));
    EXPECT_TRUE(SWFSetBackgroundColor(file, 0, 0, 0));
    EXPECT_TRUE(SWFMyDefineDeviceFont(file, 1000, 0, 0, "_serif"));
    // Fields run xmin, ymin, xmax, ymax. The dump draws the hit shape from this rectangle as
    // line(2624,0) and line(0,299), since 7999 − 5375 = 2624 and 5999 − 5700 = 299.
    const SWFRect rect = {5375, 5700, 7999, 5999};
    // One call writes four tags: two edit texts with ids 1001 (yellow, up) and 1002 (red, over and
    // down), the hit shape 1003, and the button 1004 built from them, whose release opens the URL
    // in '_blank'.
    EXPECT_TRUE(SWFMyDefineURLButton(file, 1004, 1001, 1002, 1003, &rect, 1000, 187, SWF_RGBA(255, 255, 0, 255),
                                     SWF_RGBA(255, 0, 0, 255), "http://www.example.com/"));
    // Puts the button at depth 4 with no matrix and no name, which the dump shows as a bare
    // "PlaceObject2 depth=4 char=1004".
    EXPECT_TRUE(SWFPlaceObject2(file, 0, 1, 4, nullptr, nullptr, 1004));
    // The bitmap is read from the file path, and the dump reports the whole file's size as its
    // JPEG data.
    EXPECT_TRUE(SWFDefineBitsJPEG2(file, 1, jpegPath.c_str()));
    // Shape 100 covers the 400 × 300 pixel frame, 8000 × 6000 twips, with a clipped fill of bitmap
    // 1 scaled by 20, so one pixel spans 20 twips.
    EXPECT_TRUE(SWFMyDefineJPEGShape(file, 100, 400, 300, 1));
    // Depth 1 is the slot SWFRemoveObject2 clears after the first frame.
    EXPECT_TRUE(SWFPlaceObject2(file, 0, 1, 1, nullptr, nullptr, 100));

    SWFFillStyle white = {};
    white.type = SWF_FILL_SOLID;
    white.red = white.green = white.blue = 255;
    white.alpha = 180;
    // disc[5] is left value-initialized and is counted in the 6 records passed; the dump ends the
    // shape with 'end' after the four curves.
    SWFShapeRecord disc[6] = {};
    // Moves the pen to (10,0) and selects fill style 1, the only one passed below.
    disc[0] = {SWF_SHAPE_STYLE_CHANGE, SWF_STYLE_MOVE_TO | SWF_STYLE_FILL1, 10, 0, 0, 0, 0, 1, 0};
    // Each curve is a control delta and then an anchor delta; from (10,0) the four quarters go to
    // (20,10), (10,20), (0,10) and back to (10,0), closing the disc.
    disc[1] = {SWF_SHAPE_CURVED, 0, 10, 0, 0, 10, 0, 0, 0};
    disc[2] = {SWF_SHAPE_CURVED, 0, 0, 10, -10, 0, 0, 0, 0};
    disc[3] = {SWF_SHAPE_CURVED, 0, -10, 0, 0, -10, 0, 0, 0};
    disc[4] = {SWF_SHAPE_CURVED, 0, 0, -10, 10, 0, 0, 0, 0};
    const SWFRect bounds = {0, 0, 19, 19};
    // Passes one fill style, no line styles (null and 0), and the six records.
    EXPECT_TRUE(SWFDefineShape3(file, 3, &bounds, &white, 1, nullptr, 0, disc, 6));

    // Starting both lengths at −1 shows whether the calls wrote a length at all; a ShowFrame body
    // is expected to be empty.
    int32_t placeLength = -1, showLength = -1;
    // The SWF_ variants return a tag body and its length instead of writing to a file, so they can
    // go inside a sprite; each result must go back through SWFFree.
    void* place = SWF_PlaceObject2(&placeLength, 0, 1, 100, nullptr, nullptr, 3);
    void* show = SWF_ShowFrame(&showLength);
    ASSERT_NE(place, nullptr);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(showLength, 0);
    // 26 and 1 are the SWF tag codes of PlaceObject2 and ShowFrame; only two records are passed,
    // yet the dump shows an End after them.
    const SWFSpriteRecord records[2] = {{26, place, placeLength}, {1, show, showLength}};
    EXPECT_TRUE(SWFDefineSprite(file, 200, 1, records, 2));
    // Freed only once SWFDefineSprite has written them.
    SWFFree(place);
    SWFFree(show);

    SWFMatrix matrix = {};
    matrix.hasScale = 1;
    // The dump shows scale 1.25 and the translation as given, 200 and 300, with no scaling to
    // twips.
    matrix.scaleX = matrix.scaleY = 1.25;
    matrix.translateX = 200;
    matrix.translateY = 300;
    EXPECT_TRUE(SWFPlaceObject2(file, 0, 1, 2, &matrix, "snow1", 200));

    void* actions[8] = {};
    EXPECT_TRUE(SWFActionPushString(&actions[0], "x1"));
    EXPECT_TRUE(SWFActionPushFloat(&actions[1], 10.5f));
    // 0x1D is SWF's SetVariable action, which the dump names; it takes the string and the float
    // pushed before it.
    EXPECT_TRUE(SWFAction(&actions[2], 0x1D));
    EXPECT_TRUE(SWFActionPushInteger(&actions[3], 1));
    // The dump shows this If and the Jump both reaching #8; the If's argument is one larger
    // because it sits one action earlier.
    EXPECT_TRUE(SWFActionIf(&actions[4], 2));
    EXPECT_TRUE(SWFActionJump(&actions[5], 1));
    EXPECT_TRUE(SWFActionGotoFrame(&actions[6], 1));
    EXPECT_TRUE(SWFActionPlay(&actions[7]));
    EXPECT_TRUE(SWFDoAction(file, actions, 8));
    for (void* a : actions)
        SWFFree(a);
    EXPECT_TRUE(SWFShowFrame(file));
    // Removes the full-frame picture placed at depth 1, between the first and second shown frames.
    EXPECT_TRUE(SWFRemoveObject2(file, 1));
    EXPECT_TRUE(SWFShowFrame(file));
    EXPECT_TRUE(SWFShowFrame(file));
    EXPECT_TRUE(SWFEnd(file));
    // SWFEnd leaves the length field to the caller; without this step the reader's fileLength
    // would not match the file size.
    FillLengthAndClose(file);

    const Bytes written = ReadFileBytes(moviePath);
    swftest::Movie m = swftest::ReadMovie(written);
    EXPECT_EQ(m.fileLength, written.size());
    EXPECT_EQ(m.frameRate88, 77);
    EXPECT_EQ(m.frameCount, 3);
    EXPECT_EQ(swftest::ShowRect(m.frame), "(0..8000,0..6000)");
    const std::string expected =
        "SetBackgroundColor rgb(0,0,0)\n"
        "DefineFont2 id=1000 flags=0x4 lang=1 name='_serif' glyphs=0 code-table-offset=2\n"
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
        "released: GetURL 'http://www.example.com/' '_blank'\n"
        "PlaceObject2 depth=4 char=1004\n"
        "DefineBitsJPEG2 id=1 jpeg=" +
        std::to_string(jpeg.size()) +
        " bytes\n"
        "DefineShape3 id=100 bounds=(0..8000,0..6000) fills[clipped-bitmap 1 [scale 20 20; "
        "translate 0 0]] lines[] | style move(0,0) fill1=1 | line(8000,0) | line(0,6000) | "
        "line(-8000,0) | line(0,-6000) | end\n"
        "PlaceObject2 depth=1 char=100\n"
        "DefineShape3 id=3 bounds=(0..19,0..19) fills[solid rgba(255,255,255,180)] lines[] | "
        "style move(10,0) fill1=1 | curve(10,0 0,10) | curve(0,10 -10,0) | curve(-10,0 0,-10) | "
        "curve(0,-10 10,0) | end\n"
        "DefineSprite id=200 frames=1 {PlaceObject2 depth=100 char=3; ShowFrame; End}\n"
        "PlaceObject2 depth=2 char=200 [scale 1.25 1.25; translate 200 300] name='snow1'\n"
        "DoAction Push 'x1'; Push 10.5f; SetVariable; Push 1; If ->#8; Jump ->#8; GotoFrame 1; Play\n"
        "ShowFrame\nRemoveObject2 depth=1\nShowFrame\nShowFrame\nEnd";
    EXPECT_EQ(swftest::DescribeTags(m.tags), expected);

    // Compresses the file in place; the result must carry the CWS signature, be smaller, keep the
    // uncompressed length in its header and describe the same tags.
    ASSERT_TRUE(CompressSWF(moviePath.c_str()));
    const Bytes packed = ReadFileBytes(moviePath);
    swftest::Movie c = swftest::ReadMovie(packed);
    EXPECT_STREQ(c.signature, "CWS");
    EXPECT_LT(packed.size(), written.size());
    EXPECT_EQ(c.fileLength, written.size());
    EXPECT_EQ(swftest::DescribeTags(c.tags), expected);
    // The side file used while compressing must not be left behind.
    EXPECT_EQ(GetFileAttributesA((moviePath + ".cws-tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileA(moviePath.c_str());
    DeleteFileA(jpegPath.c_str());
}

TEST_F(SwfDll, BadInputFailsAndWritesNothing) {
    IMAGE_FN(SWFHeader);
    IMAGE_FN(SWFDefineBitsJPEG2);
    IMAGE_FN(SWFSetBackgroundColor);
    IMAGE_FN(SWFPlaceObject2);
    IMAGE_FN(SWFMyDefineURLButton);
    IMAGE_FN(SWFAction);
    IMAGE_FN(SWFActionPushString);
    IMAGE_FN(SWFDoAction);
    IMAGE_FN(SWFActionJump);
    IMAGE_FN(SWFFree);
    IMAGE_FN(SWFEnd);
    IMAGE_FN(CompressSWF);
    IMAGE_FN(SWFDefineSprite);

    // textPath has a .jpg name but holds plain text, so a refusal shows the call judges content,
    // not the extension.
    const std::string moviePath = TempPath("bad.swf"), textPath = TempPath("notes.jpg");
    const std::string missing = TempPath("missing.jpg");
    const std::string note = "not a picture, whatever the name says";
    WriteFileBytes(textPath, Bytes(note.begin(), note.end()));
    // Makes sure missing.jpg really is absent, whatever an earlier run left.
    DeleteFileA(missing.c_str());

    EXPECT_FALSE(SWFHeader(INVALID_HANDLE_VALUE, 400, 300, 20, 1));
    HANDLE file = CreateMovie(moviePath);
    // size is the baseline: none of the refused calls below may add a byte to the movie.
    ASSERT_TRUE(SWFHeader(file, 400, 300, 20, 1));
    const DWORD size = GetFileSize(file, nullptr);

    EXPECT_FALSE(SWFDefineBitsJPEG2(file, 1, missing.c_str()));
    EXPECT_FALSE(SWFDefineBitsJPEG2(file, 1, textPath.c_str()));
    EXPECT_FALSE(SWFDefineBitsJPEG2(file, 1, nullptr));
    // 256 is one past the byte range of a colour channel.
    EXPECT_FALSE(SWFSetBackgroundColor(file, 256, 0, 0));
    EXPECT_FALSE(SWFPlaceObject2(file, 0, 1, -1, nullptr, nullptr, 1));
    EXPECT_FALSE(SWFMyDefineURLButton(file, 4, 1, 2, 3, nullptr, 1000, 187, 0, 0, "u"));
    EXPECT_FALSE(SWFDefineSprite(file, 5, 1, nullptr, 1));
    // The slot starts non-null, so the check below shows that a refused builder sets it to null.
    void* slot = reinterpret_cast<void*>(1);
    EXPECT_FALSE(SWFAction(&slot, 0));
    EXPECT_EQ(slot, nullptr);
    void* actions[2] = {};
    ASSERT_TRUE(SWFActionJump(&actions[0], 1));
    EXPECT_FALSE(SWFDoAction(file, actions, 2)) << "null entry";
    // With one action in the list, a jump over one action lands past its end.
    EXPECT_FALSE(SWFDoAction(file, actions, 1)) << "jump past the end";
    SWFFree(actions[0]);
    // Every call above was refused without writing anything.
    EXPECT_EQ(GetFileSize(file, nullptr), size);

    // An unfinished movie (length never filled) is not compressed either.
    ASSERT_TRUE(SWFEnd(file));
    // Closed without the length filled in, so the file is an unfinished movie.
    CloseHandle(file);
    const Bytes unfinished = ReadFileBytes(moviePath);
    // The refusal leaves the file byte for byte as it was.
    EXPECT_FALSE(CompressSWF(moviePath.c_str()));
    EXPECT_EQ(ReadFileBytes(moviePath), unfinished);

    // Finished, but the compressed copy cannot be written beside it: the movie stays as it was.
    HANDLE again = CreateFileA(moviePath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    // Fills the length so the movie is finished and only the blocked side file can make
    // compression fail.
    FillLengthAndClose(again);
    const Bytes finished = ReadFileBytes(moviePath);
    const std::string side = moviePath + ".cws-tmp";
    // A directory under the side file's name stops that file from being created.
    ASSERT_TRUE(CreateDirectoryA(side.c_str(), nullptr));
    EXPECT_FALSE(CompressSWF(moviePath.c_str()));
    EXPECT_EQ(ReadFileBytes(moviePath), finished);
    RemoveDirectoryA(side.c_str());

    EXPECT_FALSE(CompressSWF(missing.c_str()));
    // A file that is not a movie is refused and left unchanged.
    EXPECT_FALSE(CompressSWF(textPath.c_str()));
    EXPECT_EQ(ReadFileBytes(textPath), Bytes(note.begin(), note.end()));
    EXPECT_FALSE(CompressSWF(nullptr));
    DeleteFileA(moviePath.c_str());
    DeleteFileA(textPath.c_str());
}

}  // namespace
