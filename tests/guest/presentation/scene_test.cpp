// The frame arena, the fight scene's passes, the screen position and the pose reset on synthetic guest
// memory, with every routine the scene calls stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/presentation/scene/routines.h"
#include "tests/guest/assets/guest_calls.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Limit, cursor and index are three words in a row, which is why a range of 12 bytes from kLimit
// covers the arena's whole state. The two buffers of 0x10000 bytes lie back to back.
constexpr uint32_t kLimit = 0x83E3D8F8u, kCursor = 0x83E3D8FCu, kIndex = 0x83E3D900u;
constexpr uint32_t kBuffer0 = 0x83E3D908u, kBuffer1 = kBuffer0 + 0x10000u, kFrameOpen = 0x83E5DA53u;

// Shared base of the tests: it runs the scene routines on guest memory and replaces the display's
// overflow routine with a small model that works on the same index, cursor and limit words as the
// arena.
class PresentationSceneTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_scene);
    // The display code's overflow: with a frame open and the cursor past the start of the current buffer,
    // allocation goes on at the start of the other one.
    Stub(addr::FrameArena_Overflow, [this](vela::PPCContext&, uint8_t*) {
      const uint32_t start = kBuffer0 + U32(kIndex) * 0x10000u;
      // Nothing moves while the frame is closed or the current buffer is still empty. The
      // allocator then gets its state back unchanged and has to settle the request by itself.
      if (U8(kFrameOpen) == 0 || U32(kCursor) == start) return;
      // Worked out before the index is flipped, since it needs the old value: index 0 gives the
      // start of buffer 1. Index, cursor and limit then change together, or the limit would belong
      // to the wrong buffer.
      const uint32_t other = kBuffer0 + (U32(kIndex) ^ 1) * 0x10000u;
      PutU32(kIndex, U32(kIndex) ^ 1);
      PutU32(kCursor, other);
      PutU32(kLimit, other + 0x10000u);
    });
  }
  // Runs one routine with a fresh call log and a reset stack pointer, so Targets and Count
  // describe the latest run alone. The result is the low word of r3.
  uint32_t Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    guest_calls::SetArguments(ctx(), args);
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // The arena as the display leaves it when a frame opens on buffer `index`.
  void OpenFrame(uint32_t index, uint32_t used = 0) {
    PutU32(kIndex, index);
    const uint32_t start = kBuffer0 + index * 0x10000u;
    PutU32(kCursor, start + used);
    PutU32(kLimit, start + 0x10000u);
    PutU8(kFrameOpen, 1);
  }
  std::vector<uint32_t> Targets() const { return guest_calls::TargetsOf(Calls()); }
};

TEST_F(PresentationSceneTest, AllocRoundsSizesUpToFourBytes) {
  // Sizes go up to the next multiple of 4, so 5 takes 8. Size 0 returns the cursor and takes
  // nothing, and 0x10000 uses up an empty buffer exactly, leaving the cursor on the limit without
  // an overflow.
  const struct {
    uint32_t size, taken;
  } cases[] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {96, 96}, {0x10000, 0x10000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    OpenFrame(0);
    EXPECT_EQ(Call(addr::FrameArena_Alloc, {c.size}), kBuffer0);
    EXPECT_EQ(U32(kCursor), kBuffer0 + c.taken);
    EXPECT_EQ(U32(kLimit), kBuffer0 + 0x10000u);
  }
}

TEST_F(PresentationSceneTest, ReserveAndCommitTakeTheSameBlockAsAlloc) {
  OpenFrame(1, 0x20);
  EXPECT_EQ(Call(addr::FrameArena_AllocB, {10}), kBuffer1 + 0x20);
  EXPECT_EQ(Call(addr::FrameArena_AllocB, {10}), kBuffer1 + 0x20) << "no commit between: the same place";
  EXPECT_EQ(U32(kCursor), kBuffer1 + 0x20);
  // The commit takes the size in r3 and rounds it as the allocator does: 10 becomes 12, so the
  // cursor goes from 0x20 to 0x2C. Reserving alone never moved it.
  ctx().r3.u64 = 10;
  ctx().r1.u64 = kStackTop;
  CallGuest(addr::FrameArena_Bump);
  EXPECT_EQ(ctx().r3.u32, 10u) << "r3 is left as it was";
  EXPECT_EQ(U32(kCursor), kBuffer1 + 0x2C);
}

