/*
 * Decodes SWF movie files and single tag payloads into one-line text, so tests can compare what
 * was written rather than raw bytes, and throws ReadError on anything it does not expect.
 * BitReader walks a byte buffer most significant bit first for bit fields and little-endian for
 * whole-byte values, and every byte read first drops any partly read byte. ReadMovie checks the
 * header, inflates CWS bodies and hands the body to ReadTags. DescribeTag turns each Tag into text
 * through Payload, which dispatches on the tag code to per-tag decoders. Each decoder must consume
 * its payload exactly, because Payload ends with expectEnd, and sprites recurse back through
 * ReadTags and DescribeTag.
 */
#include "swf_reader.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include <zlib.h>

namespace swftest {

namespace {

// Formats a 16.16 fixed-point value: 0x14000 / 65536 prints "1.25", and %g drops trailing zeros,
// so 0x140000 prints "20".
std::string Fixed(int32_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v / 65536.0);
    return buf;
}

// Reads three bytes, or four with alpha, in red, green, blue, alpha order. u8 returns uint32_t, so
// each channel streams as a decimal number rather than a character.
std::string Colour(BitReader& r, bool alpha) {
    std::ostringstream s;
    uint32_t red = r.u8(), green = r.u8(), blue = r.u8();
    s << "rgb" << (alpha ? "a(" : "(") << red << "," << green << "," << blue;
    if (alpha)
        s << "," << r.u8();
    s << ")";
    return s.str();
}

// Names for the tag codes this reader decodes. Payload also uses it to label leftover-byte errors.
// The map is built once, on first use.
const std::map<uint16_t, const char*>& TagNames() {
    static const std::map<uint16_t, const char*> names = {{0, "End"},
                                                          {1, "ShowFrame"},
                                                          {9, "SetBackgroundColor"},
                                                          {12, "DoAction"},
                                                          {21, "DefineBitsJPEG2"},
                                                          {26, "PlaceObject2"},
                                                          {28, "RemoveObject2"},
                                                          {32, "DefineShape3"},
                                                          {34, "DefineButton2"},
                                                          {37, "DefineEditText"},
                                                          {39, "DefineSprite"},
                                                          {48, "DefineFont2"}};
    return names;
}

// Reads the fill style array, then the line style array, then the two 4-bit index widths that the
// following shape records need; the widths go out through the reference parameters. A count byte
// of 0xFF means the real count follows as a 16-bit value. Only solid fills and bitmap fill types
// 0x40..0x43 are accepted; any other type throws.
std::string Styles(BitReader& r, int& fillBits, int& lineBits) {
    std::ostringstream s;
    uint32_t fills = r.u8();
    if (fills == 0xFF)
        fills = r.u16();
    s << "fills[";
    for (uint32_t i = 0; i < fills; ++i) {
        if (i)
            s << " ";
        uint32_t type = r.u8();
        if (type == 0x00) {
            s << "solid " << Colour(r, true);
        } else if (type >= 0x40 && type <= 0x43) {
            // Odd bitmap types print as clipped and even ones as repeating: 0x41 gives clipped,
            // 0x40 gives repeating. A 16-bit value and a matrix follow.
            s << (type & 1 ? "clipped" : "repeating") << "-bitmap " << r.u16() << " " << ReadMatrixText(r);
        } else {
            throw ReadError("unknown fill type " + std::to_string(type));
        }
    }
    uint32_t lines = r.u8();
    if (lines == 0xFF)
        lines = r.u16();
    s << "] lines[";
    for (uint32_t i = 0; i < lines; ++i) {
        if (i)
            s << " ";
        s << "width " << r.u16() << " " << Colour(r, true);
    }
    s << "]";
    // The two widths are bit fields read straight after the last style byte, and ShapeRecords
    // continues from this exact bit position without aligning.
    fillBits = static_cast<int>(r.ub(4));
    lineBits = static_cast<int>(r.ub(4));
    return s.str();
}

// Reads shape records bit by bit until the all-zero end record. A leading 0 bit marks a
// style-change record, whose five flags choose which fields follow. A leading 1 marks an edge, and
// its next bit picks straight (1) or curved (0). Style indices use the widths Styles returned, so
// Styles must run first on the same reader.
std::string ShapeRecords(BitReader& r, int fillBits, int lineBits) {
    std::ostringstream s;
    for (;;) {
        if (r.ub(1) == 0) {
            // The flags come in stream order, new styles first and move-to last; all five zero is
            // the end record.
            uint32_t newStyles = r.ub(1), line = r.ub(1), fill1 = r.ub(1), fill0 = r.ub(1), moveTo = r.ub(1);
            if (!newStyles && !line && !fill1 && !fill0 && !moveTo) {
                s << " | end";
                break;
            }
            if (newStyles)
                throw ReadError("new styles not expected in DefineShape3 here");
            s << " | style";
            if (moveTo) {
                int bits = static_cast<int>(r.ub(5));
                int32_t x = r.sb(bits), y = r.sb(bits);
                s << " move(" << x << "," << y << ")";
            }
            // Fields follow the move in the order fill0, fill1, line, each as wide as the style
            // section declared. A width of 0 reads no bits and prints 0.
            if (fill0)
                s << " fill0=" << r.ub(fillBits);
            if (fill1)
                s << " fill1=" << r.ub(fillBits);
            if (line)
                s << " line=" << r.ub(lineBits);
        } else if (r.ub(1) == 1) {
            // Edge coordinates store their width minus 2, so a 4-bit value of 10 means 12-bit
            // deltas.
            int bits = static_cast<int>(r.ub(4)) + 2;
            int32_t dx = 0, dy = 0;
            // A general line carries both deltas. Otherwise one more bit chooses vertical (dy
            // only) or horizontal (dx only); line(2624,0), for example, is a horizontal edge.
            if (r.ub(1)) {
                dx = r.sb(bits);
                dy = r.sb(bits);
            } else if (r.ub(1)) {
                dy = r.sb(bits);
            } else {
                dx = r.sb(bits);
            }
            s << " | line(" << dx << "," << dy << ")";
        } else {
            // A curve carries control deltas, then anchor deltas, all four at the same width.
            int bits = static_cast<int>(r.ub(4)) + 2;
            int32_t cx = r.sb(bits), cy = r.sb(bits), ax = r.sb(bits), ay = r.sb(bits);
            s << " | curve(" << cx << "," << cy << " " << ax << "," << ay << ")";
        }
    }
    // Leaves the reader on a byte boundary after the end record's padding bits.
    r.align();
    return s.str();
}

// Unknown codes print as "Action0x" plus two hex digits, so 0x8B becomes "Action0x8B".
std::string ActionName(uint32_t code) {
    static const std::map<uint32_t, const char*> names = {
        {0x06, "Play"},         {0x0A, "Add"},           {0x0F, "Less"},        {0x12, "Not"},
        {0x17, "Pop"},          {0x1C, "GetVariable"},   {0x1D, "SetVariable"}, {0x23, "SetProperty"},
        {0x30, "RandomNumber"}, {0x4C, "PushDuplicate"}, {0x81, "GotoFrame"},   {0x83, "GetURL"},
        {0x96, "Push"},         {0x99, "Jump"},          {0x9D, "If"}};
    auto it = names.find(code);
    if (it != names.end())
        return it->second;
    char buf[16];
    std::snprintf(buf, sizeof buf, "Action0x%02X", code);
    return buf;
}

// Decodes a Push body until its bytes run out. Type 0 is a NUL-terminated string, 1 a 32-bit float
// and 7 a 32-bit signed integer; any other type throws. The output starts with a space and
// separates values with commas, e.g. " 'x', 3".
std::string PushValues(BitReader& r) {
    std::ostringstream s;
    bool first = true;
    while (r.left()) {
        s << (first ? " " : ", ");
        first = false;
        uint32_t type = r.u8();
        switch (type) {
            case 0:
                s << "'" << r.str() << "'";
                break;
            case 1:
                s << r.f32() << "f";
                break;
            case 7:
                s << static_cast<int32_t>(r.u32());
                break;
            default:
                throw ReadError("push type " + std::to_string(type));
        }
    }
    return s.str();
}

std::string ButtonConditions(uint32_t flags) {
    // `flags` holds the condition's first byte in bits 15..8 and its second in bits 7..0.
    static const struct {
        uint32_t mask;
        const char* name;
    } conditions[] = {{1u << 15, "idle-to-over-down"},
                      {1u << 14, "out-down-to-idle"},
                      {1u << 13, "out-down-to-over-down"},
                      {1u << 12, "over-down-to-out-down"},
                      {1u << 11, "released"},
                      {1u << 10, "over-up-to-over-down"},
                      {1u << 9, "over-up-to-idle"},
                      {1u << 8, "idle-to-over-up"},
                      {0xFEu, "key-press"},
                      {1u, "over-down-to-idle"}};
    // Names are joined with commas in table order. Any nonzero value in bits 7..1 adds key-press
    // once, however many of those bits are set. Flags 0x0800 give "released".
    std::string out;
    for (const auto& c : conditions)
        if (flags & c.mask)
            out += std::string(out.empty() ? "" : ",") + c.name;
    return out;
}

// Names the set bits among the low four: bit 0 up, 1 over, 2 down, 3 hit. Flags 0x06 give
// "over,down".
std::string ButtonStates(uint32_t flags) {
    std::string out;
    const char* names[4] = {"up", "over", "down", "hit"};
    for (int i = 0; i < 4; ++i)
        if (flags & (1u << i))
            out += std::string(out.empty() ? "" : ",") + names[i];
    return out;
}

// Decodes a DefineButton2 payload in this order: id, a one-byte menu flag, a 16-bit action offset,
// button records up to a zero flags byte, then condition/action blocks. The action offset counts
// from the offset field itself, so offsetAt is taken before that field is read, and the records
// must end exactly there. Each block starts with its own size, and a size of 0 marks the last
// block.
std::string DefineButton2(BitReader& r) {
    std::ostringstream s;
    s << " id=" << r.u16();
    uint32_t menu = r.u8();
    if (menu & 0xFE)
        throw ReadError("reserved button flags");
    s << " menu=" << menu;
    const size_t offsetAt = r.pos();
    uint32_t actionOffset = r.u16();
    for (;;) {
        uint32_t flags = r.u8();
        if (flags == 0)
            break;
        if (flags & 0xF0)
            throw ReadError("button record flags beyond version 6");
        s << " | " << ButtonStates(flags) << " char=" << r.u16();
        s << " depth=" << r.u16() << " " << ReadMatrixText(r);
        // Only the colour transform's header bits are read and printed. With neither flag set
        // those bits fit in the current byte, and align then skips the rest of it.
        uint32_t hasAdd = r.ub(1), hasMult = r.ub(1), bits = r.ub(4);
        if (hasAdd || hasMult)
            s << " cxform(" << bits << ")";
        r.align();
    }
    // An offset of 0 means there are no action blocks, so any remaining byte throws.
    if (actionOffset == 0) {
        if (r.left())
            throw ReadError("bytes after a button without actions");
        return s.str();
    }
    if (r.pos() != offsetAt + actionOffset)
        throw ReadError("button action offset is wrong");
    for (;;) {
        uint32_t size = r.u16();
        const size_t start = r.pos();
        uint32_t flags = r.u16();
        // u16 read the two bytes little-endian, so swapping puts the first byte in bits 15..8 as
        // ButtonConditions expects. For example, bytes 0x08 0x00 read as 0x0008 and become 0x0800,
        // which is released.
        flags = ((flags & 0xFF) << 8) | (flags >> 8);  // first byte first
        s << " | on " << ButtonConditions(flags) << ":";
        for (;;) {
            uint32_t code = r.u8();
            if (code == 0)
                break;
            // Codes below 0x80 have no length field and no body.
            if (code < 0x80) {
                s << " " << ActionName(code);
                continue;
            }
            // Longer actions carry a 16-bit length. The body gets its own reader, so its contents
            // are checked against exactly that length.
            uint32_t length = r.u16();
            std::vector<uint8_t> body = r.take(length);
            BitReader b(body);
            s << " " << ActionName(code);
            // The GetURL body is two NUL-terminated strings; other bodies are skipped whole.
            if (code == 0x83) {
                s << " '" << b.str() << "'";
                s << " '" << b.str() << "'";
            } else {
                b.take(b.left());
            }
            b.expectEnd("button action");
        }
        // A size of 0 marks the last block. Otherwise the block must end exactly size bytes after
        // its size field.
        if (size == 0)
            break;
        if (r.pos() != start + size)
            throw ReadError("button condition size is wrong");
    }
    return s.str();
}

// Decodes DefineEditText: id, bounds, and two flag bytes printed from bit 7 down, so has-text
// comes first. The optional fields the flags enable follow in a fixed order: font and height,
// colour, max length, layout. The variable name is always present, and the text follows only when
// has-text is set.
std::string DefineEditText(BitReader& r) {
    std::ostringstream s;
    s << " id=" << r.u16() << " bounds=" << ShowRect(ReadRect(r));
    uint32_t f1 = r.u8(), f2 = r.u8();
    const char* names1[8] = {"has-font", "has-max-length", "has-colour", "readonly",
                             "password", "multiline",      "wordwrap",   "has-text"};
    const char* names2[8] = {"outlines", "html",       "was-static", "border",
                             "noselect", "has-layout", "autosize",   "has-font-class"};
    for (int i = 7; i >= 0; --i)
        if (f1 & (1u << i))
            s << " " << names1[i];
    for (int i = 7; i >= 0; --i)
        if (f2 & (1u << i))
            s << " " << names2[i];
    if (f2 & 0x80)
        throw ReadError("font class needs version 9");
    if (f1 & 0x01) {
        s << " font=" << r.u16();
        s << " height=" << r.u16();
    }
    if (f1 & 0x04)
        s << " colour=" << Colour(r, true);
    if (f1 & 0x02)
        s << " max=" << r.u16();
    if (f2 & 0x20) {
        static const char* aligns[4] = {"left", "right", "center", "justify"};
        uint32_t align = r.u8();
        // An alignment code above 3 prints as "?" instead of throwing.
        s << " align=" << (align < 4 ? aligns[align] : "?");
        uint32_t left = r.u16(), right = r.u16(), indent = r.u16();
        int32_t leading = r.s16();
        s << " margins=" << left << "," << right << " indent=" << indent << " leading=" << leading;
    }
    s << " var='" << r.str() << "'";
    if (f1 & 0x80)
        s << " text='" << r.str() << "'";
    return s.str();
}

// Decodes a tag payload by its code into the text that follows the tag's name. Each case must read
// the whole payload, because the closing expectEnd throws with the tag's name, or "tag", if any
// bytes remain. Unknown codes print their size and skip their bytes.
std::string Payload(const Tag& tag) {
    BitReader r(tag.payload);
    std::ostringstream s;
    switch (tag.code) {
        case 0:
        case 1:
            break;
        case 9:
            s << " " << Colour(r, false);
            break;
        case 12:
            // DescribeActions parses its own reader over the same bytes, so this local reader is
            // advanced past them by hand.
            s << " " << DescribeActions(tag.payload);
            r.take(r.left());
            break;
        case 21: {
            s << " id=" << r.u16();
            std::vector<uint8_t> jpeg = r.take(r.left());
            // The image data must start with 0xFF 0xD8; anything shorter than two bytes throws.
            if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
                throw ReadError("not JPEG data");
            s << " jpeg=" << jpeg.size() << " bytes";
            break;
        }
        case 26: {
            uint32_t flags = r.u8();
            // Flag bits 0x80, 0x40 and 0x08 enable parts this reader does not decode, so they
            // throw. The other fields follow the depth in bit order.
            if (flags & 0xC8)
                throw ReadError("unexpected PlaceObject2 parts");
            s << " depth=" << r.u16();
            if (flags & 0x01)
                s << " move";
            if (flags & 0x02)
                s << " char=" << r.u16();
            if (flags & 0x04)
                s << " " << ReadMatrixText(r);
            if (flags & 0x10)
                s << " ratio=" << r.u16();
            if (flags & 0x20)
                s << " name='" << r.str() << "'";
            break;
        }
        case 28:
            s << " depth=" << r.u16();
            break;
        case 32: {
            s << " id=" << r.u16() << " bounds=" << ShowRect(ReadRect(r));
            int fillBits, lineBits;
            s << " " << Styles(r, fillBits, lineBits);
            s << ShapeRecords(r, fillBits, lineBits);
            break;
        }
        case 34:
            s << DefineButton2(r);
            break;
        case 37:
            s << DefineEditText(r);
            break;
        case 39: {
            s << " id=" << r.u16() << " frames=" << r.u16() << " {";
            // The sprite body is read as a tag list that must end with End exactly at the
            // payload's end. Each inner tag is described recursively, and the results are joined
            // with "; ".
            std::vector<Tag> inner = ReadTags(r, true);
            for (size_t i = 0; i < inner.size(); ++i)
                s << (i ? "; " : "") << DescribeTag(inner[i]);
            s << "}";
            break;
        }
        case 48: {
            s << " id=" << r.u16();
            uint32_t flags = r.u8();
            s << " flags=0x" << std::hex << flags << std::dec << " lang=" << r.u8();
            // The name has a one-byte length prefix, so it is at most 255 bytes and carries no
            // NUL.
            uint32_t nameLength = r.u8();
            std::vector<uint8_t> name = r.take(nameLength);
            s << " name='" << std::string(name.begin(), name.end()) << "'";
            uint32_t glyphs = r.u16();
            s << " glyphs=" << glyphs;
            if (glyphs)
                throw ReadError("glyphs not decoded here");
            if (flags & 0x80)
                throw ReadError("layout not expected");
            // The code-table offset is 32-bit when flag 0x08 is set and 16-bit otherwise. With
            // zero glyphs it is the only field left.
            if (r.left())
                s << " code-table-offset=" << ((flags & 0x08) ? r.u32() : r.u16());
            break;
        }
        default:
            s << " (" << tag.payload.size() << " bytes)";
            r.take(r.left());
    }
    r.expectEnd(TagNames().count(tag.code) ? TagNames().at(tag.code) : "tag");
    return s.str();
}

}  // namespace

