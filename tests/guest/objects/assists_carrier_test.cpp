// The carrier assist on a synthetic work RAM with a free record for its cargo: the creation with and without
// a free record, the descent with the cargo, the bobs and the release at the sixth.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/assists_fixture.h"

namespace {

namespace addr = guest::addr;
using assists_test::kObject;
using assists_test::kWorkRam;

// Drives the carrier's creation, descent and hover routines one call per frame and checks the
// carrier, its cargo and the player who is linked to the cargo. The carrier finds its cargo
// through the word at 0x28, an offset into work RAM with 0 meaning none, so creation has to write
// it before the other two run. Descent hands over to hovering by setting byte 0x03 to 2, the frame
// countdown at 0x1A to 10 and the bob count at 0x80 to 6. The cargo's own byte 0x80 is its release
// mark: zero while it is carried.
constexpr uint32_t kCargo = kWorkRam + 0x5F20;
constexpr uint32_t kPlayer = kWorkRam + 0x700;
constexpr uint32_t kPaletteRegion = 0x40100000u;
constexpr uint32_t kPalette = 0x40110000u, kFrame = 0x40120000u;

class AssistsCarrierTest : public assists_test::AssistsTest {
 protected:
  void SetUp() override {
    AssistsTest::SetUp();
    // This word is the work RAM offset of the featured player's record, which is why kPlayer is
    // kWorkRam + 0x700.
    PutU16(kWorkRam + 0x4CC, 0x700);
    PutU32(0x83E09CE8u, kPaletteRegion);
    PutU32(0x83B47A50u, kPalette);
    PutU32(0x83C19CA0u, kFrame);
    // Success is reported in both FR and the low part of D0, and A4 receives the record only on
    // success. On failure A4 keeps its old value, so the caller must not use it.
    Stub(addr::Obj_AllocFromList6D8, [this](vela::PPCContext&, uint8_t*) {
      arc().SetFR(free_record_ ? 1 : 0);
      arc().SetDL(0, free_record_ ? 1 : 0);
      if (free_record_) arc().SetA(4, kCargo);
    });
    Stub(addr::Palette_MergeIntoA1KeepBit15, [this](vela::PPCContext&, uint8_t*) {
      merges_.push_back({arc().A(0), arc().A(1)});
    });
    Stub(addr::CurObj_StartFrame, [this](vela::PPCContext&, uint8_t*) { frames_.push_back(arc().A(0)); });
  }
  struct Merge {
    uint32_t from, to;
    bool operator==(const Merge&) const = default;
  };
  bool free_record_ = true;
  std::vector<Merge> merges_;
  std::vector<uint32_t> frames_;
};

TEST_F(AssistsCarrierTest, TheCreationTakesACargoAboveTheCarrierAndLinksItToTheFeaturedPlayer) {
  PutU16(kObject + 0x08, 0x0150);
  PutU16(kObject + 0x0C, 0x00C0);
  PutU8(kObject + 0x12, 1);
  PutU8(kCargo + 0x80, 0x55);  // left by the record's previous user
  const auto before = Snapshot();
  Call(addr::CarrierAssist_Create);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_AllocFromList6D8, addr::Palette_MergeIntoA1KeepBit15,
                                             addr::CurObj_StartFrame}));
  EXPECT_EQ(Field8(0x02), 2);
  EXPECT_EQ(Field8(0x10), 6);
  // Both links hold the low word of the address: kCargo is kWorkRam + 0x5F20, so 0x5F20 is stored.
  EXPECT_EQ(Field16(0x28), 0x5F20);
  EXPECT_EQ(U16(kPlayer + 0x2C4), 0x5F20);
  EXPECT_EQ(U8(kCargo + 0x00), 1);
  EXPECT_EQ(U8(kCargo + 0x20), 45);
  EXPECT_EQ(U8(kCargo + 0x80), 0);
  EXPECT_EQ(U16(kCargo + 0x08), 0x0150);
  // The cargo sits 16 above the carrier: 0x00C0 + 0x10 = 0x00D0.
  EXPECT_EQ(U16(kCargo + 0x0C), 0x00D0);
  EXPECT_EQ(U8(kCargo + 0x12), 1);
  EXPECT_EQ(merges_, (std::vector<Merge>{{kPalette, kPaletteRegion + 0x3A0}}));
  EXPECT_EQ(frames_, std::vector<uint32_t>{kFrame});
  ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kObject + 0x10, 1}, {kObject + 0x28, 2}, {kPlayer + 0x2C4, 2},
                           {kCargo, 1}, {kCargo + 0x08, 2}, {kCargo + 0x0C, 2}, {kCargo + 0x12, 1},
                           {kCargo + 0x20, 1}, {kCargo + 0x80, 1}, {guest::kArcFA, 12}, {guest::ArcDAddress(0), 4},
                           {guest::ArcAAddress(4), 20}});
}

