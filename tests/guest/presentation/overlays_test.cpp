// The box overlay (side markers, each player's boxes in their order and colours, a box placed, sized and
// mirrored with the player's facing) and the screen side bars with their front-end shift.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/presentation/overlays/routines.h"
#include "tests/support/guest_fixture.h"

namespace overlays_test {
namespace {

namespace addr = guest::addr;

constexpr uint32_t kWorkRam = 0x41000000u, kPlayer0 = kWorkRam + 0x700, kPlayer1 = kWorkRam + 0xB00;
constexpr uint32_t kBoxes = 0x42000000u;

struct Quad {
  double x, y, w, h;
  uint32_t colour;
};

class OverlaysTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_overlays);
    Stub(addr::SpriteQuad_Build);
    PutU32(0x83E09CC0u, kWorkRam);
    // Side positions: y of side 0 and 1, then x of side 0 and 1.
    PutWords(0x83B852D0u, {200, 210, 100, 300});
    PutFloat(0x82000AE0u, 4.0f);  // marker size
    PutFloat(0x83A21A58u, 1.0f);  // y-offset scale
    PutFloat(0x83A21A5Cu, 2.0f);  // x-offset scale
    PutFloat(0x83A21A60u, 1.5f);  // height scale
    PutFloat(0x83A21A64u, 0.5f);  // width scale
    PutFloat(0x83BE7C18u, -2.0f);  // y shift
    PutFloat(0x83BE7C1Cu, 3.0f);   // x shift
    PutU8(kPlayer0 + 0x381, 0);
    PutU8(kPlayer1 + 0x381, 1);
  }

  std::vector<Quad> Quads() const {
    std::vector<Quad> quads;
    for (const auto& c : CallsTo(addr::SpriteQuad_Build)) {
      quads.push_back({c.f[0], c.f[1], c.f[2], c.f[3], uint32_t(c.r[4])});
    }
    return quads;
  }
  static void ExpectQuad(const Quad& got, const Quad& want) {
    EXPECT_DOUBLE_EQ(got.x, want.x);
    EXPECT_DOUBLE_EQ(got.y, want.y);
    EXPECT_DOUBLE_EQ(got.w, want.w);
    EXPECT_DOUBLE_EQ(got.h, want.h);
    EXPECT_EQ(got.colour, want.colour);
  }
  // A box record: x offset, y offset, width, height, (unused), alternative x offset.
  uint32_t PutBox(uint32_t n, int8_t x, int8_t y, int8_t w, int8_t h, uint8_t alt = 0) {
    const uint32_t at = kBoxes + 0x10 * n;
    PutBytes(at, {uint8_t(x), uint8_t(y), uint8_t(w), uint8_t(h), 0x55, alt});
    return at;
  }
  void DrawBox(uint32_t box, uint32_t player, uint32_t colour = 0x44FF0000u) {
    arc().SetA(1, player);
    ctx().r3.u64 = box;
    ctx().r4.u64 = colour;
    CallGuest(addr::BoxOverlay_DrawBox);
  }
  void NoWritesBut(const pugil::testing::MemorySnapshot& snapshot) {
    const auto changes = snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
};

