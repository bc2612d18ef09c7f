// Crossing pairs on a synthetic work RAM: the spawner's delays and its limits on pairs and free records, the
// pair's set-up and links, the leader's run with its staggered off-screen test and sound, the carry, the
// release of both members, and the dispatchers of the family.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// The eight words at kImages end exactly where kMoveTable starts (0x2B04 + 16 = 0x2B14), so a
// ninth entry written in SetUp would overwrite the move table.
constexpr uint32_t kDelays = 0x83A32B1Cu, kImages = 0x83A32B04u, kMoveTable = 0x83A32B14u;
// These two longs hold pointers. The routines read the long and pass on what it names, so the
// tests compare a0 with kLeaderFrame or kPartnerList, not with the address of the long.
constexpr uint32_t kLeaderFrameLong = 0x83B42A80u, kPartnerListLong = 0x83B42A84u;
constexpr uint32_t kLeaderFrame = 0x83B70000u, kPartnerList = 0x83B71000u;
constexpr uint32_t kFreeCount = kWorkRam + 0x5CA, kSoundGate = kWorkRam + 0x584;
constexpr uint32_t kHandler = 0x82F30000u;

class SceneCrossingPairsTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    // Each entry has its own value, so the number found in a record tells which entry was read:
    // 105 can only be delay 5, and 0x203 only image 3.
    for (uint32_t i = 0; i < 8; ++i) {
      PutU16(kDelays + 2 * i, uint16_t(100 + i));
      PutU16(kImages + 2 * i, uint16_t(0x200 + i));
    }
    PutU32(kLeaderFrameLong, kLeaderFrame);
    PutU32(kPartnerListLong, kPartnerList);
  }
};

TEST_F(SceneCrossingPairsTest, TheSpawnerStartsWithNoPairsAndDrawsADelay) {
  // A non-zero count beforehand makes the clearing by the init visible.
  PutU8(kSelf + 0x80, 9);
  RunOnSelf(addr::PairSpawner_Init);
  EXPECT_EQ(U8(kSelf + 0x02), 2);
  EXPECT_EQ(U8(kSelf + 0x80), 0);
  RandomBytes({0x1B});  // & 0x0E = 10: the sixth delay
  const auto before = Snapshot();
  EXPECT_EQ(RunOnSelf(addr::PairSpawner_Run), std::vector<uint32_t>{addr::Arcade_RandomByte});
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  // The masked draw is a byte offset into a table of words: offset 10 is index 5, hence 100 + 5.
  EXPECT_EQ(U16(kSelf + 0x1A), 105);
  // Each pair is an address and a length in bytes. A write outside the listed ranges fails the
  // test, so the list has to grow with any new field the routine sets.
  ExpectWroteOnly(before, {{kSelf + 0x03, 1}, {kSelf + 0x1A, 2}});
}

TEST_F(SceneCrossingPairsTest, AnEndedDelaySendsAPairOnlyWithRoomForIt) {
  const struct {
    uint8_t alive, free;
    // The rows sit on both sides of each limit: 2 alive passes and 3 does not, 2 free records pass
    // and 1 does not. A count of 0xFF is refused too, so the compare is unsigned; read as -1 it
    // would pass.
    bool sent;
  } cases[] = {{0, 2, true}, {2, 9, true}, {0, 1, false}, {3, 9, false}, {0xFF, 9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.alive) << " alive, " << int(c.free) << " free");
    PutU8(kSelf + 0x03, 2);
    // With a delay of 2 the first run only counts down to 1, and the second run reaches 0 and
    // decides about the pair.
    PutU16(kSelf + 0x1A, 2);
    PutU8(kSelf + 0x80, c.alive);
    PutU8(kFreeCount, c.free);
    // The order matters: Slot(1) is the first record handed out and Slot(2) the second, which is
    // what the role checks below rely on.
    FreeRecords({Slot(1), Slot(2)});
    EXPECT_EQ(RunOnSelf(addr::PairSpawner_Run), std::vector<uint32_t>{});
    EXPECT_EQ(U16(kSelf + 0x1A), 1);
    const auto called = RunOnSelf(addr::PairSpawner_Run);
    // The sub-state returns to 0 on a refusal as well, so the spawner does not stay in its
    // counting sub-state waiting for room.
    EXPECT_EQ(U8(kSelf + 0x03), 0);
    // A refusal makes no allocation at all. With one free record the spawner must not take it, or
    // a member would exist without its sibling.
    EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), c.sent ? 2u : 0u);
    EXPECT_EQ(U8(kSelf + 0x80), c.sent ? c.alive + 1 : c.alive);
    if (c.sent) {
      EXPECT_EQ(U8(Slot(2) + 0x21), 1);     // the second record leads
      EXPECT_EQ(U8(Slot(1) + 0x21), 0xFF);  // the first is carried
    }
  }
}

