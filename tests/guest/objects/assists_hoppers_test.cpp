// The hopping assists of variants 9 and 10 on a synthetic assist, featured player, camera, palette region and
// pointer slots: the side they enter from, the hop and its relaunch, the close window, the second palette and
// timer, and the removal.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/assists_fixture.h"

namespace {

namespace addr = guest::addr;
using assists_test::kObject;
using assists_test::kWorkRam;

// Drives two variants of a hopping object through entrance, hop, second palette and removal,
// calling each routine directly with its fields preset. The entrance leaves 2 in +0x02; the hop
// either moves the object or, close to the player, puts 2 in +0x03; the palette step then puts 4
// there. The player is found through the work RAM word +0x4CC, and the entrance side depends on
// its distance from the camera word +0xF88. Stubs record the A0 and A1 values of each palette
// merge and the frame of each start, and kVariants lets one test body cover both variants.
constexpr uint32_t kPlayer = kWorkRam + 0xB00;
constexpr uint32_t kPaletteRegion = 0x40100000u;
constexpr uint32_t kLine30 = kPaletteRegion + 0x3C0;
constexpr uint16_t kCamera = 0x0200;

struct Variant {
  uint32_t enter, hop;
  uint32_t palette_source, frame;
  uint16_t ground, bias, limit;
  // Settles two edges at once: whether a biased distance equal to limit stops the hop, and whether
  // a y exactly on the ground line relaunches it.
  bool inclusive;
};
const Variant kVariants[] = {
    {addr::HopAssist_Enter64, addr::HopAssist_HopToTarget64, 0x40110000u, 0x40120000u, 64, 48, 96, false},
    {addr::HopAssist_Enter48, addr::HopAssist_HopToTarget48, 0x40110020u, 0x40120100u, 48, 64, 128, true},
};

class AssistsHoppersTest : public assists_test::AssistsTest {
 protected:
  void SetUp() override {
    AssistsTest::SetUp();
    // An offset from the work RAM base, not a full address: 0xB00 resolves to kPlayer.
    PutU16(kWorkRam + 0x4CC, 0xB00);
    PutU16(kWorkRam + 0xF88, kCamera);
    // The low bits are set on purpose. The merges are still expected at kLine30, counted from the
    // plain base, so the routines have to mask them off.
    PutU32(0x83E09CE8u, kPaletteRegion | 0x11u);
    PutU32(0x83B47A3Cu, kVariants[0].palette_source);
    PutU32(0x83B47A40u, kVariants[1].palette_source);
    PutU32(0x83B47A44u, 0x40110040u);
    // The frame slots run opposite to the palette slots: the first variant reads the higher
    // address here but the lower one above.
    PutU32(0x83C19CB8u, kVariants[0].frame);
    PutU32(0x83C19CB4u, kVariants[1].frame);
    // The registers are copied during the call, as the routine may reuse A0 and A1 before it
    // returns.
    Stub(addr::Palette_MergeIntoA1KeepBit15, [this](vela::PPCContext&, uint8_t*) {
      merges_.push_back({arc().A(0), arc().A(1)});
    });
    Stub(addr::CurObj_StartFrame, [this](vela::PPCContext&, uint8_t*) { frames_.push_back(arc().A(0)); });
    StubAll({addr::CurObj_AccelerateAndMove, addr::Obj_ClearRefsInSlots2C4, addr::Obj_FreeToList6D8});
  }
  struct Merge {
    uint32_t from, to;
    bool operator==(const Merge&) const = default;
  };
  std::vector<Merge> merges_;
  std::vector<uint32_t> frames_;
};

TEST_F(AssistsHoppersTest, TheEntranceComesFromTheEdgeAwayFromTheFeaturedPlayer) {
  // Distances 0 to 192 bring the assist in from the right. Both 193 and -1 bring it in from the
  // left, which is what an unsigned compare gives, since -1 is 0xFFFF as a word.
  const struct {
    int16_t player_from_camera;
    bool from_right;
  } sides[] = {{192, true}, {0, true}, {193, false}, {400, false}, {-1, false}};
  for (const auto& v : kVariants) {
    for (const auto& s : sides) {
      SCOPED_TRACE(testing::Message() << "ground " << v.ground << " player at camera + " << s.player_from_camera);
      // The entrance advances this state to 2, so it is put back to 0 for each side.
      PutU8(kObject + 0x02, 0);
      PutU16(kPlayer + 0x08, uint16_t(kCamera + s.player_from_camera));
      merges_.clear();
      frames_.clear();
      const auto before = Snapshot();
      Call(v.enter);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Palette_MergeIntoA1KeepBit15, addr::CurObj_StartFrame}));
      EXPECT_EQ(Field8(0x02), 2);
      EXPECT_EQ(merges_, (std::vector<Merge>{{v.palette_source, kLine30}}));
      EXPECT_EQ(frames_, std::vector<uint32_t>{v.frame});
      // With the camera at 512 the right entrance is x 928 and the left one is x 480.
      EXPECT_EQ(Field16(0x08), s.from_right ? kCamera + 416 : kCamera - 32);
      // 0xFD00 is -768 and 0xFFDB is -37 as signed words, so the two sides differ just in sign.
      // The vertical pair at +0x3E and +0x42 is the same for both.
      EXPECT_EQ(Field16(0x3C), s.from_right ? 0xFD00 : 768);
      EXPECT_EQ(Field16(0x40), s.from_right ? 0xFFDB : 37);
      EXPECT_EQ(Field8(0x12), s.from_right ? 0 : 1);
      EXPECT_EQ(Field16(0x0C), v.ground);
      EXPECT_EQ(Field16(0x3E), 128);
      EXPECT_EQ(Field16(0x42), 12);
      ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kObject + 0x08, 2}, {kObject + 0x0C, 2}, {kObject + 0x12, 1},
                               {kObject + 0x3C, 8}, {guest::ArcDAddress(1), 8}, {guest::ArcAAddress(3), 16}});
    }
  }
}

