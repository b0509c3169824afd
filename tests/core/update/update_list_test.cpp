// Update lists as servers send them, good and hostile, and the texts the page makes of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "update/decimal.h"
#include "update/update_list.h"

using namespace vm::update;

namespace {

// The size is passed explicitly, so embedded NUL bytes still reach the parser.
ListResult Parse(const std::string& text, std::vector<UpdateEntry>& list) {
    return ParseUpdateList(text.data(), text.size(), list);
}

// A wrong result is recorded without stopping the test, and whatever was parsed is still returned.
std::vector<UpdateEntry> ParseGood(const std::string& text) {
    std::vector<UpdateEntry> list;
    EXPECT_EQ(Parse(text, list), kGoodData) << text;
    return list;
}

const std::string kWorkedExample = "Plugins/snow.dll.2\t1.01\tSnowing\t700\r\nvelmo.exe.3\t1.2\tVellumora\t900\r\n";

TEST(UpdateList, TheWorkedExample) {
    std::vector<UpdateEntry> list = ParseGood(kWorkedExample);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].fileName, "Plugins/snow.dll");
    EXPECT_EQ(list[0].revision, 2);
    EXPECT_STREQ(list[0].versionText, "1.01");
    EXPECT_STREQ(list[0].displayName, "Snowing");
    EXPECT_EQ(list[0].sizeBytes, 700);
    EXPECT_EQ(list[0].hasSha256, 0);
    // Each size is shown in whole kilobytes, rounded down, so 700 and 900 both show as 0K. The
    // total of 1600 bytes shows as 1K.
    EXPECT_EQ(AvailableUpdatesText(list),
              "Available updates:\r\n - Snowing v1.01 (0K)\r\n - Vellumora v1.2 (0K)\r\nTotal: 1K");
    EXPECT_EQ(DownloadPath(list[0]), "download/Plugins/snow.dll.2");
    EXPECT_EQ(DownloadingText(list[1]), "Downloading files: Vellumora v1.2 (0K)...");
    // UpdateListText puts each revision back on the name and writes backslashes and CRLF, the
    // hand-over list form.
    EXPECT_EQ(UpdateListText(list), "Plugins\\snow.dll.2\r\nvelmo.exe.3\r\n");
}

TEST(UpdateList, LaterListsOverwriteInPlaceAndNewFilesAppend) {
    std::vector<UpdateEntry> list = ParseGood(kWorkedExample);
    // Parsing into a filled vector merges. A known file name replaces its entry in place, and a
    // new name is appended.
    ASSERT_EQ(Parse("a.b.c.txt.4\t2\tA\t5\r\nPlugins/snow.dll.6\t1.1\tSnow\t3000\r\nVelmo.exe.6\tx\tCase\t1", list),
              kGoodData);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_STREQ(list[0].fileName, "Plugins/snow.dll");
    EXPECT_EQ(list[0].revision, 6);
    EXPECT_STREQ(list[0].displayName, "Snow");
    EXPECT_STREQ(list[2].fileName, "a.b.c.txt") << "the revision follows the last dot";
    EXPECT_STREQ(list[3].fileName, "Velmo.exe") << "names differing in case are two files";
    // 3000 bytes show as 2K, since 3000 / 1024 is 2.93, rounded down.
    EXPECT_EQ(AvailableUpdatesText(list).substr(0, 39), "Available updates:\r\n - Snow v1.1 (2K)\r\n");
}

TEST(UpdateList, LineEnds) {
    // Blank lines and CR alone end lines; LF alone does not, so what follows it up to a CR is skipped.
    std::vector<UpdateEntry> list =
        ParseGood("a.1\tv\tA\t1\r\n\r\n\nb.2\tv\tB\t2\rc.3\tv\tC\t3 extra\tfield\nd.4\tv\tD\t4\re.5\tv\tE\t5");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_STREQ(list[2].fileName, "c");
    EXPECT_EQ(list[2].sizeBytes, 3);
    EXPECT_STREQ(list[3].fileName, "e");

    // The first size field reads 1. Everything after it is skipped because no CR follows.
    list = ParseGood("a.1\tv\tA\t1\nb.2\tv\tB\t2\n");
    EXPECT_EQ(list.size(), 1u) << "a list without CR yields its first line";
    EXPECT_TRUE(ParseGood("").empty());
}