TEST_F(SceneCrossingPairsTest, ThePairIsLinkedAndSharesItsImage) {
  const struct {
    uint8_t first_random;
    // An odd first draw turns facing 0 into 1, while an even one leaves either facing as it was.
    uint8_t facing_before, facing_after;
  } cases[] = {{0x01, 0, 1}, {0x02, 0, 0}, {0x02, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.first_random));
    // Both records are zeroed first, so a value left by the previous row cannot satisfy the
    // checks; the facing is then put in because the routine reads it.
    PutBytes(Slot(1), std::vector<uint8_t>(kRecordSize, 0));
    PutBytes(Slot(2), std::vector<uint8_t>(kRecordSize, 0));
    PutU8(Slot(1) + 0x11, c.facing_before);
    PutU8(Slot(2) + 0x11, c.facing_before);
    PutU8(kSelf + 0x80, 1);
    // The set-up takes the leader in a4 and the carried member in a1.
    arc().SetA(4, Slot(2));
    arc().SetA(1, Slot(1));
    RandomBytes({c.first_random, 0x07});  // & 0x0E = 6: the fourth image
    const auto before = Snapshot();
    RunOnSelf(addr::PairSpawner_SetUpPair);
    // The set-up itself raises the count of pairs, by one for both members together.
    EXPECT_EQ(U8(kSelf + 0x80), 2);
    for (uint32_t member : {Slot(1), Slot(2)}) {
      EXPECT_EQ(U8(member + 0x00), 1);
      EXPECT_EQ(U8(member + 0x20), 2);
      // Links between records are stored as the low 16 bits of the address, here the spawner's.
      EXPECT_EQ(U16(member + 0x28), uint16_t(kSelf));
      EXPECT_EQ(U8(member + 0x11), c.facing_after);
      EXPECT_EQ(U8(member + 0x13), 1);
      EXPECT_EQ(U16(member + 0x16), 0x203);
    }
    EXPECT_EQ(U8(Slot(2) + 0x21), 1);
    EXPECT_EQ(U16(Slot(2) + 0x82), uint16_t(Slot(1)));
    EXPECT_EQ(U8(Slot(1) + 0x21), 0xFF);
    // Slot(1) and Slot(2) are neighbours, so one range of two record sizes covers both members.
    ExpectWroteOnly(before, {{kSelf + 0x80, 1}, {Slot(1), 2 * kRecordSize}});
  }
}

