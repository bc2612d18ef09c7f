// The operand words the loader writes for written and omitted arguments of each kind, and the values' text.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "guest/ui_scripts/runtime/kind_predicates.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace ui_scripts_test;
using namespace guest::script_kinds;

// Runs the guest routines that turn a written or omitted argument into an operand word, and the
// one that writes a value as text. Encode and Default set up the registers and return the operand,
// while a status word in guest memory tells failure from a plain zero. The tests share one token
// record at kToken and change single words of it as they go, so the order of the writes within a
// test matters.
constexpr uint32_t kToken = 0x43400000u, kStatus = 0x43400100u, kText = 0x43400200u, kOut = 0x43400300u;
constexpr uint32_t kDebugOutputSink = 0x8394B190u, kFindEntry = 0x8243BE90u, kFormatString = 0x823F19B8u;

class EncodingTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Stub(kDebugOutputSink);
    PutU32(0x82000AA0u, std::bit_cast<uint32_t>(0.0f));
    PutU32(0x82000A30u, std::bit_cast<uint32_t>(1.0f));
    // A float literal 2.75 named "x": +0 and +4 the truncated integer, +8 the float, +16 the name hash.
    PutWords(kToken, {2, 2, std::bit_cast<uint32_t>(2.75f), 0x1212u, 0x1616u, kText});
    ClearCalls();
  }
  // Clears the status first, so a status read after the call belongs to this call alone, even when
  // several kinds are encoded in a row.
  uint32_t Encode(uint32_t kind) {
    PutU32(kStatus, 0);
    ctx().r3.u64 = kind;
    ctx().r4.u64 = kToken;
    ctx().r5.u64 = kStatus;
    CallGuest(guest::addr::ScriptKind_EncodeOperand);
    return ctx().r3.u32;
  }
  // The 0x5555 start value is neither 0 nor 0xFFFFFFFF, so a test sees that the routine stores the
  // status on success as well as on failure.
  uint32_t Default(uint32_t kind) {
    PutU32(kStatus, 0x5555u);
    ctx().r3.u64 = kind;
    ctx().r4.u64 = kStatus;
    CallGuest(guest::addr::ScriptKind_DefaultOperand);
    return ctx().r3.u32;
  }
};

// Both integer words of the token hold 2, so kinds 2 and 3 are only shown to take the truncated
// value, not which word they read. Kind 4 takes word +12, kinds 15 and 26 word +16.
TEST_F(EncodingTest, WrittenArgumentsTakeTheirTokenWords) {
  EXPECT_EQ(Encode(2), 2u);
  EXPECT_EQ(Encode(3), 2u);
  EXPECT_EQ(Encode(5), std::bit_cast<uint32_t>(2.75f));
  EXPECT_EQ(Encode(4), 0x1212u);
  EXPECT_EQ(Encode(15), 0x1616u);
  EXPECT_EQ(Encode(26), 0x1616u);
  EXPECT_EQ(U32(kStatus), 0u);
  EXPECT_EQ(Encode(1), 0u);
  EXPECT_EQ(U32(kStatus), 0xFFFFFFFFu);
}

// Kind 4 normally takes word +12, but a placeholder at +16 wins over it.
TEST_F(EncodingTest, PlaceholdersAreKeptForContextKindsOnly) {
  PutU32(kToken + 16, kPlaceholderResult);
  EXPECT_EQ(Encode(4), kPlaceholderResult);
  EXPECT_EQ(Encode(13), 0u);  // looked up in its name table, not found, reported
  EXPECT_EQ(CallsTo(kDebugOutputSink).size(), 1u);
  PutU32(kToken + 16, kPlaceholderContextA);
  EXPECT_EQ(Encode(15), kPlaceholderContextA);
}

TEST_F(EncodingTest, NameTablesGiveTheirOperandsOrTheirFallback) {
  PutU32(kToken + 16, 0x3A06E0FAu);
  EXPECT_EQ(Encode(13), 3u);
  PutU32(kToken + 16, 0x189C06C0u);
  EXPECT_EQ(Encode(30), 4u);
  PutU32(kToken + 16, 0x99999999u);
  EXPECT_EQ(Encode(30), 3u);
  // Whatever kind 30 reported for the unknown name is dropped here, so that the check below sees
  // kind 29 alone.
  ClearCalls();
  EXPECT_EQ(Encode(29), 0u);
  EXPECT_TRUE(CallsTo(kDebugOutputSink).empty());  // kind 29 falls back silently
}