// Byte reads first drop any partly read byte, so code mixing bit fields and byte reads needs no
// explicit align.
uint32_t BitReader::u8() {
    align();
    if (pos_ >= size_)
        throw ReadError("read past the end");
    return data_[pos_++];
}

// Little-endian: bytes 0x34 0x12 give 0x1234.
uint32_t BitReader::u16() {
    uint32_t lo = u8();
    return lo | (u8() << 8);
}

// Reinterprets the 16-bit value as two's complement, so 0xFFFF gives -1.
int32_t BitReader::s16() {
    return static_cast<int16_t>(u16());
}

uint32_t BitReader::u32() {
    uint32_t lo = u16();
    return lo | (u16() << 16);
}

// Copies the little-endian 32 bits into a float bit for bit.
float BitReader::f32() {
    uint32_t raw = u32();
    float f;
    std::memcpy(&f, &raw, 4);
    return f;
}

// Reads up to and drops the terminating NUL. Running out of bytes first throws.
std::string BitReader::str() {
    std::string s;
    for (;;) {
        uint32_t c = u8();
        if (c == 0)
            return s;
        s.push_back(static_cast<char>(c));
    }
}

// The check compares n with the remaining count, so pos_ + n is never formed before it is known to
// fit.
std::vector<uint8_t> BitReader::take(size_t n) {
    align();
    if (n > size_ - pos_)
        throw ReadError("read past the end");
    std::vector<uint8_t> out(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return out;
}

// Bits come most significant first within each byte. After a byte's eighth bit, pos_ moves on and
// bit_ resets. Reading 5 bits of 0xA8 (10101000) yields 0b10101 = 21 and leaves bit_ at 5.
uint32_t BitReader::ub(int bits) {
    uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
        if (pos_ >= size_)
            throw ReadError("bit field past the end");
        v = (v << 1) | ((data_[pos_] >> (7 - bit_)) & 1u);
        if (++bit_ == 8) {
            bit_ = 0;
            ++pos_;
        }
    }
    return v;
}

