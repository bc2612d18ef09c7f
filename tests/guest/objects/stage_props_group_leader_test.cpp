// The group-leader prop on a synthetic work RAM: the group of six members it places, its bursts and random
// pauses, its leaving once the group has gone, and its one reaction sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

constexpr uint32_t kRootTable = 0x83A33ECCu, kSetups = 0x83A33E5Cu, kRuns = 0x83A33E94u;
constexpr uint32_t kMemberY = 0x83A33E34u, kMemberX = 0x83A33E40u, kPauses = 0x83A33E4Cu;
constexpr uint32_t kAnimationList = 0x40050000u;
constexpr uint32_t kFirstMember = kRam + 0x2500u + 192;  // the free slots the allocator hands out, in order
constexpr uint8_t kSpawning = 1, kReacting = 1;           // variant 1 spawns and answers the flag

// The three values as the request finds them in D1, D2 and D3 at the moment of the call.
struct Sound {
  uint16_t id;
  uint32_t position;
  uint16_t option;
};

class StagePropsGroupLeaderTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(kRootTable, {addr::GroupLeaderProp_SetupByVariant, addr::GroupLeaderProp_RunByVariant});
    LayJumpTable(kSetups, {addr::GroupLeaderProp_Setup, addr::GroupLeaderProp_SpawnGroup});
    LayJumpTable(kRuns, {addr::GroupLeaderProp_Idle, addr::GroupLeaderProp_ReactionSound});
    // The X and Y words differ in their high byte and count up by member, so a swapped table or a
    // wrong index shows in the placed position.
    for (uint32_t m = 0; m < 6; ++m) {
      PutU16(kMemberY + 2 * m, uint16_t(0x100 + m));
      PutU16(kMemberX + 2 * m, uint16_t(0x200 + m));
    }
    for (uint32_t p = 0; p < 8; ++p) PutU16(kPauses + 2 * p, uint16_t(p + 1));
    PutU32(0x83B4F928u, kAnimationList);
    // A4 is set only when a slot is handed out, and the outcome is reported both in D0 and in the
    // flags, so the caller may test either.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      const bool found = free_slots_ > 0;
      if (found) {
        arc().SetA(4, kFirstMember + 192 * handed_out_++);
        --free_slots_;
      }
      arc().SetDL(0, found ? 1 : 0);
      arc().SetFA(0);
      arc().SetFR(found ? 1 : 0);
    });
    Stub(addr::CurObj_StartAnimationFromListEx);
    // The mark is written once and then disarmed; otherwise each later animation step would load a
    // new pause and the holds could not be counted.
    Stub(addr::CurObj_StepAnimationEx, [this](vela::PPCContext&, uint8_t*) {
      if (cue_next_step_) PutU8(kObject + 0x15, 0x01);
      cue_next_step_ = false;
    });
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, random_); });
    Stub(addr::SaveArcadeRegisters);
    Stub(addr::RestoreArcadeRegisters);
    Stub(addr::SoundCmd_RequestFromRegisters, [this](vela::PPCContext&, uint8_t*) {
      sounds_.push_back({arc().DW(1), arc().DL(2), arc().DW(3)});
    });
  }
  void Step() { RunRoot(addr::CurObj_DispatchByte2_3ECC); }
  uint32_t free_slots_ = 0, handed_out_ = 0;
  bool cue_next_step_ = false;
  uint8_t random_ = 0;
  std::vector<Sound> sounds_;
};

