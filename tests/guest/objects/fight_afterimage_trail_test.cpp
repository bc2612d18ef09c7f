// The afterimage trail (type 0x8F): the group made and ordered by pool place, its display words, the history
// recorder, the delayed poses shown while the trail flag is set, and the end that drops the fighter's
// references and frees the object.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fight_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_fight::FightObjectsTest;
using pugil::testing::objects_fight::kPlayer1;
using pugil::testing::objects_fight::kPlayer2;
using pugil::testing::objects_fight::kWorkRam;

constexpr uint32_t kPool = kWorkRam + 0x5E60;
// Records are 192 bytes long, so At(5) is kPool + 0x3C0, and a lower n means an earlier place in
// the pool.
constexpr uint32_t At(uint32_t n) { return kPool + 192 * n; }
// The two histories lie 0x60 bytes apart, which is exactly twelve entries of 8 bytes, so a write
// past side 0's last entry would land in side 1's history.
constexpr uint32_t kHistory0 = 0x83C19D20u, kHistory1 = 0x83C19D80u, kDelays = 0x83A3455Cu;

class FightAfterimageTrailTest : public FightObjectsTest {
 protected:
  void SetUp() override {
    FightObjectsTest::SetUp();
    StubAllocator(addr::Obj_AllocFromList6D8, list_);
    StubAll({addr::CurObj_DispatchByte3_4554, addr::CurObj_CullAndDispatch, addr::Obj_FreeToList6D8});
    // The delays are byte offsets into the history, not entry numbers: for index 1, 16 / 8 gives
    // entry 2, and for index 2, 40 / 8 gives entry 5.
    PutWords16(kDelays, {0, 16, 40, 0});
  }
  // Prepares one live record of the type. The word at +0x28 is the low half of the owning
  // fighter's address and must name the same fighter as the side byte at +0x46.
  void First(uint32_t object, uint8_t side) {
    PutU8(object + 0x00, 1);
    PutU8(object + 0x20, 0x8F);
    PutU16(object + 0x28, side ? 0xB00 : 0x700);
    PutU8(object + 0x46, side);
    PutU8(object + 0x10, side ? 0x0E : 0x0C);
  }
  // Records the stubbed allocator may hand out; a full group needs two of them besides the object
  // that already exists.
  std::deque<uint32_t> list_;
};

