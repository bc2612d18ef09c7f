// The animated stage prop: its screen half, the sequence played through, the random rest and the replay.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_stage_prop_test {

using namespace effect_objects_module_fixture;

// Steps the prop through its cycle of play, rest and replay, one StageProp_Run call per frame.
// StageProp_Init sets the screen half and starts the play at sequence index 0, kept at +0xB0. Byte
// +0x03 is 2 while playing and 0 while resting, and the word at +0x1A counts the rest down.
// Because starting an animation is only recorded, the tests write the end-of-animation word at
// +0x14 themselves.
constexpr uint32_t kProp = kWorkRam + 0x2500 + 7 * 192;
constexpr uint32_t kRestTimes = 0x83A34D60u, kSequence = 0x83A34D80u;

class StagePropTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // Rest times run from 30 to 45, so the time found in the prop tells which table word was
    // picked.
    for (uint32_t i = 0; i < 16; ++i) PutU16(kRestTimes + 2 * i, uint16_t(30 + i));
    // Two animations and then a negative byte, which ends the sequence.
    PutBytes(kSequence, {2, 5, 0xFF});
    arc().SetA(0, 0x4B500000u);
  }
  // Starts of the animation list recorded in one run: the entries.
  std::vector<uint32_t> Entries() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) {
      if (c.target == ga::CurObj_StartAnimationFromList) out.push_back(c.d[0] & 0xFF);
    }
    return out;
  }
};

// The half changes between 191 and 192. An x of -1 gives half 1 because its word, 0xFFFF, counts
// as a large unsigned value.
TEST_F(StagePropTest, TheScreenHalfByte) {
  for (const auto& [x, half] : std::vector<std::pair<int16_t, uint8_t>>{{191, 0}, {192, 1}, {-1, 1}, {0, 0}}) {
    SCOPED_TRACE(x);
    PutU8(kProp + 0x02, 0);
    PutU8(kProp + 0x03, 0);
    PutU16(kProp + 0x08, uint16_t(x));
    RunAt(ga::StageProp_Init, kProp);
    EXPECT_EQ(U8(kProp + 0x54), half);
    EXPECT_EQ(U8(kProp + 0x02), 2u);
    EXPECT_EQ(U8(kProp + 0x03), 2u);
    EXPECT_EQ(U8(kProp + 0x10), 4u);
    EXPECT_EQ(U16(kProp + 0xB0), 0u);
  }
}

TEST_F(StagePropTest, PlaysTheSequenceThenRestsInTheSameFrame) {
  RunAt(ga::StageProp_Init, kProp);
  RunAt(ga::StageProp_Run, kProp);
  EXPECT_EQ(Entries(), std::vector<uint32_t>{2});
  EXPECT_EQ(Calls()[0].a[0], 0x4B500000u) << "the list that A0 holds";
  EXPECT_EQ(U8(kProp + 0x04), 2u);
  RunAt(ga::StageProp_Run, kProp);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::CurObj_RunWhenPlayersIdle, ga::CurObj_StepAnimation,
                                                   ga::CurObj_CullAndDispatch}));
  PutU16(kProp + 0x14, 0x8000);  // the end frame: the next animation in the same frame
  RunAt(ga::StageProp_Run, kProp);
  // The index moves from 0 to 1 here. The end mark at +0x14 is not written again, so the following
  // run moves on to index 2, reads 0xFF and goes to rest.
  EXPECT_EQ(Entries(), std::vector<uint32_t>{5});
  EXPECT_EQ(U16(kProp + 0xB0), 1u);
  random_ = {0x07};
  RunAt(ga::StageProp_Run, kProp);
  EXPECT_EQ(Entries(), std::vector<uint32_t>{0}) << "the rest animation";
  EXPECT_EQ(U8(kProp + 0x03), 0u);
  EXPECT_EQ(U8(kProp + 0x04), 0u);
  EXPECT_EQ(U16(kProp + 0x1A), 33u) << "0x07 & 0x1E = 6: rest time 3";
}

TEST_F(StagePropTest, TheRestCountsDownAndThePlayStartsAgain) {
  PutU8(kProp + 0x02, 2);
  PutU8(kProp + 0x03, 0);
  PutU16(kProp + 0x1A, 2);
  PutU16(kProp + 0xB0, 2);
  RunAt(ga::StageProp_Run, kProp);
  EXPECT_TRUE(Calls().empty()) << "neither animated nor drawn while resting";
  EXPECT_EQ(U16(kProp + 0x1A), 1u);
  // The counter goes from 1 to 0, which switches back to playing and resets the index, but the
  // first animation starts only in the next run.
  RunAt(ga::StageProp_Run, kProp);
  EXPECT_EQ(U8(kProp + 0x03), 2u);
  EXPECT_EQ(U16(kProp + 0xB0), 0u);
  EXPECT_TRUE(Calls().empty());
  RunAt(ga::StageProp_Run, kProp);
  EXPECT_EQ(Entries(), std::vector<uint32_t>{2});
  // A rest time of 0 wraps.
  PutU8(kProp + 0x03, 0);
  // The counter is decremented before it is compared with zero, so 0 becomes 0xFFFF and the rest
  // lasts another 65535 runs.
  PutU16(kProp + 0x1A, 0);
  RunAt(ga::StageProp_Run, kProp);
  EXPECT_EQ(U16(kProp + 0x1A), 0xFFFFu);
  EXPECT_EQ(U8(kProp + 0x03), 0u);
}

TEST_F(StagePropTest, ASequenceThatStartsNegativeRestsAtOnce) {
  // The sign bit ends a sequence, not the value 0xFF alone. With the end at index 0 no animation
  // of the sequence is played, and random 0x1E picks the last rest word, 30 / 2 = 15, which is 45.
  PutU8(kSequence, 0x80);
  RunAt(ga::StageProp_Init, kProp);
  random_ = {0x1E};
  RunAt(ga::StageProp_Run, kProp);
  EXPECT_EQ(U8(kProp + 0x03), 0u);
  EXPECT_EQ(U16(kProp + 0x1A), 45u);
  EXPECT_EQ(Entries(), std::vector<uint32_t>{0});
}

}  // namespace effect_objects_stage_prop_test
