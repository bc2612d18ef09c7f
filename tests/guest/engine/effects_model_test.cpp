// The model instance passes.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <vector>

#include "guest/engine/effects/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using pugil::testing::GuestTest;

// The addresses down to kWriteStateWord are the guest routines the draw calls. SetUp puts a stub
// at them, so the tests check the recorded call order and arguments without running the routines.
constexpr uint32_t kInitContext = 0x824004E0u;
constexpr uint32_t kHasPass = 0x82401698u;
constexpr uint32_t kBeginPass = 0x824005F8u;
constexpr uint32_t kPrepare = 0x82401520u;
constexpr uint32_t kMeshDraw = 0x8240EB60u;
constexpr uint32_t kEndPass = 0x824008C0u;
constexpr uint32_t kSetWorld = 0x823F4E50u;
constexpr uint32_t kWriteStateWord = 0x823F4700u;
constexpr uint32_t kPartWord = 0x83E5F408u;
// Table of 4-byte handler addresses. A part's handler index picks the entry, so index 1 reads the
// word at kHandlers + 4.
constexpr uint32_t kHandlers = 0x8201E2ECu;
// Input for the instances: a 64-byte matrix each from here and a 16-byte vector each from
// kConstants, both indexed by the instance number.
constexpr uint32_t kMatrices = 0x84805300u;
constexpr uint32_t kConstants = 0x84809300u;
constexpr uint32_t kHandlerCode = 0x82FF0000u;

constexpr uint32_t kModel = 0x40000000u;
constexpr uint32_t kParts = 0x40001000u;

// A recorded call reduced to its target and two arguments.
struct Seen {
  uint32_t target, r3, r4;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << std::hex << "{0x" << s.target << ", 0x" << s.r3 << ", 0x" << s.r4 << "}";
}

class ModelInstancesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    for (uint32_t a : {kInitContext, kBeginPass, kMeshDraw, kEndPass, kSetWorld}) Stub(a);
    // passes_ is read during the call, so a test can still change the set after SetUp.
    Stub(kHasPass, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = passes_.count(c.r4.u32) ? 1 : 0; });
    // The part preparation sets the part word; it must be 0 again when the handler runs.
    Stub(kPrepare, [this](vela::PPCContext&, uint8_t*) { PutU32(kPartWord, 7); });
    // The four floats are copied during the call, because r3 points into the guest stack, where
    // they need not survive until the test body looks.
    Stub(kWriteStateWord, [this](vela::PPCContext& c, uint8_t*) {
      constants_.push_back({Float(c.r3.u32), Float(c.r3.u32 + 4), Float(c.r3.u32 + 8), Float(c.r3.u32 + 12)});
    });
    for (uint32_t h = 0; h < 2; ++h) {
      PutU32(kHandlers + 4 * h, kHandlerCode + 16 * h);
      Stub(kHandlerCode + 16 * h,
           [this](vela::PPCContext&, uint8_t*) { part_word_at_handler_.push_back(U32(kPartWord)); });
    }
  }
  // Part k: its pass, handler index and handler argument; its mesh is 0x5000 + k.
  void LayOutParts(std::vector<std::array<uint32_t, 2>> parts) {
    // The model holds the part count at +124, followed by 8-byte pairs of part and mesh from +128.
    // A part keeps its handler argument at +8, the handler index as a byte at +12 and the pass as
    // a byte at +13, so {3, 1} means pass 3, handler 1.
    PutU32(kModel + 124, uint32_t(parts.size()));
    for (uint32_t k = 0; k < parts.size(); ++k) {
      const uint32_t part = kParts + 32 * k;
      PutU32(kModel + 128 + 8 * k, part);
      PutU32(kModel + 132 + 8 * k, 0x5000u + k);
      PutU32(part + 8, 0x900u + k);
      PutU8(part + 12, uint8_t(parts[k][1]));
      PutU8(part + 13, uint8_t(parts[k][0]));
    }
  }
  void DrawInstances(int32_t n) {
    ctx().r3.u64 = kModel;
    // Written as a signed 64-bit value so that a negative count reaches the routine sign-extended.
    ctx().r4.s64 = n;
    Run(guest::Model_DrawInstances);
  }
  std::vector<Seen> Seens() const {
    std::vector<Seen> out;
    for (const auto& c : Calls()) out.push_back({c.target, c.r3(), c.r4()});
    return out;
  }

  std::set<uint32_t> passes_ = {1, 2, 3};
  std::vector<std::array<float, 4>> constants_;
  std::vector<uint32_t> part_word_at_handler_;
};