TEST_F(OverlaysTest, ABoxIsCentredOnItsOffsetAndMirroredWithThePlayersFacing) {
  // Side 1 stands at (300, 210). W = trunc(w * 0.5 * sx), H = trunc(h * 1.5 * sy);
  // X = trunc(vx * 2 * sx + sx * 3 + 300 - W / 2), Y = trunc(y * 1 * sy + sy * -2 + 210 - H / 2).
  const struct {
    const char* what;
    int8_t x, y, w, h;
    uint8_t alt, facing;
    Quad quad;
  } cases[] = {
      {"facing as drawn", 10, -4, 14, 10, 0x10, 0, {320, 197, 7, 15}},
      {"mirrored in x: offset, shift and width change sign", 10, -4, 14, 10, 0, 1, {280, 197, -7, 15}},
      {"mirrored in y", 10, -4, 14, 10, 0, 2, {320, 223, 7, -15}},
      {"the alternative x offset with bit 7 set", 10, -4, 14, 10, 0x90, 0, {12, 197, 7, 15}},
      {"a width truncated toward zero, W / 2 = -3", 10, -4, -15, 10, 0, 0, {326, 197, -7, 15}},
      {"a fractional height", 0, 0, 2, 3, 0, 0, {303, 206, 1, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    PutU8(kPlayer1 + 18, c.facing);
    const uint32_t box = PutBox(0, c.x, c.y, c.w, c.h, c.alt);
    arc().SetA(1, kPlayer1);
    const auto snapshot = Snapshot();
    DrawBox(box, kPlayer1, 0x440000FFu);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    ExpectQuad(quads[0], {c.quad.x, c.quad.y, c.quad.w, c.quad.h, 0x440000FFu});
    NoWritesBut(snapshot);
  }
}

TEST_F(OverlaysTest, AnEmptyBoxPointerOrAPlayerOfNoSideDrawsNothing) {
  DrawBox(0, kPlayer1);
  EXPECT_TRUE(Quads().empty());
  PutU8(kPlayer1 + 0x381, 2);
  DrawBox(PutBox(0, 1, 1, 1, 1), kPlayer1);
  EXPECT_TRUE(Quads().empty());
}

TEST_F(OverlaysTest, TheOverlayDrawsBothMarkersThenEachPlayersBoxesInOrder) {
  Stub(addr::BoxOverlay_DrawBox);
  // Group pointers: side 0 at 0x83BE5BAC.., side 1 at 0x83BE5BC0..; the fifth word of each is never drawn.
  PutWords(0x83BE5BACu, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4});
  PutWords(0x83BE5BC0u, {0xB0, 0xB1, 0xB2, 0xB3, 0xB4});
  CallGuest(addr::BoxOverlay_Draw);
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  ExpectQuad(quads[0], {100, 200, 4, 4, 0xFF0000FFu});
  ExpectQuad(quads[1], {300, 210, 4, 4, 0xFF0000FFu});
  const auto boxes = CallsTo(addr::BoxOverlay_DrawBox);
  const struct {
    uint32_t box, colour, player;
  } want[] = {
      {0xA0, 0x44FF0000u, kPlayer0}, {0xA2, 0x44FF0000u, kPlayer0}, {0xA1, 0x44FF0000u, kPlayer0},
      {0xA3, 0x440000FFu, kPlayer0}, {0xB0, 0x44FF0000u, kPlayer1}, {0xB2, 0x44FF0000u, kPlayer1},
      {0xB1, 0x44FF0000u, kPlayer1}, {0xB3, 0x440000FFu, kPlayer1},
  };
  ASSERT_EQ(boxes.size(), std::size(want));
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boxes[i].r3(), want[i].box);
    EXPECT_EQ(boxes[i].r4(), want[i].colour);
    EXPECT_EQ(boxes[i].a[1], want[i].player);
  }
}

TEST_F(OverlaysTest, WithoutTheFirstBoxPointerTheOverlayDrawsNothing) {
  PutWords(0x83BE5BB0u, {PutBox(0, 1, 1, 4, 4), PutBox(1, 1, 1, 4, 4)});
  PutWords(0x83BE5BC0u, {PutBox(2, 1, 1, 4, 4)});
  const auto snapshot = Snapshot();
  CallGuest(addr::BoxOverlay_Draw);
  EXPECT_TRUE(Quads().empty());
  NoWritesBut(snapshot);
}

TEST_F(OverlaysTest, TheOverlaySkipsTheEmptyBoxPointersOfAPlayer) {
  PutWords(0x83BE5BACu, {PutBox(0, 0, 0, 2, 2), 0, 0, 0});
  CallGuest(addr::BoxOverlay_Draw);
  EXPECT_EQ(Quads().size(), 3u);  // two markers and side 0's first box
}

TEST_F(OverlaysTest, TheSideBarsFrameTheScreenAreaAndMoveOutInOneFrontEndState) {
  PutWords(0x83A21A68u, {640, 32, 720, 16, 0x00123456u});  // right x, width, height, overhang, colour
  const struct {
    const char* what;
    uint8_t wide;
    uint32_t option;
    uint8_t fight;
    double shift;
  } cases[] = {
      {"front end on a wide screen", 1, 2, 0, 64},
      {"fight on a wide screen", 1, 2, 1, 0},
      {"narrow screen", 0, 2, 0, 0},
      {"no screen option", 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    PutU8(0x83C1A828u, c.wide);
    PutU32(0x83E37F68u, c.option);
    PutU8(0x83E09DB0u, c.fight);
    const auto snapshot = Snapshot();
    CallGuest(addr::ScreenSideBars_Draw);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    // Right bar first; a colour of alpha 0 still draws.
    ExpectQuad(quads[0], {640 + c.shift, -16, 32, 752, 0x00123456u});
    ExpectQuad(quads[1], {-32 - c.shift, -16, 32, 752, 0x00123456u});
    NoWritesBut(snapshot);
  }
}

}  // namespace
}  // namespace overlays_test