TEST_F(PresentationSceneTest, ARequestThatEndsAtTheLimitFits) {
  for (const uint32_t routine : {addr::FrameArena_Alloc, addr::FrameArena_AllocB}) {
    // 0xFFF0 + 0x10 is exactly 0x10000. Ending on the limit still fits, so the index has to stay
    // at 0.
    OpenFrame(0, 0xFFF0);
    EXPECT_EQ(Call(routine, {0x10}), kBuffer0 + 0xFFF0);
    EXPECT_EQ(U32(kIndex), 0u);
  }
}

TEST_F(PresentationSceneTest, OverflowMovesToTheOtherBuffer) {
  const struct {
    uint32_t index, other;
  } cases[] = {{0, kBuffer1}, {1, kBuffer0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    OpenFrame(c.index, 0xFFF0);
    const auto before = Snapshot();
    // 0x11 is one byte more than the 0x10 left. The block starts the other buffer and takes the
    // rounded 0x14 bytes there; the tail of the old buffer stays unused.
    EXPECT_EQ(Call(addr::FrameArena_Alloc, {0x11}), c.other);
    EXPECT_EQ(U32(kIndex), c.index ^ 1);
    EXPECT_EQ(U32(kCursor), c.other + 0x14);
    EXPECT_EQ(U32(kLimit), c.other + 0x10000u);
    EXPECT_TRUE(before.ChangesOutside({{kLimit, 12}}).empty()) << DescribeChanges(before.ChangesOutside({{kLimit, 12}}));
  }
}

TEST_F(PresentationSceneTest, CommittingPastTheLimitOverflowsOnTheNextRequest) {
  OpenFrame(0, 0xFFF0);
  // 0xFFF0 + 0x20 puts the cursor 0x10 bytes past the limit. The commit lets that stand, and the
  // next reservation, however small, finds no room and moves on.
  ctx().r3.u64 = 0x20;
  CallGuest(addr::FrameArena_Bump);
  EXPECT_EQ(U32(kCursor), kBuffer0 + 0x10010) << "the commit is not tested against the limit";
  EXPECT_EQ(Call(addr::FrameArena_AllocB, {4}), kBuffer1);
}

// Requests the display cannot move to the other buffer stay inside the current one; one larger than a
// buffer is refused.
TEST_F(PresentationSceneTest, RequestsThatCannotBeServedNeverLeaveTheBuffers) {
  // With the frame closed the overflow stub does nothing, so the current buffer is used again from
  // its start. With cursor 0 and the frame open, the stub would move from buffer 1 to buffer 0, so
  // the expected kBuffer1 rules that path out. A size above 0x10000 returns 0 and leaves the
  // cursor alone.
  const struct {
    const char* what;
    uint8_t frame_open;
    uint32_t index, cursor, size, result, cursor_after;
  } cases[] = {
      {"frame closed", 0, 0, kBuffer0 + 0xFFF0, 0x20, kBuffer0, kBuffer0 + 0x20},
      {"cursor 0 after the present", 0, 1, 0, 0x20, kBuffer1, kBuffer1 + 0x20},
      {"cursor 0 with the frame open", 1, 1, 0, 0x20, kBuffer1, kBuffer1 + 0x20},
      {"larger than a buffer", 1, 0, kBuffer0, 0x10001, 0, kBuffer0},
      {"larger than a buffer, frame closed", 0, 0, kBuffer0 + 8, 0x20000, 0, kBuffer0 + 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to come first: it writes the frame flag and the cursor too, and the two lines after it
    // replace those values with the case's own.
    OpenFrame(c.index);
    PutU8(kFrameOpen, c.frame_open);
    PutU32(kCursor, c.cursor);
    EXPECT_EQ(Call(addr::FrameArena_Alloc, {c.size}), c.result);
    EXPECT_EQ(U32(kCursor), c.cursor_after);
  }
}

// The scene's flags and the globals the fight branch reads.
class FightSceneTest : public PresentationSceneTest {
 protected:
  static constexpr uint32_t kWorkRam = 0x40000000u, kMainView = 0x40100000u;
  void SetUp() override {
    PresentationSceneTest::SetUp();
    // Each pass becomes a stub that only records its call, so the log shows the order and the
    // branches the scene itself chooses.
    for (const uint32_t t :
         {addr::ScreenBackdrop_Draw, addr::ScreenArt_Draw, addr::StageLayers_DrawBackground,
          addr::StageLayers_DrawFront, addr::RenderViewStack_Push, addr::RenderViewStack_Pop,
          addr::Engine_UpdateView, addr::UI_RenderFrame, addr::ParticleBatch_Reset, addr::FightAreaView_Setup,
          addr::ArcadeScreen_Clear, addr::ArcadeSpriteList_Draw, addr::ArcadeScreen_Draw,
          addr::SpriteList_DrawLayer, addr::BoxOverlay_Draw, addr::ZoomImage_Draw,
          addr::ScreenArt_DrawCycleMarker, addr::SpriteList_Clear, addr::ScreenBorders_Draw,
          addr::ArcadeSvc_DrawColouredStrip}) {
      Stub(t);
    }
    // The scene reaches work RAM and the main view through these two pointer words; the tests
    // point them at free guest memory.
    PutU32(0x83CD52DCu, kWorkRam);
    PutU32(0x8480BC90u, kMainView);
    PutU32(0x83A21304u, 0xFFFFFFFFu);  // no zoom image
    // Four game constants the view block passes on: 0.25 and 2 go to the view update, 1280 and 720
    // to the setup of the fight area. Their different values would expose swapped arguments.
    PutFloat(0x82000E1Cu, 0.25f);
    PutFloat(0x82000C3Cu, 2.0f);
    PutFloat(0x82000EA0u, 1280.0f);
    PutFloat(0x82000E9Cu, 720.0f);
  }
  size_t Count(uint32_t target) const { return CallsTo(target).size(); }
};

TEST_F(FightSceneTest, PassesRunInTheirOrder) {
  PutU8(0x83A2127Fu, 1);  // art enabled
  PutU8(0x83E09DB0u, 1);  // a fight
  PutU8(0x83BE5B9Au, 1);  // box overlay
  PutU32(0x83A21304u, 0);  // zoom image 0
  PutU8(0x83C19C29u, 1);  // cycle marker
  Call(addr::FightScene_Draw);
  // The complete list is compared, so an extra pass fails as well. The arcade lists are drawn
  // before the arcade screen and the sprite layers after it; the overlays follow the front layers,
  // and the list is cleared once all layers are drawn.
  std::vector<uint32_t> expected = {addr::StageLayers_DrawBackground, addr::ArcadeScreen_Clear};
  for (int i = 0; i < 8; ++i) expected.push_back(addr::ArcadeSpriteList_Draw);
  expected.push_back(addr::ArcadeScreen_Draw);
  for (int i = 0; i < 8; ++i) expected.push_back(addr::SpriteList_DrawLayer);
  for (const uint32_t t : {addr::StageLayers_DrawFront, addr::BoxOverlay_Draw, addr::ZoomImage_Draw,
                           addr::ScreenArt_DrawCycleMarker, addr::SpriteList_Clear, addr::ScreenBorders_Draw}) {
    expected.push_back(t);
  }
  EXPECT_EQ(Targets(), expected);
  const auto lists = CallsTo(addr::ArcadeSpriteList_Draw), layers = CallsTo(addr::SpriteList_DrawLayer);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(lists[i].r3(), i);
    EXPECT_EQ(layers[i].r3(), i);
  }
  EXPECT_EQ(CallsTo(addr::ArcadeScreen_Draw)[0].r3(), 0u);
}

TEST_F(FightSceneTest, TheViewBlockPushesDrawsAndPopsTheMainView) {
  // Either flag alone is enough to switch the view block on, and each case clears the other one.
  const struct {
    const char* what;
    uint32_t ui_word;
    uint8_t work_ram_byte;
  } cases[] = {{"UI scene word", 1, 0}, {"work-RAM byte", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU8(0x83A2127Fu, 1);
    PutU8(0x83E09DB0u, 1);
    PutU32(0x83E380F4u, c.ui_word);
    PutU8(kWorkRam + 0x2E, c.work_ram_byte);
    Call(addr::FightScene_Draw);
    const std::vector<uint32_t> all = Targets();
    // The view block's own part: the main view is pushed, updated, drawn and popped before the
    // fight area is set up and the arcade screen cleared.
    const std::vector<uint32_t> head(all.begin(), all.begin() + 7);
    EXPECT_EQ(head, (std::vector<uint32_t>{addr::RenderViewStack_Push, addr::Engine_UpdateView,
                                           addr::UI_RenderFrame, addr::ParticleBatch_Reset,
                                           addr::RenderViewStack_Pop, addr::FightAreaView_Setup,
                                           addr::ArcadeScreen_Clear}));
    EXPECT_EQ(CallsTo(addr::RenderViewStack_Push)[0].r3(), kMainView);
    EXPECT_EQ(CallsTo(addr::RenderViewStack_Pop)[0].r3(), kMainView);
    EXPECT_EQ(CallsTo(addr::UI_RenderFrame)[0].r3(), 0x83E37FD8u);
    EXPECT_EQ(CallsTo(addr::Engine_UpdateView)[0].f[0], 0.25);
    EXPECT_EQ(CallsTo(addr::Engine_UpdateView)[0].f[1], 2.0);
    EXPECT_EQ(CallsTo(addr::FightAreaView_Setup)[0].f[0], 1280.0);
    EXPECT_EQ(CallsTo(addr::FightAreaView_Setup)[0].f[1], 720.0);
    EXPECT_EQ(Count(addr::StageLayers_DrawFront), 0u);
    EXPECT_EQ(Count(addr::ScreenBorders_Draw), 0u) << "the view block leaves the borders to the gate byte";
    PutU8(0x83E37F80u, 1);
    Call(addr::FightScene_Draw);
    EXPECT_EQ(Count(addr::ScreenBorders_Draw), 1u);
    // Cleared again because the next case expects the borders to be missing at first.
    PutU8(0x83E37F80u, 0);
  }
}

TEST_F(FightSceneTest, BranchesByArtAndFightFlags) {
  const struct {
    uint8_t art, fight;
    std::vector<uint32_t> ran, skipped;
  } cases[] = {
      {0, 0, {addr::ScreenBorders_Draw}, {addr::ScreenBackdrop_Draw, addr::StageLayers_DrawBackground}},
      {0, 1, {addr::ScreenBorders_Draw}, {addr::StageLayers_DrawFront, addr::RenderViewStack_Push}},
      {1, 0, {addr::ScreenBackdrop_Draw, addr::ScreenArt_Draw, addr::ScreenBorders_Draw},
       {addr::StageLayers_DrawBackground}},
      {1, 1, {addr::StageLayers_DrawBackground, addr::StageLayers_DrawFront, addr::ScreenBorders_Draw},
       {addr::ScreenBackdrop_Draw}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.art) << int(c.fight));
    PutU8(0x83A2127Fu, c.art);
    PutU8(0x83E09DB0u, c.fight);
    // On in all four cases, so the fight flag alone decides whether the box overlay is drawn.
    PutU8(0x83BE5B9Au, 1);
    Call(addr::FightScene_Draw);
    for (const uint32_t t : c.ran) EXPECT_EQ(Count(t), 1u) << std::hex << t;
    for (const uint32_t t : c.skipped) EXPECT_EQ(Count(t), 0u) << std::hex << t;
    EXPECT_EQ(Count(addr::BoxOverlay_Draw), c.fight ? 1u : 0u) << "overlays only in a fight";
    EXPECT_EQ(Count(addr::ArcadeSpriteList_Draw), 8u);
    EXPECT_EQ(Count(addr::SpriteList_Clear), 1u);
  }
}

TEST_F(FightSceneTest, TheArcadeImageIsLeftOutOnlyWhenAllFourFlagsSaySo) {
  const struct {
    uint8_t hd, layout, tint, gate;
    size_t draws;
  } cases[] = {{1, 1, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 0, 0, 0, 1}, {1, 1, 1, 0, 1}, {1, 1, 0, 1, 1}};
  for (const auto& c : cases) {
    PutU8(0x83A2127Eu, c.hd);
    PutU8(0x83A2127Du, c.layout);
    PutU8(0x83BE58E2u, c.tint);
    PutU8(0x83BE58E3u, c.gate);
    Call(addr::FightScene_Draw);
    EXPECT_EQ(Count(addr::ArcadeScreen_Draw), c.draws) << int(c.hd) << int(c.layout) << int(c.tint) << int(c.gate);
  }
}

TEST_F(FightSceneTest, CycleMarkerAndZoomImageFollowTheirFlags) {
  PutU8(0x83E09DB0u, 1);
  PutU8(0x83C19C29u, 1);
  const struct {
    uint8_t mode;
    uint32_t zoom;
    size_t marker, zoom_draws;
  } cases[] = {{0, 0, 1, 1}, {3, 0xFFFFFFFFu, 0, 0}, {0, 5, 1, 1}};
  for (const auto& c : cases) {
    PutU8(0x83CA294Fu, c.mode);
    PutU32(0x83A21304u, c.zoom);
    Call(addr::FightScene_Draw);
    EXPECT_EQ(Count(addr::ScreenArt_DrawCycleMarker), c.marker) << int(c.mode);
    EXPECT_EQ(Count(addr::ZoomImage_Draw), c.zoom_draws) << c.zoom;
  }
}

TEST_F(FightSceneTest, TheMaskFrameSurroundsTheGameArea) {
  const float outer[4] = {-10, -20, 1290, 740};  // left, top, right, bottom
  PutFloat(0x82001820u, outer[0]);
  PutFloat(0x8200181Cu, outer[1]);
  PutFloat(0x82001818u, outer[2]);
  PutFloat(0x82001814u, outer[3]);
  PutFloat(0x82000AA0u, 0.5f);
  const float l = 100, t = 50, r = 1180, b = 670;
  PutFloat(0x83BE951Cu, l);
  PutFloat(0x83BE9520u, t);
  PutFloat(0x83BE9524u, r);
  PutFloat(0x83BE9528u, b);
  PutU8(0x83BE8F40u, 1);
  std::vector<float> seen;
  // The vertices are read during the call, while r3 points at them. Each takes 16 bytes: x, y, a
  // depth taken from a game constant, and a colour word.
  Stub(addr::ArcadeSvc_DrawColouredStrip, [&](vela::PPCContext& c, uint8_t*) {
    for (uint32_t i = 0; i < 10; ++i) {
      seen.push_back(Float(c.r3.u32 + 16 * i));
      seen.push_back(Float(c.r3.u32 + 16 * i + 4));
      EXPECT_EQ(Float(c.r3.u32 + 16 * i + 8), 0.5f);
      EXPECT_EQ(U32(c.r3.u32 + 16 * i + 12), 0xFF000000u);
    }
  });
  Call(addr::FightScene_Draw);
  const auto draws = CallsTo(addr::ArcadeSvc_DrawColouredStrip);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].r4(), 10u);
  EXPECT_EQ(draws[0].r[2], 0u);
  // The strip alternates outer and inner corners, from top left over top right, bottom right and
  // bottom left, and then repeats the first pair to close the ring: five pairs make 10 vertices.
  EXPECT_EQ(seen, (std::vector<float>{-10, -20, -10, t, 1290, -20, r, t, 1290, 740, r, b, -10, 740, l, b, -10, t,
                                      l, t}));
  // Without the borders there is no mask either.
  PutU8(0x83A2127Fu, 1);
  PutU8(0x83E09DB0u, 1);
  // Switches the view block on while the gate byte is still 0, which leaves the borders out.
  PutU32(0x83E380F4u, 1);
  Call(addr::FightScene_Draw);
  EXPECT_EQ(Count(addr::ArcadeSvc_DrawColouredStrip), 0u);
}

