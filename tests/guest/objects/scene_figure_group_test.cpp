// The group of four scene figures on a synthetic work RAM: the children made and linked, the random pokes
// that reach only idle children, the wait for all idle and the release, and the children's busy and
// released steps with their sounds and the second scroll record's y.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// Lays known tables in guest memory, runs one routine at a time on the current object and checks
// what it wrote and called. The object first plays the parent, whose four links at +0x80 lead to
// the children in slots 1 to 4, and later a child, for which +0x80 is the busy flag and +0x81 the
// poke flag. The parent pokes by setting +0x81, the child answers by raising +0x80, and the parent
// waits for that byte to drop before it releases the children.
constexpr uint32_t kDelays = 0x83A32B94u, kPlaces = 0x83A32BA4u, kPlanes = 0x83A32BB4u, kSounds = 0x83A32BB8u;
// The routines reach each animation list through a long that points to it, so the tests expect the
// list's address in A0, not the address of the long.
constexpr uint32_t kBusyAnimsLong = 0x83B4340Cu, kReleasedAnimsLong = 0x83B43430u;
constexpr uint32_t kBusyAnims = 0x83B70000u, kReleasedAnims = 0x83B71000u;
constexpr uint32_t kPlane2Y = kWorkRam + 0xF0C;

class SceneFigureGroupTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    // Each value gives away its index, so a wrong entry shows at once. The tables also touch: the
    // 16 bytes of places end where the planes start, and the four planes end where the sounds
    // start.
    for (uint32_t i = 0; i < 8; ++i) PutU16(kDelays + 2 * i, uint16_t(40 + i));
    for (uint32_t i = 0; i < 4; ++i) {
      PutU16(kPlaces + 4 * i, uint16_t(100 * (i + 1)));
      PutU16(kPlaces + 4 * i + 2, uint16_t(10 * (i + 1)));
      PutU8(kPlanes + i, uint8_t(2 * i));
      PutU16(kSounds + 2 * i, uint16_t(300 + i));
    }
    PutU32(kBusyAnimsLong, kBusyAnims);
    PutU32(kReleasedAnimsLong, kReleasedAnims);
  }
  // Children of variants 4, 3, 2, 1 in slots 1 to 4, linked from the parent.
  void LinkChildren() {
    for (uint32_t n = 0; n < 4; ++n) {
      // A link is the low word of the record's address, 0x25C0 for slot 1. The work RAM base has a
      // low word of zero, so a link of 0 can mean no child.
      PutU16(kSelf + 0x80 + 2 * n, uint16_t(Slot(int(n) + 1)));
      PutU8(Slot(int(n) + 1) + 0x21, uint8_t(4 - n));
      PutU8(Slot(int(n) + 1) + 0x80, 0);
      PutU8(Slot(int(n) + 1) + 0x81, 0);
    }
  }
};

TEST_F(SceneFigureGroupTest, TheParentMakesAndLinksAsManyChildrenAsThePoolGives) {
  for (int free : {4, 2, 0}) {
    SCOPED_TRACE(free);
    std::vector<uint32_t> records;
    for (int i = 0; i < free; ++i) records.push_back(Slot(1 + i));
    FreeRecords(records);
    for (int i = 1; i <= 4; ++i) PutBytes(Slot(i), std::vector<uint8_t>(kRecordSize, 0));
    PutU8(kSelf + 0x02, 0);
    for (uint32_t n = 0; n < 4; ++n) PutU16(kSelf + 0x80 + 2 * n, 0x7777);  // a previous user's links
    const auto before = Snapshot();
    RunOnSelf(addr::ChildGroup_SpawnChildren);
    // The state moves on even when the pool gave nothing, so the later steps must cope with links
    // of 0.
    EXPECT_EQ(U8(kSelf + 0x02), 2);
    for (int n = 0; n < 4; ++n) {
      SCOPED_TRACE(n);
      const uint32_t child = Slot(1 + n);
      if (n < free) {
        EXPECT_EQ(U16(kSelf + 0x80 + 2 * uint32_t(n)), uint16_t(child));
        EXPECT_EQ(U8(child + 0x00), 1);
        EXPECT_EQ(U8(child + 0x20), 7);
        EXPECT_EQ(U8(child + 0x21), 4 - n);
        EXPECT_EQ(U8(child + 0x10), 2);
      } else {
        EXPECT_EQ(U16(kSelf + 0x80 + 2 * uint32_t(n)), 0);
      }
    }
    // With two free records the range is 0x180 bytes from slot 1, so slots 3 and 4 must stay
    // untouched; with none its size is 0 and it admits no change.
    ExpectWroteOnly(before, {{kSelf + 0x02, 1}, {kSelf + 0x80, 8}, {Slot(1), kRecordSize * uint32_t(free)}});
  }
}

