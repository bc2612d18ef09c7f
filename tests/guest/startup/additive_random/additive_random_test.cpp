// The additive random step on a synthetic seeded state and its two index tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/additive_random/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// The state is 128 bytes: 31 slots of 32 bits, then the current index at offset 124.
constexpr uint32_t kState = 0x83C33940u;

class AdditiveRandomTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_additive_random);
    // From index i the first table gives the next slot and the second the slot to add to it, 23
    // places after that one. Both wrap at 31: from 30 they give 0 and 54 - 31 = 23.
    for (uint32_t i = 0; i < 31; ++i) {
      PutU32(0x83A388D0u + 4 * i, (i + 1) % 31);
      PutU32(0x83A38950u + 4 * i, (i + 24) % 31);
    }
  }
  uint32_t Next() {
    ctx().r3.u64 = kState;
    CallGuest(addr::AdditiveRandom_Next);
    return ctx().r3.u32;
  }
  // Fills the slots with different values, wrapping at 32 bits, so that adding the wrong slot
  // changes the sum.
  void Seed(uint32_t index) {
    for (uint32_t i = 0; i < 31; ++i) PutU32(kState + 4 * i, 0x9E3779B9u * (i + 1));
    PutU32(kState + 124, index);
  }
};

TEST_F(AdditiveRandomTest, FromTheLastSlotTheNextIsZeroAndItsPartnerTwentyThree) {
  Seed(30);
  PutU32(kState + 0, 5);
  PutU32(kState + 4 * 23, 7);
  const auto before = Snapshot();
  EXPECT_EQ(Next(), 12u);
  EXPECT_EQ(U32(kState + 0), 12u);
  EXPECT_EQ(U32(kState + 124), 0u);
  // The sum replaces the next slot, and the index moves there. The partner slot 23 must keep its
  // 7.
  EXPECT_TRUE(before.ChangesOutside({{kState, 4}, {kState + 124, 4}}).empty());
}

TEST_F(AdditiveRandomTest, TheSumWrapsAndEachStepAddsTheSlotWrittenEightStepsEarlier) {
  // Index 4 leads to slot 5 and partner 28, so the sum is 0xFFFFFFFF + 1 = 0 with the carry
  // dropped.
  Seed(4);
  PutU32(kState + 4 * 5, 0xFFFFFFFFu);
  PutU32(kState + 4 * 28, 1);
  EXPECT_EQ(Next(), 0u);

  // Against a model of the lagged sum over many steps.
  Seed(0);
  std::vector<uint32_t> slots(31);
  for (uint32_t i = 0; i < 31; ++i) slots[i] = U32(kState + 4 * i);
  uint32_t index = 0;
  for (int n = 0; n < 200; ++n) {
    // Going 23 slots forward in a ring of 31 equals going 8 back, which is the slot written eight
    // steps earlier.
    const uint32_t j = (index + 1) % 31, k = (j + 23) % 31;
    slots[j] += slots[k];
    index = j;
    ASSERT_EQ(Next(), slots[j]) << n;
  }
}

TEST_F(AdditiveRandomTest, RestoringTheStateRepeatsTheSequence) {
  Seed(17);
  for (int n = 0; n < 40; ++n) Next();
  // These 128 bytes cover slots and index together. Without the index the repeated run would start
  // at another slot.
  const auto saved = Bytes(kState, 128);
  std::vector<uint32_t> first;
  for (int n = 0; n < 50; ++n) first.push_back(Next());
  PutBytes(kState, saved);
  for (int n = 0; n < 50; ++n) EXPECT_EQ(Next(), first[size_t(n)]) << n;
}

TEST_F(AdditiveRandomTest, AnUnseededIndexStaysInsideTheState) {
  // Indices past the tables: one step must bring the index back under 31, with no write beyond the
  // 128 bytes of the state.
  for (uint32_t index : {31u, 0xFFFFFFFFu, 1000u}) {
    Seed(index);
    const auto before = Snapshot();
    Next();
    EXPECT_LT(U32(kState + 124), 31u);
    EXPECT_TRUE(before.ChangesOutside({{kState, 128}}).empty());
  }
}

}  // namespace
