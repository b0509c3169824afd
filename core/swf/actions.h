// Encoded ActionScript actions. Each encoder makes one action record: its code and, for codes from
// 0x80 on, a 16-bit length and the operands. If and Jump records hold, until DoActionPayload
// resolves them, the number of following actions to skip instead of a byte offset.
#ifndef VM_SWF_ACTIONS_H
#define VM_SWF_ACTIONS_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vm::swf {

using Bytes = std::vector<uint8_t>;

enum ActionCode : uint8_t {
    kActionPlay = 0x06,
    kActionGotoFrame = 0x81,
    kActionPush = 0x96,
    kActionJump = 0x99,
    kActionIf = 0x9D,
};

// An action without operands; codes 0 (the list terminator) and 0x80 and above are refused.
bool EncodeAction(Bytes& out, uint8_t code);
bool EncodePushString(Bytes& out, std::string_view text);
bool EncodePushInteger(Bytes& out, int32_t value);
bool EncodePushFloat(Bytes& out, float value);
bool EncodeGotoFrame(Bytes& out, int32_t frame);
// Branches over the next `skip` actions of the same list (0 or more).
bool EncodeIf(Bytes& out, int32_t skip);
bool EncodeJump(Bytes& out, int32_t skip);

// Size in bytes of the encoded action that starts at `action`.
size_t ActionSize(const uint8_t* action);

// The DoAction payload for a list of encoded actions, with every branch count turned into the
// byte offset from the end of the branch to the action it lands on (the end of the list counts as
// a target). False for a null entry, a branch reaching past the list, or an offset beyond 32767.
bool DoActionPayload(Bytes& out, const uint8_t* const* actions, size_t count);

}  // namespace vm::swf

#endif
