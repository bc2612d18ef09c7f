// The front-end dispatchers: which drawers each screen mode calls, in which order and with which side.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/guest/presentation/frontend_fixture.h"

namespace {

namespace addr = frontend_test::addr;
using pugil::testing::DescribeChanges;

// The enable byte gates both dispatchers, the mode word picks the drawers, and the marker byte
// decides whether the cycle marker joins the art.
constexpr uint32_t kEnabled = 0x83A2127Fu, kMode = 0x83A2130Cu, kMarkerFlag = 0x83C19C29u;
// One id word per side. In mode 3 an id of 16 adds FighterPicture_Draw with that side's index in
// r3, so ids 2 and 16 give one call, for side 1.
constexpr uint32_t kSideId[2] = {0x83A21374u, 0x83A21378u};

// A drawer called, with its r3 where it takes one.
using Drawn = std::pair<uint32_t, uint32_t>;

class FrontendArtDispatchTest : public frontend_test::FrontendTest {
 protected:
  // The base SetUp installs the real routines, so the drawers are stubbed after it; stubbed
  // earlier they would be replaced again. With only recording stubs below them, the two
  // dispatchers can be tested on their own.
  void SetUp() override {
    FrontendTest::SetUp();
    for (const uint32_t t : {addr::RosterCells_Draw, addr::Portrait_DrawMode3, addr::FighterPicture_Draw,
                             addr::Portrait_DrawMode5, addr::Portrait_DrawMode6And7, addr::Portrait_DrawMode9,
                             addr::ScreenArt_DrawMode9Images, addr::ScreenArt_DrawCycleMarker,
                             addr::Backdrop_DrawPicture, addr::Backdrop_DrawScrolling,
                             addr::ScreenArt_DrawProgressRow}) {
      Stub(t);
    }
    PutU8(kEnabled, 1);
    PutU8(kMarkerFlag, 1);
  }
  // Runs one dispatcher and returns its calls in order. Call clears the earlier records first, so
  // a second run in the same test starts from an empty list.
  std::vector<Drawn> Drawers(uint32_t routine) {
    Call(routine);
    std::vector<Drawn> out;
    for (const auto& c : Calls()) {
      // Only these two drawers are compared by r3. For the others the register holds whatever the
      // dispatcher left there, so it is recorded as 0 to match the tables.
      const bool takes = c.target == addr::FighterPicture_Draw || c.target == addr::Portrait_DrawMode6And7;
      out.push_back({c.target, takes ? c.r3() : 0});
    }
    return out;
  }
};

// The lists are compared as whole vectors, so a drawer that is missing, repeated or out of order
// fails. Mode 9 expects the marker twice, and modes outside the handled set, negative ones
// included, expect nothing.
TEST_F(FrontendArtDispatchTest, EachScreenModeDrawsItsOwnArt) {
  const Drawn marker = {addr::ScreenArt_DrawCycleMarker, 0};
  const struct {
    int32_t mode;
    uint32_t id0, id1;
    std::vector<Drawn> art;
  } cases[] = {
      {2, 3, 4, {{addr::RosterCells_Draw, 0}}},
      {3, 3, 4, {{addr::Portrait_DrawMode3, 0}, marker}},
      {3, 16, 16, {{addr::Portrait_DrawMode3, 0}, {addr::FighterPicture_Draw, 0}, {addr::FighterPicture_Draw, 1}, marker}},
      {3, 2, 16, {{addr::Portrait_DrawMode3, 0}, {addr::FighterPicture_Draw, 1}, marker}},
      {5, 3, 4, {{addr::Portrait_DrawMode5, 0}, marker}},
      {6, 3, 4, {{addr::Portrait_DrawMode6And7, 0}, marker}},
      {7, 3, 4, {{addr::Portrait_DrawMode6And7, 1}, marker}},
      {9, 3, 4, {{addr::Portrait_DrawMode9, 0}, {addr::ScreenArt_DrawMode9Images, 0}, marker, marker}},
      {10, 3, 4, {marker}},
      {0, 3, 4, {}}, {1, 3, 4, {}}, {4, 3, 4, {}}, {8, 3, 4, {}}, {11, 3, 4, {}}, {-1, 3, 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    PutU32(kMode, uint32_t(c.mode));
    PutU32(kSideId[0], c.id0);
    PutU32(kSideId[1], c.id1);
    // The flag is set again for each case because mode 2 clears it in guest memory and a later
    // case would otherwise lose its marker.
    PutU8(kMarkerFlag, 1);
    EXPECT_EQ(Drawers(addr::ScreenArt_Draw), c.art);
    EXPECT_EQ(U8(kMarkerFlag), c.mode == 2 ? 0u : 1u) << "the select screen clears the marker";
    // Without the marker flag no marker is drawn.
    PutU8(kMarkerFlag, 0);
    // The expected list is the same art with each marker taken out: mode 9 keeps its portrait and
    // images, mode 10 is left with nothing.
    std::vector<Drawn> unmarked;
    for (const auto& d : c.art) {
      if (d != marker) unmarked.push_back(d);
    }
    EXPECT_EQ(Drawers(addr::ScreenArt_Draw), unmarked);
  }
}

// Mode 10 appears in the art table with a marker but has no backdrop. In mode 9 the picture must
// come before the progress row, which lies over it.
TEST_F(FrontendArtDispatchTest, EachScreenModeDrawsItsOwnBackdrop) {
  const struct {
    int32_t mode;
    std::vector<Drawn> backdrop;
  } cases[] = {
      {2, {{addr::Backdrop_DrawPicture, 0}}},
      {3, {{addr::Backdrop_DrawScrolling, 0}}},
      {5, {{addr::Backdrop_DrawScrolling, 0}}},
      {6, {{addr::Backdrop_DrawScrolling, 0}}},
      {7, {{addr::Backdrop_DrawScrolling, 0}}},
      {9, {{addr::Backdrop_DrawPicture, 0}, {addr::ScreenArt_DrawProgressRow, 0}}},
      {10, {}}, {0, {}}, {4, {}}, {8, {}}, {12, {}}, {-3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    PutU32(kMode, uint32_t(c.mode));
    EXPECT_EQ(Drawers(addr::ScreenBackdrop_Draw), c.backdrop);
  }
}

TEST_F(FrontendArtDispatchTest, WithTheArtSwitchedOffNothingIsDrawnOrCleared) {
  PutU8(kEnabled, 0);
  for (const int32_t mode : {2, 3, 9, 10}) {
    SCOPED_TRACE(mode);
    PutU32(kMode, uint32_t(mode));
    // Taken after the mode is written, so that write does not count as a change. For mode 2 this
    // also proves that the marker flag, still 1 from SetUp, is not cleared while the art is off.
    const auto before = Snapshot();
    EXPECT_TRUE(Drawers(addr::ScreenArt_Draw).empty());
    EXPECT_TRUE(Drawers(addr::ScreenBackdrop_Draw).empty());
    EXPECT_TRUE(before.Changes().empty()) << DescribeChanges(before.Changes());
  }
}

}  // namespace

namespace {

// A whole versus-screen frame through the real drawers, down to the device.
class FrontendVersusFrameTest : public frontend_test::FrontendTest {};

// No drawer is stubbed here, so the dispatchers run the real ones and only the fixture's helper
// and device stubs record what arrives.
TEST_F(FrontendVersusFrameTest, TheVersusScreenLaysItsLayersInOrder) {
  PutU8(kEnabled, 1);
  PutU32(kMode, 9);
  PutU8(kMarkerFlag, 1);
  const uint32_t backdrop = Art(), overlay = Art(), fixed = Art(), second = Art(), marker = Art(), icon = Art();
  const uint32_t fighter3 = Art(), fighter4 = Art();
  PutU32(0x83BE5AB0u, backdrop);
  PutU32(0x83BE32D4u, overlay);
  PutU32(0x83BE5900u, fixed);
  PutU32(0x83BE5908u + 4 * 2, second);
  // This halfword picks the second versus image, so it must agree with the slot 2 filled just
  // above.
  PutU16(frontend_test::kWorkRam + 0x480, 2);
  PutU32(0x83BE594Cu, marker);
  PutU32(0x83BE59A0u + 4 * 3, fighter3);
  PutU32(0x83BE59A0u + 4 * 4, fighter4);
  PutU32(kSideId[0], 3);
  PutU32(kSideId[1], 4);
  // All twelve cells get id 1 and state 1, so the row shows the icon of slot 1 twelve times.
  for (uint32_t i = 0; i < 12; ++i) {
    PutU32(0x83A212C8u + 4 * i, 1);
    PutU32(0x83BE5A74u + 4 * i, 1);
  }
  PutU32(0x83BE59E8u + 4 * 1, icon);
  Call(addr::ScreenBackdrop_Draw);
  ASSERT_EQ(strips_.size(), 1u);
  EXPECT_EQ(strips_[0].texture, backdrop + 4);
  // The link register at the draw names the call site, which pins the strip to one place in the
  // backdrop drawer.
  EXPECT_EQ(strips_[0].lr, 0x821750DCu);
  std::vector<uint32_t> drawn;
  // The bound texture is the descriptor at record + 4; taking 4 off gives back the address that
  // Art returned.
  for (const auto& q : quads_) drawn.push_back(q.texture - 4);
  EXPECT_EQ(drawn, std::vector<uint32_t>(12, icon)) << "the progress row over the picture";
  Call(addr::ScreenArt_Draw);
  drawn.clear();
  for (const auto& q : quads_) drawn.push_back(q.texture - 4);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{fighter3, overlay, fighter4, overlay, fixed, second, marker, marker}));
  // Call does not reopen the arena, so this is the total of both dispatchers: the backdrop strip's
  // four vertices of 24 bytes, 4 * 24 = 96.
  EXPECT_EQ(ArenaUsed(), 96u) << "the scaled quads take their vertices in their own builder";
}

}  // namespace