TEST(UpdateList, BadData) {
    const char* lists[] = {
        "a.1\tv\tA",  // fewer than three TABs
        "a.1\tv",
        "noDot\tv\tA\t1",  // field 1 without a dot
        "a.\tv\tA\t1",     // revision: empty, not digits, signed, too large
        "a.x1\tv\tA\t1",
        "a.1x\tv\tA\t1",
        "a.-1\tv\tA\t1",
        "a.+1\tv\tA\t1",
        "a.99999999999\tv\tA\t1",
        "a.2147483648\tv\tA\t1",
        ".1\tv\tA\t1",  // file names that would leave or confuse the program directory
        "/etc/passwd.1\tv\tA\t1",
        "C:/x.dll.1\tv\tA\t1",
        "c:x.1\tv\tA\t1",
        "../velmo.exe.1\tv\tA\t1",
        "Plugins/../../x.1\tv\tA\t1",
        "Plugins/./x.1\tv\tA\t1",
        "Plugins//x.1\tv\tA\t1",
        "Plugins\\x.dll.1\tv\tA\t1",
        "\\\\server\\share\\x.1\tv\tA\t1",
        "x.dll:stream.1\tv\tA\t1",
        "x\ty.1\tv\tA\t1\tz",
        "NUL.1\tv\tA\t1",
        "Plugins/con.dll.1\tv\tA\t1",
        "COM1.txt.1\tv\tA\t1",
        "lpt9.1\tv\tA\t1",
        "Plugins/snow.dll..1\tv\tA\t1",  // trailing dot, trailing blank
        "snow.dll .1\tv\tA\t1",
        "Plugins /snow.dll.1\tv\tA\t1",
        "x*.dll.1\tv\tA\t1",
        "a.1\tv\tA\t1\r\n\x01x.2\tv\tB\t2",  // a control character
        "a\x7f.1\tv\tA\t1",                  // DEL
        "LPT0.1\tv\tA\t1",
        "\r\na.1\tv\tA\t1",  // a name that would begin with a line end
    };
    // Each text gets a fresh list. One bad line makes the whole result kBadData, even after good
    // lines.
    for (const char* text : lists) {
        std::vector<UpdateEntry> list;
        EXPECT_EQ(Parse(text, list), kBadData) << text;
    }
    // Accepted names include spaces and parentheses, UTF-8 bytes, names close to device names such
    // as console and COM10, and revision INT32_MAX.
    for (const char* text : {"My File (new).txt.1\tv\tA\t1", "Plugins/de/sn\xc3\xb6w.dll.1\tv\tA\t1",
                             "console.dll.1\tv\tA\t1", "COM10.1\tv\tA\t1", "a.2147483647\tv\tA\t1"}) {
        std::vector<UpdateEntry> list;
        EXPECT_EQ(Parse(text, list), kGoodData) << text;
    }
    std::vector<UpdateEntry> list;
    // The explicit length keeps the embedded NUL in the string, where a C string would end.
    EXPECT_EQ(Parse(std::string("a.1\tv\tA\t1\r\nb.2\tv\0x\tB\t2", 23), list), kBadData) << "a NUL";
    // A 103-character name is the longest accepted, and a 104-character name is refused.
    std::string longest(103, 'n');
    EXPECT_EQ(Parse(longest + ".1\tv\tA\t1", list), kGoodData);
    EXPECT_EQ(Parse(longest + "n.1\tv\tA\t1", list), kBadData) << "a name longer than its field";
}

// Numbers beyond 32 bits stop at the nearer end, whatever their sign and length.
TEST(Decimal, SaturatesAtTheEndsOf32Bits) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"2147483647", INT32_MAX},
                 {"2147483648", INT32_MAX},
                 {"99999999999", INT32_MAX},
                 {"-2147483648", INT32_MIN},
                 {"-3000000000", INT32_MIN},
                 {"-21474836470", INT32_MIN},
                 {" \t+12x", 12},
                 {"-0", 0}};
    // Leading blanks and a plus sign are skipped, and reading stops at the first non-digit, so "
    // \t+12x" gives 12.
    for (const auto& c : cases)
        EXPECT_EQ(ReadDecimal(c.text, std::strlen(c.text)), c.value) << c.text;
}

