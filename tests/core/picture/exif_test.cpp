// The EXIF orientation reader over hand-made TIFF data, including lies about its own size.
#include <string>

#include "fixtures.h"
#include "picture/exif.h"

using fixtures::Bytes;

namespace {

// Little-endian TIFF with one IFD at offset 8 holding the given entries.
Bytes Tiff(std::initializer_list<std::array<uint32_t, 4>> entries, uint16_t declared = 0xFFFF) {
    // The header says little-endian ("II"), magic 42 and first IFD at offset 8, so the entry count
    // follows at once.
    Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    // 0xFFFF means count the entries given; any other value is written as the count even when it
    // lies, as MoreEntriesThanData declares 5000 entries but holds the 12 bytes of one.
    uint16_t count = declared == 0xFFFF ? static_cast<uint16_t>(entries.size()) : declared;
    b.push_back(static_cast<uint8_t>(count));
    b.push_back(static_cast<uint8_t>(count >> 8));
    for (const auto& e : entries) {  // tag, type, count, value
        // Each entry is 12 bytes of tag, type, count and value, with only the low byte of type,
        // count and value set, so a value must fit in 0..255; a SHORT lands in the first two bytes
        // of its value field, as TIFF places it.
        b.insert(b.end(), {static_cast<uint8_t>(e[0]), static_cast<uint8_t>(e[0] >> 8), static_cast<uint8_t>(e[1]), 0,
                           static_cast<uint8_t>(e[2]), 0, 0, 0, static_cast<uint8_t>(e[3]), 0, 0, 0});
    }
    // No next-IFD offset follows the entries; the data ends with the last entry.
    return b;
}

struct ExifCase {
    std::string name;
    Bytes tiff;
    int orientation;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ExifCase& c, std::ostream* os) {
    *os << c.name;
}

class ExifOrientation : public ::testing::TestWithParam<ExifCase> {};

TEST_P(ExifOrientation, ReadsOrFallsBackToAsStored) {
    const Bytes& t = GetParam().tiff;
    // Every case expects 1, the as-stored orientation, whenever the tag is missing, out of 1..8,
    // of the wrong type or count, or the data around it is bad.
    EXPECT_EQ(picture::ReadExifOrientation(t.data(), t.size()), GetParam().orientation);
}

// In BigEndian the value 3 sits in the first two of its four value bytes, where a SHORT goes in
// either byte order.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    ExifOrientation,
    ::testing::Values(ExifCase{"Plain", Tiff({{0x0112, 3, 1, 6}}), 6},
                      ExifCase{"AfterOtherTags", Tiff({{0x010F, 2, 1, 0}, {0x0128, 3, 1, 2}, {0x0112, 3, 1, 8}}), 8},
                      ExifCase{"BigEndian",
                               Bytes{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 3, 0, 0}, 3},
                      ExifCase{"Absent", Tiff({{0x0128, 3, 1, 2}}), 1},
                      ExifCase{"Zero", Tiff({{0x0112, 3, 1, 0}}), 1},
                      ExifCase{"Nine", Tiff({{0x0112, 3, 1, 9}}), 1},
                      ExifCase{"WrongType", Tiff({{0x0112, 4, 1, 6}}), 1},
                      ExifCase{"WrongCount", Tiff({{0x0112, 3, 2, 6}}), 1},
                      ExifCase{"MoreEntriesThanData", Tiff({{0x0128, 3, 1, 2}}, 5000), 1},
                      ExifCase{"DirectoryPastEnd", Bytes{'I', 'I', 42, 0, 0xF0, 0xFF, 0xFF, 0xFF, 0, 0}, 1},
                      ExifCase{"BadByteOrder", Bytes{'I', 'M', 42, 0, 8, 0, 0, 0, 0, 0}, 1},
                      ExifCase{"BadMagic", Bytes{'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0}, 1},
                      ExifCase{"TooShort", Bytes{'I', 'I', 42}, 1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