// Reads an unsigned field and copies its top bit into all higher bits, so 4 bits 0b1110 = 14
// become -2. A width of 0 reads nothing. At 32 bits no extension is needed, and the shift would be
// out of range.
int32_t BitReader::sb(int bits) {
    if (bits == 0)
        return 0;
    uint32_t v = ub(bits);
    if (bits < 32 && (v & (1u << (bits - 1))))
        v |= ~((1u << bits) - 1u);  // sign-extend
    return static_cast<int32_t>(v);
}

// Uses pos(), so a partly read last byte counts as consumed and its padding bits never trigger the
// error.
void BitReader::expectEnd(const char* what) const {
    if (pos() != size_)
        throw ReadError(std::string(what) + ": " + std::to_string(size_ - pos()) + " bytes left over");
}

// A rectangle is a 5-bit width followed by four signed fields of that width, in xmin, xmax, ymin,
// ymax order, padded to a byte. A width of 0 gives an all-zero rectangle.
Rect ReadRect(BitReader& r) {
    r.align();
    int bits = static_cast<int>(r.ub(5));
    Rect rect;
    rect.xmin = r.sb(bits);
    rect.xmax = r.sb(bits);
    rect.ymin = r.sb(bits);
    rect.ymax = r.sb(bits);
    r.align();
    return rect;
}

