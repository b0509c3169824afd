/*
 * Encodes single ActionScript action records and joins them into a DoAction payload. Each encoder
 * fills out with one whole record through BitWriter, with Record adding the code and the 16-bit
 * length. If and Jump records carry a count of actions to skip, which DoActionPayload replaces
 * with a byte offset before appending the terminating 0.
 */
#include "swf/actions.h"

#include "swf/bit_writer.h"

namespace vm::swf {

namespace {

enum PushType : uint8_t { kPushString = 0, kPushFloat = 1, kPushInteger = 7 };

// Writes a code-and-length record once the operands are known.
bool Record(Bytes& out, uint8_t code, const Bytes& operands) {
    // The length field is 16 bits, so longer operands are refused.
    if (operands.size() > 0xFFFF)
        return false;
    BitWriter w;
    w.ui8(code);
    w.ui16(static_cast<uint32_t>(operands.size()));
    w.bytes(operands.data(), operands.size());
    out = std::move(w.data());
    return true;
}

bool Branch(Bytes& out, uint8_t code, int32_t skip) {
    if (skip < 0 || skip > 0x7FFF)
        return false;
    BitWriter w;
    w.si16(skip);
    return Record(out, code, w.data());
}

}  // namespace

bool EncodeAction(Bytes& out, uint8_t code) {
    // Codes below 0x80 take no length or operands, and 0 would end the list.
    if (code == 0 || code >= 0x80)
        return false;
    out.assign(1, code);
    return true;
}

bool EncodePushString(Bytes& out, std::string_view text) {
    BitWriter w;
    w.ui8(kPushString);
    w.string(text);
    // ok() is false when the text holds a NUL, which would cut the string short.
    return w.ok() && Record(out, kActionPush, w.data());
}

bool EncodePushInteger(Bytes& out, int32_t value) {
    BitWriter w;
    w.ui8(kPushInteger);
    w.ui32(static_cast<uint32_t>(value));
    return Record(out, kActionPush, w.data());
}

bool EncodePushFloat(Bytes& out, float value) {
    BitWriter w;
    w.ui8(kPushFloat);
    w.float32(value);
    return Record(out, kActionPush, w.data());
}

bool EncodeGotoFrame(Bytes& out, int32_t frame) {
    if (frame < 0 || frame > 0xFFFF)
        return false;
    BitWriter w;
    w.ui16(static_cast<uint32_t>(frame));
    return Record(out, kActionGotoFrame, w.data());
}

bool EncodeIf(Bytes& out, int32_t skip) {
    return Branch(out, kActionIf, skip);
}
bool EncodeJump(Bytes& out, int32_t skip) {
    return Branch(out, kActionJump, skip);
}

size_t ActionSize(const uint8_t* action) {
    if (action[0] < 0x80)
        return 1;
    // Codes from 0x80 on carry a little-endian length after the code byte.
    return 3 + (static_cast<size_t>(action[1]) | (static_cast<size_t>(action[2]) << 8));
}

bool DoActionPayload(Bytes& out, const uint8_t* const* actions, size_t count) {
    // out is assigned only at the end, so every failure leaves it unchanged.
    if (count && !actions)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!actions[i])
            return false;

    Bytes payload;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* a = actions[i];
        const size_t size = ActionSize(a);
        const size_t start = payload.size();
        payload.insert(payload.end(), a, a + size);
        // A 5-byte branch holds its count in bytes 3 and 4, and skipping up to count - 1 - i
        // actions may land on the terminator. The offset sums the skipped actions' sizes: If(2)
        // over a float push (8 bytes) and a SetVariable (1 byte) becomes 9.
        if ((a[0] == kActionIf || a[0] == kActionJump) && size == 5) {
            const int32_t skip = static_cast<int16_t>(a[3] | (a[4] << 8));
            if (skip < 0 || static_cast<size_t>(skip) > count - 1 - i)
                return false;
            size_t offset = 0;
            for (size_t k = 1; k <= static_cast<size_t>(skip); ++k)
                offset += ActionSize(actions[i + k]);
            if (offset > 0x7FFF)
                return false;
            payload[start + 3] = static_cast<uint8_t>(offset);
            payload[start + 4] = static_cast<uint8_t>(offset >> 8);
        }
    }
    payload.push_back(0);  // end of the actions
    out = std::move(payload);
    return true;
}

}  // namespace vm::swf