class SpriteListTest : public PresentationSceneTest {
 protected:
  static constexpr uint32_t kList = 0x83B85320u;
  // Fills the two fields the list routines go by in a 32-byte record: the image word at offset 8,
  // where 0 marks a free record, and the layer word at offset 20.
  void PutRecord(uint32_t i, uint16_t image, uint16_t layer) {
    PutU16(kList + 32 * i + 8, image);
    PutU16(kList + 32 * i + 20, layer);
  }
};

TEST_F(SpriteListTest, ALayerDrawsItsRecordsInOrderUpToTheFirstFreeRecord) {
  Stub(addr::Sprite_Draw);
  PutFloat(0x82000AA0u, 0.75f);
  PutRecord(0, 5, 3);
  PutRecord(1, 6, 2);
  PutRecord(2, 7, 3);
  PutRecord(3, 0, 3);  // free: ends the pass
  // On the right layer but behind the free record, so it must not be drawn: the pass stops at
  // record 3 instead of skipping it.
  PutRecord(4, 8, 3);
  Call(addr::SpriteList_DrawLayer, {3});
  const auto draws = CallsTo(addr::Sprite_Draw);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].r3(), kList);
  EXPECT_EQ(draws[1].r3(), kList + 64);
  EXPECT_EQ(Float(0x83BE5B8Cu), 0.75f);
  Call(addr::SpriteList_DrawLayer, {2});
  EXPECT_EQ(CallsTo(addr::Sprite_Draw).size(), 1u);
}