TEST_F(SceneCrossingPairsTest, MembersEnterAtTheViewEdgeOfTheirFacing) {
  const struct {
    uint8_t role, facing;
    // Facing 0 starts 464 to the right of the camera's x and facing 1 starts 80 to its left: with
    // the camera at 1000 that is 1464 or 920.
    uint16_t x;
    uint32_t starter;
  } cases[] = {{1, 0, 1000 + 464, addr::CurObj_StartFrame},
               {1, 1, 1000 - 80, addr::CurObj_StartFrame},
               {0xFF, 0, 1000 + 464, addr::CurObj_StartAnimationFromList}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.role) << " facing " << int(c.facing));
    PutU16(kCameraX, 1000);
    PutU8(kSelf + 0x02, 0);
    PutU8(kSelf + 0x11, c.facing);
    PutU8(kSelf + 0x21, c.role);
    RandomBytes({0x0D});
    const auto before = Snapshot();
    // Only the last call is compared, because a partner also needs a random draw before it can
    // start its animation.
    EXPECT_EQ(RunOnSelf(addr::PairMember_Init).back(), c.starter);
    EXPECT_EQ(U8(kSelf + 0x02), 2);
    EXPECT_EQ(U8(kSelf + 0x10), 6);
    EXPECT_EQ(U8(kSelf + 0x25), 0);
    EXPECT_EQ(U16(kSelf + 0x06), 64);
    EXPECT_EQ(U8(kSelf + 0x12), c.facing);
    EXPECT_EQ(U16(kSelf + 0x08), c.x);
    EXPECT_EQ(U16(kSelf + 0x0C), 64);
    EXPECT_EQ(U32(kSelf + 0x30), kMoveTable);
    const auto start = CallsTo(c.starter).at(0);
    if (c.role == 1) {
      EXPECT_EQ(start.a[0], kLeaderFrame);
    } else {
      EXPECT_EQ(start.a[0], kPartnerList);
      // The partner's list index comes from the draw: 0x0D is 13, and its low three bits give 5.
      // Only the low byte of d0 is checked.
      EXPECT_EQ(start.d[0] & 0xFF, 5u);
    }
    // The four bytes at 0x06 take in both the word 64 there and the x at 0x08. The facing at 0x11
    // and the role at 0x21 are inputs and must stay as they are.
    ExpectWroteOnly(before, {{kSelf + 0x02, 1}, {kSelf + 0x06, 4}, {kSelf + 0x0C, 2}, {kSelf + 0x10, 1},
                             {kSelf + 0x12, 1}, {kSelf + 0x25, 1}, {kSelf + 0x30, 4}});
  }
}

TEST_F(SceneCrossingPairsTest, TheLeaderTestsTheViewOnOneStepInEightAndCarriesItsPartner) {
  const struct {
    uint8_t step;
    uint16_t countdown;
    // The view is tested when the step counter plus the countdown in d7 is a multiple of eight: 3
    // + 5 = 8 and 7 + 0x101 = 0x108 qualify, 3 + 4 = 7 and 1 + 0 = 1 do not. Objects run with
    // different countdowns therefore take their test on different steps.
    bool tested;
  } cases[] = {{0, 0, true}, {3, 5, true}, {3, 4, false}, {7, 0x0101, true}, {1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.step) << " + " << c.countdown);
    PutU8(kStepCounter, c.step);
    arc().SetDL(0, 0);
    arc().SetDW(7, c.countdown);
    PutU8(kSelf + 0x21, 1);
    PutU8(kSelf + 0x11, 0);
    PutU16(kSelf + 0x08, 300);
    PutU16(kSelf + 0x0C, 64);
    PutU16(kSelf + 0x82, uint16_t(Slot(1)));
    // The top bit of this word is clear, which keeps the end-of-animation sound out of the
    // expected calls.
    PutU16(kSelf + 0x14, 0x0001);
    std::vector<uint32_t> expected;
    if (c.tested) expected.push_back(addr::CurObj_LeaveWhenOffScreen);
    // The order is part of the check: the carry comes after the move, so the partner is placed
    // from the leader's new position and not from that of the previous frame.
    expected.insert(expected.end(), {addr::CurObj_MoveByOwnTable, addr::PairMember_CarrySibling,
                                     addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch});
    Stub(addr::PairMember_CarrySibling);
    EXPECT_EQ(RunOnSelf(addr::PairMember_Run), expected);
    // d7 belongs to the caller, so the member has to hand it back unchanged after using it in the
    // sum.
    EXPECT_EQ(arc().DW(7), c.countdown);
  }
}

