// The native signature records: setting one, finishing one (operand measure and conversion mask), and the
// whole table as start-up builds it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/stack_frame.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"
#include "tests/support/case_names.h"

namespace {

using namespace ui_scripts_test;
using guest::script_natives::kSigCount;
using guest::script_natives::kSigKinds;
using guest::script_natives::kSigMask;
using guest::script_natives::kSigMeasure;
using guest::script_natives::kSigResultKind;
using guest::script_natives::SignatureAddress;

// Fills native signature records through guest calls and reads back what finishing derives from
// their operand kinds: a measure of the operands and a mask of the conversions they need. Set
// writes one record and finishes it in the same call, while Finish can be run again on a record
// altered by hand. Three words in guest memory can hold the address of an extension routine that
// takes part in classifying kinds. Init empties the table, builds it, calls an optional builder
// given in r3, and finishes the records after that.
constexpr uint32_t kClassifyExtension = 0x8484B658u;
constexpr uint32_t kCheckExtension = 0x8484B668u;
constexpr uint32_t kContextExtension = 0x8484B670u;
constexpr uint32_t kExtension = 0x83900100u;

class SignatureTest : public ScriptTest {
 protected:
  // NativeSignature_Set with its eleven arguments, kinds 6 to 8 on the stack.
  void Set(uint32_t id, uint32_t result, uint32_t count, std::vector<uint32_t> kinds) {
    // Kinds a test leaves out become zero. Eleven arguments do not fit the eight registers r3 to
    // r10, so the last three go on the stack as words 8 bytes apart, at sp + 0x54, 0x5C and 0x64.
    kinds.resize(8);
    const uint32_t sp = ctx().r1.u32;
    for (uint32_t n = 0; n < 3; ++n) PutU32(sp + 0x54 + 8 * n, kinds[5 + n]);
    const uint64_t args[] = {id, result, count, kinds[0], kinds[1], kinds[2], kinds[3], kinds[4]};
    for (int i = 0; i < 8; ++i) ctx().gpr(3 + i).u64 = args[i];
    CallGuest(guest::addr::NativeSignature_Set);
  }
  void Finish(uint32_t id) {
    ctx().r3.u64 = SignatureAddress(id);
    CallGuest(guest::addr::NativeSignature_Finish);
  }
  int32_t Measure(uint32_t id) const { return int32_t(Signature(id, kSigMeasure)); }
  // The mask has four bytes, one per conversion class, and operand i takes bit i of its byte:
  // object kinds from bit 0, kind 23 from bit 8, kind 16 from bit 16, context kinds from bit 24.
  uint32_t Mask(uint32_t id) const { return Signature(id, kSigMask); }
};

TEST_F(SignatureTest, SetWritesTheRecordWithAllEightKindsAndFinishesIt) {
  Set(300, 6, 8, {15, 4, 5, 16, 23, 2, 9, 17});
  EXPECT_EQ(Signature(300, 0), 300u);
  EXPECT_EQ(Signature(300, kSigResultKind), 6u);
  EXPECT_EQ(Signature(300, kSigCount), 8u);
  const uint32_t kinds[] = {15, 4, 5, 16, 23, 2, 9, 17};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Signature(300, kSigKinds + 4 * i), kinds[i]) << i;
  EXPECT_EQ(Measure(300), 8);
  // 15 object bit 0, 4 and 5 context bits 25 and 26, 16 bit 19, 23 bit 12, 2 context bit 29, 9 nothing,
  // 17 context bit 31.
  EXPECT_EQ(Mask(300), 0x1u | 0x06000000u | 0x80000u | 0x1000u | 0x20000000u | 0x80000000u);
  EXPECT_EQ(ctx().lr, kTestReturn);
}

TEST_F(SignatureTest, SetIgnoresAnIdPastTheTableAndACountAboveEight) {
  Set(12, 2, 1, {4});
  const auto snapshot = Snapshot();
  Set(12, 5, 9, {5, 5, 5, 5, 5, 5, 5, 5});
  Set(471, 5, 1, {5});
  // A refused call may touch nothing but the stack, where the helper itself has just put kinds 6
  // to 8.
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_EQ(Signature(12, kSigCount), 1u);
}

TEST_F(SignatureTest, FinishStopsCountingAtAnOperandBlock) {
  // Kind 10 makes the measure -2 wherever it stands, even after a counted operand. Without it the
  // sizes add up: kinds 4 and 2 count 1 each and kind 18 counts 4, giving 6.
  Set(250, 1, 3, {10, 4, 4});
  EXPECT_EQ(Measure(250), -2);
  Set(251, 1, 3, {4, 10, 18});
  EXPECT_EQ(Measure(251), -2);
  Set(252, 1, 3, {4, 2, 18});
  EXPECT_EQ(Measure(252), 6);
}