TEST_F(SpriteListTest, AFullListStopsAtItsLastRecord) {
  Stub(addr::Sprite_Draw);
  // No record is free, so only the list's own length can end the pass. Record 6000 is filled in
  // the same way and would be drawn as number 6001 if the pass ran on.
  for (uint32_t i = 0; i < 6000; ++i) PutRecord(i, 1, 1);
  PutRecord(6000, 1, 1);  // past the list: never read
  Call(addr::SpriteList_DrawLayer, {1});
  EXPECT_EQ(CallsTo(addr::Sprite_Draw).size(), 6000u);
}

TEST_F(SpriteListTest, ClearFreesEveryRecordAndTouchesNothingElse) {
  for (uint32_t i = 0; i < 6001; ++i) {
    PutRecord(i, 9, 4);
    PutU32(kList + 32 * i, 0xABCD0000u + i);
  }
  const auto before = Snapshot();
  Call(addr::SpriteList_Clear);
  for (const auto& change : before.Changes()) {
    ASSERT_LT(change.address, kList + 32 * 6000);
    // Bytes 8 and 9 of a record both give 4 here, and any other byte gives a different number, so
    // a change to the layer or the first word would fail.
    ASSERT_EQ((change.address - kList) % 32 / 2, 4u) << "only the image word";
  }
  EXPECT_EQ(U16(kList + 8), 0u);
  EXPECT_EQ(U16(kList + 32 * 5999 + 8), 0u);
  EXPECT_EQ(U16(kList + 32 * 6000 + 8), 9u);
  EXPECT_EQ(U16(kList + 20), 4u);
}

