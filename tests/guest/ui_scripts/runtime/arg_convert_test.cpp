// The conversion of an operand value between kinds, and the report of a traced script's start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/interpreter/script_vm.h"
#include "tests/guest/ui_scripts/runtime/runtime_test_support.h"
#include "tests/support/case_names.h"

namespace {

using namespace ui_scripts_test;

// Converts operand values from one kind to another through the guest routine and checks both the
// word it stores and the answer in r3, since neither alone tells the outcome. A table of cases
// covers the kinds, with an object whose fields supply the converted values. The last test calls
// the trace entry on a small script twice, changing one operand between the calls, and checks when
// the debug output is reached and with which arguments.
constexpr uint32_t kOut = 0x40700000u;
constexpr uint32_t kObject = 0x40700100u;
constexpr uint32_t kHolder = 0x40700400u;
constexpr uint32_t kDebugOutputSink = 0x8394B190u;
constexpr uint32_t kFormatIntTemp = 0x824308A8u;

class ArgConvertTest : public RuntimeTest {
 protected:
  uint32_t Convert(uint32_t value, uint32_t from, uint32_t to) {
    // A filler that no case expects, so a conversion that leaves the output word unwritten fails
    // even where 0 should be stored.
    PutU32(kOut, 0xEEEEEEEEu);
    ctx().r3.u64 = kOut;
    ctx().r4.u64 = value;
    ctx().r5.u64 = from;
    ctx().r6.u64 = to;
    CallGuest(guest::addr::ScriptValue_ConvertKind);
    return ctx().r3.u32;
  }
};

// The word left at kOut is compared with stored, and r3 with result.
struct ConvertCase {
  uint32_t value, from, to;
  uint32_t stored, result;
};
void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.value << " from kind " << c.from << " to " << c.to; }

class ArgConvertCaseTest : public ArgConvertTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ArgConvertCaseTest, TheValueIsConvertedToTheTargetKind) {
  // Kind 15 to 16 goes through the record at +220 and takes its word +36, giving 0x3636; kind 16
  // to 15 takes the object's own word +16, giving 0x1616.
  PutU32(kObject + 220, kHolder);
  PutU32(kHolder + 36, 0x3636u);
  PutU32(kObject + 16, 0x1616u);
  const ConvertCase& c = GetParam();
  EXPECT_EQ(Convert(c.value, c.from, c.to), c.result);
  EXPECT_EQ(U32(kOut), c.stored);
}

// A stored 0 does not settle the result: 7 from kind 4 to 2 stores 0 and answers 1, while the
// object from kind 16 to 45 stores 0 and answers 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ArgConvertCaseTest,
    ::testing::Values(ConvertCase{7, 4, 4, 7, 1}, ConvertCase{7, 4, 2, 0, 1}, ConvertCase{0, 15, 15, 0, 0},
                      ConvertCase{kObject, 15, 15, kObject, 1}, ConvertCase{kObject, 15, 16, 0x3636u, 1},
                      ConvertCase{0, 15, 16, 0, 0}, ConvertCase{kObject, 15, 4, 0, 1},
                      ConvertCase{kObject, 16, 15, 0x1616u, 1}, ConvertCase{kObject, 16, 45, 0, 0},
                      ConvertCase{0x45u, 45, 45, 0x45u, 1}, ConvertCase{9, 3, 5, 0, 1}), ::pugil::testing::CaseName());

TEST_F(ArgConvertTest, AnObjectWithoutItsRecordConvertsToNothing) {
  PutU32(kObject + 220, 0);
  EXPECT_EQ(Convert(kObject, 15, 16), 0u);
  EXPECT_EQ(U32(kOut), 0u);
}

TEST_F(ArgConvertTest, TheStartOfATracedScriptIsReportedUnlessItsSecondInstructionSaysNot) {
  using namespace guest::script_vm;
  Stub(kDebugOutputSink);
  Stub(kFormatIntTemp, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40700800u; });
  PutWords(kCode, {Op(kFunctionStart, 3), 0xABCDu, 42, Op(kSetTrace, 1, 0), Op(kEndOpcode)});
  EXPECT_TRUE(guest::ScriptCode_SecondIsOp3Zero(base(), kCode));
  ctx().r3.u64 = kArgs;
  ctx().r4.u64 = kCode;
  CallGuest(guest::addr::ScriptVM_TraceEntry);
  EXPECT_TRUE(Calls().empty() || Calls().back().target != kDebugOutputSink);
  ClearCalls();
  // The function start is 3 words long, so the second instruction's word is at byte 12. Its
  // operand goes from 0 to 4, and that alone turns the report on.
  PutU32(kCode + 12, Op(kSetTrace, 1, 4));
  EXPECT_FALSE(guest::ScriptCode_SecondIsOp3Zero(base(), kCode));
  // Arguments are pairs of value and kind: an object of kind 15, then 0x1234 of kind 4.
  PutWords(kArgs, {kObject, 15, 0x1234u, 4});
  ctx().r3.u64 = kArgs;
  ctx().r4.u64 = kCode;
  CallGuest(guest::addr::ScriptVM_TraceEntry);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kFormatIntTemp, kDebugOutputSink}));
  EXPECT_EQ(Calls()[0].r3(), 42u);
  const auto& line = Calls()[1];
  EXPECT_EQ(line.r3(), 2u);
  EXPECT_EQ(line.r4(), 4u);
  EXPECT_EQ(line.r5(), 0x82028228u);
  EXPECT_EQ(line.r6(), kCode + 12);
  // r[0] is r3, so r[4] to r[7] are r7 to r10, the last of the arguments passed in registers. The
  // formatter's answer for 42 arrives in r[7].
  EXPECT_EQ(uint32_t(line.r[4]), kObject + 356);  // the first value is an object: its name
  EXPECT_EQ(uint32_t(line.r[5]), 0x820232C0u);    // the second is not
  EXPECT_EQ(uint32_t(line.r[6]), 0xABCDu);
  EXPECT_EQ(uint32_t(line.r[7]), 0x40700800u);
  EXPECT_EQ(ctx().lr, kTestReturn);
}

}  // namespace