TEST_F(SceneCrossingPairsTest, TheLeaderPlaysItsSoundOnTwoDrawsInThirtyTwoAtAnAnimationsEnd) {
  const struct {
    uint16_t image;
    uint8_t gate, random;
    // The draws that sound, 3, 0x13 and 0x23, share the low four bits 3, which gives two values in
    // every 32. The last two rows keep a sounding draw but close the gate or clear the top bit of
    // the image word, and either is enough for silence.
    bool sound;
  } cases[] = {{0x8001, 0, 3, true}, {0x8001, 0, 19, true}, {0x8001, 0, 0x23, true}, {0x8001, 0, 4, false},
               {0x8001, 1, 3, false}, {0x0001, 0, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.image << " gate " << int(c.gate) << " random " << int(c.random));
    // Step 1 with d7 at 0 is not a multiple of eight, so the off-screen test stays out of these
    // runs.
    PutU8(kStepCounter, 1);
    arc().SetDL(7, 0);
    PutU8(kSelf + 0x21, 1);
    // The carry is not stubbed here and really writes through this link, so the link has to name a
    // record.
    PutU16(kSelf + 0x82, uint16_t(Slot(1)));
    PutU16(kSelf + 0x14, c.image);
    PutU8(kSoundGate, c.gate);
    RandomBytes({c.random});
    RunOnSelf(addr::PairMember_Run);
    const auto sounds = CallsTo(addr::SoundCmd_PlayObjectSound);
    // This has to be an ASSERT: with an empty list the read of sounds[0] below would be out of
    // bounds.
    ASSERT_EQ(sounds.size(), c.sound ? 1u : 0u);
    if (c.sound) EXPECT_EQ(sounds[0].d[1], 0x01970197u);
  }
}

TEST_F(SceneCrossingPairsTest, APartnerOnlyDisplays) {
  PutU8(kSelf + 0x21, 0xFF);
  // The top bit of the image and a draw of 3 would make a leader play its sound, so the silence
  // here comes from the role alone.
  PutU16(kSelf + 0x14, 0x8000);
  RandomBytes({3});
  const auto before = Snapshot();
  EXPECT_EQ(RunOnSelf(addr::PairMember_Run), std::vector<uint32_t>{addr::CurObj_CullAndDispatch});
  ExpectWroteOnly(before, {});
  // The carry checks the role itself: called directly on a partner, it returns without following
  // the link at 0x82.
  EXPECT_EQ(RunOnSelf(addr::PairMember_CarrySibling), std::vector<uint32_t>{});
  ExpectWroteOnly(before, {});
}

TEST_F(SceneCrossingPairsTest, TheCarryPutsThePartnerBelowAndBesideTheLeader) {
  const struct {
    uint8_t facing;
    // The partner stands 8 to one side of the leader's 300, and the facing picks the sign: 300 - 8
    // for facing 0, 300 + 8 for facing 1.
    uint16_t x;
  } cases[] = {{0, 292}, {1, 308}};
  for (const auto& c : cases) {
    PutU8(kSelf + 0x21, 1);
    PutU8(kSelf + 0x11, c.facing);
    PutU16(kSelf + 0x08, 300);
    PutU16(kSelf + 0x0C, 70);
    PutU16(kSelf + 0x82, uint16_t(Slot(3)));
    const auto before = Snapshot();
    RunOnSelf(addr::PairMember_CarrySibling);
    EXPECT_EQ(U16(Slot(3) + 0x08), c.x);
    EXPECT_EQ(U16(Slot(3) + 0x0C), 134);
    // The link holds only 16 bits, so a full address in a0 shows that the routine widened it
    // correctly before writing.
    EXPECT_EQ(arc().A(0), Slot(3));
    // Only the whole-number words of the position are written; the words that follow them, at 0x0A
    // and 0x0E, keep the partner's own values.
    ExpectWroteOnly(before, {{Slot(3) + 0x08, 2}, {Slot(3) + 0x0C, 2}});
  }
}

