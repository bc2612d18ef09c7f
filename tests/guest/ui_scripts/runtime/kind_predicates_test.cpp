// The parameter kind tests: operand words per kind, object references, type names and placeholder words.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/core/call.h"
#include "guest/ui_scripts/runtime/kind_predicates.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace ui_scripts_test;
using namespace guest::script_kinds;

// Calls the kind predicates by their guest addresses, first with the built-in answers and then
// with a stub at kExtension standing behind the extension pointers. The placeholder tests use
// kRecord as the source record and kOut as the word to be written, and check that a refusal leaves
// kOut alone.
constexpr uint32_t kExtension = 0x83900200u;
constexpr uint32_t kRecord = 0x40400000u;
constexpr uint32_t kOut = 0x40400100u;

class KindTest : public ScriptTest {
 protected:
  // The answer is read as a signed 32-bit value, because a kind can classify as -2.
  int32_t Ask(uint32_t routine, int32_t kind) {
    ctx().r3.u64 = guest::S(kind);
    CallGuest(routine);
    return int32_t(ctx().r3.u32);
  }
};

TEST_F(KindTest, ClassifyGivesTheOperandWordsOfEachBuiltInKind) {
  for (int32_t kind = -3; kind <= 46; ++kind) {
    // One word is the default and the lines below carve out the exceptions, so kind 1 gives 0,
    // kind 10 gives -2, kind 18 gives 4 and kind 46 stays at 1.
    int32_t want = 1;
    if (kind < 2 || kind == 7 || kind == 21) want = 0;
    if (kind == 10) want = -2;
    if (kind == 18 || kind == 19) want = 4;
    EXPECT_EQ(Ask(guest::addr::ScriptKind_Classify, kind), want) << kind;
  }
  // Kind 47 is the first one past the built-in range; with no extension set it classifies as 0.
  EXPECT_EQ(Ask(guest::addr::ScriptKind_Classify, 47), 0);
  EXPECT_EQ(ctx().lr, kTestReturn);
}

TEST_F(KindTest, ClassifyPassesTheExtensionsAnswerOnUnchanged) {
  PutU32(kClassifyExtension, kExtension);
  // An answer of 2 differs from the default of 1 and shows that the count is not reduced to a yes
  // or no, unlike in the two predicates tested below.
  Stub(kExtension, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  EXPECT_EQ(Ask(guest::addr::ScriptKind_Classify, 47), 2);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 47u);
  EXPECT_EQ(Ask(guest::addr::ScriptKind_Classify, 46), 1);  // not asked below 47
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(KindTest, CheckAcceptsKind15AndWhatTheExtensionAccepts) {
  EXPECT_EQ(Ask(guest::addr::ScriptKind_Check, 15), 1);
  EXPECT_EQ(Ask(guest::addr::ScriptKind_Check, 16), 0);
  EXPECT_EQ(Ask(guest::addr::ScriptKind_Check, 23), 0);
  PutU32(kCheckExtension, kExtension);
  // The stub answers 2 for kind 16 and 0 for others, which covers both the folding to 1 and a
  // refusal.
  Stub(kExtension, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 16 ? 2 : 0; });
  EXPECT_EQ(Ask(guest::addr::ScriptKind_Check, 16), 1);  // any non-zero answer reads as 1
  EXPECT_EQ(Ask(guest::addr::ScriptKind_Check, 23), 0);
  // Earlier questions are dropped so that the empty list below speaks for kind 15 alone.
  ClearCalls();
  EXPECT_EQ(Ask(guest::addr::ScriptKind_Check, 15), 1);
  EXPECT_TRUE(Calls().empty());  // kind 15 never asks
}