TEST(UpdateList, LongTextsAreCutAndSizesNeverGoNegative) {
    std::string version(300, 'v'), display(2000, 'd');
    std::vector<UpdateEntry> list =
        ParseGood("a.1\t" + version + "\t" + display + "\t-5\r\nb.2\tv\tB\t99999999999\r\n" +
                  "c.3\tv\tC\t2147483647\r\nd.4\tv\tD\tlots");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(std::string(list[0].versionText), version.substr(0, 100));
    EXPECT_EQ(std::string(list[0].displayName), display.substr(0, 1026));
    // A negative size and a size that is not a number both become 0, and 99999999999 saturates to
    // INT32_MAX.
    EXPECT_EQ(list[0].sizeBytes, 0);
    EXPECT_EQ(list[1].sizeBytes, 2147483647);
    EXPECT_EQ(list[3].sizeBytes, 0);
    std::string text = AvailableUpdatesText(list);
    // The sizes add up to 0 + 2147483647 + 2147483647 + 0 = 4294967294 bytes, which is past 32
    // bits. Divided by 1024 and rounded down, that gives 4194303K.
    EXPECT_EQ(text.substr(text.rfind("Total: ")), "Total: 4194303K") << "the total does not wrap";
    EXPECT_EQ(text.find("(-"), std::string::npos);
}

// A hash counts only as a fifth field of exactly 64 hex digits, in either case. Line b has 63
// digits, c has 65, d has one digit that is not hex, and e is joined by a space instead of a TAB.
TEST(UpdateList, AFifthFieldOf64HexDigitsIsTheDownloadsHash) {
    const std::string hash = "00112233445566778899aabbccddeeffFFEEDDCCBBAA99887766554433221100";
    std::vector<UpdateEntry> list =
        ParseGood("a.1\tv\tA\t10\t" + hash + "\r\nb.2\tv\tB\t10\t" + hash.substr(1) + "\r\nc.3\tv\tC\t10\t" + hash +
                  "0\r\nd.4\tv\tD\t10\t" + hash.substr(0, 63) + "g\r\ne.5\tv\tE\t10 " + hash);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].hasSha256, 1);
    // Bytes are taken from digit pairs in order, so pair 8 is 0x88 and pair 16 is 0xff.
    EXPECT_EQ(list[0].sha256[0], 0x00);
    EXPECT_EQ(list[0].sha256[8], 0x88);
    EXPECT_EQ(list[0].sha256[16], 0xff);
    EXPECT_EQ(list[0].sha256[31], 0x00);
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_EQ(list[i].hasSha256, 0) << list[i].fileName;

    // Entry a already held a hash. A newer revision of a with no hash field clears it.
    ASSERT_EQ(Parse("a.7\tv\tA\t10", list), kGoodData);
    EXPECT_EQ(list[0].hasSha256, 0) << "a newer line without a hash drops the old hash";
}

// For installed 4 and newest 7, lists 5 to 7 are fetched, so first is 5 and count is 3. Up to 1000
// lists are believed, while 1001 is not, yet first and count are still set. 64-bit outputs let the
// full range from INT32_MIN to INT32_MAX give first -2147483647 and count 4294967295 without
// overflow.
TEST(UpdateList, ListsToFetchAreBoundedWithoutOverflow) {
    struct Case {
        int32_t installed, newest;
        bool believed;
        int64_t first, count;
    } cases[] = {
        {4, 7, true, 5, 3},
        {0, 1000, true, 1, 1000},
        {0, 1001, false, 1, 1001},
        {2147483645, 2147483647, true, 2147483646, 2},
        {-2147483647 - 1, 2147483647, false, -2147483647, 4294967295},
    };
    for (const Case& c : cases) {
        int64_t first = 0, count = 0;
        EXPECT_EQ(ListsToFetch(c.installed, c.newest, first, count), c.believed) << c.installed << " " << c.newest;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(count, c.count);
    }
}

}  // namespace
