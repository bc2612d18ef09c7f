// The natives on the script result cell, called directly and through the marshaller.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/guest/ui_scripts/ui_scripts_test_support.h"
#include "tests/support/case_names.h"

namespace {

using namespace ui_scripts_test;

// Loads a raw 32-bit pattern into the script result cell, runs a native on it, and compares the
// answer, in r3 for words and f1 for floats, with what the cell holds afterwards. SetUp writes a
// floating-point zero at a fixed guest address once the base fixture is ready. The last test sends
// the division through the marshaller, which stores the quotient that the native by itself leaves
// out of the cell.
constexpr uint32_t kZeroConstant = 0x82000AA0u;

class ResultCellTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    PutFloat(kZeroConstant, 0.0f);
  }
};

TEST_F(ResultCellTest, GetWordReturnsTheCell) {
  SetAccumulator(0x89ABCDEFu);
  Run(guest::ScriptResult_GetWord);
  EXPECT_EQ(ctx().r3.u32, 0x89ABCDEFu);
  EXPECT_EQ(Accumulator(), 0x89ABCDEFu);
}

TEST_F(ResultCellTest, TheReadersStandAtTheirAddresses) {
  SetAccumulator(0x40C00000u);
  const auto snapshot = Snapshot();
  CallGuest(guest::addr::Script_ResultWord);
  EXPECT_EQ(ctx().r3.u32, 0x40C00000u);
  CallGuest(guest::addr::Script_ResultFloat);
  EXPECT_EQ(ctx().f1.f64, 6.0);
  EXPECT_TRUE(snapshot.Changes().empty());
}

TEST_F(ResultCellTest, AddWordWrapsAndStoresTheSum) {
  SetAccumulator(0x7FFFFFFFu);
  ctx().r3.u64 = 1;
  const auto snapshot = Snapshot();
  Run(guest::ScriptResult_AddWord);
  EXPECT_EQ(ctx().r3.u32, 0x80000000u);
  EXPECT_EQ(Accumulator(), 0x80000000u);
  EXPECT_TRUE(snapshot.ChangesOutside({{guest::script_natives::ScriptResultCell, 4}}).empty());
}

TEST_F(ResultCellTest, GetFloatReadsTheBitsAsAFloat) {
  // The pattern 1 is the smallest denormal, so a reader that flushed denormals to zero would fail
  // here. 0x40C00000 is 1.5 times 4, which is 6.0.
  SetAccumulator(1);
  Run(guest::ScriptResult_GetFloat);
  EXPECT_EQ(ctx().f1.f64, double(std::numeric_limits<float>::denorm_min()));
  SetAccumulator(0x40C00000u);
  Run(guest::ScriptResult_GetFloat);
  EXPECT_EQ(ctx().f1.f64, 6.0);
}

struct DivideCase {
  uint32_t cell;
  double divisor;
  uint32_t want_bits;
};
void PrintTo(const DivideCase& c, std::ostream* os) {
  *os << "0x" << std::hex << c.cell << std::dec << " by " << c.divisor;
}

class ResultCellDivideTest : public ResultCellTest, public ::testing::WithParamInterface<DivideCase> {};

TEST_P(ResultCellDivideTest, DivideFloatReturnsTheQuotientAndLeavesTheCell) {
  const DivideCase& c = GetParam();
  SetAccumulator(c.cell);
  ctx().f1.f64 = c.divisor;
  Run(guest::ScriptResult_DivideFloat);
  const float got = float(ctx().f1.f64);
  // A NaN may come back with a different payload, so it is tested by class. Other results are
  // compared as bits, because comparing values would let -0.0 pass for +0.0.
  if (std::isnan(std::bit_cast<float>(c.want_bits)))
    EXPECT_TRUE(std::isnan(got));
  else
    EXPECT_EQ(std::bit_cast<uint32_t>(got), c.want_bits);
  EXPECT_EQ(Accumulator(), c.cell);  // the native itself does not write the cell
}

// A zero divisor of either sign gives +0.0 instead of an infinity, and 1 / 3 rounds up to the
// single 0x3EAAAAAB.
INSTANTIATE_TEST_SUITE_P(Cases, ResultCellDivideTest,
                         ::testing::Values(DivideCase{0x40C00000u, 4.0, 0x3FC00000u},  // 6 / 4 = 1.5
                                           DivideCase{0x40C00000u, 0.0, 0x00000000u},
                                           DivideCase{0x40C00000u, -0.0, 0x00000000u},
                                           DivideCase{0x3F800000u, 3.0, 0x3EAAAAABu},
                                           DivideCase{0x40C00000u, std::numeric_limits<double>::quiet_NaN(),
                                                      0x7FC00000u}), ::pugil::testing::CaseName());

TEST_F(ResultCellTest, ThroughTheMarshallerTheQuotientLandsInTheCell) {
  guest::NativeTable_Reset(base());
  Install(kNativeA, guest::ScriptResult_DivideFloat);
  const uint32_t index = Register(0x319E476Cu, 27, kNativeA);
  SetAccumulator(0x40C00000u);
  constexpr uint32_t kBlock = 0x40300000u;
  // The divisor is read from kBlock + 4, so this is 6.0 / 0.0. The cell going from 0x40C00000 to 0
  // shows that the marshaller stored the result.
  PutFloat(kBlock + 4, 0.0f);
  ctx().r3.u64 = index;
  ctx().r4.u64 = 27;
  ctx().r5.u64 = kBlock;
  ctx().r6.u64 = guest::script_natives::ScriptResultCell;
  CallGuest(guest::addr::CallNativeBySignature);
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_EQ(Accumulator(), 0u);  // +0.0
}

}  // namespace