std::string ShowRect(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.xmin << ".." << r.xmax << "," << r.ymin << ".." << r.ymax << ")";
    return s.str();
}

// A matrix starts on a byte boundary. An optional scale part comes first: a flag bit, a 5-bit
// width and two 16.16 values. An optional rotate part of the same shape follows. A translate with
// its own 5-bit width comes last and is printed as raw integers. The output looks like "[scale
// 1.25 1.25; translate 200 300]".
std::string ReadMatrixText(BitReader& r) {
    r.align();
    std::ostringstream s;
    s << "[";
    if (r.ub(1)) {
        int bits = static_cast<int>(r.ub(5));
        int32_t sx = r.sb(bits), sy = r.sb(bits);
        s << "scale " << Fixed(sx) << " " << Fixed(sy) << "; ";
    }
    if (r.ub(1)) {
        int bits = static_cast<int>(r.ub(5));
        int32_t r0 = r.sb(bits), r1 = r.sb(bits);
        s << "rotate " << Fixed(r0) << " " << Fixed(r1) << "; ";
    }
    int bits = static_cast<int>(r.ub(5));
    int32_t tx = r.sb(bits), ty = r.sb(bits);
    s << "translate " << tx << " " << ty << "]";
    r.align();
    return s.str();
}

// Each tag header is 16 bits: the code in the top 10 bits and the length in the low 6, where 0x3F
// means a 32-bit length follows. For example, 0x0044 is code 1 with 4 bytes. longHeader records
// which form was used, so a short length written in the long form stays visible. With endRequired,
// reading stops at the first End and nothing may follow it. Without endRequired, every tag up to
// the end of the buffer is returned, End included.
std::vector<Tag> ReadTags(BitReader& r, bool endRequired) {
    std::vector<Tag> tags;
    while (r.left()) {
        uint32_t head = r.u16();
        Tag t;
        t.code = static_cast<uint16_t>(head >> 6);
        uint32_t length = head & 0x3F;
        t.longHeader = length == 0x3F;
        if (t.longHeader)
            length = r.u32();
        t.payload = r.take(length);
        tags.push_back(std::move(t));
        if (tags.back().code == 0 && endRequired)
            break;
    }
    if (endRequired) {
        if (tags.empty() || tags.back().code != 0)
            throw ReadError("no End tag");
        r.expectEnd("after End");
    }
    return tags;
}