// Zero is also a valid operand, so the status is what marks these kinds as not encoded.
TEST_F(EncodingTest, KindsOnlyAHookEncodesGiveZeroWithStatus) {
  for (uint32_t kind : {0u, 7u, 9u, 18u, 32u, 47u}) {
    EXPECT_EQ(Encode(kind), 0u) << kind;
    EXPECT_EQ(U32(kStatus), 0xFFFFFFFFu) << kind;
  }
}

TEST_F(EncodingTest, AHandlerNameBecomesItsReference) {
  Stub(kFindEntry, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kText ? 0x04000002u : 0x0003FFFFu; });
  EXPECT_EQ(Encode(42), 0x04000002u);
  // Word +20 holds the address of the name. One byte further on the stub finds nothing, and the
  // not-found word is passed on and reported once.
  PutU32(kToken + 20, kText + 1);
  ClearCalls();
  EXPECT_EQ(Encode(42), 0x0003FFFFu);
  EXPECT_EQ(CallsTo(kDebugOutputSink).size(), 1u);
}

TEST_F(EncodingTest, DefaultsOfOmittedArguments) {
  EXPECT_EQ(Default(42), 0x0003FFFFu);
  EXPECT_EQ(U32(kStatus), 0u);
  EXPECT_EQ(Default(1), 0u);
  EXPECT_EQ(U32(kStatus), 0xFFFFFFFFu);
  EXPECT_EQ(Default(33), std::bit_cast<uint32_t>(1.0f));
  EXPECT_EQ(Default(15), kPlaceholderContextA);
  // Kinds 3 and 2 both default to 0, and only the status separates the failure from the real
  // default.
  EXPECT_EQ(Default(3), 0u);
  EXPECT_EQ(U32(kStatus), 0xFFFFFFFFu);
  EXPECT_EQ(Default(2), 0u);
  EXPECT_EQ(U32(kStatus), 0u);
}

TEST_F(EncodingTest, TheTextOfAValue) {
  constexpr uint32_t kObject = 0x43400400u;
  PutString(kObject + 356, "panel");
  PutString(kOut, "untouched");
  ctx().r3.u64 = kOut;
  ctx().r4.u64 = 23;
  ctx().r5.u64 = 7;
  CallGuest(guest::addr::ScriptValue_FormatText);
  // Kind 23 writes nothing, so the text put there before remains.
  EXPECT_EQ(String(kOut), "untouched");
  ctx().r3.u64 = kOut;
  ctx().r4.u64 = 15;
  ctx().r5.u64 = kObject;
  CallGuest(guest::addr::ScriptValue_FormatText);
  EXPECT_EQ(String(kOut), "panel");
  PutString(0x820284F4u, "<no value>.");
  ctx().r3.u64 = kOut;
  ctx().r4.u64 = 8;
  CallGuest(guest::addr::ScriptValue_FormatText);
  EXPECT_EQ(String(kOut), "<no value>.");
  // With the formatter stubbed no text is made; the format address and the value passed to it are
  // checked instead.
  Stub(kFormatString);
  ctx().r3.u64 = kOut;
  ctx().r4.u64 = 2;
  ctx().r5.u64 = 77;
  CallGuest(guest::addr::ScriptValue_FormatText);
  ASSERT_EQ(CallsTo(kFormatString).size(), 1u);
  EXPECT_EQ(CallsTo(kFormatString)[0].r4(), 0x82003504u);
  EXPECT_EQ(CallsTo(kFormatString)[0].r5(), 77u);
}

// Kind 16 names the object its value's word +16 points to, not the value's own record; without a value or
// without that word it writes nothing.
TEST_F(EncodingTest, KindSixteenNamesTheObjectItsValuePointsTo) {
  constexpr uint32_t kHolder = 0x43400400u, kObject = 0x43400800u;
  PutString(kHolder + 356, "holder");
  PutString(kObject + 356, "panel");
  const struct {
    uint32_t value, pointed;
    const char* text;
  } cases[] = {{kHolder, kObject, "panel"}, {kHolder, 0, "untouched"}, {0, kObject, "untouched"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PutU32(kHolder + 16, c.pointed);
    // Reset in each round, since the first case leaves "panel" in the buffer.
    PutString(kOut, "untouched");
    ctx().r3.u64 = kOut;
    ctx().r4.u64 = 16;
    ctx().r5.u64 = c.value;
    CallGuest(guest::addr::ScriptValue_FormatText);
    EXPECT_EQ(String(kOut), c.text);
  }
}

}  // namespace
