// The holding assists of variants 13, 18 and 19 on a synthetic caught player: the shift or turn of each,
// the frame it starts, the caught record hidden, the palette word and the draw at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/assists_fixture.h"

namespace {

namespace addr = guest::addr;
using assists_test::kObject;
using assists_test::kWorkRam;

// Runs three holding-assist routines against a caught player record in synthetic work RAM and
// checks the fields they write, the routines they call in order and the frame they start. The word
// at object +0x28 is an offset from A5, so 0x0B00 leads the routines to kCaught. SetUp fills the
// pointer slots and replaces the callees with stubs, and the StartFrame stub keeps the frame
// handed over in A0. The table test seeds the object anew for each row because the routines change
// position, facing and state in place.
constexpr uint32_t kCaught = kWorkRam + 0xB00;
constexpr uint32_t kPaletteRegion = 0x40100000u;
constexpr uint32_t kFrames = 0x40120000u;

class AssistsHoldersTest : public assists_test::AssistsTest {
 protected:
  void SetUp() override {
    AssistsTest::SetUp();
    PutU16(kObject + 0x28, 0x0B00);
    PutU32(0x83E09CE8u, kPaletteRegion);
    PutU32(0x83B47A8Cu, 0x40110000u);
    // Each slot holds kFrames plus its own distance from the first slot, so the frame seen in A0
    // tells which slot was read: slot 0x83C19C94 yields kFrames + 8.
    for (uint32_t p = 0x83C19C8Cu; p <= 0x83C19CA8u; p += 4) PutU32(p, kFrames + (p - 0x83C19C8Cu));
    Stub(addr::CurObj_StartFrame, [this](vela::PPCContext&, uint8_t*) {
      frames_.push_back(arc().A(0));
      caught_visible_at_start_ = U8(kCaught + 0x01);
    });
    StubAll({addr::Palette_MergeIntoA1KeepBit15, addr::CurObj_CullAndDispatchThunk});
  }
  std::vector<uint32_t> frames_;
  uint8_t caught_visible_at_start_ = 0xAA;
};

TEST_F(AssistsHoldersTest, EachHoldingAssistShiftsOrTurnsHidesTheCaughtRecordAndStartsItsFrame) {
  // With kind 0 the shifted start moves x by 61, down for facing 0 and up for facing 1, and adds
  // 22 to y. With kind 1 it keeps x, takes 12 from y and flips the facing. Both turned starts flip
  // the facing and leave the position alone.
  const struct {
    uint32_t routine;
    uint8_t kind, facing;
    uint16_t x, y;
    uint8_t facing_after;
    uint32_t frame_pointer;
    bool palette_loaded, turned_start;
  } cases[] = {
      {addr::HoldAssist_StartShifted, 0, 0, 0x200 - 61, 0x50 + 22, 0, 0x83C19CA8u, false, false},
      {addr::HoldAssist_StartShifted, 0, 1, 0x200 + 61, 0x50 + 22, 1, 0x83C19CA8u, false, false},
      {addr::HoldAssist_StartShifted, 1, 1, 0x200, 0x50 - 12, 0, 0x83C19CA4u, false, false},
      {addr::HoldAssist_StartTurned, 0, 1, 0x200, 0x50, 0, 0x83C19C94u, true, true},
      {addr::HoldAssist_StartTurned, 1, 0, 0x200, 0x50, 1, 0x83C19C94u, true, true},
      {addr::HoldAssist_StartTurnedBySignal, 0, 1, 0x200, 0x50, 0, 0x83C19C90u, false, true},
      {addr::HoldAssist_StartTurnedBySignal, 1, 0, 0x200, 0x50, 1, 0x83C19C8Cu, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " facing " << int(c.facing) << " frame 0x"
                                    << std::hex << c.frame_pointer);
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x46, c.kind);
    PutU8(kObject + 0x12, c.facing);
    PutU16(kObject + 0x08, 0x200);
    PutU16(kObject + 0x0C, 0x50);
    PutU8(kObject + 0x10, 0);
    // Nonzero seeds in +0x25 and +0x06 let the checks tell a field that was cleared from one that
    // was left alone.
    PutU8(kObject + 0x25, 2);
    PutU16(kObject + 0x06, 7);
    PutU8(kCaught + 0x01, 1);
    frames_.clear();
    // Taken after the seeding, so that only writes made by the routine count as changes.
    const auto before = Snapshot();
    Call(c.routine);
    std::vector<uint32_t> called;
    if (c.palette_loaded) called.push_back(addr::Palette_MergeIntoA1KeepBit15);
    called.push_back(addr::CurObj_StartFrame);
    called.push_back(addr::CurObj_CullAndDispatchThunk);
    EXPECT_EQ(Called(), called);
    EXPECT_EQ(frames_, std::vector<uint32_t>{kFrames + (c.frame_pointer - 0x83C19C8Cu)});
    EXPECT_EQ(Field8(0x02), 2);
    EXPECT_EQ(Field16(0x08), c.x);
    EXPECT_EQ(Field16(0x0C), c.y);
    EXPECT_EQ(Field8(0x12), c.facing_after);
    EXPECT_EQ(U8(kCaught + 0x01), 0);
    EXPECT_EQ(Field8(0x13), 1);
    EXPECT_EQ(Field16(0x16), 26);
    EXPECT_EQ(Field8(0x10), c.turned_start ? 6 : 0);
    EXPECT_EQ(Field8(0x25), c.turned_start ? 0 : 2);
    EXPECT_EQ(Field16(0x06), c.turned_start ? 0 : 7);
    // One list serves all rows, so it names the fields some rows leave alone. The four bytes from
    // +0x06 cover that word and the x at +0x08.
    ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kObject + 0x06, 4}, {kObject + 0x0C, 2}, {kObject + 0x10, 4},
                             {kObject + 0x16, 2}, {kObject + 0x25, 1}, {kCaught + 0x01, 1},
                             {guest::ArcAAddress(3), 16}});
  }
}

TEST_F(AssistsHoldersTest, TheShiftedStartTakesTheExtraFightersPaletteFromTheCaughtPlayer) {
  const struct {
    uint8_t extra, byte3b1;
    uint16_t palette;
  } cases[] = {{0, 0, 26}, {1, 0, 27}, {1, 1, 26}, {0, 1, 26}};
  // Position and facing are not reset between rows, so they carry over; the checks read just the
  // palette word and A2. Palette 27 needs +0x3C1 set and +0x3B1 clear.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.extra) << " " << int(c.byte3b1));
    PutU8(kCaught + 0x3C1, c.extra);
    PutU8(kCaught + 0x3B1, c.byte3b1);
    PutU16(kCaught + 0x39E, 0x0700);
    Call(addr::HoldAssist_StartShifted);
    EXPECT_EQ(Field16(0x16), c.palette);
    EXPECT_EQ(arc().A(2), kWorkRam + 0x700);
  }
  // The turned starts use 26 whatever the caught player is.
  for (uint32_t routine : {addr::HoldAssist_StartTurned, addr::HoldAssist_StartTurnedBySignal}) {
    // These are the bytes that give 27 in the shifted start, so 26 here shows that the turned
    // starts ignore them.
    PutU8(kCaught + 0x3C1, 1);
    PutU8(kCaught + 0x3B1, 0);
    PutU8(kCaught + 0x381, 1);
    Call(routine);
    EXPECT_EQ(Field16(0x16), 26);
  }
}

}  // namespace
