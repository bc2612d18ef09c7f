// Tagged value words: their kinds, packed and slot references, and their vectors and rotations.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace ui_scripts_test;

// Puts a tagged word into guest memory, runs one of the value routines on it and checks the
// answer. Ask serves routines that answer in r3, Into those that write their result to kOut. The
// low byte of the word selects the source of the value, such as a packed record, a slot object,
// the transform table or a variable's object, and the upper bits say which one. Words that name no
// usable source give a default, which SetUp places in guest memory.
constexpr uint32_t kWord = 0x42900000u;
constexpr uint32_t kOut = 0x42900100u;  // 16-byte aligned
constexpr uint32_t kEntry = 0x42901000u;
constexpr uint32_t kObjectData = 0x42902000u;
constexpr uint32_t kObject = 0x42903000u;
constexpr uint32_t kApplicationWord = 0x83C1A8B8u, kApplication = 0x42904000u, kTransforms = 0x42905000u;
constexpr uint32_t kSlotRefResolve = 0x8247FDC8u, kPackedResolve = 0x82491C60u, kCheckFlags = 0x82480068u;
constexpr uint32_t kFromAngles = 0x83A119C0u;

class ValueWordTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    PutU32(0x83A4F2C4u, 0x00000FFFu);  // the default packed record: slot 0, module 0, id 0x0FFF
    // The default vector; its four words differ from all the vectors used below, so a fallback is
    // easy to recognise.
    PutWords(0x8200DAF0u, {0xD0, 0xD1, 0xD2, 0xD3});
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x820225B0u, 2.0f);
    PutU32(kApplicationWord, kApplication);
    // The transform table has three entries, so the indices 0 to 2 are valid.
    PutU32(kApplication + 6840, 3);
    PutU32(kApplication + 6844, kTransforms);
  }
  uint32_t Ask(uint32_t routine, uint32_t word) {
    PutU32(kWord, word);
    ctx().r3.u64 = kWord;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  void Into(uint32_t routine, uint32_t word) {
    PutU32(kWord, word);
    ctx().r3.u64 = kOut;
    ctx().r4.u64 = kWord;
    CallGuest(routine);
  }
  // Reads raw words, so vectors compare bit for bit and need no float tolerance.
  std::vector<uint32_t> Out(uint32_t words = 4) const {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < words; ++i) v.push_back(U32(kOut + 4 * i));
    return v;
  }
};

// The kind is bits 4 to 7, as in 0x41, which gives 4. If bit 1 is set the kind is 1 whatever those
// bits say, as in 0x23. The low nibble likewise reads as 0 for 0x2F, where bit 1 is set, but as 5
// for 0x25.
TEST_F(ValueWordTest, TheTagGivesTheKind) {
  EXPECT_EQ(Ask(guest::addr::ScriptValue_Kind, 0x00000023u), 1u);  // bit 1 wins
  EXPECT_EQ(Ask(guest::addr::ScriptValue_Kind, 0x00000041u), 4u);
  EXPECT_EQ(Ask(guest::addr::ScriptValue_LowNibble, 0x0000002Fu), 0u);
  EXPECT_EQ(Ask(guest::addr::ScriptValue_LowNibble, 0x00000025u), 5u);
}

// Only a word with bit 1 set is a variable word and is copied as it is. Any other gives the null
// reference kept at 0x8484B6CC.
TEST_F(ValueWordTest, AVariableWordIsTheWordOrTheNullReference) {
  PutU32(0x8484B6CCu, 0x12340000u);
  Into(guest::addr::ScriptValue_VariableWord, 0x000A0002u);
  EXPECT_EQ(U32(kOut), 0x000A0002u);
  EXPECT_EQ(ctx().r3.u32, kOut);
  Into(guest::addr::ScriptValue_VariableWord, 0x000A0020u);
  EXPECT_EQ(U32(kOut), 0x12340000u);
}

// The parts change places: slot 5 goes to the top byte, module 5 to the next and the id 0x1234 to
// the low half, which makes 0x05051234. An id of 0xFFFF counts as unset.
TEST_F(ValueWordTest, APackedWordGivesItsRecordUnlessItsIdIsUnset) {
  Into(guest::addr::ScriptValue_EvalPacked4, 0x12340525u);  // id 0x1234, module 5, slot 5
  EXPECT_EQ(U32(kOut), 0x05051234u);
  Into(guest::addr::ScriptValue_EvalPacked4, 0xFFFF0525u);
  EXPECT_EQ(U32(kOut), 0x00000FFFu);
  Into(guest::addr::ScriptValue_EvalPacked4, 0x12340540u);  // kind 4
  EXPECT_EQ(U32(kOut), 0x00000FFFu);
}

