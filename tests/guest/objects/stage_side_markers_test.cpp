// Side markers on a synthetic work RAM: which of the pair the spawner makes (and with one free object), the
// set-up that runs the variant routine at once, the variant dispatch, the hold byte, and the display that
// follows the watched player's flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/stage_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_stage::kObject;
using pugil::testing::objects_stage::kOwnObject;
using pugil::testing::objects_stage::kRegisters;
using pugil::testing::objects_stage::kWorkRam;

// The two slots are adjacent, 0xC0 bytes apart, so a single range of 0x180 bytes from kFirst
// covers both.
constexpr uint32_t kFirst = kWorkRam + 0x2600, kSecond = kWorkRam + 0x26C0;
// The root table starts 8 bytes after the variant table, directly behind its two longwords.
// Variant 2 therefore reads the root's first entry, which one of the set-up cases relies on.
constexpr uint32_t kVariantTable = 0x83A346B0u, kRootTable = 0x83A346B8u, kHandler = 0x82F30000u;
constexpr uint32_t kHold = 0x83A2127Fu, kInitWord = 0x83C19DE0u, kAnimationsPtr = 0x83B56568u;

class StageSideMarkersTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::CurObj_StartAnimationFromList, addr::CurObj_DisplayStep22, kHandler, kHandler + 4, kHandler + 0x10,
             kHandler + 0x14, kHandler + 0x18, kHandler + 0x1C});
    PutWords(kVariantTable, {kHandler, kHandler + 4});
    PutWords(kRootTable, {kHandler + 0x10, kHandler + 0x14, kHandler + 0x18, kHandler + 0x1C});
    PutU32(kAnimationsPtr, 0x83BA0000u);
    // Hands out the slots of free_ from the front, returning the slot in A4 and success in both D0
    // and the flag result. When the list is empty, A4 keeps its old value and both results are 0.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      const bool free = !free_.empty();
      if (free) {
        arc().SetA(4, free_.front());
        free_.erase(free_.begin());
      }
      arc().SetDL(0, free);
      arc().SetFR(free);
    });
  }
  // Slots still to be handed out, in order; each successful allocation removes one.
  std::vector<uint32_t> free_;
};

TEST_F(StageSideMarkersTest, TheSpawnerMakesOneOrBothMarkers) {
  // With 0x49D at 0 both markers are made, whatever 0x4B1 holds. With 8 there, 0x4B1 picks one: 0
  // gives x 80 and 1 gives x 304. If the slots run out, the markers already made stay, so one free
  // slot yields just the marker at 80.
  const struct {
    uint8_t choice49d, choice4b1;
    size_t free;
    std::vector<uint16_t> xs;  // of the markers made, in order
  } cases[] = {
      {0, 0, 2, {80, 304}}, {0, 1, 2, {80, 304}}, {8, 0, 2, {80}}, {8, 1, 2, {304}},
      {0, 0, 1, {80}},      {8, 1, 1, {304}},     {0, 1, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.choice49d) << " " << int(c.choice4b1) << " free " << c.free);
    PutU8(kWorkRam + 0x49D, c.choice49d);
    PutU8(kWorkRam + 0x4B1, c.choice4b1);
    // Wipes what the previous case spawned; otherwise a slot that should stay unused would still
    // show an old marker.
    PutBytes(kFirst, std::vector<uint8_t>(0x180, 0));
    free_ = {kFirst, kSecond};
    // Shrinking drops slots from the back, so kFirst is still the first to be handed out when one
    // slot is left.
    free_.resize(c.free);
    const auto before = Snapshot();
    Call(addr::SpawnObjectType92Pair);
    const uint32_t markers[] = {kFirst, kSecond};
    for (size_t i = 0; i < 2; ++i) {
      const uint32_t m = markers[i];
      // The length of xs doubles as the number of markers expected; the fields checked in any
      // remaining slot must still be zero.
      const bool made = i < c.xs.size();
      EXPECT_EQ(U8(m), made ? 1 : 0) << i;
      EXPECT_EQ(U8(m + 0x20), made ? 0x92 : 0) << i;
      EXPECT_EQ(U8(m + 0x21), made ? 1 : 0) << i;
      EXPECT_EQ(U16(m + 0x08), made ? c.xs[i] : 0) << i;
      EXPECT_EQ(U16(m + 0x0C), made ? 96 : 0) << i;
    }
    ExpectOnlyWrote(before, {kRegisters, {kFirst, 0x180}});
  }
}

