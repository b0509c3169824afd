// Encoded actions and DoAction branch resolution, decoded by the test reader.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "swf/actions.h"
#include "swf_reader.h"

namespace vm::swf {
namespace {

// Builds a list the way the effects do: one encoded action per entry.
class ActionList {
   public:
    // Each builder encodes into its own fresh buffer, so one entry is one action, even when
    // encoding fails.
    ActionList& op(uint8_t code) { return add(EncodeAction(next(), code)); }
    ActionList& str(const std::string& s) { return add(EncodePushString(next(), s)); }
    ActionList& num(float f) { return add(EncodePushFloat(next(), f)); }
    ActionList& integer(int32_t i) { return add(EncodePushInteger(next(), i)); }
    ActionList& branchIf(int32_t skip) { return add(EncodeIf(next(), skip)); }
    ActionList& jump(int32_t skip) { return add(EncodeJump(next(), skip)); }
    ActionList& gotoFrame(int32_t frame) { return add(EncodeGotoFrame(next(), frame)); }

    // The decoded DoAction, or "refused".
    std::string resolve() const {
        std::vector<const uint8_t*> pointers;
        for (const Bytes& a : actions_)
            pointers.push_back(a.data());
        Bytes payload;
        if (!DoActionPayload(payload, pointers.data(), pointers.size()))
            return "refused";
        return swftest::DescribeActions(payload);
    }

