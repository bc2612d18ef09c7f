// The state dispatchers of the assist stretch and of the dropped-item block on synthetic routine tables: the byte each reads, its table,
// its room, the visible counter cleared first and the visibility step run after the state routine.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/assists_fixture.h"

namespace {

namespace addr = guest::addr;
using assists_test::kObject;

constexpr uint32_t kHandler = 0x82F30000u;  // synthetic state routines, 4 bytes apart

enum class Step { None, Cull, CullWide };

struct Member {
  uint32_t routine;
  uint32_t byte;
  uint32_t table;
  uint32_t room;
  bool variant = false;
  bool clears = false;
  Step after = Step::None;
};

const Member kMembers[] = {
    {addr::CurObj_DispatchByte2_3324, 0x02, 0x83A33324u, 4},
    {addr::CurObj_DispatchVariant_3334, 0x21, 0x83A33334u, 12, true},
    {addr::CurObj_DispatchByte2_3388, 0x02, 0x83A33388u, 4},
    {addr::CurObj_DispatchByte2_3398, 0x02, 0x83A33398u, 4},
    {addr::CurObj_DispatchByte2_33A8, 0x02, 0x83A333A8u, 4},
    {addr::CurObj_DispatchByte2_33B8, 0x02, 0x83A333B8u, 4},
    {addr::CurObj_DispatchByte2_33C8, 0x02, 0x83A333C8u, 4},
    {addr::CurObj_DispatchByte2_33D8, 0x02, 0x83A333D8u, 4},
    {addr::CurObj_DispatchByte3_33E8, 0x03, 0x83A333E8u, 2, false, true, Step::Cull},
    {addr::CurObj_DispatchByte3_33F0, 0x03, 0x83A333F0u, 2, false, true, Step::Cull},
    {addr::CurObj_DispatchByte2_33F8, 0x02, 0x83A333F8u, 4},
    {addr::CurObj_DispatchByte3_3408, 0x03, 0x83A33408u, 2, false, true, Step::CullWide},
    {addr::CurObj_DispatchByte2_3410, 0x02, 0x83A33410u, 4},
    {addr::CurObj_DispatchByte3_3420, 0x03, 0x83A33420u, 3, false, true, Step::Cull},
    {addr::CurObj_DispatchByte2_342C, 0x02, 0x83A3342Cu, 4},
    {addr::CurObj_DispatchByte2_343C, 0x02, 0x83A3343Cu, 4},
    {addr::CurObj_DispatchByte2_344C, 0x02, 0x83A3344Cu, 4},
    {addr::CurObj_DispatchByte2_345C, 0x02, 0x83A3345Cu, 4},
    {addr::CurObj_DispatchByte2_346C, 0x02, 0x83A3346Cu, 4},
    {addr::CurObj_DispatchByte3_347C, 0x03, 0x83A3347Cu, 2},
    {addr::CurObj_DispatchByte3_3484, 0x03, 0x83A33484u, 2},
    {addr::CurObj_DispatchByte3_348C, 0x03, 0x83A3348Cu, 2},
    {addr::CurObj_DispatchByte2_3494, 0x02, 0x83A33494u, 4},
    {addr::CurObj_DispatchByte2_34A4, 0x02, 0x83A334A4u, 4},
    {addr::CurObj_DispatchByte2_34B4, 0x02, 0x83A334B4u, 4},
    {addr::CurObj_DispatchByte2_34C4, 0x02, 0x83A334C4u, 4, false, true},
    {addr::CurObj_DispatchByte2_34D4, 0x02, 0x83A334D4u, 4, false, true},
    // The plain dispatchers of the stretch from the dropped item to the player-attached effect.
    {addr::CurObj_DispatchByte2_34E4, 0x02, 0x83A334E4u, 4},
    {addr::CurObj_DispatchByte2_34F4, 0x02, 0x83A334F4u, 5},
    {addr::CurObj_DispatchVariant_3508, 0x21, 0x83A33508u, 20, true},
    {addr::CurObj_DispatchByte2_3564, 0x02, 0x83A33564u, 4},
    {addr::CurObj_DispatchByte2_358C, 0x02, 0x83A3358Cu, 4},
    {addr::CurObj_DispatchByte2_35C8, 0x02, 0x83A335C8u, 4},
    {addr::CurObj_DispatchByte2_35E8, 0x02, 0x83A335E8u, 4},
    {addr::CurObj_DispatchByte2_360C, 0x02, 0x83A3360Cu, 4},
    {addr::CurObj_DispatchVariant_3624, 0x21, 0x83A33624u, 2, true},
    {addr::CurObj_DispatchByte2_362C, 0x02, 0x83A3362Cu, 4},
    {addr::CurObj_DispatchByte2_364C, 0x02, 0x83A3364Cu, 4},
};

class AssistsDispatchersTest : public assists_test::AssistsTest {
 protected:
  void SetUp() override {
    AssistsTest::SetUp();
    for (uint32_t i = 0; i < 24; ++i) {
      Stub(kHandler + 4 * i, [this](vela::PPCContext&, uint8_t*) {
        entered_d0_.push_back(arc().DL(0));
        entered_a6_.push_back(arc().A(6));
        visible_at_entry_.push_back(U8(kObject + 0x01));
      });
    }
    StubAll({addr::CurObj_CullAndDispatch, addr::CurObj_CullWideAndDispatch});
  }
  void LayOut(const Member& m) {
    for (uint32_t i = 0; i < m.room; ++i) PutU32(m.table + 4 * i, kHandler + 4 * i);
    PutU32(m.table + 4 * m.room, kHandler + 0x5C);  // the next datum
  }
  std::vector<uint32_t> Expected(const Member& m, std::vector<uint32_t> called) const {
    if (m.after == Step::Cull) called.push_back(addr::CurObj_CullAndDispatch);
    if (m.after == Step::CullWide) called.push_back(addr::CurObj_CullWideAndDispatch);
    return called;
  }
  std::vector<uint32_t> entered_d0_, entered_a6_;
  std::vector<uint8_t> visible_at_entry_;
};

TEST_F(AssistsDispatchersTest, EachDispatcherCallsTheEntryOfItsStateAndThenItsVisibilityStep) {
  for (const auto& m : kMembers) {
    for (uint32_t entry = 0; entry < m.room; ++entry) {
      SCOPED_TRACE(testing::Message() << "table 0x" << std::hex << m.table << " entry " << entry);
      LayOut(m);
      const uint8_t value = uint8_t(m.variant ? entry : 2 * entry);
      PutU8(kObject + m.byte, value);
      PutU8(kObject + 0x01, 1);
      arc().SetDL(0, 0x12340000u);
      entered_d0_.clear();
      entered_a6_.clear();
      visible_at_entry_.clear();
      const auto before = Snapshot();
      Call(m.routine);
      EXPECT_EQ(Called(), Expected(m, {kHandler + 4 * entry}));
      ASSERT_EQ(entered_d0_.size(), 1u);
      // Only the low byte of D0 changes (D0.w = variant x 2 for the variant dispatcher).
      EXPECT_EQ(entered_d0_[0], 0x12340000u | (2 * entry));
      EXPECT_EQ(entered_a6_[0], kObject);
      EXPECT_EQ(visible_at_entry_[0], m.clears ? 0 : 1);
      EXPECT_EQ(Field8(0x01), m.clears ? 0 : 1);
      ExpectOnlyWrote(before, {{guest::ArcDAddress(0), 4}, {kObject + 0x01, 1}});
    }
  }
}

TEST_F(AssistsDispatchersTest, AStatePastTheTablesRoomCallsWhatTheDataThereNamesAndThenTheVisibilityStep) {
  // D0.w holds the byte with a clear high byte, so even 0xFE and 0x80 index upward: (x 2 for a variant) x 2.
  constexpr uint32_t kFar = 0x82F30100u;
  Stub(kFar);
  for (const auto& m : kMembers) {
    SCOPED_TRACE(testing::Message() << "table 0x" << std::hex << m.table);
    LayOut(m);
    for (uint8_t value : {uint8_t(m.variant ? m.room : 2 * m.room), uint8_t(0xFE), uint8_t(0x80)}) {
      SCOPED_TRACE(int(value));
      const uint32_t offset = (m.variant ? 4u : 2u) * value;
      const uint32_t routine = offset == 4 * m.room ? kHandler + 0x5C : kFar;
      if (offset != 4 * m.room) PutU32(m.table + offset, kFar);
      PutU8(kObject + m.byte, value);
      arc().SetDL(0, 0);
      Call(m.routine);
      EXPECT_EQ(Called(), Expected(m, {routine}));
    }
  }
}

TEST_F(AssistsDispatchersTest, TheVisibilityStepRunsAfterAStateRoutineThatFreedItsObject) {
  // The state routine clears the active byte; the culling routine is still called and sees the byte 0.
  const Member& m = kMembers[8];
  LayOut(m);
  PutU8(kObject + 0x00, 1);
  PutU8(kObject + m.byte, 2);
  Stub(kHandler + 4, [this](vela::PPCContext&, uint8_t*) { PutU8(kObject + 0x00, 0); });
  uint8_t active_seen = 0xAA;
  Stub(addr::CurObj_CullAndDispatch, [&](vela::PPCContext&, uint8_t*) { active_seen = U8(kObject + 0x00); });
  Call(m.routine);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4, addr::CurObj_CullAndDispatch}));
  EXPECT_EQ(active_seen, 0);
}

TEST_F(AssistsDispatchersTest, TheVariantDispatcherDoublesTheWordOfD0) {
  // A state routine that left a high byte in D0.w moves the variant dispatcher's offset with it.
  const Member& m = kMembers[1];
  LayOut(m);
  PutU8(kObject + 0x21, 3);
  arc().SetDL(0, 0x00000100u);  // D0.w = 0x0103 doubled: past the table
  Call(m.routine);
  EXPECT_TRUE(Called().empty());
  arc().SetDL(0, 0xFFFF0000u);
  entered_d0_.clear();
  Call(m.routine);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 12}));
  ASSERT_EQ(entered_d0_.size(), 1u);
  EXPECT_EQ(entered_d0_[0], 0xFFFF0006u);
}

}  // namespace