TEST_F(StageSideMarkersTest, SetUpStartsTheVariantsAnimationAndRunsItsRoutine) {
  // The variant routine runs in the same call, after the animation has been started, so a new
  // marker does not wait for its next turn.
  const struct {
    uint8_t variant;
    std::vector<uint32_t> called;
  } cases[] = {{0, {addr::CurObj_StartAnimationFromList, kHandler}},
               {1, {addr::CurObj_StartAnimationFromList, kHandler + 4}},
               {2, {addr::CurObj_StartAnimationFromList, kHandler + 0x10}}};  // past the two: the root's
  PutU16(kInitWord, 0xA000);
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    // Each call leaves 2 in this byte, so it is put back to 0 for the next case.
    SetObj8(0x02, 0);
    SetObj8(0x21, c.variant);
    const auto before = Snapshot();
    Call(addr::ObjType92_Init);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Obj8(0x02), 2);
    EXPECT_EQ(Obj16(0x50), 0xA000);
    EXPECT_EQ(Obj8(0x10), 6);
    EXPECT_EQ(Obj8(0x25), 0xFF);
    const auto start = CallsTo(addr::CurObj_StartAnimationFromList)[0];
    // A0 must hold the address stored at kAnimationsPtr, not the address of that pointer, and the
    // low byte of D0 carries the variant as the list index.
    EXPECT_EQ(start.a[0], 0x83BA0000u);
    EXPECT_EQ(uint8_t(start.d[0]), c.variant);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StageSideMarkersTest, TheHoldByteStopsTheRoot) {
  // Any nonzero hold value stops the dispatch, 0x80 as well as 1. The routine byte moves in twos:
  // 6 picks the fourth entry, kHandler + 0x10 + 3 * 4 = kHandler + 0x1C.
  const struct {
    uint8_t hold, routine;
    std::vector<uint32_t> called;
  } cases[] = {{0, 0, {kHandler + 0x10}}, {0, 6, {kHandler + 0x1C}}, {1, 2, {}}, {0x80, 0, {}}};
  for (const auto& c : cases) {
    PutU8(kHold, c.hold);
    SetObj8(0x02, c.routine);
    arc().SetDL(0, 0);
    Call(addr::ObjType92_Root);
    EXPECT_EQ(Called(), c.called) << int(c.hold) << " " << int(c.routine);
  }
}

TEST_F(StageSideMarkersTest, TheMarkerShowsWhileItsPlayersFlagIsSet) {
  // Watched value 0 selects the player at 0x700 and any other tested value, 7 included, the one at
  // 0xB00. Either flag byte is enough, and the whole byte counts: 0x40 and 2 show the marker just
  // as 1 does.
  const struct {
    uint8_t watched;
    uint32_t player;
    uint8_t flag382, flag3ae;
    bool shown;
  } cases[] = {{0, 0x700, 0, 0, false}, {0, 0x700, 1, 0, true}, {0, 0x700, 0, 0x40, true},
               {1, 0xB00, 0, 0, false}, {1, 0xB00, 0, 1, true}, {7, 0xB00, 2, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.watched) << " " << int(c.flag382) << int(c.flag3ae));
    // Both players are cleared first, so that a flag left from an earlier case cannot make the
    // marker appear for the wrong player.
    for (uint32_t p : {0x700u, 0xB00u}) {
      PutU8(kWorkRam + p + 0x382, 0);
      PutU8(kWorkRam + p + 0x3AE, 0);
    }
    PutU8(kWorkRam + c.player + 0x382, c.flag382);
    PutU8(kWorkRam + c.player + 0x3AE, c.flag3ae);
    SetObj8(0x46, c.watched);
    const auto before = Snapshot();
    Call(addr::ObjType92_DisplayIfPlayerFlag);
    EXPECT_EQ(CallsTo(addr::CurObj_DisplayStep22).size(), c.shown ? 1u : 0u);
    // With the display step stubbed, the routine has nothing of its own to store: even the marker
    // object must stay unchanged.
    ExpectOnlyWrote(before, {kRegisters});
  }
}

}  // namespace