// Bytes 07 and 06 move up one place, the low nibble 5 becomes the last byte, and the top byte 0xAA
// is dropped. In 0x27 bit 1 is set, so the word is no slot reference.
TEST_F(ValueWordTest, ASlotObjectWordUnpacksAndResolves) {
  Into(guest::addr::ScriptValue_UnpackSlotRef, 0xAA070635u);
  EXPECT_EQ(U32(kOut), 0x07060005u);
  Into(guest::addr::ScriptValue_UnpackSlotRef, 0xAA070627u);
  EXPECT_EQ(U32(kOut), 0xFF000000u);
  Stub(kSlotRefResolve, [](vela::PPCContext& c, uint8_t* b) {
    c.r3.u64 = vela::Load32(b, c.r3.u32) == 0x07060005u ? kEntry : 0;
  });
  EXPECT_EQ(Ask(guest::addr::ScriptValue_ResolveSlotEntry, 0xAA070635u), kEntry);
}

// The upper half of the word is the index and an entry takes 48 bytes, so index 2 lies at 96.
// Index 3 equals the count and already gives 0.
TEST_F(ValueWordTest, TheTransformEntryIsBoundedByTheTablesCount) {
  EXPECT_EQ(Ask(guest::addr::ScriptValue_TransformEntry, 0x00020040u), kTransforms + 96);
  EXPECT_EQ(Ask(guest::addr::ScriptValue_TransformEntry, 0x00030040u), 0u);
  EXPECT_EQ(Ask(guest::addr::ScriptValue_TransformEntry, 0x00010030u), 0u);  // kind 3
}

TEST_F(ValueWordTest, VectorsComeFromTheNamedRecordOrTheDefault) {
  // Entry 1 starts at 48 and its vector lies 16 bytes in.
  PutWords(kTransforms + 48 + 16, {1, 2, 3, 4});
  Into(guest::addr::ScriptValue_EvalVector, 0x00010040u);
  EXPECT_EQ(Out(), (std::vector<uint32_t>{1, 2, 3, 4}));
  Into(guest::addr::ScriptValue_EvalVector, 0x00010050u);  // kind 5
  EXPECT_EQ(Out(), (std::vector<uint32_t>{0xD0, 0xD1, 0xD2, 0xD3}));
  Stub(kSlotRefResolve, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Into(guest::addr::ScriptValue_EvalVector, 0x00010030u);  // kind 3 that does not resolve
  EXPECT_EQ(Out(), (std::vector<uint32_t>{0xD0, 0xD1, 0xD2, 0xD3}));
  Stub(kPackedResolve, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kEntry; });
  // A packed record keeps its vector at +32, unlike a table entry.
  PutWords(kEntry + 32, {5, 6, 7, 8});
  Into(guest::addr::ScriptValue_EvalVector, 0x00010020u);
  EXPECT_EQ(Out(), (std::vector<uint32_t>{5, 6, 7, 8}));
  Stub(kCheckFlags, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kObject; });
  // For a variable the path has one more step: word +16 of the object points to its data, and the
  // vector is at the start of that.
  PutU32(kObject + 16, kObjectData);
  PutWords(kObjectData, {9, 10, 11, 12});
  Into(guest::addr::ScriptValue_EvalVector, 0x00080002u);
  EXPECT_EQ(Out(), (std::vector<uint32_t>{9, 10, 11, 12}));
}

TEST_F(ValueWordTest, RotationsScaleTheAnglesOrGiveTheDefault) {
  // The stub copies the angles through unchanged, so the output shows the scaling done before the
  // call: 1 becomes 2 and 3 becomes 6.
  Stub(kFromAngles, [](vela::PPCContext& c, uint8_t* b) {
    for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, vela::LoadFloat(b, c.r4.u32 + 4 * i));
  });
  for (uint32_t i = 0; i < 4; ++i) PutFloat(kTransforms + 32 + 4 * i, float(i + 1));
  Into(guest::addr::ScriptValue_EvalRotation, 0x00000040u);
  EXPECT_EQ(Float(kOut), 2.0f);
  EXPECT_EQ(Float(kOut + 8), 6.0f);
  Into(guest::addr::ScriptValue_EvalRotation, 0x00000030u);  // kind 3 has no rotation
  EXPECT_EQ(Float(kOut), 0.0f);
  EXPECT_EQ(Float(kOut + 8), 0.0f);
  EXPECT_EQ(Float(kOut + 12), 1.0f);
  Stub(kCheckFlags, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kObject; });
  PutU32(kObject + 16, kObjectData);
  // A variable's rotation lies behind its vector, at +16 of the data, and is copied without
  // scaling or conversion.
  PutWords(kObjectData + 16, {21, 22, 23, 24});
  Into(guest::addr::ScriptValue_EvalRotation, 0x00000002u);
  EXPECT_EQ(Out(), (std::vector<uint32_t>{21, 22, 23, 24}));
}

}  // namespace