TEST_F(SceneFigureGroupTest, ThePokeReachesOnlyAnIdleChildAndANewDelayFollows) {
  LinkChildren();
  PutU8(Slot(3) + 0x80, 1);  // variant 2 is busy
  // The low two bits of the draw pick the link: 5 gives link 1, slot 2, and 0xFF gives link 3,
  // slot 4. The draw of 2 meets the busy child and is dropped, not passed to another.
  const struct {
    uint8_t random;
    uint32_t child;
    bool poked;
  } cases[] = {{0, Slot(1), true}, {5, Slot(2), true}, {2, Slot(3), false}, {0xFF, Slot(4), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.random));
    for (int i = 1; i <= 4; ++i) PutU8(Slot(i) + 0x81, 0);
    PutU8(kSelf + 0x03, 2);
    // A count of 2 takes two calls: the first leaves 1 and stays in sub-state 2, the second
    // reaches 0, draws and goes back to sub-state 0 whether or not the poke lands.
    PutU16(kSelf + 0x1A, 2);
    RunOnSelf(addr::ChildGroup_TriggerChild);
    EXPECT_EQ(U8(kSelf + 0x03), 2);
    RandomBytes({c.random});
    const auto before = Snapshot();
    RunOnSelf(addr::ChildGroup_TriggerChild);
    EXPECT_EQ(U8(kSelf + 0x03), 0);
    EXPECT_EQ(U8(c.child + 0x81), c.poked ? 1 : 0);
    if (c.poked)
      ExpectWroteOnly(before, {{kSelf + 0x03, 1}, {kSelf + 0x1A, 2}, {c.child + 0x81, 1}});
    else
      ExpectWroteOnly(before, {{kSelf + 0x03, 1}, {kSelf + 0x1A, 2}});
  }
  RandomBytes({0x0B});
  RunOnSelf(addr::ChildGroup_PickDelay);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  // Bits 1 to 3 of the draw are a byte offset into the words: 0x0B & 0x0E = 10, entry 5, a delay
  // of 45.
  EXPECT_EQ(U16(kSelf + 0x1A), 45);
}

TEST_F(SceneFigureGroupTest, ThePokeOfAMissingChildIsLost) {
  LinkChildren();
  PutU16(kSelf + 0x86, 0);
  PutU8(kSelf + 0x03, 2);
  PutU16(kSelf + 0x1A, 1);
  RandomBytes({3});
  const auto before = Snapshot();
  RunOnSelf(addr::ChildGroup_TriggerChild);
  // Only the parent's own bytes may change: a link of 0 must be tested before it is used, or the
  // poke would go to an address that is no record.
  ExpectWroteOnly(before, {{kSelf + 0x03, 1}, {kSelf + 0x1A, 2}});
}

TEST_F(SceneFigureGroupTest, TheParentWaitsForAllIdleThenReleasesAll) {
  LinkChildren();
  for (int busy = 1; busy <= 4; ++busy) {
    PutU8(Slot(busy) + 0x80, 1);
    PutU8(kSelf + 0x03, 0);
    RunOnSelf(addr::ChildGroup_WaitChildrenIdle);
    EXPECT_EQ(U8(kSelf + 0x03), 0) << busy;
    PutU8(Slot(busy) + 0x80, 0);
  }
  // Link 2 is slot 3. An empty link counts as idle, or a short group would wait forever.
  PutU16(kSelf + 0x84, 0);  // a child the pool could not give
  RunOnSelf(addr::ChildGroup_WaitChildrenIdle);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  PutU8(kSelf + 0x02, 4);
  const auto before = Snapshot();
  RunOnSelf(addr::ChildGroup_ReleaseChildren);
  EXPECT_EQ(U8(kSelf + 0x02), 6);
  EXPECT_EQ(U8(kSelf + 0x03), 0);
  // Sub-state 4 is the value from which the last test starts GroupChild_StartReleased. Slot 3 is
  // no longer linked, so its record must stay as it was.
  for (int i : {1, 2, 4}) EXPECT_EQ(U8(Slot(i) + 0x03), 4) << i;
  ExpectWroteOnly(before, {{kSelf + 0x02, 2}, {Slot(1) + 0x03, 1}, {Slot(2) + 0x03, 1}, {Slot(4) + 0x03, 1}});
}