TEST_F(AssistsHoppersTest, TheHopStopsInsideTheCloseWindowOnItsGroundLine) {
  const uint16_t own_x = 0x0300;
  for (const auto& v : kVariants) {
    // The window, target - own + bias: [0, limit) or [0, limit].
    const struct {
      int offset;
      bool stops;
    } cases[] = {{-v.bias, true},
                 {-v.bias - 1, false},
                 {v.limit - v.bias - 1, true},
                 {v.limit - v.bias, v.inclusive},
                 {v.limit - v.bias + 1, false}};
    // For bias 48 and limit 96 the offsets -48 and 47 stop, while -49 and 48 do not. For bias 64
    // and limit 128 the offset 64 gives exactly 128 and still stops.
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "ground " << v.ground << " player at own x + " << c.offset);
      PutU16(kObject + 0x08, own_x);
      // A height of 100 lies above both ground lines, so no relaunch mixes into this test and a
      // snap to the ground is visible.
      PutU16(kObject + 0x0C, 100);
      PutU8(kObject + 0x03, 0);
      PutU16(kPlayer + 0x08, uint16_t(own_x + c.offset));
      const auto before = Snapshot();
      Call(v.hop);
      // A hop that stops skips the movement call altogether; it sets the state and puts y on the
      // ground line in the same call.
      if (c.stops) {
        EXPECT_TRUE(Called().empty());
        EXPECT_EQ(Field8(0x03), 2);
        EXPECT_EQ(Field16(0x0C), v.ground);
      } else {
        EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
        EXPECT_EQ(Field8(0x03), 0);
        // The movement routine is a stub, so y stays at its seed when the hop goes on.
        EXPECT_EQ(Field16(0x0C), 100);
      }
      ExpectOnlyWrote(before, {{kObject + 0x03, 1}, {kObject + 0x0C, 2}, {guest::ArcDAddress(1), 4},
                               {guest::ArcAAddress(3), 4}});
    }
  }
}