// Init joins one existing record with up to two allocated ones and numbers them at +0x21 by
// address, not by the order of allocation. In the first case record 5 receives 9 and 2, and the
// group becomes 2, 5, 9 with indexes 0, 1, 2.
TEST_F(FightAfterimageTrailTest, TheGroupIsOrderedByPoolPlace) {
  const struct {
    uint32_t first;
    std::vector<uint32_t> free;
    uint8_t side, owner_id, first_fighter_id;
    std::vector<uint32_t> order;
    // Expected words at +0x16, by index. They normally count down from 5 for side 0 and from 0x14
    // for side 1. An owner id of 8 gives 0x17 and 0x16, and then a last word that depends on
    // player 1's id: 2 if that is 8 as well, 0x11 if it is 3.
    std::vector<uint16_t> words;
  } cases[] = {
      {At(5), {At(9), At(2)}, 0, 0, 0, {At(2), At(5), At(9)}, {5, 4, 3}},
      {At(1), {At(4), At(3)}, 1, 0, 0, {At(1), At(3), At(4)}, {0x14, 0x13, 0x12}},
      {At(7), {At(0), At(3)}, 1, 8, 8, {At(0), At(3), At(7)}, {0x17, 0x16, 2}},
      {At(7), {At(0), At(3)}, 1, 8, 3, {At(0), At(3), At(7)}, {0x17, 0x16, 0x11}},
      {At(7), {At(0), At(3)}, 0, 8, 8, {At(0), At(3), At(7)}, {0x17, 0x16, 2}},
      {At(6), {At(2)}, 0, 0, 0, {At(2), At(6)}, {5, 4}},  // the list ran out: two objects
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << (c.first - kPool) / 192 << " side " << int(c.side));
    for (uint32_t i = 0; i < 16 * 192; ++i) PutU8(kPool + i, 0);
    const uint32_t owner = c.side ? kPlayer2 : kPlayer1;
    // The filler makes a reference word that Init leaves alone distinguishable from one it has
    // cleared or set.
    for (uint32_t r = 0; r < 7; ++r) PutU16(owner + 0x2C4 + 2 * r, 0x1234);
    PutU8(kPlayer1 + 0x39D, c.first_fighter_id);
    // For side 0 the owner is player 1, so this write replaces the one above; the two ids can
    // differ only in the side 1 cases.
    PutU8(owner + 0x39D, c.owner_id);
    First(c.first, c.side);
    list_.assign(c.free.begin(), c.free.end());
    const auto before = Snapshot();
    RunOn(addr::ObjType8F_Init, c.first);
    for (size_t i = 0; i < c.order.size(); ++i) {
      const uint32_t o = c.order[i];
      EXPECT_EQ(U8(o + 0x00), 1u);
      EXPECT_EQ(U8(o + 0x20), 0x8Fu);
      EXPECT_EQ(U8(o + 0x02), 2u);
      EXPECT_EQ(U8(o + 0x13), 1u);
      EXPECT_EQ(U8(o + 0x21), i);
      EXPECT_EQ(U8(o + 0x46), c.side);
      EXPECT_EQ(U8(o + 0x10), c.side ? 0x0Eu : 0x0Cu);
      EXPECT_EQ(U16(o + 0x16), c.words[i]) << "object " << i;
      // References are stored downwards as low address words: index 0 at +0x2CC, index 1 at +0x2CA
      // and index 2 at +0x2C8. That is why a group of two leaves +0x2C8 with its filler.
      EXPECT_EQ(U16(owner + 0x2CC - 2 * i), uint16_t(o));
    }
    if (c.order.size() == 2) EXPECT_EQ(U16(owner + 0x2C8), 0x1234u);
    EXPECT_EQ(U16(owner + 0x2C4), 0x1234u);
    ExpectOnlyWrote(before, {{kPool, 16 * 192}, {owner + 0x2C8, 6}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The start step copies the current pose into all twelve entries, so every delay finds a usable
// pose at once. From then on each shift moves the entries back by one and puts the newest pose in
// entry 0.
TEST_F(FightAfterimageTrailTest, TheHistoryIsFilledThenShifted) {
  const uint32_t object = At(0);
  First(object, 1);
  arc().SetA(3, kPlayer2);
  arc().SetA(4, kHistory1);
  // The flag off: the recorder waits.
  const auto idle = Snapshot();
  RunOn(addr::ObjType8F_HistoryStart, object);
  ExpectOnlyWrote(idle, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});

  PutU8(kPlayer2 + 0x2B5, 1);
  // All three fields derive from one x, so an entry mixing fields of different steps fails the
  // checks below.
  const auto pose = [&](uint16_t x) {
    PutU16(kPlayer2 + 0x08, x);
    PutU16(kPlayer2 + 0x0C, uint16_t(x + 1));
    PutU32(kPlayer2 + 0x1C, 0x83B00000u + x);
  };
  pose(100);
  const auto before = Snapshot();
  RunOn(addr::ObjType8F_HistoryStart, object);
  EXPECT_EQ(U8(object + 0x03), 2u);
  for (uint32_t e = 0; e < 12; ++e) EXPECT_EQ(U16(kHistory1 + 8 * e), 100u);
  ExpectOnlyWrote(before, {{kHistory1, 96}, {object + 0x03, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  for (uint16_t x = 101; x <= 105; ++x) {
    pose(x);
    RunOn(addr::ObjType8F_HistoryShift, object);
  }
  // After five shifts the poses 105 to 101 fill entries 0 to 4, and the remaining seven entries
  // still hold the 100 of the initial fill.
  const uint16_t expected[12] = {105, 104, 103, 102, 101, 100, 100, 100, 100, 100, 100, 100};
  for (uint32_t e = 0; e < 12; ++e) {
    EXPECT_EQ(U16(kHistory1 + 8 * e), expected[e]) << "entry " << e;
    EXPECT_EQ(U16(kHistory1 + 8 * e + 2), expected[e] + 1u);
    EXPECT_EQ(U32(kHistory1 + 8 * e + 4), 0x83B00000u + expected[e]);
  }
  EXPECT_EQ(U32(kHistory0), 0u);  // the other side's history is not touched
  // With the flag cleared the recorder returns to its waiting state and records nothing in that
  // step, so entry 0 keeps 105.
  PutU8(kPlayer2 + 0x2B5, 0);
  RunOn(addr::ObjType8F_HistoryShift, object);
  EXPECT_EQ(U8(object + 0x03), 0u);
  EXPECT_EQ(U16(kHistory1), 105u);
}

TEST_F(FightAfterimageTrailTest, EachObjectShowsItsDelayedPose) {
  for (uint32_t e = 0; e < 12; ++e) {
    // The x values fall and the y values rise with the entry number, so each entry is recognisable
    // from either field.
    PutU16(kHistory0 + 8 * e, uint16_t(200 - e));
    PutU16(kHistory0 + 8 * e + 2, uint16_t(50 + e));
    PutU32(kHistory0 + 8 * e + 4, 0x83B10000u + e);
  }
  PutU8(kPlayer1 + 0x12, 1);
  const struct {
    uint8_t index, flag;
    std::vector<uint32_t> called;
    // The history entry whose pose must appear; 99 stands for no pose. Only index 0 drives the
    // recorder, and it does so even with the flag clear, while the pose and the display call need
    // the flag.
    uint32_t entry;
  } cases[] = {
      {0, 1, {addr::CurObj_DispatchByte3_4554, addr::CurObj_CullAndDispatch}, 0},
      {1, 1, {addr::CurObj_CullAndDispatch}, 2},
      {2, 1, {addr::CurObj_CullAndDispatch}, 5},
      {0, 0, {addr::CurObj_DispatchByte3_4554}, 99},
      {2, 0, {}, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << int(c.index) << " flag " << int(c.flag));
    const uint32_t object = At(c.index);
    First(object, 0);
    PutU8(object + 0x21, c.index);
    PutU8(object + 0x01, 1);
    PutU16(object + 0x08, 0);
    PutU8(kPlayer1 + 0x2B5, c.flag);
    const auto before = Snapshot();
    EXPECT_EQ(RunOn(addr::ObjType8F_Run, object), c.called);
    EXPECT_EQ(U8(object + 0x01), 0u);
    if (c.entry == 99) {
      EXPECT_EQ(U16(object + 0x08), 0u);
      ExpectOnlyWrote(before, {{object + 0x01, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
      continue;
    }
    EXPECT_EQ(Calls().back().a[6], object);
    EXPECT_EQ(U16(object + 0x08), 200u - c.entry);
    EXPECT_EQ(U16(object + 0x0C), 50u + c.entry);
    EXPECT_EQ(U8(object + 0x12), 1u);  // the fighter's facing now
    EXPECT_EQ(U32(object + 0x1C), 0x83B10000u + c.entry);
    ExpectOnlyWrote(before, {{object, 0x20}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  // A delay past the history shows what lies that far from its start, as the arcade program reads it.
  PutU16(kDelays + 2, 0x400);
  PutU16(kHistory0 + 0x400, 0x1234);
  PutU16(kHistory0 + 0x402, 0x0567);
  const uint32_t object = At(1);
  PutU8(object + 0x21, 1);
  PutU8(kPlayer1 + 0x2B5, 1);
  RunOn(addr::ObjType8F_Run, object);
  EXPECT_EQ(U16(object + 0x08), 0x1234u);
  EXPECT_EQ(U16(object + 0x0C), 0x0567u);
}

TEST_F(FightAfterimageTrailTest, TheEndDropsTheFightersReferencesAndFrees) {
  const uint32_t object = At(3);
  First(object, 1);
  const uint16_t refs[7] = {uint16_t(object), 0x1111, uint16_t(object), 0x2222, uint16_t(object), uint16_t(object),
                            uint16_t(object)};
  for (uint32_t r = 0; r < 7; ++r) PutU16(kPlayer2 + 0x2C4 + 2 * r, refs[r]);
  const auto before = Snapshot();
  EXPECT_EQ(RunOn(addr::ObjType8F_End, object), std::vector<uint32_t>{addr::Obj_FreeToList6D8});
  // Only the five words from +0x2C4 to +0x2CC are compared with the object. The last two words
  // match it as well but must stay, which pins down where the search ends.
  const uint16_t after[7] = {0, 0x1111, 0, 0x2222, 0, uint16_t(object), uint16_t(object)};
  for (uint32_t r = 0; r < 7; ++r) EXPECT_EQ(U16(kPlayer2 + 0x2C4 + 2 * r), after[r]) << "word " << r;
  EXPECT_EQ(Calls()[0].a[6], object);
  ExpectOnlyWrote(before, {{kPlayer2 + 0x2C4, 10}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

}  // namespace
