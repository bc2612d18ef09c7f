// The native-call operand binder and the call-trace line.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "guest/ui_scripts/interpreter/script_vm.h"
#include "guest/ui_scripts/runtime/kind_predicates.h"
#include "tests/guest/ui_scripts/runtime/runtime_test_support.h"

namespace {

using namespace ui_scripts_test;
using namespace guest::script_kinds;
using namespace guest::script_runtime;

// The binder rewrites these words in place: a reference, name or placeholder goes in, and what the
// native will receive comes out. Each test therefore checks both the answer of Bind and the
// operand words afterwards.
constexpr uint32_t kOperands = 0x40800004u;  // word 1 of a call block
constexpr uint32_t kRecord16 = 0x40800400u;
constexpr uint32_t kHolder = 0x40800500u;
constexpr uint32_t kElement = 0x40800600u;
constexpr uint32_t kFindElement = 0x8243E780u;
constexpr uint32_t kEvaluateCall = 0x8247B7F0u;
constexpr uint32_t kIsValid = 0x8247B858u;
constexpr uint32_t kFormatString = 0x823F19B8u;
constexpr uint32_t kFormatText = 0x8247DBF8u;
// A word that holds the address of the hook; while it is 0 there is no hook to call.
constexpr uint32_t kBindHook = 0x8484B644u;
constexpr uint32_t kHook = 0x83900500u;

class BinderTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The binder looks up the operand kinds by signature number, so the signatures have to exist
    // before the first Bind. The kinds of each signature used are noted beside the call.
    BuildSignatures();
    Stub(kFindElement, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0xE1E1u ? kElement : 0; });
    ClearCalls();
  }
  // Returns 1 when the call may go ahead and 0 when it is refused. The operands are written afresh
  // each time, because an earlier Bind may have replaced them.
  uint32_t Bind(uint32_t sig, std::vector<uint32_t> operands) {
    PutWords(kOperands, operands);
    ctx().r3.u64 = kOperands;
    ctx().r4.u64 = sig;
    ctx().r5.u64 = operands.size();
    ctx().r6.u64 = 0xFFFFFFFFu;
    ctx().r7.u64 = kArgs;
    CallGuest(guest::addr::NativeCall_BindOperands);
    EXPECT_EQ(ctx().lr, kTestReturn);
    return ctx().r3.u32;
  }
  uint32_t Operand(uint32_t i) const { return U32(kOperands + 4 * i); }
  // A reference word to a new object of slot 1.
  uint32_t RefTo(uint32_t n, uint32_t id) {
    const uint32_t object = AddObject(1, n, true, n, id);
    (void)object;
    // The reference packs the slot from bit 10 and the index from bit 2. For n = 1 the two parts
    // are 0x400 and 4, with the flag bits added.
    return kRefValid | kRefPoolA | (1u << 10) | (n << 2);
  }
};

TEST_F(BinderTest, ObjectReferencesBecomeObjects) {
  const uint32_t ref = RefTo(0, 0x10);
  EXPECT_EQ(Bind(79, {ref, ref}), 1u);  // (15, 15)
  EXPECT_EQ(Operand(0), ObjectAt(1, 0));
  EXPECT_EQ(Operand(1), ObjectAt(1, 0));
}

TEST_F(BinderTest, AFirstObjectThatResolvesToNothingRefusesTheCall) {
  // Nothing was added at index 9, so this reference is well formed but has no object behind it.
  EXPECT_EQ(Bind(78, {kRefValid | (1u << 10) | (9u << 2)}), 0u);  // (15)
  const uint32_t ref = RefTo(0, 0x10);
  EXPECT_EQ(Bind(79, {ref, kRefValid | (1u << 10) | (9u << 2)}), 1u);  // a later one passes as 0
  EXPECT_EQ(Operand(1), 0u);
}

TEST_F(BinderTest, PlaceholdersBecomeTheRunsObjectsOrTheAccumulator) {
  const uint32_t object = AddObject(1, 0, true, 0, 0x10);
  // The run's objects are two pairs of address and kind. Placeholder A takes the first pair and B
  // the second.
  PutWords(kArgs, {object, 15, kRecord16, 16});
  PutU32(kRecord16 + 16, 0x7777u);
  EXPECT_EQ(Bind(79, {kPlaceholderContextA, kPlaceholderContextB}), 1u);  // (15, 15)
  EXPECT_EQ(Operand(0), object);
  // A kind-16 record is not passed itself; the word at its +16 is.
  EXPECT_EQ(Operand(1), 0x7777u);  // a kind-16 record's object
  SetAccumulator(std::bit_cast<uint32_t>(2.5f));
  // The reference names index 0 of slot 1, the object already added above. The result placeholder
  // copies the accumulator's bits without conversion.
  EXPECT_EQ(Bind(90, {kRefValid | kRefPoolA | (1u << 10), kPlaceholderResult}), 1u);  // (15, 5)
  EXPECT_EQ(Operand(1), std::bit_cast<uint32_t>(2.5f));
}

TEST_F(BinderTest, PlainWordsStayAsTheyAre) {
  const uint32_t ref = RefTo(0, 0x10);
  EXPECT_EQ(Bind(101, {ref, 0xDEADBEEFu}), 1u);  // (15, 2)
  EXPECT_EQ(Operand(1), 0xDEADBEEFu);
}

