// The screen-fixed indicators on a synthetic work RAM: the side lamp and the index indicator shown while their
// player's flag is set, the index indicator's restart and place on a change of index, and the top indicator.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

// Runs the indicator routines against tables and pointers that SetUp lays at their fixed
// addresses, then checks the object's bytes, the calls made and the memory written. The animation
// and display routines are stubbed, so a test sees that they were asked for, not what they draw.
// Showing depends on byte 0x89 of one of two blocks, at kRam + 0x700 for side 0 and kRam + 0xB00
// for side 1. Starts from a list pile up in started_, which a test that steps the object more than
// once must clear.
constexpr uint32_t kLampFrame = 0x40050000u, kIndexList = 0x40050100u, kTopList = 0x40050200u;
constexpr uint32_t kLater = 0x82F40000u;

class StagePropsScreenIndicatorsTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    PutU32(0x83B56F7Cu, kLampFrame);
    PutU32(0x83B56F80u, kIndexList);
    PutU32(0x83B56F90u, kTopList);
    // The two place tables lie end to end, 0x83A3482C and then 0x83A34834, with different values,
    // so a wrong table or index shows: entry 2 is 0x142 in the first and 0x42 in the second.
    for (uint32_t n = 0; n < 4; ++n) {
      PutU16(0x83A34834u + 2 * n, uint16_t(0x40 + n));
      PutU16(0x83A3482Cu + 2 * n, uint16_t(0x140 + n));
    }
    PutU16(0x83A3483Cu, 0x5555);  // the next table: never read as a place
    StubAll({kLater, addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22, addr::CurObj_StartFrame});
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      started_.push_back({arc().DB(0), arc().A(0)});
    });
  }
  struct Start {
    uint32_t entry, list;
    bool operator==(const Start&) const = default;
  };
  std::vector<Start> started_;
};

TEST_F(StagePropsScreenIndicatorsTest, TheSideLampStandsByItsSideAndShowsWhileItsPlayersFlagIsSet) {
  struct Case {
    uint8_t side, layout, flag;
    uint16_t x, y;
    bool shown;
  };
  for (const Case c : {Case{0, 0, 1, 48, 112, true}, Case{1, 0, 0, 336, 112, false}, Case{1, 1, 1, 336, 16, true}}) {
    SCOPED_TRACE(int(c.side) * 10 + c.layout);
    // Without this reset the 2 left by the case before would satisfy the check on byte 0x02 even
    // if the routine wrote nothing.
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x46, c.side);
    PutU8(0x83CA290Eu, c.layout);
    // The flag goes only into the block of the lamp's own side, so a lamp reading the other block
    // would stay hidden in the shown cases.
    PutU8(kRam + 0x700 + 0x89, c.side == 0 ? c.flag : 0);
    PutU8(kRam + 0xB00 + 0x89, c.side != 0 ? c.flag : 0);
    const auto before = Snapshot();
    Call(addr::SideLamp_Start);
    std::vector<uint32_t> calls{addr::CurObj_StartFrame};
    if (c.shown) calls.insert(calls.end(), {addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22});
    EXPECT_EQ(Called(), calls);
    EXPECT_EQ(arc().A(0), kLampFrame);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(U16(kObject + 0x0C), c.y);
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(StagePropsScreenIndicatorsTest, TheIndexIndicatorRestartsOnAChangeOrAfterBeingHidden) {
  LayJumpTable(0x83A3484Cu, {addr::IndexIndicator_Start, addr::IndexIndicator_Follow, kLater});
  PutU8(kObject + 0x46, 1);
  PutU8(0x83CA290Eu, 1);
  PutU8(kRam + 0xB00 + 0x89, 1);
  PutU8(kRam + 0x700 + 0x89, 0);
  PutU16(kRam + 0x506, 1);
  PutU16(0x83A3482Cu + 2 * 9, 0x149);  // index 9's x, past player 2's four places
  const auto before = Snapshot();
  struct Case {
    uint16_t index;
    uint8_t flag;
    std::vector<Start> started;
    uint16_t x;
    bool shown;
  };
  // The object carries over from row to row, so the order matters: hiding index 2 keeps its place,
  // and the same index must then start its animation again although it did not change.
  const Case cases[] = {
      {1, 1, {{1, kIndexList}}, 0x141, true},  // the set-up step
      {1, 1, {}, 0x141, true},
      {2, 1, {{2, kIndexList}}, 0x142, true},
      {2, 0, {}, 0x142, false},
      {2, 1, {{2, kIndexList}}, 0x142, true},  // shown again: restarted
      {9, 1, {{9, kIndexList}}, 0x149, true},  // past the four places: the word there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    started_.clear();
    PutU16(kRam + 0x506, c.index);
    PutU8(kRam + 0xB00 + 0x89, c.flag);
    RunRoot(addr::IndexIndicator_Root);
    EXPECT_EQ(started_, c.started);
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(CallsTo(addr::CurObj_DispatchByte22).size(), c.shown ? 1u : 0u);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U16(kObject + 0x0C), 32);
    EXPECT_EQ(U8(kObject + 0x10), 4);
  }
  // The index and the flag are written by the loop itself after the snapshot, so they have to be
  // listed beside the object and the registers.
  ExpectOnlyWrote(before, {{kObject, stage_props_test::kObjectSize},
                           {kRam + 0x506, 2},
                           {kRam + 0xB00 + 0x89, 1},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(StagePropsScreenIndicatorsTest, TheTopIndicatorTakesItsEntryFromWorkRamAndDisplaysNothingYet) {
  PutU8(kRam + 0x505, 3);
  const auto before = Snapshot();
  Call(addr::TopIndicator_Start);
  EXPECT_EQ(started_, (std::vector<Start>{{3, kTopList}}));
  EXPECT_TRUE(CallsTo(addr::CurObj_DispatchByte22).empty());
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U8(kObject + 0x10), 6);
  EXPECT_EQ(U16(kObject + 0x08), 188);
  EXPECT_EQ(U16(kObject + 0x0C), 24);
  ExpectOnlyObjectWrote(before);
}

}  // namespace
