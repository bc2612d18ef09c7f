// The special-move files' shared frame: the dispatch of a state byte to a file's own routines, the hit
// pause, and file F6's press-repeat routine with its animation start.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/core/call.h"
#include "guest/fighters/specials/f6.h"
#include "guest/fighters/specials/routines.h"
#include "guest/fighters/specials/special_frame.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace specials_frame_test {

namespace addr = guest::addr;
namespace specials = guest::fighters::specials;
namespace f6 = specials::f6;
using pugil::testing::AttackTest;

constexpr uint32_t kSelf = 0x82F80000u;

// Index of the stub entry that ran last, or -1 for none. It sits at namespace scope because the
// table entries are plain function pointers and can't capture a test's state.
int g_ran = -1;
void Entry0(guest::Caller&, uint8_t*) { g_ran = 0; }
void Entry1(guest::Caller&, uint8_t*) { g_ran = 1; }

class SpecialsFrameTest : public AttackTest<> {
 protected:
  // The press-repeat test calls this again for each case. It resets g_ran but not hand_over_, so a
  // case has to set hand_over_ itself.
  void SetUp() override {
    AttackTest::SetUp();
    InstallTable(guest::routine_lists::fighters_specials);
    Answer(addr::Player_UpdateState127, hand_over_, Reply::Register);
    StubAll({addr::CurObj_DispatchByte127, addr::Player_ResetByFrameFlag});
    g_ran = -1;
  }
  // Calls a host routine directly with a Caller built on the test's context, instead of entering
  // through a guest address.
  void Host(void (*routine)(guest::Caller&, uint8_t*)) {
    guest::Caller call(ctx(), base(), guest::InImage(kSelf));
    routine(call, base());
  }
  uint32_t Count(uint32_t routine) { return uint32_t(CallsTo(routine).size()); }
  int32_t hand_over_ = 0;
};

TEST_F(SpecialsFrameTest, RunByStateTakesEntryValueOverTwoAndNothingPastTheTable) {
  // The null middle slot stands for a state without a routine, which must be skipped and not
  // called.
  constexpr specials::HostTable<3> table = {Entry0, nullptr, Entry1};
  struct Case {
    uint8_t value;
    int ran;
  };
  // The byte is twice the index: 4 picks slot 2 (Entry1), 2 lands on the null slot, and 6 and 0xFE
  // give indexes 3 and 127, past the three slots. D0.b must hold the state byte even when nothing
  // runs.
  for (Case c : {Case{0, 0}, Case{4, 1}, Case{2, -1}, Case{6, -1}, Case{0xFE, -1}}) {
    g_ran = -1;
    PutU8(kPlayer + 0x80, c.value);
    guest::Caller call(ctx(), base(), guest::InImage(kSelf));
    specials::RunByState(call, base(), 0x80, table);
    EXPECT_EQ(g_ran, c.ran) << int(c.value);
    EXPECT_EQ(arc().DB(0), c.value);
  }
}

// A count of 1 holds for one call. The second call finds 0 and must leave it there, not wrap it to
// 0xFF.
TEST_F(SpecialsFrameTest, HitPauseHolds) {
  PutU8(kPlayer + 0x47, 1);
  EXPECT_TRUE(specials::HitPauseHolds(base()));
  EXPECT_FALSE(specials::HitPauseHolds(base()));
  EXPECT_EQ(U8(kPlayer + 0x47), 0);
}

TEST_F(SpecialsFrameTest, F6PickAnimationByRowAndButton) {
  // Row (posture) 2 and button kind 2: the byte offset 2 x 2 + 2.
  PutU16(0x83A2F43C + 6, 0x0066);
  // A decoy at offset 4, the entry that would be read if the final + 2 were dropped.
  PutU16(0x83A2F43C + 4, 0x0044);
  PutU8(kPlayer + 0x188, 2);
  PutU8(kPlayer + 0x186, 2);
  PutU8(kPlayer + 0x180, 3);
  uint16_t animation = 0;
  uint8_t sub_index = 0;
  // The registers are copied during the call, so the checks see what the routine passed.
  Stub(addr::Player_SetAnimation, [&](vela::PPCContext&, uint8_t* b) {
    animation = guest::Arc(b).DW(1);
    sub_index = guest::Arc(b).DB(0);
  });
  Host(f6::F6_PickAnimation);
  EXPECT_EQ(animation, 0x0066);
  EXPECT_EQ(sub_index, 3);
}

TEST_F(SpecialsFrameTest, F6PressRepeat) {
  struct Case {
    const char* what;
    uint8_t allowed;
    uint16_t button, held;
    int32_t hand_over;
    uint16_t distance;
    uint32_t repeats;
    uint16_t held_after;
    uint8_t sub_index;
  };
  // With 0x0100 the hand-over clears the bits of 0x0870 from the held word: 0x0971 becomes 0x0101.
  // The last two cases bracket the distance test: 10 against 20 takes the near byte 7, while 20
  // against 20 already takes 8.
  const Case cases[] = {
      {"not allowed", 0, 0x0100, 0x0100, 0, 10, 0, 0x0100, 0xEE},
      {"hand-over drops buttons for 0x0100", 1, 0x0100, 0x0971, 1, 10, 0, 0x0101, 0xEE},
      {"hand-over keeps them otherwise", 1, 0x0200, 0x0A71, 1, 10, 0, 0x0A71, 0xEE},
      {"near", 1, 0x0010, 0x0010, 0, 10, 1, 0x0010, 7},
      {"at the threshold", 1, 0x0010, 0x0010, 0, 20, 1, 0x0010, 8},
  };
  for (const Case& c : cases) {
    // Starts each case with no recorded calls and the counter at +0x594 back at 0; otherwise the
    // second repeating case would count 2.
    SetUp();
    hand_over_ = c.hand_over;
    PutU8(kPlayer + 0x15, 1);
    PutU8(kPlayer + 0x9F, c.allowed);
    PutU16(kPlayer + 0xA4, c.button);
    PutU16(kPlayer + 0x390, c.held);
    PutU16(kPlayer + 0xA0, 20);
    PutU8(kPlayer + 0xA2, 7);
    PutU8(kPlayer + 0xA3, 8);
    PutU16(kPlayer + 0x182, c.distance);
    // A marker that neither sub-index byte uses, so a case without a repeat shows that the byte
    // was left alone.
    PutU8(kPlayer + 0x180, 0xEE);
    PutU8(kPlayer + 0x187, 4);
    PutU8(kOpponent + 0x4A, 5);
    Host(f6::F6_PressRepeat);
    EXPECT_EQ(Count(addr::Player_SetAnimation), c.repeats) << c.what;
    EXPECT_EQ(U16(kPlayer + 0x390), c.held_after) << c.what;
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index) << c.what;
    EXPECT_EQ(U8(kOpponent + 0x4A), c.repeats != 0 ? 0 : 5) << c.what;
    EXPECT_EQ(U16(kRam + 0x594), c.repeats) << c.what;
    if (c.repeats != 0) {
      const auto& calls = Calls();
      // Guards the size() - 2 index below. Only the last two calls are pinned: the sound, then the
      // animation.
      ASSERT_GE(calls.size(), 2u);
      EXPECT_EQ(calls[calls.size() - 2].target, addr::SoundCmd_PlayStrengthSound) << c.what;
      EXPECT_EQ(calls.back().target, addr::Player_SetAnimation) << c.what;
    }
  }
}

}  // namespace specials_frame_test