TEST_F(SignatureTest, FinishSetsTheFirstMaskByteThatApplies) {
  Set(253, 1, 3, {16, 15, 16});
  EXPECT_EQ(Mask(253), 0x50000u | 0x2u);
  Set(254, 1, 1, {15});  // kind 15 takes only the object bit, though it is also a context value
  EXPECT_EQ(Mask(254), 0x1u);
}

TEST_F(SignatureTest, FinishClampsACountWrittenAboveEight) {
  Set(255, 1, 8, {4, 4, 4, 4, 4, 4, 4, 4});
  PutU32(SignatureAddress(255) + kSigCount, 9);
  PutU32(SignatureAddress(255) + kSigKinds + 32, 4);  // the word after the record's kinds: the next record's id
  Finish(255);
  EXPECT_EQ(Signature(255, kSigCount), 8u);
  // The measure takes in the ninth word, planted as kind 4, and so reaches 9, whereas the stored
  // count and the mask stop at eight operands.
  EXPECT_EQ(Measure(255), 9);
  EXPECT_EQ(Mask(255), 0xFF000000u);
}

TEST_F(SignatureTest, TheExtensionsDecideKindsFromFortySeven) {
  PutU32(kClassifyExtension, kExtension);
  // The same routine serves all three words in turn. Its answer of 2 is a size for the measure, so
  // 2 + 1 = 3, and a plain yes for the object and context tests.
  Stub(kExtension, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  Set(256, 1, 2, {47, 4});
  EXPECT_EQ(Measure(256), 3);
  PutU32(kClassifyExtension, 0);
  PutU32(kCheckExtension, kExtension);
  Set(257, 1, 2, {47, 16});
  EXPECT_EQ(Mask(257), 0x1u | 0x20000u);
  PutU32(kCheckExtension, 0);
  PutU32(kContextExtension, kExtension);
  Set(258, 1, 1, {47});
  EXPECT_EQ(Mask(258), 0x1000000u);
}

struct RowCase {
  uint32_t id;
  uint32_t result;
  uint32_t count;
  int32_t measure;
  uint32_t mask;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << "native " << c.id; }

class SignatureTableTest : public SignatureTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(SignatureTableTest, StartUpBuildsTheRow) {
  BuildSignatures();
  const RowCase& c = GetParam();
  EXPECT_EQ(Signature(c.id, 0), c.id);
  EXPECT_EQ(Signature(c.id, kSigResultKind), c.result);
  EXPECT_EQ(Signature(c.id, kSigCount), c.count);
  EXPECT_EQ(Measure(c.id), c.measure);
  EXPECT_EQ(Mask(c.id), c.mask);
}

// Masks read by operand: 0x02000001 in row 3 is an object in operand 0 and a context value in
// operand 1. Rows with no operands still carry their own id.
INSTANTIATE_TEST_SUITE_P(Rows, SignatureTableTest,
                         ::testing::Values(RowCase{0, 1, 0, 0, 0}, RowCase{2, 6, 1, 1, 0x1u},
                                           RowCase{3, 6, 2, 2, 0x02000001u}, RowCase{19, 6, 0, 0, 0},
                                           RowCase{20, 21, 3, 3, 0x06000000u}, RowCase{60, 2, 3, 6, 0},
                                           RowCase{171, 1, 7, 7, 0x7F000000u}, RowCase{190, 1, 3, 6, 0x03000000u},
                                           RowCase{208, 1, 1, -2, 0}, RowCase{213, 1, 0, 0, 0},
                                           RowCase{214, 1, 3, 6, 0x02000000u}, RowCase{215, 1, 0, 0, 0},
                                           RowCase{470, 1, 0, 0, 0}), ::pugil::testing::CaseName());

TEST_F(SignatureTest, InitRunsTheExtraBuilderBeforeTheLastFinishingPass) {
  // The builder installs an object-reference test that accepts kind 9; only the last pass sees it.
  Stub(kExtension, [](vela::PPCContext&, uint8_t* b) { vela::Store32(b, kCheckExtension, kExtension + 0x10); });
  Stub(kExtension + 0x10, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 9 ? 1 : 0; });
  // This record is filled beforehand so that the emptying can be seen: Init must bring it back to
  // result kind 1 and count 0.
  Set(300, 5, 1, {4});
  ctx().r3.u64 = kExtension;
  CallGuest(guest::addr::NativeSignatureTable_Init);
  EXPECT_EQ(ctx().r3.u64, 1u);
  EXPECT_EQ(Calls()[0].target, kExtension);
  // Operands 0 and 1 keep their object bits although the installed test refuses kind 15, and
  // operand 4, of kind 9, gains bit 4 through it.
  EXPECT_EQ(Mask(37), 0x1u | 0x2u | 0x0C000000u | 0x10u);  // (15, 15, 3, 3, 9)
  EXPECT_EQ(Signature(300, kSigResultKind), 1u);  // every record was emptied first
  EXPECT_EQ(Signature(300, kSigCount), 0u);
  EXPECT_EQ(ctx().lr, kTestReturn);
}

}  // namespace