TEST_F(SceneFigureGroupTest, AChildTakesItsPlaceByVariant) {
  // Variants 1 to 4 have a place; 0 and 5 read the data around the tables (entries 255 and 4: variant 5's
  // place is the plane bytes after the place table, its plane the first sound's high byte).
  PutU8(kPlanes + 255, 0x5F);
  PutU16(kPlaces + 4 * 255, 0x0701);
  PutU16(kPlaces + 4 * 255 + 2, 0x0801);
  const struct {
    uint8_t variant;
    bool placed;
  } cases[] = {{1, true}, {4, true}, {0, false}, {5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutU8(kSelf + 0x02, 0);
    PutU8(kSelf + 0x21, c.variant);
    PutU8(kSelf + 0x80, 9);
    PutU8(kSelf + 0x81, 9);
    PutU8(kSelf + 0x25, 0x55);
    PutU16(kSelf + 0x08, 0x5555);
    PutU16(kSelf + 0x0C, 0x5555);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    RunOnSelf(addr::GroupChild_Init);
    const uint32_t i = uint8_t(c.variant - 1u);
    EXPECT_EQ(U8(kSelf + 0x02), 2);
    EXPECT_EQ(U8(kSelf + 0x80), 0);
    EXPECT_EQ(U8(kSelf + 0x81), 0);
    // Index 4 reads the planes 0, 2, 4, 6 as two words, x = 0x0002 and y = 0x0406, and takes as
    // its plane the high byte of 300 (0x012C), which is 1.
    const uint8_t plane = c.placed ? uint8_t(2 * i) : i == 4 ? uint8_t(300 >> 8) : 0x5F;
    const uint16_t x = c.placed ? uint16_t(100 * (i + 1)) : i == 4 ? 0x0002 : 0x0701;
    const uint16_t y = c.placed ? uint16_t(10 * (i + 1)) : i == 4 ? 0x0406 : 0x0801;
    EXPECT_EQ(U8(kSelf + 0x25), plane);
    EXPECT_EQ(U16(kSelf + 0x08), x);
    EXPECT_EQ(U16(kSelf + 0x0C), y);
    ExpectWroteOnly(before, {{kSelf + 0x02, 1}, {kSelf + 0x08, 2}, {kSelf + 0x0C, 2}, {kSelf + 0x25, 1},
                             {kSelf + 0x80, 2}});
  }
}

TEST_F(SceneFigureGroupTest, AChildReadsThePlaceTablesOfTheRunningImage) {
  for (const auto image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    const uint32_t shift = image == guest::Image::Base013 ? 0 : 0x40u;  // a synthetic image B moves the data
    static const guest::DataRelocation kMoved[] = {{0x83A30000u, 0x83A40000u, 0x40}};
    if (shift) guest::SetDataRelocations({kMoved, 1});
    // The shift is added to the values as well as to the addresses, so the two tables differ:
    // plane 0x0A against 0x4A, x 0x0123 against 0x0163. A read at the wrong address cannot match
    // by chance.
    PutU8(kPlanes + shift + 1, uint8_t(0x0A + shift));
    PutU16(kPlaces + shift + 4, uint16_t(0x0123 + shift));
    PutU16(kPlaces + shift + 6, uint16_t(0x0045 + shift));
    PutU8(kSelf + 0x21, 2);
    PutU8(kSelf + 0x02, 0);
    arc().SetDL(0, 0);
    Run(&guest::GroupChild_Init);
    EXPECT_EQ(U8(kSelf + 0x25), 0x0A + shift);
    EXPECT_EQ(U16(kSelf + 0x08), 0x0123 + shift);
    EXPECT_EQ(U16(kSelf + 0x0C), 0x0045 + shift);
  }
}

TEST_F(SceneFigureGroupTest, APokedChildIsBusyFor112StepsWithItsCueSounds) {
  PutU8(kSelf + 0x21, 2);
  PutU8(kSelf + 0x03, 0);
  EXPECT_EQ(RunOnSelf(addr::GroupChild_WaitTrigger), std::vector<uint32_t>{});
  PutU8(kSelf + 0x81, 1);
  EXPECT_EQ(RunOnSelf(addr::GroupChild_WaitTrigger), std::vector<uint32_t>{addr::CurObj_StartAnimationFromListEx});
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromListEx)[0].a[0], kBusyAnims);
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromListEx)[0].d[0] & 0xFF, 1u);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  // Taking the poke clears +0x81 and raises +0x80 in the same run. The parent pokes only while
  // +0x80 is 0, so the child is left alone until its play ends.
  EXPECT_EQ(U8(kSelf + 0x81), 0);
  EXPECT_EQ(U8(kSelf + 0x80), 1);
  int steps = 0;
  while (U8(kSelf + 0x03) == 2 && steps < 300) {
    RunOnSelf(addr::GroupChild_Busy);
    ++steps;
  }
  EXPECT_EQ(steps, 112);
  EXPECT_EQ(U8(kSelf + 0x80), 0);
}

