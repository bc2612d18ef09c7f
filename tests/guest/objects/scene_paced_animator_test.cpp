// The randomly paced animator on a synthetic object: the split dispatcher by variant, the set-up and its
// sound, the paced step, the published phase word and the one event sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// The animator keeps its image word at 0x14 and copies the low nibble of it to kPhase, a word in
// work RAM outside the object. The set-up must run first to clear that word; after it, a random
// draw decides per run whether the animation moves, while the copy is made regardless. The event
// sound is held to one play by the sub-state at 0x03.
constexpr uint32_t kStartFrameLong = 0x83B42C6Cu, kStartFrame = 0x83B70000u;
constexpr uint32_t kPhase = kWorkRam + 0x1032;
constexpr uint32_t kHandler = 0x82F30000u;

class ScenePacedAnimatorTest : public SceneObjectTest {};

TEST_F(ScenePacedAnimatorTest, TheSplitDispatcherChoosesTheTableByVariant) {
  for (uint32_t i = 0; i < 5; ++i) {
    // The tables adjoin, so a fifth entry here would be the other table's first, which the next
    // line fills.
    if (i < 4) PutU32(0x83A32B2Cu + 4 * i, kHandler + 4 * i);
    PutU32(0x83A32B3Cu + 4 * i, kHandler + 0x100 + 4 * i);
    Stub(kHandler + 4 * i);
    Stub(kHandler + 0x100 + 4 * i);
  }
  const struct {
    uint8_t variant, state;
    std::vector<uint32_t> called;
  } cases[] = {{0, 2, {kHandler + 0x104}}, {0, 6, {kHandler + 0x10C}}, {0, 8, {kHandler + 0x110}},
               {1, 2, {kHandler + 4}},     {0x80, 4, {kHandler + 8}},   {1, 8, {kHandler + 0x100}}};
  // State 8 lies past four entries: the word after the table (for variant 1, the other table's first).
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " state " << int(c.state));
    PutU8(kSelf + 0x21, c.variant);
    PutU8(kSelf + 0x02, c.state);
    EXPECT_EQ(RunOnSelf(addr::CurObj_DispatchByte2Split_2B3C), c.called);
  }
}

TEST_F(ScenePacedAnimatorTest, TheSetUpClearsThePhaseStartsItsFrameAndPlaysOnTheRight) {
  PutU32(kStartFrameLong, kStartFrame);
  // A leftover phase, so that the clear shows.
  PutU16(kPhase, 7);
  const auto before = Snapshot();
  EXPECT_EQ(RunOnSelf(addr::PacedAnim_Init),
            (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::SoundCmd_PlayRight}));
  EXPECT_EQ(U8(kSelf + 0x02), 2);
  EXPECT_EQ(U8(kSelf + 0x10), 6);
  EXPECT_EQ(U16(kPhase), 0);
  EXPECT_EQ(CallsTo(addr::CurObj_StartFrame).at(0).a[0], kStartFrame);
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayRight).at(0).d[1] & 0xFFFF, 423u);
  ExpectWroteOnly(before, {{kSelf + 0x02, 1}, {kSelf + 0x10, 1}, {kPhase, 2}});
}

TEST_F(ScenePacedAnimatorTest, TheAnimationStepsOnTheMasksBitsAndThePhaseIsPublishedEveryStep) {
  for (uint8_t n = 0; n < 32; ++n) {
    SCOPED_TRACE(int(n));
    // 0x74F6 has ten bits set, so the animation moves on ten draws in sixteen. Draws 16 to 31
    // repeat the pattern, as bit 4 is ignored.
    const bool steps = (0x74F6 >> (n & 15)) & 1;
    // The bits above the nibble must not reach the phase word: 0x8133 publishes 3, although draw 3
    // steps nothing.
    PutU16(kSelf + 0x14, uint16_t(0x8130 + n));
    RandomBytes({n});
    const auto before = Snapshot();
    std::vector<uint32_t> expected = {addr::Arcade_RandomByte};
    if (steps) expected.push_back(addr::CurObj_StepAnimation);
    expected.push_back(addr::CurObj_DispatchByte22);
    EXPECT_EQ(RunOnSelf(addr::PacedAnim_Run), expected);
    EXPECT_EQ(U16(kPhase), n & 0x0F);
    ExpectWroteOnly(before, {{kPhase, 2}});
  }
}

TEST_F(ScenePacedAnimatorTest, TheEventSoundPlaysOnceWhileTheFlagStaysSet) {
  PutU8(kSceneEvent, 1);
  RunOnSelf(addr::PacedAnim_Run);
  RunOnSelf(addr::PacedAnim_Run);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  // The flag is still set here, so it is the sub-state 2 that keeps this run silent. Putting it
  // back to 0 lets the sound play again.
  RunOnSelf(addr::PacedAnim_Run);
  EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayRight).empty());
  PutU8(kSelf + 0x03, 0);
  RunOnSelf(addr::PacedAnim_Run);
  ASSERT_EQ(CallsTo(addr::SoundCmd_PlayRight).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayRight)[0].d[1] & 0xFFFF, 418u);
}

}  // namespace