TEST_F(PresentationSceneTest, ScreenPositionMovesTheOffsetAndTheGameArea) {
  PutFloat(0x82000AD4u, 0.5f);
  PutFloat(0x82000AE8u, 8.0f);
  PutFloat(0x82001A08u, 1024.0f);
  PutFloat(0x82001A04u, 600.0f);
  const struct {
    int32_t x, y;
  } cases[] = {{0, 0}, {3, -2}, {-3, 2}, {-128, 127}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const auto before = Snapshot();
    // Widening through int64_t sign-extends, so -3 reaches the 64-bit register as a negative
    // number and not as a large 32-bit one.
    Call(addr::ScreenPosition_Apply, {uint64_t(int64_t(c.x)), uint64_t(int64_t(c.y))});
    const float x = float(c.x), y = float(c.y);
    EXPECT_EQ(Float(0x83CB1780u), x);
    EXPECT_EQ(Float(0x83CB177Cu), y + 0.5f);
    // The rectangle starts 8 from the position and keeps its size: (3, -2) gives left 11, top 6,
    // right 1035 and bottom 606. The half goes into the vertical offset alone, here -1.5.
    EXPECT_EQ(Float(0x83BE951Cu), x + 8);
    EXPECT_EQ(Float(0x83BE9520u), y + 8);
    EXPECT_EQ(Float(0x83BE9524u) - Float(0x83BE951Cu), 1024.0f);
    EXPECT_EQ(Float(0x83BE9528u) - Float(0x83BE9520u), 600.0f);
    const auto outside = before.ChangesOutside({{0x83CB177Cu, 8}, {0x83BE951Cu, 16}});
    EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
  }
}