TEST_F(SceneFigureGroupTest, ACueSoundsOnOddDrawsOnTheChildsSide) {
  // A sound needs a nonzero cue and an odd draw; 0x80 shows that the whole cue byte counts, not
  // only bit 0. In the cases that sound, D2 is 0 for odd variants and 0x2000 for even ones.
  const struct {
    uint8_t variant, cue, random;
    bool sound;
    uint32_t d2;
  } cases[] = {{1, 1, 1, true, 0}, {2, 1, 3, true, 0x2000}, {4, 0x80, 0x0F, true, 0x2000}, {3, 1, 2, false, 0},
               {1, 0, 1, false, 0},
               {5, 1, 1, true, 0}};  // no child of variant 5: the word after the four sounds
  PutU16(kSounds + 8, 0x1234);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " cue " << int(c.cue) << " random " << int(c.random));
    PutU8(kSelf + 0x21, c.variant);
    PutU8(kSelf + 0x15, c.cue);
    PutU8(kSelf + 0x1A, 50);
    arc().SetDL(0, 0);
    RandomBytes({c.random});
    const auto called = RunOnSelf(addr::GroupChild_Busy);
    // The cue is used up even when the draw is even and nothing sounds, so one cue gets one draw
    // and is not tried again on later steps.
    EXPECT_EQ(U8(kSelf + 0x15), 0);
    const auto sounds = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(sounds.size(), c.sound ? 1u : 0u);
    if (c.sound) {
      EXPECT_EQ(sounds[0].d[1] & 0xFFFF, c.variant == 5 ? 0x1234u : 300u + c.variant - 1);
      EXPECT_EQ(sounds[0].d[2], c.d2);
      EXPECT_EQ(sounds[0].d[3], 0u);
      // The request sits between the save and the restore of the registers because loading its
      // arguments overwrites D1 to D3.
      EXPECT_EQ(called, (std::vector<uint32_t>{addr::CurObj_StepAnimationEx, addr::Arcade_RandomByte,
                                               addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                               addr::RestoreArcadeRegisters}));
    }
  }
}

TEST_F(SceneFigureGroupTest, ReleasedChildOneMovesTheSecondScrollRecord) {
  PutU8(kSelf + 0x21, 3);
  PutU8(kSelf + 0x03, 4);
  RunOnSelf(addr::GroupChild_StartReleased);
  EXPECT_EQ(U8(kSelf + 0x03), 6);
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromListEx).at(0).a[0], kReleasedAnims);
  EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromListEx).at(0).d[0] & 0xFF, 2u);
  const struct {
    uint8_t variant;
    uint16_t image;
    uint8_t cue;
    uint16_t plane_y;
    bool sound;
  } cases[] = {{1, 0x0100, 0, 0x0100, false}, {1, 0x0200, 3, 0, true}, {2, 0x0100, 3, 0x7777, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.variant) << " image " << c.image);
    PutU8(kSelf + 0x21, c.variant);
    // The cue is the low byte of this word and so lands at +0x15: image 0x0200 with cue 3 is
    // stored as 0x0203.
    PutU16(kSelf + 0x14, uint16_t(c.image | c.cue));
    PutU16(kPlane2Y, 0x7777);
    RunOnSelf(addr::GroupChild_PlayReleased);
    EXPECT_EQ(U16(kPlane2Y), c.plane_y);
    const auto sounds = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(sounds.size(), c.sound ? 1u : 0u);
    if (c.sound) {
      // No random byte is queued, so a draw would give 0. The sound comes all the same, unlike the
      // busy cue, which needs an odd draw.
      EXPECT_EQ(sounds[0].d[1], 95u);
      EXPECT_EQ(sounds[0].d[2], 0x1000u);
      EXPECT_EQ(U8(kSelf + 0x15), 0);
    }
  }
}

}  // namespace