TEST_F(SceneCrossingPairsTest, ReleasingTheLeaderCountsThePairOutAndSendsThePartnerToItsEnd) {
  constexpr uint32_t kSpawner = Slot(5);
  const struct {
    uint8_t role;
    bool leader;
  } cases[] = {{1, true}, {0xFF, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.role));
    PutU8(kSpawner + 0x80, 2);
    PutU8(Slot(1) + 0x02, 2);
    PutU8(kSelf + 0x21, c.role);
    PutU16(kSelf + 0x28, uint16_t(kSpawner));
    PutU16(kSelf + 0x82, uint16_t(Slot(1)));
    const auto before = Snapshot();
    EXPECT_EQ(RunOnSelf(addr::PairMember_ReleaseCall), std::vector<uint32_t>{addr::Obj_Free});
    // The count is of pairs, so only the leader lowers it. If the partner did so too, one pair
    // would be counted out twice and the count could wrap to 0xFF, which the spawner takes as
    // full.
    EXPECT_EQ(U8(kSpawner + 0x80), c.leader ? 1 : 2);
    // The leader does not free its partner; it moves the partner to state 6, and the one Obj_Free
    // call is for the object itself.
    EXPECT_EQ(U8(Slot(1) + 0x02), c.leader ? 6 : 2);
    EXPECT_EQ(CallsTo(addr::Obj_Free).at(0).a[6], kSelf);
    if (c.leader)
      ExpectWroteOnly(before, {{kSpawner + 0x80, 1}, {Slot(1) + 0x02, 1}});
    else
      ExpectWroteOnly(before, {});
  }
}

TEST_F(SceneCrossingPairsTest, TheDispatchersServeTheirTablesAndReadOnPastThem) {
  const struct {
    uint32_t dispatcher, table, byte;
    // State bytes go up in twos, so value 4 reads entry 2, while the variant at 0x21 goes up in
    // ones, so value 13 reads entry 13.
    uint8_t value;
    int entry;  // the entry read: past the table's room, or before it, the data there names the routine
    bool culls;
  } cases[] = {
      {addr::CurObj_DispatchByte3_2AA4, 0x83A32AA4u, 0x03, 4, 2, true},
      {addr::CurObj_DispatchByte3_2AA4, 0x83A32AA4u, 0x03, 6, 3, true},
      {addr::CurObj_DispatchByte3_2AB0, 0x83A32AB0u, 0x03, 2, 1, true},
      {addr::CurObj_DispatchVariant_2ABC, 0x83A32ABCu, 0x21, 13, 13, false},
      {addr::CurObj_DispatchVariant_2ABC, 0x83A32ABCu, 0x21, 14, 14, false},
      // Doubled, 0x40 is 0x80: the byte-index form reads 64 entries before the table.
      {addr::CurObj_DispatchVariant_2ABC, 0x83A32ABCu, 0x21, 0x40, -64, false},
      // Doubled, 0x80 has a low byte of 0: the byte-index form reads the first entry.
      {addr::CurObj_DispatchVariant_2ABC, 0x83A32ABCu, 0x21, 0x80, 0, false},
      {addr::CurObj_DispatchByte2_2AF4, 0x83A32AF4u, 0x02, 6, 3, false},
      {addr::CurObj_DispatchByte2_2AF4, 0x83A32AF4u, 0x02, 8, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dispatcher << " value " << int(c.value));
    // The tables lie back to back, so filling 15 entries runs into the tables behind: entry 3 of
    // 0x2AA4 is the first long of 0x2AB0. The fill must therefore be repeated for each row.
    for (int i = 0; i < 15; ++i) {
      PutU32(c.table + 4 * uint32_t(i), kHandler + 4 * uint32_t(i));
      Stub(kHandler + 4 * uint32_t(i));
    }
    const uint32_t routine = kHandler + 4 * uint32_t(c.entry);
    // The fill above starts at entry 0, so the row with entry -64 needs its long written here. The
    // unsigned product wraps, which places it 256 bytes before the table.
    PutU32(c.table + 4 * uint32_t(c.entry), routine);
    Stub(routine);
    PutU8(kSelf + c.byte, c.value);
    arc().SetDL(0, 0);
    std::vector<uint32_t> expected{routine};
    if (c.culls) expected.push_back(addr::CurObj_CullAndDispatch);
    EXPECT_EQ(RunOnSelf(c.dispatcher), expected);
  }
}

}  // namespace