TEST_F(StagePropsGroupLeaderTest, TheGroupSetUpPlacesAMemberForEveryFreeObjectUpToSix) {
  // The last row goes from 2 to 8: each member made adds one to the count already there, while the
  // limit of six applies to this run alone.
  const struct {
    uint32_t free_slots;
    uint8_t count_before, count_after;
  } cases[] = {{6, 0, 6}, {8, 0, 6}, {3, 0, 3}, {0, 0, 0}, {6, 2, 8}};  // the count is not cleared first
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.free_slots << " free, count " << int(c.count_before));
    // The object's own slot lies in this range too, so the clearing also puts its routine byte
    // back to 0 and the set-up runs again.
    PutBytes(kRam + 0x2500, std::vector<uint8_t>(192 * 10, 0));
    PutU8(kObject + 0x21, kSpawning);
    PutU8(kObject + 0x80, c.count_before);
    free_slots_ = c.free_slots;
    handed_out_ = 0;
    const auto before = Snapshot();
    Step();
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x80), c.count_after);
    const uint32_t made = c.count_after - c.count_before;
    // A refusal ends the loop: 3 free slots take 4 calls, the fourth one failing, while six
    // members take exactly 6 with no seventh try.
    EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), made < 6 ? made + 1 : 6u);
    for (uint32_t m = 0; m < made; ++m) {
      SCOPED_TRACE(m);
      const uint32_t member = kFirstMember + 192 * m;
      EXPECT_EQ(U8(member + 0x00), 1);
      EXPECT_EQ(U8(member + 0x20), 0x60);
      EXPECT_EQ(U8(member + 0x21), 0);
      EXPECT_EQ(U8(member + 0x25), 4);
      EXPECT_EQ(U16(member + 0x06), 0x0050);
      EXPECT_EQ(U16(member + 0x08), 0x200 + m);
      EXPECT_EQ(U16(member + 0x0C), 0x100 + m);
      EXPECT_EQ(U32(member + 0x28), kObject);  // the leader's full address
    }
    EXPECT_EQ(U8(kFirstMember + 192 * made), 0);  // no slot past the last one made
    const auto starts = CallsTo(addr::CurObj_StartAnimationFromListEx);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].a[0], kAnimationList);
    EXPECT_EQ(starts[0].d[0] & 0xFF, kSpawning);
    ExpectOnlyWrote(before, {{kRam + 0x2500, 192 * 10}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(StagePropsGroupLeaderTest, APauseLoadedWithNHoldsTheAnimationForNMinusOneSteps) {
  for (uint8_t random : {0x00, 0x02, 0x0F, 0xF5}) {  // pauses 1, 2, 8 and 3 (random AND 0x0E picks the word)
    SCOPED_TRACE(int(random));
    const uint16_t pause = uint16_t(((random & 0x0E) >> 1) + 1);
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x02, 2);
    // A count above 0 keeps the leader from leaving when it looks at its group during a pause.
    PutU8(kObject + 0x80, 1);
    random_ = random;
    Step();  // animating, the countdown falls below 0
    EXPECT_EQ(U16(kObject + 0x1A), 0xFFFF);
    cue_next_step_ = true;
    Step();  // the cued frame loads the pause
    EXPECT_EQ(U16(kObject + 0x1A), pause);
    EXPECT_EQ(U8(kObject + 0x15), 0);
    uint32_t still = 0;
    // The countdown drops before it is tested, and the animation runs once it is not above 0. A
    // pause of 3 goes 2, 1, 0: two still steps, then animation. A pause of 1 goes straight to 0
    // and holds nothing. Twenty steps exceed the longest hold, which is 7.
    for (int step = 0; step < 20; ++step) {
      Step();
      if (CallsTo(addr::CurObj_StepAnimationEx).empty()) {
        ++still;
      } else {
        break;
      }
    }
    EXPECT_EQ(still, pause - 1u);
    EXPECT_EQ(U8(kObject + 0x02), 2);
  }
}

TEST_F(StagePropsGroupLeaderTest, TheLeaderLeavesAtAPauseOnceItsGroupHasGone) {
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x80, 0);
  Step();  // animating: the empty group is not looked at
  EXPECT_EQ(U8(kObject + 0x02), 2);
  // The first step animates because its countdown goes from 0 to -1. From 3 it goes to 2, which is
  // a pause, and there the count of 0 is noticed.
  PutU16(kObject + 0x1A, 3);
  Step();  // in a pause
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_TRUE(CallsTo(addr::CurObj_StepAnimationEx).empty());
}

TEST_F(StagePropsGroupLeaderTest, TheReactionSoundIsRequestedOnceWhateverTheFlagDoes) {
  PutU8(kObject + 0x21, kReacting);
  PutU8(kObject + 0x02, 2);
  // The flag is clear, set, held, cleared and set again, so both a held flag and a second rise
  // have to stay silent.
  const uint8_t flags[] = {0, 1, 1, 0, 1};
  for (uint8_t flag : flags) {
    PutU8(kRam + 0x593, flag);
    Step();
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimationEx).size(), 1u);
  }
  ASSERT_EQ(sounds_.size(), 1u);
  EXPECT_EQ(sounds_[0].id, 0x01A1);
  EXPECT_EQ(sounds_[0].position, 0x00071020u);
  EXPECT_EQ(sounds_[0].option, 0x0050);
  EXPECT_EQ(U8(kObject + 0x03), 2);
}

TEST_F(StagePropsGroupLeaderTest, TheReactionSoundIsMadeBetweenSavingAndRestoringTheRegisters) {
  PutU8(kObject + 0x21, kReacting);
  PutU8(kObject + 0x02, 2);
  PutU8(kRam + 0x593, 1);
  Step();
  // The request takes its arguments in D1 to D3, so the registers are saved before it and restored
  // before the animation step.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                             addr::RestoreArcadeRegisters, addr::CurObj_StepAnimationEx}));
}

}  // namespace