TEST_F(KindTest, ContextValueKindsAreAFixedListPlusTheExtension) {
  // The range runs past both ends of the list, from -1 to 50, while no extension is set, so
  // unlisted kinds must give 0.
  for (int32_t kind = -1; kind <= 50; ++kind) {
    const bool listed = kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 6 || kind == 8 || kind == 15 ||
                        kind == 17 || kind == 33 || kind == 41 || kind == 44 || kind == 45;
    EXPECT_EQ(Ask(guest::addr::ScriptKind_IsContextValue, kind), listed ? 1 : 0) << kind;
  }
  PutU32(kContextValueExtension, kExtension);
  // Kind 0 is not in the fixed list, so its 1 can come only from the extension, whose 5 is folded.
  // Kind 9 is refused by both.
  Stub(kExtension, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0 ? 5 : 0; });
  EXPECT_EQ(Ask(guest::addr::ScriptKind_IsContextValue, 0), 1);
  EXPECT_EQ(Ask(guest::addr::ScriptKind_IsContextValue, 9), 0);
}

TEST_F(KindTest, TypeNamesGiveTheirKinds) {
  const auto kind_of = [&](uint32_t hash) {
    ctx().r3.u64 = hash;
    CallGuest(guest::addr::ScriptKind41_FromName);
    return ctx().r3.u32;
  };
  EXPECT_EQ(kind_of(0x252EF147u), 22u);
  EXPECT_EQ(kind_of(0x4C7ED036u), 22u);
  EXPECT_EQ(kind_of(0x15BEDC38u), 1u);
  EXPECT_EQ(kind_of(0x901C0586u), 25u);
  EXPECT_EQ(kind_of(0xF8CAFB27u), 26u);
  EXPECT_EQ(kind_of(0x3EF2518Bu), 10u);
  // One less than the hash above, which gives 10: the hash must match exactly, and an unknown one
  // gives 0.
  EXPECT_EQ(kind_of(0x3EF2518Au), 0u);
  EXPECT_EQ(kind_of(0), 0u);
}

TEST_F(KindTest, APlaceholderOperandIsTakenOnlyForAContextValueKind) {
  const auto marker = [&](uint32_t kind, uint32_t word) {
    // The operand is read from 16 bytes into the record, while the output starts as 0x1111 so that
    // an unwanted store shows.
    PutU32(kRecord + 16, word);
    PutU32(kOut, 0x1111u);
    ctx().r3.u64 = kOut;
    ctx().r4.u64 = kind;
    ctx().r5.u64 = kRecord;
    CallGuest(guest::addr::ScriptKind_EncodePlaceholder);
    return ctx().r3.u32;
  };
  for (uint32_t word : {kPlaceholderResult, kPlaceholderContextA, kPlaceholderContextB}) {
    EXPECT_EQ(marker(4, word), 1u);
    EXPECT_EQ(U32(kOut), word);
  }
  // Kind 4 takes context values, so here the word itself is the reason for the refusal; further
  // down it is the kind.
  EXPECT_EQ(marker(4, 0x12345678u), 0u);
  EXPECT_EQ(U32(kOut), 0x1111u);
  EXPECT_EQ(marker(9, kPlaceholderResult), 0u);  // kind 9 takes no context value
  EXPECT_EQ(U32(kOut), 0x1111u);
}

TEST_F(KindTest, APlaceholderOperandIsReplacedByTheValue) {
  const auto replace = [&](uint32_t kind, uint32_t word) {
    // The same word is input and output, so after a refusal it must still hold what was put here.
    PutU32(kOut, word);
    ctx().r3.u64 = kOut;
    ctx().r4.u64 = kind;
    ctx().r5.u64 = 0x5151u;
    CallGuest(guest::addr::ScriptOperand_ReplacePlaceholder);
    return ctx().r3.u32;
  };
  EXPECT_EQ(replace(15, kPlaceholderContextB), 1u);
  EXPECT_EQ(U32(kOut), 0x5151u);
  EXPECT_EQ(replace(15, 0x1234u), 0u);
  EXPECT_EQ(U32(kOut), 0x1234u);
  // The word is a placeholder but kind 9 takes no context value: both conditions must hold before
  // the value 0x5151 is written.
  EXPECT_EQ(replace(9, kPlaceholderResult), 0u);
  EXPECT_EQ(U32(kOut), kPlaceholderResult);
}

}  // namespace