TEST_F(AssistsCarrierTest, WithoutAFreeRecordTheCarrierStillLoadsItsLookAndLeavesCargoFieldsAlone) {
  free_record_ = false;
  PutU16(kObject + 0x28, 0x5F20);  // a stale link from the record's previous user
  PutU16(kObject + 0x0C, 200);
  PutU16(kCargo + 0x0C, 0x1234);
  Call(addr::CarrierAssist_Create);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_AllocFromList6D8, addr::Palette_MergeIntoA1KeepBit15,
                                             addr::CurObj_StartFrame}));
  EXPECT_EQ(Field16(0x28), 0);
  EXPECT_EQ(U16(kPlayer + 0x2C4), 0);
  const auto before = Snapshot();
  // From 200 the carrier needs (200 - 112) / 2 = 44 sinking calls and one more to switch, so 60 is
  // enough, and the bound ends the loop if the switch never comes.
  for (int frame = 0; frame < 60 && Field8(0x03) == 0; ++frame) Call(addr::CarrierAssist_Descend);
  EXPECT_EQ(Field8(0x03), 2);
  for (int frame = 0; frame < 100; ++frame) Call(addr::CarrierAssist_HoverAndRelease);
  EXPECT_EQ(U16(kCargo + 0x0C), 0x1234);
  // The snapshot was taken after creation, so this covers descent and hovering alone, and the list
  // allows no write to the cargo or the player.
  ExpectOnlyWrote(before, {{kObject + 0x03, 1}, {kObject + 0x0C, 2}, {kObject + 0x1A, 1}, {kObject + 0x80, 1}});
}

// Height is tested before sinking, two pixels at a time while above 112. From 121 the carrier
// passes 119, 117, 115 and 113 and rests at 111, one below the line, while a start at 50 is left
// where it is.
TEST_F(AssistsCarrierTest, TheCarrierSinksWithItsCargoToTheHoverHeight) {
  const struct {
    uint16_t start_y;
    int sink_frames;
  } cases[] = {{120, 4}, {112, 0}, {50, 0}, {121, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start_y);
    PutU16(kObject + 0x28, 0x5F20);
    PutU16(kObject + 0x0C, c.start_y);
    PutU16(kCargo + 0x0C, uint16_t(c.start_y + 16));
    PutU8(kObject + 0x03, 0);
    int frames = 0;
    while (Field8(0x03) == 0 && frames < 100) {
      Call(addr::CarrierAssist_Descend);
      ++frames;
    }
    // The last call only switches the sub-state, so it is not counted as sinking.
    EXPECT_EQ(frames - 1, c.sink_frames);
    EXPECT_EQ(Field16(0x0C), c.start_y - 2 * c.sink_frames);
    EXPECT_EQ(U16(kCargo + 0x0C), c.start_y + 16 - 2 * c.sink_frames);
    EXPECT_EQ(Field8(0x1A), 10);
    EXPECT_EQ(Field8(0x80), 6);
  }
}

// In both pairs a bob flips bit 1 of the height: 112 becomes 114, but 111 becomes 109. An odd
// resting height therefore bobs downward first.
TEST_F(AssistsCarrierTest, TheCargoFollowsEachBobAndIsReleasedAtTheSixth) {
  const struct {
    uint16_t hover_y, other_y;
  } cases[] = {{112, 114}, {111, 109}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hover_y);
    PutU16(kObject + 0x28, 0x5F20);
    PutU16(kObject + 0x0C, c.hover_y);
    PutU8(kObject + 0x1A, 10);
    PutU8(kObject + 0x80, 6);
    PutU8(kCargo + 0x80, 0);
    // Starting the cargo at 0 shows that a bob places it at the carrier's height plus 16 and does
    // not add to its old height.
    PutU16(kCargo + 0x0C, 0);
    std::vector<int> bob_frames;
    int release_frame = 0;
    for (int frame = 1; frame <= 80; ++frame) {
      const uint16_t y = Field16(0x0C);
      Call(addr::CarrierAssist_HoverAndRelease);
      if (Field16(0x0C) != y) {
        bob_frames.push_back(frame);
        EXPECT_EQ(Field16(0x0C), bob_frames.size() % 2 ? c.other_y : c.hover_y);
        // The release is noted further down, so on frame 60 this check still runs: the sixth bob
        // moves the cargo and releases it in the same call.
        if (release_frame == 0) EXPECT_EQ(U16(kCargo + 0x0C), Field16(0x0C) + 16);
      }
      if (release_frame == 0 && U8(kCargo + 0x80) != 0) release_frame = frame;
    }
    EXPECT_EQ(bob_frames, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(release_frame, 60);
    EXPECT_EQ(U8(kCargo + 0x80), 1);
    EXPECT_EQ(U16(kCargo + 0x0C), c.hover_y + 16);  // not moved after the release (sixth bob, an even count)
  }
}

TEST_F(AssistsCarrierTest, ACargoReleasedByItsOwnRoutinesIsNoLongerMovedOrCounted) {
  PutU16(kObject + 0x28, 0x5F20);
  PutU16(kObject + 0x0C, 112);
  // A countdown of 1 makes this single call a bob, so the carrier moves while the cargo, already
  // marked 2, keeps its height and its mark.
  PutU8(kObject + 0x1A, 1);
  PutU8(kObject + 0x80, 6);
  PutU8(kCargo + 0x80, 2);
  PutU16(kCargo + 0x0C, 0x0777);
  Call(addr::CarrierAssist_HoverAndRelease);
  EXPECT_EQ(Field16(0x0C), 114);
  EXPECT_EQ(U16(kCargo + 0x0C), 0x0777);
  EXPECT_EQ(Field8(0x80), 6);
  EXPECT_EQ(U8(kCargo + 0x80), 2);
}

}  // namespace