TEST_F(AssistsHoppersTest, AHopThatCameDownToTheGroundLineRelaunchesInItsDirection) {
  for (const auto& v : kVariants) {
    // Smaller y is lower. The first variant relaunches at 63 but not at 64, while the second
    // already relaunches at exactly 48.
    const struct {
      int y_from_ground;
      uint8_t facing;
      bool relaunch;
    } cases[] = {{-1, 1, true}, {-1, 0, true}, {0, 1, v.inclusive}, {1, 0, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "ground " << v.ground << " y " << c.y_from_ground);
      PutU16(kObject + 0x08, 0x0100);
      PutU16(kPlayer + 0x08, 0x0400);  // far away
      PutU16(kObject + 0x0C, uint16_t(v.ground + c.y_from_ground));
      PutU8(kObject + 0x12, c.facing);
      // The two longs fill all four motion words from +0x3C to +0x43, so a hop that does not
      // relaunch must leave both patterns whole.
      PutWords(kObject + 0x3C, {0x11112222u, 0x33334444u});
      Call(v.hop);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
      if (c.relaunch) {
        // The direction comes from the facing byte and not from the player: the player stands to
        // the right in each row, yet facing 0 still launches to the left.
        EXPECT_EQ(Field16(0x3C), c.facing ? 768 : 0xFD00);
        EXPECT_EQ(Field16(0x40), c.facing ? 37 : 0xFFDB);
        EXPECT_EQ(Field16(0x3E), 128);
        EXPECT_EQ(Field16(0x42), 12);
      } else {
        EXPECT_EQ(U32(kObject + 0x3C), 0x11112222u);
        EXPECT_EQ(U32(kObject + 0x40), 0x33334444u);
      }
      EXPECT_EQ(Field8(0x12), c.facing);
    }
  }
}

TEST_F(AssistsHoppersTest, TheSecondPaletteComesWithATimerChosenByTheRuleWord) {
  // Zero selects the short timer, and the rows with 1 and 2 both select the long one.
  const struct {
    uint16_t rule, timer;
  } cases[] = {{0, 540}, {2, 1800}, {1, 1800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    PutU16(kWorkRam + 0x380, c.rule);
    // The value the hop leaves when it stops, which is where this step takes over.
    PutU8(kObject + 0x03, 2);
    merges_.clear();
    const auto before = Snapshot();
    Call(addr::HopAssist_SetPaletteAndTimer);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Palette_MergeIntoA1KeepBit15});
    EXPECT_EQ(merges_, (std::vector<Merge>{{0x40110040u, kLine30}}));
    EXPECT_EQ(Field8(0x03), 4);
    EXPECT_EQ(Field16(0x1A), c.timer);
    ExpectOnlyWrote(before, {{kObject + 0x03, 1}, {kObject + 0x1A, 2}, {guest::ArcAAddress(1), 8}});
  }
}

TEST_F(AssistsHoppersTest, TheRemovalClearsThePlayersReferencesAndFreesTheSlot) {
  PutU8(kObject + 0x01, 1);
  uint32_t player_seen = 0, object_seen = 0;
  // Replaces the plain stub to look at the registers during the call: the player whose references
  // are cleared goes in A0, and the object itself stays in A6.
  Stub(addr::Obj_ClearRefsInSlots2C4, [&](vela::PPCContext&, uint8_t*) {
    player_seen = arc().A(0);
    object_seen = arc().A(6);
  });
  const auto before = Snapshot();
  Call(addr::HopAssist_Remove);
  // The order matters: the references go while the record is still allocated, so no slot is left
  // naming a freed record.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_ClearRefsInSlots2C4, addr::Obj_FreeToList6D8}));
  EXPECT_EQ(player_seen, kPlayer);
  EXPECT_EQ(object_seen, kObject);
  EXPECT_EQ(Field8(0x01), 0);
  ExpectOnlyWrote(before, {{kObject + 0x01, 1}, {guest::ArcAAddress(0), 4}});
}

}  // namespace
