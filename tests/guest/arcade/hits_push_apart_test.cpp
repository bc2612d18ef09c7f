// The body push-apart on real body boxes: the gate, the overlap marker, the full push with the odd pixel by
// speed, the half push limited to 8 pixels, the edge pushes, the side markers of each path, and the wrapper
// that keeps A6.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/hits_fixture.h"

namespace {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::hit_steps::HitGeometryTest;
namespace addr = guest::addr;

constexpr uint32_t kPlayer1 = kArcadeWorkRam + 0x700, kPlayer2 = kArcadeWorkRam + 0xB00;
constexpr uint32_t kBlock1 = 0x40110000u, kBlock2 = 0x40110100u;
constexpr uint32_t kMarker = kArcadeWorkRam + 0x6D0;
// The side markers only ever take 0 or 1 in these tests, so 0xEE left in place proves that the
// routine did not write them.
constexpr uint8_t kUntouched = 0xEE;

// Body boxes of half width 15 on each player: the penetration is dx + 30 with player 1 on the left, else
// dx - 30 (dx = x1 - x2).
class PushApartTest : public HitGeometryTest {
 protected:
  // Both bodies start at the same spot with half width 15 and half height 20, so they meet within
  // 30 pixels across and 40 down. The marker gets a value that is neither 0 nor 1, which separates
  // "never written" from "written as no overlap".
  void SetUp() override {
    HitGeometryTest::SetUp();
    for (const auto& [player, block] : {std::pair{kPlayer1, kBlock1}, std::pair{kPlayer2, kBlock2}}) {
      PutU8(player, 1);
      PutBoxes(player, block, {.body = {{0, 0, 15, 20}}});
      Place(player, 0, 50);
      PutU8(player + 0x160, kUntouched);
    }
    PutU16(kMarker, 0x7777);
  }
};

// Rows fill this by position and leave the tail at its defaults, so {100, 50, 0x80} is x, y and
// the airborne byte. Inserting a field in the middle would silently shift the rows. A speed is a
// signed 32-bit value: 0xFFFFFD00 is -0x300.
struct Side {
  int16_t x, y = 50;
  uint8_t airborne = 0, edge = 0, edge_fallback = 0;
  uint16_t push_word = 0;
  uint32_t speed = 0;
};

// For x 100 and 125, dx is -25 and p is 5: each player moves 2, and the faster one moves 3. A half
// push shifts p right by one, so 5 gives 2 but -5 gives -3, which moves both by 3 (125 to 128, 100
// to 97). The limit acts on negative p only: -20 becomes -8, so each moves 4, while 20 still moves
// each by 10.
TEST_F(PushApartTest, Pushes) {
  const struct {
    const char* name;
    Side s1, s2;
    int16_t x1_after, x2_after;
    // Several paths give the same positions, and only the markers tell them apart: with p = 5 both
    // the full push at equal speeds and the half push end at 98 and 127, but the first leaves 1, 0
    // and the second 0, 1.
    uint8_t marker1, marker2;
    // Bodies that exactly touch (p = 0) count as no overlap, yet the push path still runs and
    // writes the side markers.
    uint16_t overlap;
  } cases[] = {
      // Standing players: the whole penetration shared.
      {"p = 5, equal speeds: the odd pixel is lost", {100}, {125}, 98, 127, 1, 0, 1},
      {"p = 5, player 1 faster moves 3", {100, 50, 0, 0, 0, 0, 0x300}, {125, 50, 0, 0, 0, 0, 0x100}, 97, 127, 0, 1, 1},
      {"p = 5, player 2 faster moves 3", {100, 50, 0, 0, 0, 0, 0x100}, {125, 50, 0, 0, 0, 0, 0x300}, 98, 128, 0, 1, 1},
      {"speeds compare by magnitude", {100, 50, 0, 0, 0, 0, 0xFFFFFD00u}, {125, 50, 0, 0, 0, 0, 0x300}, 98, 127, 1, 0, 1},
      {"p = -20 standing is not limited", {110}, {100}, 120, 90, 1, 0, 1},
      {"p = -5 with player 1 faster", {125, 50, 0, 0, 0, 0, 0x200}, {100}, 128, 98, 1, 0, 1},
      {"touching, equal speeds", {100}, {130}, 100, 130, 1, 0, 0},
      {"touching, unequal speeds", {100, 50, 0, 0, 0, 0, 0x100}, {130}, 100, 130, 0, 1, 0},
      // A flying player away from the edges.
      {"half push of p = 5", {100, 50, 0x80}, {125}, 98, 127, 0, 1, 1},
      {"half push of p = -20 is limited to 8", {110, 50, 0x80}, {100}, 114, 96, 1, 0, 1},
      {"half push of p = 20 is not limited", {100, 50, 0x80}, {110}, 90, 120, 0, 1, 1},
      {"half push of p = -5 shifts toward minus infinity", {125, 50, 0, 0, 0, 0}, {100, 50, 1}, 128, 97, 1, 0, 1},
      {"both flying with push words: full push", {100, 50, 0x81, 0, 0, 1}, {125, 50, 0x01, 0, 0, 1}, 98, 127, 1, 0, 1},
      {"both flying, a push word clear: half push", {100, 50, 0x81, 0, 0, 1}, {125, 50, 0x01}, 98, 127, 0, 1, 1},
      {"flying bytes with no bit in common: half push", {100, 50, 0x80, 0, 0, 1}, {125, 50, 0x01, 0, 0, 1}, 98, 127, 0, 1, 1},
      // Edge pushes.
      {"player 2 at edge 1 pushes player 1 up x by 8", {110, 50, 1}, {100, 50, 0, 1}, 118, 100, 0, 1, 1},
      {"player 2 at edge 2 (fallback byte) pushes player 1 down x", {100, 50, 1}, {110, 50, 0, 0, 2}, 80, 110, 1, 0, 1},
      {"player 1 at edge 1 pushes player 2 up x", {100, 50, 1, 1}, {125}, 100, 130, 0, 1, 1},
      {"player 1 at edge 2 pushes player 2 down x", {100, 50, 1, 2}, {125}, 100, 120, 1, 0, 1},
      {"the edge byte comes before the fallback", {100, 50, 1, 2, 1}, {125}, 100, 120, 1, 0, 1},
      {"same edge, player 1 higher on the screen: player 2 moves", {100, 40, 1, 1}, {125, 50, 0, 1}, 100, 130, 0, 1, 1},
      {"same edge, player 1 lower: player 1 moves", {100, 50, 1, 1}, {125, 40, 0, 1}, 105, 125, 1, 0, 1},
      {"different edges: nobody moves", {100, 50, 1, 1}, {125, 50, 0, 2}, 100, 125, kUntouched, kUntouched, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    for (const auto& [player, s] : {std::pair{kPlayer1, c.s1}, std::pair{kPlayer2, c.s2}}) {
      Place(player, s.x, s.y);
      PutU8(player + 0x181, s.airborne);
      PutU8(player + 0x148, s.edge);
      PutU8(player + 0x15B, s.edge_fallback);
      PutU16(player + 0x13C, s.push_word);
      PutU32(player + 0x1C4, s.speed);
    }
    // Taken after the inputs are placed, so that the comparison below sees only what the routine
    // itself wrote.
    const auto before = Snapshot();
    CallGuest(addr::Players_PushApart);
    EXPECT_EQ(int16_t(U16(kPlayer1 + 0x08)), c.x1_after) << c.name;
    EXPECT_EQ(int16_t(U16(kPlayer2 + 0x08)), c.x2_after) << c.name;
    EXPECT_EQ(U8(kPlayer1 + 0x160), c.marker1) << c.name;
    EXPECT_EQ(U8(kPlayer2 + 0x160), c.marker2) << c.name;
    EXPECT_EQ(U16(kMarker), c.overlap) << c.name;
    EXPECT_EQ(arc().A(6), kPlayer1) << c.name;
    EXPECT_EQ(arc().A(2), kPlayer2) << c.name;
    EXPECT_EQ(
        ChangedBeyond(
            before,
            {{kPlayer1 + 0x08, 2}, {kPlayer2 + 0x08, 2}, {kPlayer1 + 0x160, 1}, {kPlayer2 + 0x160, 1}, {kMarker, 2}}),
        "")
        << c.name;
  }
}

TEST_F(PushApartTest, NothingToPush) {
  const struct {
    const char* name;
    // The gate is shut only in the row where the first two bytes are 0 and the third is 1. Either
    // of the first two opens it despite the third, as the later rows with 1, 0, 1 and 0, 1, 1 show
    // by reaching the marker write.
    uint8_t gate_a, gate_b, gate_closed;
    uint32_t at;
    uint8_t value;
    uint16_t overlap;
  } cases[] = {
      {"the gate is closed", 0, 0, 1, 0, 0, 0x7777},
      {"player 1 is not active", 0, 0, 0, kPlayer1, 0, 0},
      {"player 2 is not active", 1, 0, 1, kPlayer2, 0, 0},
      {"player 1 has no body box", 0, 1, 1, kBlock1 + 0x0D, 0, 0},
      {"player 2 has no body box", 0, 0, 0, kBlock2 + 0x0D, 0, 0},
      {"the bodies are apart", 0, 0, 0, kPlayer2 + 0x09, 131, 0},
      {"the bodies are apart vertically", 0, 0, 0, kPlayer2 + 0x0D, 91, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    Place(kPlayer1, 100, 50);
    // Without the change made by the row these positions overlap by 5 and would be pushed, so
    // standing still is a real result.
    Place(kPlayer2, 125, 50);
    PutU8(kArcadeWorkRam + 0x4E5, c.gate_a);
    PutU8(kArcadeWorkRam + 0x3C9, c.gate_b);
    PutU8(kArcadeWorkRam + 0x494, c.gate_closed);
    if (c.at != 0) PutU8(c.at, c.value);
    CallGuest(addr::Players_PushApart);
    EXPECT_EQ(U16(kPlayer1 + 0x08), 100u) << c.name;
    // The "apart" row overwrites the low byte of player 2's x (125 becomes 131, one pixel past
    // touching), so the expected position is the patched value.
    EXPECT_EQ(U16(kPlayer2 + 0x08), c.at == kPlayer2 + 0x09 ? c.value : 125u) << c.name;
    EXPECT_EQ(U8(kPlayer1 + 0x160), kUntouched) << c.name;
    EXPECT_EQ(U16(kMarker), c.overlap) << c.name;
  }
}

// The stub deliberately spoils A6; with a callee that left it alone, a wrapper that restored
// nothing would pass too.
TEST_F(PushApartTest, WrapperKeepsA6) {
  Stub(addr::Players_PushApart, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetA(6, 0x40555555u); });
  arc().SetA(6, 0x40123456u);
  CallGuest(addr::Arcade_CallHelperSavingA6);
  ASSERT_EQ(CallsTo(addr::Players_PushApart).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Players_PushApart)[0].a[6], 0x40123456u);
  EXPECT_EQ(arc().A(6), 0x40123456u);
  EXPECT_EQ(U32(0x83C132C4u), 0x40123456u);
}

}  // namespace