TEST_F(BinderTest, ARecordOperandIsTheWord36OfTheObjectsRecord) {
  const uint32_t ref = RefTo(0, 0x10);
  EXPECT_EQ(Bind(106, {ref}), 0u);  // (16): the object has no record
  EXPECT_EQ(Operand(0), 0u);
  // The path is object +220 to the record, then the word at +36 of that record.
  PutU32(ObjectAt(1, 0) + 220, kHolder);
  PutU32(kHolder + 36, 0x3636u);
  // The reference is passed again because the refused call left 0 in the operand.
  EXPECT_EQ(Bind(106, {ref}), 1u);
  EXPECT_EQ(Operand(0), 0x3636u);
}

TEST_F(BinderTest, AnElementNameBecomesTheElement) {
  EXPECT_EQ(Bind(132, {0xE1E1u}), 1u);  // (45)
  EXPECT_EQ(Operand(0), kElement);
  // A name that is not found refuses the call and also clears the operand, so the name is not left
  // where an element is expected.
  EXPECT_EQ(Bind(132, {0xE2E2u}), 0u);
  EXPECT_EQ(Operand(0), 0u);
}

TEST_F(BinderTest, AValueWordIsEvaluatedWithTheRunsObjects) {
  const uint32_t object = AddObject(1, 0, true, 0, 0x10);
  PutWords(kArgs, {object, 15, 0, 0});
  // Evaluation overwrites the operand in place, and the validity stub accepts just the new word. A
  // result of 1 therefore shows that evaluation ran before the check.
  Stub(kEvaluateCall, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32, 0x00060001u); });
  Stub(kIsValid, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, c.r3.u32) == 0x00060001u; });
  EXPECT_EQ(Bind(124, {0x00070000u, 4}), 1u);  // (23, 4)
  EXPECT_EQ(Operand(0), 0x00060001u);
  const auto calls = CallsTo(kEvaluateCall);
  ASSERT_EQ(calls.size(), 1u);
  // The evaluator gets the addresses of both pairs of the run, and the second is 0 here.
  EXPECT_EQ(calls[0].r4(), object);
  EXPECT_EQ(calls[0].r5(), 0u);
  Stub(kIsValid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(Bind(124, {0x00070000u, 4}), 0u);
  EXPECT_EQ(Operand(0), 0u);
}

TEST_F(BinderTest, OtherKindsGoToTheExtensionHook) {
  // Without a hook an operand of this kind is accepted; with one, the hook's answer decides.
  EXPECT_EQ(Bind(161, {0x1234u}), 1u);  // (6): no hook
  PutU32(kBindHook, kHook);
  Stub(kHook, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(Bind(161, {0x1234u}), 0u);
  // The hook receives the operand's address rather than its value, then the kind and the run's
  // arguments.
  EXPECT_EQ(CallsTo(kHook)[0].r3(), kOperands);
  EXPECT_EQ(CallsTo(kHook)[0].r4(), 6u);
  EXPECT_EQ(CallsTo(kHook)[0].r5(), kArgs);
}

TEST_F(BinderTest, AfterAFailureTheLaterOperandsAreLeft) {
  EXPECT_EQ(Bind(79, {kRefValid | (1u << 10) | (9u << 2), 0x5555u}), 0u);
  // Both operands are of kind 15, so a binder that went on after the failure would have tried to
  // resolve 0x5555 and changed it.
  EXPECT_EQ(Operand(1), 0x5555u);
}

TEST_F(BinderTest, TheTraceLineFormatsTheIndexTheOperandsAndTheResult) {
  Stub(kFormatString);
  Stub(kFormatText);
  PutWords(kOperands, {0x11u, std::bit_cast<uint32_t>(1.0f)});
  ctx().r3.u64 = 7;
  ctx().r4.u64 = 20;  // (20, 8, 5) -> 21
  ctx().r5.u64 = kOperands;
  ctx().r6.u64 = 0x99u;
  CallGuest(guest::addr::NativeCall_FormatTrace);
  // One call for the index, one for each of the three operands and one for the result make five.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kFormatString, kFormatText, kFormatText, kFormatText, kFormatText}));
  EXPECT_EQ(Calls()[0].r4(), 0x82028258u);
  EXPECT_EQ(Calls()[0].r5(), 7u);
  // This 20 is the kind of the first operand; it happens to equal the signature number passed
  // above.
  EXPECT_EQ(Calls()[1].r4(), 20u);
  EXPECT_EQ(Calls()[1].r5(), 0x11u);
  EXPECT_EQ(Calls()[3].r4(), 5u);
  EXPECT_EQ(Calls()[4].r4(), 21u);
  EXPECT_EQ(Calls()[4].r5(), 0x99u);
  EXPECT_EQ(ctx().lr, kTestReturn);
  ClearCalls();
  ctx().r4.u64 = 213;  // no result: no result text
  CallGuest(guest::addr::NativeCall_FormatTrace);
  // Signature 213 has no operands either, so the index is all that gets formatted.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kFormatString}));
}

}  // namespace
