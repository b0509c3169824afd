// A small SWF reader for the tests, written from the file format alone: it decodes a movie (or one
// tag payload) into readable lines so tests compare meaning, not the encoder's own bytes. Any
// malformed input, including bytes left over after a record, throws ReadError.
#ifndef VM_TESTS_SWF_READER_H
#define VM_TESTS_SWF_READER_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace swftest {

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BitReader {
   public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit BitReader(const std::vector<uint8_t>& v) : BitReader(v.data(), v.size()) {}

    uint32_t u8();
    uint32_t u16();
    int32_t s16();
    uint32_t u32();
    float f32();
    std::string str();  // NUL-terminated
    std::vector<uint8_t> take(size_t n);
    uint32_t ub(int bits);
    int32_t sb(int bits);
    void align() {
        if (bit_) {
            bit_ = 0;
            ++pos_;
        }
    }
    size_t pos() const { return pos_ + (bit_ ? 1 : 0); }
    size_t left() const { return size_ - pos(); }
    void expectEnd(const char* what) const;

   private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;  // byte holding the next bit
    int bit_ = 0;     // bits of data_[pos_] already read
};

struct Rect {
    int32_t xmin, xmax, ymin, ymax;
};
Rect ReadRect(BitReader& r);
std::string ShowRect(const Rect& r);
std::string ReadMatrixText(BitReader& r);  // e.g. "[scale 20 20; translate 0 0]"

struct Tag {
    uint16_t code;
    bool longHeader;
    std::vector<uint8_t> payload;
};

struct Movie {
    char signature[4];
    int version;
    uint32_t fileLength;  // as the header says
    size_t bytesInFile;   // uncompressed size actually present
    Rect frame;
    uint16_t frameRate88;
    uint16_t frameCount;
    std::vector<Tag> tags;
};

// Reads a whole file ("FWS" or "CWS"); requires the tags to end with End exactly at the end.
Movie ReadMovie(const std::vector<uint8_t>& file);
// Tags from a byte run (a sprite body or a test's output); stops after End when endRequired.
std::vector<Tag> ReadTags(BitReader& r, bool endRequired);

// One line per tag, nested tags and actions included.
std::string DescribeTag(const Tag& tag);
std::string DescribeTags(const std::vector<Tag>& tags);  // lines joined by '\n'
// Actions of a DoAction payload, "; "-separated; branches show their 1-based target ("If ->#28",
// "->end" for the end of the list).
std::string DescribeActions(const std::vector<uint8_t>& payload);

std::vector<uint8_t> Inflate(const uint8_t* data, size_t size, size_t expected);

}  // namespace swftest

#endif