// Inflates a zlib stream into exactly expected bytes. A failure throws, and so does a stream that
// yields fewer bytes. A stream yielding more also fails, because uncompress reports the full
// buffer as an error.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size, size_t expected) {
    std::vector<uint8_t> out(expected);
    uLongf outSize = static_cast<uLongf>(expected);
    if (uncompress(out.data(), &outSize, data, static_cast<uLong>(size)) != Z_OK || outSize != expected)
        throw ReadError("zlib stream does not inflate to the announced size");
    return out;
}

// The first 8 bytes are a 3-character signature, a version byte and a little-endian 32-bit file
// length. FWS bodies are taken as they are. CWS bodies are inflated to fileLength - 8 bytes, so
// that length must be at least 8. The body then holds the stage rectangle, an 8.8 frame rate
// (0x1400 is 20), the frame count and the tags, which must end with End exactly at the body's end.
Movie ReadMovie(const std::vector<uint8_t>& file) {
    if (file.size() < 8)
        throw ReadError("too short for a header");
    Movie m{};
    std::memcpy(m.signature, file.data(), 3);
    m.signature[3] = 0;
    m.version = file[3];
    m.fileLength = file[4] | (file[5] << 8) | (file[6] << 16) | (static_cast<uint32_t>(file[7]) << 24);
    std::vector<uint8_t> body;
    if (std::string(m.signature) == "FWS") {
        body.assign(file.begin() + 8, file.end());
    } else if (std::string(m.signature) == "CWS") {
        if (m.fileLength < 8)
            throw ReadError("length field too small");
        body = Inflate(file.data() + 8, file.size() - 8, m.fileLength - 8);
    } else {
        throw ReadError("not a movie");
    }
    // bytesInFile is measured rather than taken from the header, so a test can compare it with
    // fileLength.
    m.bytesInFile = body.size() + 8;
    BitReader r(body);
    m.frame = ReadRect(r);
    m.frameRate88 = static_cast<uint16_t>(r.u16());
    m.frameCount = static_cast<uint16_t>(r.u16());
    m.tags = ReadTags(r, true);
    return m;
}