TEST_F(ModelInstancesTest, PartsAreDrawnPassByPassOncePerInstance) {
  // Pass 2 is absent here, so the third part must not be prepared, drawn or handled.
  passes_ = {1, 3};
  // The first part belongs to pass 3 and comes before the second, of pass 1.
  LayOutParts({{3, 1}, {1, 0}, {2, 0}});
  for (uint32_t i = 0; i < 2; ++i) {
    for (uint32_t j = 0; j < 4; ++j) PutFloat(kConstants + 16 * i + 4 * j, float(10 * i + j));
  }
  DrawInstances(2);
  const auto seen = Seens();
  ASSERT_FALSE(seen.empty());
  const uint32_t context = seen[0].r3;
  EXPECT_EQ(seen[0].target, kInitContext);
  // Arguments that are not under test are filled in from the recording itself and so compare
  // equal. What remains fixed is the order: a part is prepared once, drawn for both instances with
  // the matrix address advancing by 64, then handled once. Passes 1 and 3 are both begun and ended
  // with the number 3.
  const std::vector<Seen> expected = {
      {kInitContext, context, seen[0].r4},
      {kHasPass, kModel, 1},
      {kBeginPass, 3, seen[2].r4},
      {kPrepare, kParts + 32, context},
      {kSetWorld, kMatrices, seen[4].r4},
      {kWriteStateWord, seen[5].r3, seen[5].r4},
      {kMeshDraw, 0x5001, 0},
      {kSetWorld, kMatrices + 64, seen[7].r4},
      {kWriteStateWord, seen[8].r3, seen[8].r4},
      {kMeshDraw, 0x5001, 0},
      {kHandlerCode, 0x901, context},
      {kEndPass, 3, seen[11].r4},
      {kHasPass, kModel, 2},
      {kHasPass, kModel, 3},
      {kBeginPass, 3, seen[14].r4},
      {kPrepare, kParts, context},
      {kSetWorld, kMatrices, seen[16].r4},
      {kWriteStateWord, seen[17].r3, seen[17].r4},
      {kMeshDraw, 0x5000, 0},
      {kSetWorld, kMatrices + 64, seen[19].r4},
      {kWriteStateWord, seen[20].r3, seen[20].r4},
      {kMeshDraw, 0x5000, 0},
      {kHandlerCode + 16, 0x900, context},
      {kEndPass, 3, seen[23].r4},
  };
  EXPECT_EQ(seen, expected);
  // The constant vector goes through a stack copy of the instance's entry.
  EXPECT_GE(seen[5].r3, kStackTop - kStackSize);
  // Two drawn parts times two instances give four vectors; the first two belong to the part of
  // pass 1.
  ASSERT_EQ(constants_.size(), 4u);
  EXPECT_EQ(constants_[0], (std::array<float, 4>{0, 1, 2, 3}));
  EXPECT_EQ(constants_[1], (std::array<float, 4>{10, 11, 12, 13}));
  EXPECT_EQ(part_word_at_handler_, (std::vector<uint32_t>{0, 0}));
}

TEST_F(ModelInstancesTest, PassTwoUsesItsOwnNumber) {
  passes_ = {2};
  LayOutParts({{2, 0}});
  DrawInstances(1);
  EXPECT_EQ(CallsTo(kBeginPass).at(0).r3(), 2u);
  EXPECT_EQ(CallsTo(kEndPass).at(0).r3(), 2u);
}

// Zero and a negative count must both skip the instance loop while the work around it still runs
// once for each of the three parts.
TEST_F(ModelInstancesTest, WithoutInstancesEveryPartIsStillPreparedAndHandled) {
  LayOutParts({{1, 0}, {2, 1}, {3, 0}});
  for (int32_t n : {0, -3}) {
    ClearCalls();
    part_word_at_handler_.clear();
    DrawInstances(n);
    EXPECT_EQ(CallsTo(kPrepare).size(), 3u) << n;
    EXPECT_EQ(part_word_at_handler_.size(), 3u) << n;
    EXPECT_TRUE(CallsTo(kMeshDraw).empty()) << n;
    EXPECT_TRUE(CallsTo(kSetWorld).empty()) << n;
  }
}

// Pass 2 is still asked about, which gives three queries but only two begin and end pairs.
TEST_F(ModelInstancesTest, APassWithoutPartsIsNotBegun) {
  passes_ = {1, 3};
  LayOutParts({{1, 0}, {3, 0}});
  DrawInstances(1);
  const auto begins = CallsTo(kBeginPass);
  ASSERT_EQ(begins.size(), 2u);
  EXPECT_EQ(CallsTo(kEndPass).size(), 2u);
  for (const auto& c : CallsTo(kHasPass)) EXPECT_EQ(c.r3(), kModel);
  EXPECT_EQ(CallsTo(kHasPass).size(), 3u);
}

}  // namespace
