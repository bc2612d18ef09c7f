// The random animation object's start: the state gate of its first routine, the table chosen by the random
// bit test or the work RAM's switch, the row, the random column and the animation frame it points at.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

#include "guest/core/arc.h"
#include "guest/presentation/palette_objects/routines.h"
#include "tests/support/guest_fixture.h"

namespace palette_objects_random_animation_test {
namespace {

namespace addr = guest::addr;

// Checks how the random animation object picks its first frame, using scripted random bytes. The
// first byte, together with a work RAM switch, chooses one of two tables. A work RAM byte gives
// the row and the second random byte the column, and the number found there indexes a list of
// offsets to the animation.
constexpr uint32_t kWorkRam = 0x41000000u, kSelf = kWorkRam + 0x5CA0, kOffsets = 0x46000000u;
constexpr uint32_t kRowsA = 0x83A21C40u, kRowsB = 0x83A21E40u;
constexpr uint8_t kRowA = 2, kRowB = 5;

class PaletteObjectsRandomAnimationTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_palette_objects);
    // Bytes are handed out in queue order through D0, and an exhausted queue yields 0.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc(b).SetDB(0, random_.empty() ? 0 : random_.front());
      if (!random_.empty()) random_.pop_front();
    });
    arc().SetA(5, kWorkRam);
    arc().SetA(6, kSelf);
    // The tables use different rows and number ranges that do not overlap, 10 to 25 and 30 to 45,
    // so the resulting animation reveals both table and column.
    PutU8(kWorkRam + 0x49D, kRowA);
    PutU8(kWorkRam + 0x49C, kRowB);
    // Row A's column c holds animation 10 + c, row B's 30 + c; animation n starts 0x100 * n into its table.
    for (uint16_t c = 0; c < 16; ++c) {
      PutU16(kRowsA + 32 * kRowA + 2 * c, uint16_t(10 + c));
      PutU16(kRowsB + 32 * kRowB + 2 * c, uint16_t(30 + c));
    }
    PutU32(0x83B3CC70u, kOffsets);
    for (uint16_t n = 0; n < 64; ++n) PutU16(kOffsets + 2 * n, uint16_t(0x100 * n));
  }
  static uint32_t Animation(uint32_t n) { return kOffsets + 0x100 * n; }

  std::deque<uint8_t> random_;
};

// The first byte is a bit number into D1, whose low word is set to 0x5555 and whose upper half is
// kept. The column is bits 1 to 4 of the second byte: 0xE6 keeps 6, halved to 3, so table B gives
// 30 + 3 = 33.
TEST_F(PaletteObjectsRandomAnimationTest, TheTableComesFromTheRandomBitTestOrTheSwitch) {
  const struct {
    const char* what;
    uint8_t first, second, sw;
    uint32_t d1_high;
    uint32_t animation;
  } cases[] = {
      {"byte 4: bit 4 of 0x5555 is set, table A", 4, 0, 0, 0, 10},
      {"byte 3: bit 3 is clear, table B", 3, 0, 0, 0, 30},
      {"byte 3 with the switch on, table A", 3, 0, 1, 0, 10},
      {"bit 5 set fails the test", 0x24, 0, 0, 0, 30},
      {"bit 5 set with the switch on", 0x24, 0, 1, 0, 10},
      {"byte 20 tests D1's upper half as the caller left it", 20, 0, 0, 0x00100000u, 10},
      {"byte 20 with that bit clear", 20, 0, 0, 0, 30},
      {"the column from bits 1 to 4 only: 0x21", 4, 0x21, 0, 0, 10},
      {"0x1F is column 15", 4, 0x1F, 0, 0, 25},
      {"0xE6 is column 3", 3, 0xE6, 0, 0, 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    random_ = {c.first, c.second};
    PutU8(kSelf + 0x02, 0);
    PutU8(kWorkRam + 0x546, c.sw);
    // The low half, 0xABCD, must be gone afterwards, while bit 20 must survive for the cases that
    // test it.
    arc().SetDL(1, c.d1_high | 0xABCDu);
    const auto snapshot = Snapshot();
    CallGuest(addr::RandomAnimObj_Start);
    EXPECT_EQ(U8(kSelf + 0x02), 2u);
    EXPECT_EQ(U32(kSelf + 0x1C), Animation(c.animation));
    EXPECT_EQ(arc().DL(1), c.d1_high | 0x5555u);
    // Two bytes are drawn even when the switch already decides the table.
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), 2u);
    ClearCalls();
    const auto changes = snapshot.ChangesOutside(
        {{kSelf + 0x02, 1}, {kSelf + 0x1C, 4}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(PaletteObjectsRandomAnimationTest, TheFirstRoutineStartsTheAnimationOnlyInStateZero) {
  const struct {
    uint8_t state;
    int32_t fr;
    uint8_t state_after;
    bool started;
  } cases[] = {{0, 0, 2, true}, {2, 2, 2, false}, {0xFE, -2, 0xFE, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.state));
    ClearCalls();
    random_ = {4, 0};
    PutU8(kSelf + 0x02, c.state);
    PutU32(kSelf + 0x1C, 0);
    // Both flag values start at 7 to show that the routine writes them. FR must be the
    // sign-extended state as it was on entry, so 0xFE gives -2, and state 0 gives 0 even though
    // the start then raises the state to 2.
    arc().SetFA(7);
    arc().SetFR(7);
    CallGuest(addr::RandomAnimObj_Init);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(arc().FR(), c.fr);
    EXPECT_EQ(U8(kSelf + 0x02), c.state_after);
    EXPECT_EQ(U32(kSelf + 0x1C), c.started ? Animation(10) : 0u);
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).empty(), !c.started);
  }
}

}  // namespace
}  // namespace palette_objects_random_animation_test