TEST_F(PresentationSceneTest, TheRectangleIsSummedInSinglePrecision) {
  PutFloat(0x82000AE8u, 0.1f);
  // At 2^24 neighbouring singles are 2 apart, so adding 0.1 is lost and the right edge is
  // 16777216, while the left edge keeps its 0.1.
  PutFloat(0x82001A08u, 16777216.0f);
  PutFloat(0x82001A04u, 0.0f);
  Call(addr::ScreenPosition_Apply, {0, 0});
  EXPECT_EQ(Float(0x83BE951Cu), 0.1f);
  EXPECT_EQ(Float(0x83BE9524u), 0.1f + 16777216.0f);
}

TEST_F(PresentationSceneTest, PanelCycleResetPutsThePoseBackToItsStart) {
  // 77 is none of the expected values, so each of the five words has to be written by the reset.
  for (const uint32_t a : {0x83BE5BECu, 0x83BE5BE8u, 0x83A215A0u, 0x83A215A4u, 0x83A215A8u}) PutU32(a, 77);
  Call(addr::PanelCycle_Reset);
  EXPECT_EQ(U32(0x83BE5BECu), 0u);
  EXPECT_EQ(U32(0x83BE5BE8u), 0u);
  EXPECT_EQ(U32(0x83A215A0u), 1u);
  EXPECT_EQ(U32(0x83A215A4u), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x83A215A8u), 30u);
}

}  // namespace