// A tag with no known name prints as "Tag" plus its code, e.g. "Tag77".
std::string DescribeTag(const Tag& tag) {
    auto it = TagNames().find(tag.code);
    std::string name = it != TagNames().end() ? it->second : "Tag" + std::to_string(tag.code);
    std::string payload = Payload(tag);
    return name + payload;
}

std::string DescribeTags(const std::vector<Tag>& tags) {
    std::string out;
    for (const Tag& t : tags)
        out += (out.empty() ? "" : "\n") + DescribeTag(t);
    return out;
}

// Walks a DoAction payload in two passes. The first pass records each action's start and end
// offsets and its text, plus the signed branch offset for Jump (0x99) and If (0x9D). The list
// stops at a zero code, and nothing may follow it. The second pass resolves each branch, which
// counts from the end of the branching action, to the 1-based index of the action starting at the
// target, or to "end" for the closing zero byte.
std::string DescribeActions(const std::vector<uint8_t>& payload) {
    struct Action {
        size_t start, end;
        uint32_t code;
        std::string text;
        int32_t branch;
    };
    std::vector<Action> actions;
    BitReader r(payload);
    for (;;) {
        // start is taken before u8 advances the reader, because braced initialisers are evaluated
        // in order.
        Action a{r.pos(), 0, r.u8(), "", 0};
        if (a.code == 0)
            break;
        a.text = ActionName(a.code);
        if (a.code >= 0x80) {
            std::vector<uint8_t> body = r.take(r.u16());
            BitReader b(body);
            if (a.code == 0x96)
                a.text += PushValues(b);
            else if (a.code == 0x81)
                a.text += " " + std::to_string(b.u16());
            else if (a.code == 0x99 || a.code == 0x9D)
                a.branch = b.s16();
            else
                b.take(b.left());
            b.expectEnd("action");
        }
        a.end = r.pos();
        actions.push_back(a);
    }
    r.expectEnd("DoAction");
    // This is the offset of the closing zero byte. The payload cannot be empty here, because the
    // first pass would already have thrown.
    const size_t endOfList = payload.size() - 1;  // the end flag is a valid target
    std::string out;
    for (size_t i = 0; i < actions.size(); ++i) {
        std::string text = actions[i].text;
        if (actions[i].code == 0x99 || actions[i].code == 0x9D) {
            // For example, an If ending at offset 20 with branch -12 targets offset 8, which must
            // be some action's start or the closing zero.
            const long long target = static_cast<long long>(actions[i].end) + actions[i].branch;
            std::string where;
            for (size_t k = 0; k < actions.size(); ++k)
                if (static_cast<long long>(actions[k].start) == target)
                    where = "#" + std::to_string(k + 1);
            if (target == static_cast<long long>(endOfList))
                where = "end";
            if (where.empty())
                throw ReadError("branch into the middle of an action");
            text += " ->" + where;
        }
        out += (i ? "; " : "") + text;
    }
    return out;
}

}  // namespace swftest