   private:
    // Appends an empty buffer and hands it to the encoder to fill. A failed encode still leaves
    // its entry, so later action numbers do not shift.
    Bytes& next() {
        actions_.emplace_back();
        return actions_.back();
    }
    // An encoder refusal becomes a test failure, but chaining goes on so one case can still be
    // built completely.
    ActionList& add(bool ok) {
        EXPECT_TRUE(ok);
        return *this;
    }
    std::vector<Bytes> actions_;
};

// Opcode values from the SWF action set, named only so the programs below read like the reader's
// output.
enum : uint8_t {
    Add = 0x0A,
    Less = 0x0F,
    Not = 0x12,
    Pop = 0x17,
    GetVariable = 0x1C,
    SetVariable = 0x1D,
    SetProperty = 0x23,
    RandomNumber = 0x30,
    PushDuplicate = 0x4C,
};

// A branch lands at its own number plus one plus the skip. The If at #9 skipping 18 lands on #28,
// the If at #14 skipping 13 and the If at #25 skipping 2 do too, and the Jump at #27 skipping 9
// lands on #37.
TEST(SwfActions, FlakeProgramBranchesLandOnTheirActions) {
    // One flake's step: move, send back to the top when it leaves the picture, place the sprite.
    ActionList a;
    // One line per group of the program.
    // clang-format off
    a.str("x7").op(PushDuplicate).op(GetVariable).num(-0.75f).op(Add)        // 1-5
        .op(PushDuplicate).num(0.0f).op(Less).branchIf(18)                    // 6-9
        .op(PushDuplicate).num(396.5f).op(Less).op(Not).branchIf(13)          // 10-14
        .op(SetVariable)                                                      // 15
        .str("y7").op(PushDuplicate).op(GetVariable).num(2.25f).op(Add)       // 16-20
        .op(PushDuplicate).num(296.5f).op(Less).op(Not).branchIf(2)           // 21-25
        .op(SetVariable).jump(9)                                              // 26-27
        .op(Pop).op(Pop).str("x7").num(396.5f).op(RandomNumber).op(SetVariable)  // 28-33
        .str("y7").integer(0).op(SetVariable)                                 // 34-36
        .str("snow7").integer(0).str("x7").op(GetVariable).op(SetProperty)    // 37-41
        .str("snow7").integer(1).str("y7").op(GetVariable).op(SetProperty);   // 42-46
    // clang-format on
    EXPECT_EQ(a.resolve(),
              "Push 'x7'; PushDuplicate; GetVariable; Push -0.75f; Add; "
              "PushDuplicate; Push 0f; Less; If ->#28; "
              "PushDuplicate; Push 396.5f; Less; Not; If ->#28; "
              "SetVariable; "
              "Push 'y7'; PushDuplicate; GetVariable; Push 2.25f; Add; "
              "PushDuplicate; Push 296.5f; Less; Not; If ->#28; "
              "SetVariable; Jump ->#37; "
              "Pop; Pop; Push 'x7'; Push 396.5f; RandomNumber; SetVariable; "
              "Push 'y7'; Push 0; SetVariable; "
              "Push 'snow7'; Push 0; Push 'x7'; GetVariable; SetProperty; "
              "Push 'snow7'; Push 1; Push 'y7'; GetVariable; SetProperty");
}

// `count` one-byte actions and how the reader describes them.
ActionList& Pops(ActionList& a, int count) {
    // Each Pop is one byte, so count Pops add exactly count bytes to a branch's offset.
    for (int i = 0; i < count; ++i)
        a.op(Pop);
    return a;
}
// Joins the Pops with "; " the way the reader separates actions.
std::string PopsDescribed(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += i ? "; Pop" : "Pop";
    return text;
}

// A skip that lands just past the last action resolves to the list's end byte, shown as "->end".
// One action further is refused.
TEST(SwfActions, BranchCountsResolveOrAreRefused) {
    const std::string longName(300, 'n');
    struct Case {
        const char* what;
        std::function<void(ActionList&)> build;
        std::string decoded;
    } cases[] = {
        {"skip nothing", [](ActionList& a) { a.branchIf(0).op(Pop); }, "If ->#2; Pop"},
        {"skip to the end of the list", [](ActionList& a) { a.jump(2).op(Pop).str("abc"); },
         "Jump ->end; Pop; Push 'abc'"},
        {"last action jumping nowhere", [](ActionList& a) { a.op(Pop).jump(0); }, "Pop; Jump ->end"},
        {"over actions of every size",
         [](ActionList& a) { a.branchIf(4).op(Pop).integer(-5).gotoFrame(1).num(0.5f).op(0x06); },
         "If ->#6; Pop; Push -5; GotoFrame 1; Push 0.5f; Play"},
        {"past the end", [](ActionList& a) { a.branchIf(2).op(Pop); }, "refused"},
        {"offset beyond 16 bits",
         [&](ActionList& a) {
             // Each 300-character push takes 305 bytes: opcode, two length bytes, type, the text
             // and its zero. So 120 of them come to 36600 bytes, more than a 16-bit signed offset
             // holds.
             a.jump(120);
             for (int i = 0; i < 120; ++i)
                 a.str(longName);
         },
         "refused"},
        {"offset of the most bytes a branch holds", [](ActionList& a) { Pops(a.jump(0x7FFF), 0x7FFF); },
         "Jump ->end; " + PopsDescribed(0x7FFF)},
        {"offset one byte past it", [](ActionList& a) { Pops(a.branchIf(0x7FFC).gotoFrame(1), 0x7FFB); }, "refused"},
    };
    // Each case starts from an empty list, so action numbers restart at 1.
    for (const Case& c : cases) {
        ActionList a;
        c.build(a);
        EXPECT_EQ(a.resolve(), c.decoded) << c.what;
    }
}

TEST(SwfActions, EncodersRefuseWhatIsNotAnAction) {
    Bytes out;
    // 0x00 is the byte that closes an action list.
    EXPECT_FALSE(EncodeAction(out, 0x00));  // would end the list early
    EXPECT_FALSE(EncodeAction(out, 0x96));  // needs operands
    EXPECT_FALSE(EncodeAction(out, 0x80));  // the first code with a length
    // Negative skips are refused, so every branch here goes forward.
    EXPECT_FALSE(EncodeIf(out, -1));
    // A count of 0x8000 would be written as a negative one.
    EXPECT_TRUE(EncodeIf(out, 0x7FFF) && EncodeJump(out, 0x7FFF));
    EXPECT_FALSE(EncodeIf(out, 0x8000));
    EXPECT_FALSE(EncodeJump(out, 0x8000));
    EXPECT_FALSE(EncodeJump(out, INT32_MAX));
    // The frame number is a 16-bit unsigned field.
    EXPECT_TRUE(EncodeGotoFrame(out, 65535));
    EXPECT_FALSE(EncodeGotoFrame(out, 65536));
    // Pushed strings end at a zero byte, so one inside the text is refused.
    EXPECT_FALSE(EncodePushString(out, std::string("a\0b", 3)));
    // One type byte, 65533 characters and the closing zero fill the 16-bit length exactly.
    EXPECT_TRUE(EncodePushString(out, std::string(65533, 'a')));  // type, text and end: 65535 bytes
    EXPECT_FALSE(EncodePushString(out, std::string(65534, 'a')));

    // A null action pointer is refused. An empty list still yields a payload holding only the end
    // byte.
    const uint8_t* list[] = {nullptr};
    EXPECT_FALSE(DoActionPayload(out, list, 1));
    ASSERT_TRUE(DoActionPayload(out, nullptr, 0));
    EXPECT_EQ(out, Bytes{0});
}

}  // namespace
}  // namespace vm::swf
