// Render targets, EDRAM tile accounting, predicated tiling, resolve and the two-pass filter, RenderResource
// shading and the vertex declaration cache entries.
#include <gtest/gtest.h>

#include "tests/guest/platform/texture/texture_fixture.h"

namespace texture_test {
namespace {

// Tile table of 2048 signed words, one for each EDRAM tile. The word at the first tile of a run
// holds the run's length, positive when in use and negative when free; words inside a run are 0.
// The lengths add up to 2048, and adding a length to its index leads to the next head.
constexpr uint32_t kTable = 0x83A38E38u;
constexpr uint32_t kTarget = 0x40400000u, kDesc = 0x40410000u, kOut = 0x40420000u, kTex = 0x40430000u;

// Shared helpers for the target, filter, shading and declaration tests. They write object fields
// and descriptors straight into guest memory at fixed addresses, call routines by address and read
// the results back.
class TargetTest : public TextureTest {
 protected:
  // Puts the arguments in r3 to r6 in order and returns the low 32 bits of r3. It takes at most
  // four arguments, since the register array has no more entries; registers not given keep their
  // earlier values.
  uint32_t Ask(uint32_t routine, std::initializer_list<uint32_t> args) {
    vela::PPCRegister* regs[] = {&ctx().r3, &ctx().r4, &ctx().r5, &ctx().r6};
    size_t i = 0;
    for (uint32_t a : args) regs[i++]->u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // Clears the table and makes it one free run covering all 2048 tiles.
  void FreshTable() {
    vela::GuestFill(base(), kTable, 0, 2048 * 4);
    PutU32(kTable, uint32_t(-2048));
  }
  int32_t Word(uint32_t i) { return int32_t(U32(kTable + 4 * i)); }
  // A target object with the given tile need.
  uint32_t MakeEdramTarget(uint32_t at, uint32_t need) {
    Call1(guest::addr::RenderTarget_Construct, at);
    PutU32(at + 108, need);
    // The low 12 bits start as 0x123, so a test can see them replaced by the base tile on success
    // and left alone on failure.
    PutU32(at + 64, 0xABCDE000u | 0x123u);
    return at;
  }
  // Fills the seven-word descriptor and returns the pointer the routine stored at kOut, not its
  // r3. A failed creation therefore shows as 0 only if the routine writes that word.
  uint32_t Create(uint32_t format, uint32_t ms, uint32_t w, uint32_t h, uint32_t flags, uint32_t budget) {
    PutWords(kDesc, {format, ms, w, h, 0, flags, budget});
    ctx().r3.u64 = kDesc;
    ctx().r4.u64 = kOut;
    CallGuest(guest::addr::RenderTarget_Create);
    return U32(kOut);
  }
};

// The routine writes a code word and a flag byte through its two pointers and also returns the
// flag. For the first sixteen formats the flag equals bit 0x100 of the format. The last two have
// that bit clear and still give code 22 with flag 1, so the flag cannot be taken from the bit
// alone.
TEST_F(TargetTest, FormatToTextureCode) {
  struct Case {
    uint32_t format, code, flag;
  };
  const Case cases[] = {
      {0x18280086u, 22, 0}, {0x182800B6u, 22, 0}, {0x18280186u, 22, 1}, {0x182801B6u, 22, 1}, {0x1A200086u, 3, 0},
      {0x1A200186u, 3, 1},  {0x1A20AB55u, 29, 1}, {0x1A22AA60u, 30, 0}, {0x1A22AB60u, 30, 1}, {0x2D200196u, 24, 1},
      {0x2D20AB8Du, 28, 1}, {0x2D22AA9Fu, 28, 0}, {0x2D22AB9Fu, 28, 1}, {0x2D22ABA5u, 32, 1}, {0x2DA2AAA4u, 26, 0},
      {0x2DA2ABA4u, 26, 1}, {0x12345678u, 22, 1}, {0x00000000u, 22, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ask(guest::addr::Format_ToTextureCode, {c.format, kOut, kOut + 4}), c.flag) << std::hex << c.format;
    EXPECT_EQ(U32(kOut), c.code) << std::hex << c.format;
    EXPECT_EQ(U8(kOut + 4), c.flag) << std::hex << c.format;
  }
  EXPECT_EQ(Ask(guest::addr::Format_IsDepthStencil, {0x2D200196u}), 1u);
  // Differs from the accepted format above in bit 0x100 alone, and that is enough for it to be
  // refused.
  EXPECT_EQ(Ask(guest::addr::Format_IsDepthStencil, {0x2D200096u}), 0u);
  EXPECT_EQ(Ask(guest::addr::Format_IsDepthStencil, {0x18280186u}), 0u);
}

TEST_F(TargetTest, TileCountFormulas) {
  struct Count32 {
    uint32_t w, h, m, tiles;
  };
  // A tile covers 80 x 16 pixels at one sample and both divisions round up: 640 x 360 is 8 x 23 =
  // 184. An m of 1 doubles 1280 x 720 to 1440 and 2 makes it 2880, while 7 counts like 0. In the
  // wrapping case 0x7FFFFFFF + 15 becomes -2147483634, and dividing by 16 towards zero gives
  // -134217727, which is 0xF8000001.
  const Count32 counts[] = {{1280, 720, 0, 720}, {1280, 720, 1, 1440}, {1280, 720, 2, 2880}, {640, 360, 0, 184},
                            {1920, 1080, 0, 1632}, {1, 1, 0, 1},     {1280, 720, 7, 720},
                            // A height at the top of the signed range wraps as the console's add does.
                            {80, 0x7FFFFFFFu, 0, 0xF8000001u}};
  for (const auto& c : counts) {
    EXPECT_EQ(Ask(guest::addr::Edram_TileCount32, {c.w, c.h, c.m}), c.tiles) << c.w << "x" << c.h << " m" << c.m;
  }
  struct Surface {
    uint32_t w, h, format, m, tiles;
  };
  // Here the format matters too: three of these formats need twice the 720 tiles of the others at
  // the same size. One pixel more each way, 1281 x 721, costs a full column and a full row, 17 x
  // 46 = 782 tiles.
  const Surface surfaces[] = {{1280, 720, 0x1A22AB60u, 0, 1440}, {1280, 720, 0x18280186u, 0, 720},
                              {1280, 720, 0x18280186u, 1, 1440}, {1280, 720, 0x18280186u, 2, 2880},
                              {1280, 720, 0x2D200196u, 0, 720},  {1281, 721, 0x18280186u, 0, 17 * 46},
                              {1280, 720, 0x00000015u, 0, 1440}, {1280, 720, 0x00000025u, 0, 1440}};
  for (const auto& s : surfaces) {
    EXPECT_EQ(Ask(guest::addr::Edram_SurfaceTileCount, {s.w, s.h, s.format, s.m}), s.tiles)
        << s.w << "x" << s.h << " " << std::hex << s.format;
  }
}

// Follows two 720-tile targets through the table. The first splits 2048 into 720 used and 1328
// free, and the second splits that 1328 into 720 and 608. In the target, +104 is the first tile,
// +108 the need and +112 whether a range is held.
TEST_F(TargetTest, AcquireSplitsTheFirstFreeRun) {
  FreshTable();
  const uint32_t a = MakeEdramTarget(0x40500000u, 720), b = MakeEdramTarget(0x40500200u, 720);
  EXPECT_EQ(Ask(guest::addr::RenderTarget_AcquireEdram, {a}), 1u);
  EXPECT_EQ(Word(0), 720);
  EXPECT_EQ(Word(720), -1328);
  EXPECT_EQ(U32(a + 104), 0u);
  EXPECT_EQ(U8(a + 112), 1);
  EXPECT_EQ(U32(a + 64), 0xABCDE000u) << "base tile in the low 12 bits, the rest kept";
  EXPECT_EQ(Ask(guest::addr::RenderTarget_AcquireEdram, {b}), 1u);
  EXPECT_EQ(U32(b + 104), 720u);
  EXPECT_EQ(U32(b + 64), 0xABCDE000u | 720u);
  EXPECT_EQ(Word(1440), -608);
  // A second acquire keeps the first range.
  EXPECT_EQ(Ask(guest::addr::RenderTarget_AcquireEdram, {a}), 1u);
  EXPECT_EQ(Word(1440), -608);
  // Releasing both, in order, leaves one free run again.
  Call1(guest::addr::RenderTarget_ReleaseEdram, a);
  // The run after it is still in use, so the freed 720 tiles stay a run of their own.
  EXPECT_EQ(Word(0), -720);
  EXPECT_EQ(U8(a + 112), 0);
  EXPECT_EQ(U32(a + 104), 0u) << "kept after a release";
  Call1(guest::addr::RenderTarget_ReleaseEdram, b);
  // Freeing the second range joins it to the free run on each side: 720 + 720 + 608 = 2048. The
  // heads that were swallowed go back to 0, which keeps them from being read as runs.
  EXPECT_EQ(Word(0), -2048);
  EXPECT_EQ(Word(720), 0);
  EXPECT_EQ(Word(1440), 0);
  Call1(guest::addr::RenderTarget_ReleaseEdram, b);  // a second release does nothing
  EXPECT_EQ(Word(0), -2048);
}

// A target's first tile word is not tested against the table: a word past it is the head released.
TEST_F(TargetTest, AReleaseTakesTheHeadItsFirstTileNamesPastTheTable) {
  FreshTable();
  const uint32_t a = MakeEdramTarget(0x40500000u, 720);
  PutU8(a + 112, 1);
  PutU32(a + 104, 2048);
  PutU32(kTable + 4 * 2048, 5);
  Call1(guest::addr::RenderTarget_ReleaseEdram, a);
  EXPECT_EQ(int32_t(U32(kTable + 4 * 2048)), -5);
  EXPECT_EQ(U8(a + 112), 0);
  EXPECT_EQ(Word(0), -2048) << "the table itself is as it was";
}

// Lays out four runs: 100 used, 50 free, 898 used and 1000 free, 2048 in all. A request for 50
// fills the second run exactly, so there is no remainder and no new head to write.
TEST_F(TargetTest, AllocationFitsAndFailures) {
  FreshTable();
  PutU32(kTable, 100);
  PutU32(kTable + 4 * 100, uint32_t(-50));
  PutU32(kTable + 4 * 150, 898);
  PutU32(kTable + 4 * 1048, uint32_t(-1000));
  EXPECT_EQ(Ask(guest::addr::Edram_AllocTiles, {kTable, 50, kOut}), 1u);
  EXPECT_EQ(U32(kOut), 100u) << "exact fit";
  EXPECT_EQ(Word(100), 50);
  EXPECT_EQ(Word(150), 898) << "no second head written";
  const auto before = Bytes(kTable, 2048 * 4);
  // One more than the largest free run, so the search reaches the end of the table without a fit.
  EXPECT_EQ(Ask(guest::addr::Edram_AllocTiles, {kTable, 1001, kOut}), 0u);
  EXPECT_EQ(Bytes(kTable, 2048 * 4), before) << "a failed request leaves the table";
  const uint32_t t = MakeEdramTarget(0x40500000u, 2000);
  EXPECT_EQ(Ask(guest::addr::RenderTarget_AcquireEdram, {t}), 0u);
  // On failure the first tile becomes -1 and the surface word keeps its old low bits, 0x123.
  EXPECT_EQ(U32(t + 104), 0xFFFFFFFFu);
  EXPECT_EQ(U32(t + 64), 0xABCDE123u);
}

// Neighbouring free runs are joined in one pass over the table: 10 and 20 become 30, and 2 and
// 1998 become 2000. The used run of 18 between them is not crossed, and each head that was
// absorbed is cleared to 0.
TEST_F(TargetTest, CoalesceMergesEveryFollowingFreeRun) {
  FreshTable();
  PutU32(kTable, uint32_t(-10));
  PutU32(kTable + 4 * 10, uint32_t(-20));
  PutU32(kTable + 4 * 30, 18);
  PutU32(kTable + 4 * 48, uint32_t(-2));
  PutU32(kTable + 4 * 50, uint32_t(-1998));
  Call1(guest::addr::Edram_CoalesceFree, kTable);
  EXPECT_EQ(Word(0), -30);
  EXPECT_EQ(Word(10), 0);
  EXPECT_EQ(Word(30), 18);
  EXPECT_EQ(Word(48), -2000);
  EXPECT_EQ(Word(50), 0);
}

// One layout request and its expected result. The budget is in tiles, the tile and texture sizes
// are in pixels, and a rectangle is left, top, right, bottom.
struct LayoutCase {
  uint32_t w, h, m, budget;
  bool tiled;
  uint32_t count, tile_w, tile_h, tex_w, tex_h;
  std::vector<std::array<int32_t, 4>> rects;  // checked when given
};

// Band edges are even shares of the height rounded up to 32 and cut off at the height. For 720 in
// four bands, 180, 360 and 540 become 192, 384 and 544, and the last edge stays 720. The tile
// takes the tallest band, 192, and the texture is four of those, 768. Such a tile with four
// samples needs 32 x 24 = 768 EDRAM tiles, within the budget of 932.
TEST_F(TargetTest, PredicatedTilingLayouts) {
  const LayoutCase cases[] = {
      {1280, 720, 0, 932, false, 1, 0, 0, 0, 0, {}},
      {1280, 720, 1, 932, true, 2, 1280, 384, 1280, 768, {{0, 0, 1280, 384}, {0, 384, 1280, 720}}},
      {1280, 720, 2, 932, true, 4, 1280, 192, 1280, 768,
       {{0, 0, 1280, 192}, {0, 192, 1280, 384}, {0, 384, 1280, 544}, {0, 544, 1280, 720}}},
      {1920, 1080, 2, 820, true, 9, 640, 384, 1920, 1152,
       {{0, 0, 640, 384}, {640, 0, 1280, 384}, {1280, 0, 1920, 384}, {0, 384, 640, 736}, {640, 384, 1280, 736},
        {1280, 384, 1920, 736}, {0, 736, 640, 1080}, {640, 736, 1280, 1080}, {1280, 736, 1920, 1080}}},
      {1920, 1080, 1, 820, true, 8, 960, 288, 1920, 1152, {}},
  };
  for (const auto& c : cases) {
    Call1(guest::addr::RenderTarget_Construct, kTarget);
    PutU32(kTarget + 16, c.w);
    PutU32(kTarget + 20, c.h);
    ClearCalls();
    ctx().r3.u64 = kTarget;
    ctx().r4.u64 = c.budget;
    ctx().r5.u64 = c.m;
    CallGuest(guest::addr::RenderTarget_LayoutTiles);
    const auto msg = ::testing::Message() << c.w << "x" << c.h << " m" << c.m;
    EXPECT_EQ(U8(kTarget + 176), c.tiled ? 1 : 0) << msg;
    EXPECT_EQ(U32(kTarget + 148), c.tiled ? 1u : 0u) << msg;
    EXPECT_EQ(U32(kTarget + 152), c.count) << msg;
    // A surface that fits the budget whole, 720 tiles against 932, has a count of 1, and the size
    // fields are not checked for it.
    if (!c.tiled) continue;
    EXPECT_EQ(U32(kTarget + 156), c.tile_w) << msg;
    EXPECT_EQ(U32(kTarget + 160), c.tile_h) << msg;
    EXPECT_EQ(U32(kTarget + 164), c.tex_w) << msg;
    EXPECT_EQ(U32(kTarget + 168), c.tex_h) << msg;
    const auto arrays = CallsTo(kMemAlloc16B);
    ASSERT_FALSE(arrays.empty());
    // The rectangles take 16 bytes each. The last allocation is the one that counts, because
    // layouts tried and rejected earlier may have allocated arrays as well.
    EXPECT_EQ(arrays.back().r3(), c.count * 16) << msg;
    const uint32_t rects = U32(kTarget + 172);
    for (size_t i = 0; i < c.rects.size(); ++i) {
      for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(int32_t(U32(rects + 16 * i + 4 * k)), c.rects[i][k]) << msg << i;
    }
  }
}

// The whole surface needs 24 x 135 = 3240 tiles, just under four times the budget of 820. Rounding
// each of four bands up to 288 rows raises a full-width tile to 24 x 36 = 864, which is too many,
// so the width is split as well.
TEST_F(TargetTest, EstimatesClimbUntilATileFits) {
  // 1920 x 1080 with two samples: 1 x 4 needs 864 tiles, so the 2 x 4 layout is tried next.
  Call1(guest::addr::RenderTarget_Construct, kTarget);
  PutU32(kTarget + 16, 1920);
  PutU32(kTarget + 20, 1080);
  ctx().r3.u64 = kTarget;
  ctx().r4.u64 = 820;
  ctx().r5.u64 = 1;
  CallGuest(guest::addr::RenderTarget_LayoutTiles);
  const auto arrays = CallsTo(kMemAlloc16B);
  ASSERT_EQ(arrays.size(), 2u);
  // Four rectangles for the layout that was rejected, then eight for the one that was kept, at 16
  // bytes each.
  EXPECT_EQ(arrays[0].r3(), 64u);
  EXPECT_EQ(arrays[1].r3(), 128u);
  EXPECT_EQ(Ask(guest::addr::Edram_TileCount32, {960, 288, 1}), 432u);
}

// With flags 0 the target starts without a texture. The surface width is rounded up from 1281 to
// 1288, and the tile need comes to 17 x 45 = 765.
TEST_F(TargetTest, CreateWithoutTextureAndTheFirstGetTexture) {
  const uint32_t t = Create(0x18280186u, 0, 1281, 720, 0, 2048);
  ASSERT_NE(t, 0u);
  EXPECT_EQ(U32(t), 0x8201B05Cu);
  EXPECT_EQ(U32(t + 4), 0u);
  EXPECT_EQ(U32(t + 12), 0x18280186u);
  EXPECT_EQ(U32(t + 88), 1288u) << "rounded up to 8";
  EXPECT_EQ(U32(t + 96), 1288u);
  EXPECT_EQ(U32(t + 92), 720u);
  EXPECT_EQ(U32(t + 108), 17u * 720u * 80u * 4u / 5120u);
  // No EDRAM range is held yet; -1 stands for no first tile.
  EXPECT_EQ(U32(t + 104), 0xFFFFFFFFu);
  EXPECT_EQ(U32(t + 152), 1u);
  EXPECT_EQ(Float(t + 140), 1.0f);
  const auto surf = log().CallsOf(Op::kFillSurfaceHeader);
  ASSERT_EQ(surf.size(), 1u);
  // The fifth argument is an address the test cannot predict, so it is compared with itself here,
  // and the next check reads the 16 zero bytes it points to.
  EXPECT_EQ(std::vector<uint32_t>(surf[0].r, surf[0].r + 7),
            (std::vector<uint32_t>{1288, 720, 0x18280186u, 0, surf[0].r[4], t + 36, 0}));
  EXPECT_EQ(Bytes(surf[0].r[4], 16), std::vector<uint8_t>(16, 0));
  // The first request for the texture creates it and resolves into it once.
  const uint32_t vtable = 0x40440000u;
  PutU32(t, vtable);
  // Replaces the method table so that the entry at byte 24, the resolve, lands in a stub that
  // records its arguments.
  PutWords(vtable, {0, 0, 0, 0, 0, 0, 0x82180040u});
  Stub(0x82180040u);
  const uint32_t record = Ask(guest::addr::RenderTarget_GetTexture, {t});
  EXPECT_NE(record, 0u);
  EXPECT_EQ(U32(t + 4), record);
  // The texture keeps the requested width, not the rounded one of the surface.
  EXPECT_EQ(U16(record), 1281);
  EXPECT_EQ(U8(record + 9), 22);
  EXPECT_EQ(U8(record + 8), 0) << "tiled format, no zeroing";
  ASSERT_EQ(CallsTo(0x82180040u).size(), 1u);
  EXPECT_EQ(CallsTo(0x82180040u)[0].r4(), record);
  EXPECT_EQ(CallsTo(0x82180040u)[0].r5(), 0u);
  // This byte records that the texture has been resolved into, which is why the second request
  // below makes no further call.
  EXPECT_EQ(U8(t + 84), 1);
  EXPECT_EQ(Ask(guest::addr::RenderTarget_GetTexture, {t}), record);
  EXPECT_EQ(CallsTo(0x82180040u).size(), 1u) << "no second resolve";
}

// Bit 0 of the creation flags asks for the texture at once, and bit 1 is copied to the byte at
// +177. The texture's own flags are 1 when the format's flag from Format_ToTextureCode is 0, plus
// 8 when bit 1 was given: 0x1A22AA60 with flags 3 gives 1 + 8 = 9.
TEST_F(TargetTest, TextureCreationFlags) {
  struct Case {
    uint32_t format, flags;
    uint8_t texture_flags, code;
  };
  const Case cases[] = {{0x18280086u, 1, 1, 22}, {0x12345678u, 1, 0, 22}, {0x1A200186u, 3, 8, 3},
                        {0x1A22AA60u, 3, 9, 30}};
  for (const auto& c : cases) {
    const uint32_t t = Create(c.format, 0, 64, 64, c.flags, 2048);
    const uint32_t record = U32(t + 4);
    ASSERT_NE(record, 0u) << std::hex << c.format;
    EXPECT_EQ(U8(record + 8), c.texture_flags) << std::hex << c.format;
    EXPECT_EQ(U8(record + 9), c.code) << std::hex << c.format;
    EXPECT_EQ(U8(t + 84), 0) << "a resolve is due";
    EXPECT_EQ(U8(t + 177), (c.flags >> 1) & 1);
  }
}

TEST_F(TargetTest, FailedAllocationYieldsNoTarget) {
  StubOwn(kMemAlloc16, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  // Starts as non-zero so that the 0 read back must have been written by the failing creation.
  PutU32(kOut, 0xFFFFFFFFu);
  EXPECT_EQ(Create(0x18280186u, 0, 64, 64, 1, 2048), 0u);
  EXPECT_TRUE(log().CallsOf(Op::kFillSurfaceHeader).empty());
}

// Bit 0 of r4 decides whether the object's own memory is freed. With 0 the destructor frees the
// texture and clears the pointer to it, leaving the object in place with the base method table.
// That is why its fields can still be read and the base destructor can then be run on it with 1.
TEST_F(TargetTest, DestructorsAndTheFreeFlag) {
  const uint32_t t = Create(0x18280186u, 0, 64, 64, 1, 2048);
  const uint32_t record = U32(t + 4);
  ClearCalls();
  ctx().r3.u64 = t;
  ctx().r4.u64 = 0;
  CallGuest(guest::addr::RenderTarget_DeletingDestructor);
  EXPECT_EQ(ctx().r3.u32, t);
  ASSERT_EQ(CallsTo(kMemDelete).size(), 1u) << "only the texture record";
  EXPECT_EQ(CallsTo(kMemDelete)[0].r3(), record);
  EXPECT_EQ(CallsTo(kPhysicalFree).size(), 1u);
  EXPECT_EQ(U32(t + 4), 0u);
  EXPECT_EQ(U32(t), 0x8201B01Cu);
  ClearCalls();
  ctx().r3.u64 = t;
  ctx().r4.u64 = 1;
  CallGuest(guest::addr::RenderTargetBase_DeletingDestructor);
  ASSERT_EQ(CallsTo(kMemDelete).size(), 1u);
  EXPECT_EQ(CallsTo(kMemDelete)[0].r3(), t);
}

// Resolves one hand-built target. Its method table entry at byte 12 returns format_, so a test
// picks the format by setting that member. The surface is 1280 x 768 against a target of 1280 x
// 720, so the rectangle shows which of the two sizes was used.
class ResolveTest : public TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    Call1(guest::addr::RenderTarget_Construct, kTarget);
    PutU32(kTarget, kVtable);
    PutWords(kVtable, {0, 0, 0, 0x82180050u});
    Stub(0x82180050u, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = format_; });
    PutU32(kTarget + 16, 1280);
    PutU32(kTarget + 20, 720);
    PutU32(kTarget + 88, 1280);
    PutU32(kTarget + 92, 768);
    // Default clear colour, with four different values so that a swapped component would show.
    PutFloats(0x8201B080u, {0.1f, 0.2f, 0.3f, 0.4f});
    PutFloat(0x8200E1FCu, 1.0f / 255.0f);
  }
  void PutFloats(uint32_t at, std::initializer_list<float> v) {
    for (float f : v) PutFloat(at, f), at += 4;
  }
  // Clears the log first and expects exactly one resolve. If there is none it returns an empty
  // record, so the caller's checks fail without indexing an empty list.
  vela::d3d::Call Resolve(uint32_t request) {
    log().Clear();
    ctx().r3.u64 = kTarget;
    ctx().r4.u64 = kTex;
    ctx().r5.u64 = request;
    CallGuest(guest::addr::RenderTarget_Resolve);
    const auto r = log().CallsOf(Op::kResolve);
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? vela::d3d::Call{} : r[0];
  }
  // Reads the rectangle through the pointer passed in the call, so use it before another resolve
  // can overwrite that memory.
  std::vector<uint32_t> Rect(const vela::d3d::Call& c) {
    return {U32(c.r[2]), U32(c.r[2] + 4), U32(c.r[2] + 8), U32(c.r[2] + 12)};
  }
  static constexpr uint32_t kVtable = 0x40450000u, kRequest = 0x40460000u;
  uint32_t format_ = 0x18280186u;
};

// A null request gives no flags, the default colour and a depth of 1.0. As the texture has the
// target's size, the rectangle is 1280 x 720 and not the 768 rows of the surface.
TEST_F(ResolveTest, PlainResolveOfAMatchingTiledTexture) {
  Init(kTex, 1280, 720, 22, 0, 0);
  const auto c = Resolve(0);
  EXPECT_EQ(c.r[0], device());
  EXPECT_EQ(c.r[1], 0u) << "flags";
  EXPECT_EQ(Rect(c), (std::vector<uint32_t>{0, 0, 1280, 720}));
  EXPECT_EQ(c.r[3], kTex + 28);
  EXPECT_EQ(c.r[4], 0u);
  EXPECT_EQ(c.r[5], 0u);
  EXPECT_EQ(c.r[6], 0u);
  ASSERT_NE(c.r[7], 0u);
  EXPECT_EQ(Float(c.r[7]), 0.1f);
  EXPECT_EQ(Float(c.r[7] + 12), 0.4f);
  EXPECT_EQ(c.f1, 1.0);
  EXPECT_EQ(c.stack[0], 0u);
  EXPECT_EQ(c.stack[1], 0u);
}

TEST_F(ResolveTest, DepthStencilFlagsAndTheTextureSizeRectangle) {
  format_ = 0x2D200196u;
  Init(kTex, 640, 360, 24, 0, 0);
  const auto c = Resolve(0);
  EXPECT_EQ(c.r[1], 0x14u);
  EXPECT_EQ(Rect(c), (std::vector<uint32_t>{0, 0, 1280, 768})) << "the texture does not match the target";
}

// The request holds clear bits at +0, four colour bytes at +4, a float depth at +8 and a stencil
// word at +12. Bit 0 adds 0x100 to the flags and bit 1 alone adds 0x200; with both set, 0x100 is
// added and 0x200 is not. The colour bytes are scaled by 1/255, so 255 becomes 1.
TEST_F(ResolveTest, ClearRequests) {
  Init(kTex, 1280, 720, 22, 0, 0);
  PutU32(kRequest, 1);
  PutBytes(kRequest + 4, {255, 0, 0, 255});
  PutFloat(kRequest + 8, 0.5f);
  PutU32(kRequest + 12, 7);
  auto c = Resolve(kRequest);
  EXPECT_EQ(c.r[1], 0x100u);
  EXPECT_EQ(Float(c.r[7]), 255.0f * (1.0f / 255.0f));
  EXPECT_EQ(Float(c.r[7] + 4), 0.0f);
  EXPECT_EQ(Float(c.r[7] + 12), 255.0f * (1.0f / 255.0f));
  EXPECT_EQ(c.f1, 1.0) << "a colour clear keeps the default depth";
  PutU32(kRequest, 2);
  c = Resolve(kRequest);
  EXPECT_EQ(c.r[1], 0x200u);
  EXPECT_EQ(c.f1, 0.5);
  EXPECT_EQ(c.stack[0], 7u);
  PutU32(kRequest, 3);
  format_ = 0x2D200196u;
  c = Resolve(kRequest);
  // The depth format contributes 0x14 and the colour clear 0x100.
  EXPECT_EQ(c.r[1], 0x114u) << "both bits clear the colour only";
}

// The final Init argument makes the texture linear. The resolve then gets no colour pointer and a
// depth of 0, even though the request asks for a colour clear.
TEST_F(ResolveTest, LinearTextureIsTiledAroundTheResolve) {
  Init(kTex, 1280, 720, 22, 0, 1);
  PutU32(kRequest, 1);
  const auto c = Resolve(kRequest);
  EXPECT_EQ(c.r[7], 0u) << "no clear colour";
  EXPECT_EQ(c.f1, 0.0);
  EXPECT_EQ(c.r[1], 0x100u);
  const auto ops = log().Ops();
  const auto resolve = std::find(ops.begin(), ops.end(), Op::kResolve);
  // The search stops at the resolve, so a result equal to that position means no tiling came
  // before it. The next search starts there and covers what follows.
  EXPECT_NE(std::find(ops.begin(), resolve, Op::kTileLevel), resolve) << "tiled before";
  EXPECT_NE(std::find(resolve, ops.end(), Op::kUntileLevel), ops.end()) << "untiled after";
  EXPECT_EQ(U8(kTex + 16), 0);
}

// Isolates the two-pass filter from the render helpers it calls, so that the order and arguments
// of those calls can be checked.
class FilterTest : public TargetTest {
 protected:
  // Stubs for everything the filter calls but its draws.
  void StubPassCalls() {
    for (uint32_t a : {guest::addr::Render_DisableDepthTest, guest::addr::Render_DisableAlphaTest,
                       guest::addr::Render_DisableAlphaBlend, guest::addr::Render_ResetViewMatrix,
                       guest::addr::Render_ResetWorldMatrix, guest::addr::Render_SetOrthoProjection,
                       guest::addr::Render_BindTargets, guest::addr::Render_BindTexture0,
                       guest::addr::Render_SetTextureFilter0, guest::addr::Render_DrawQuadsUP}) {
      StubOwn(a);
    }
    StubOwn(guest::addr::Render_SelectVertexDecl);
  }
};

TEST_F(FilterTest, OtherModesChangeNothing) {
  for (uint32_t mode : {0u, 2u}) {
    ctx().r3.u64 = kTarget;
    ctx().r4.u64 = mode;
    ctx().r5.u64 = 0;
    // Taken after the registers are loaded, so the comparison covers what the filter itself writes
    // to guest memory.
    const auto snap = Snapshot();
    CallGuest(guest::addr::RenderTarget_FilterTwoPass);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(log().calls().empty());
    EXPECT_TRUE(snap.Changes().empty());
  }
}

// The first pass steps along x and the second along y, each by the step at params + 4 divided by
// the texture size: 2 / 200, then 2 / 100. The float at params + 8 goes into the last component of
// the constant in both passes.
TEST_F(FilterTest, TwoPassesThroughPixelShader20) {
  const uint32_t params = 0x40470000u;
  PutFloat(params + 4, 2.0f);
  PutFloat(params + 8, 0.75f);
  PutFloat(0x8200E1E4u, 0.5f);
  PutU16(kTex, 200);
  PutU16(kTex + 2, 100);
  PutU16(kTex + 4, 256);
  PutU16(kTex + 6, 128);
  MakeTarget(kTarget, 200, 100, kTex);
  // The targets to be bound again at the end; the last of the five binds must name these two.
  PutU32(0x83E5DA00u, 0x40480000u);
  PutU32(0x83E5DA14u, 0x40490000u);
  StubPassCalls();
  std::vector<float> c0x, c0y;
  // Replaces the plain stub set just before. The constant is copied at draw time because the
  // second pass overwrites the same register.
  StubOwn(guest::addr::Render_DrawQuadsUP, [&](vela::PPCContext& c, uint8_t* b) {
    c0x.push_back(vela::LoadFloat(b, device() + 0x1780));
    c0y.push_back(vela::LoadFloat(b, device() + 0x1784));
    EXPECT_EQ(vela::LoadFloat(b, device() + 0x178C), 0.75f);
    EXPECT_EQ(c.r5.u32, 24u);
    EXPECT_EQ(c.r6.u32, 1u);
    EXPECT_EQ(c.r7.u32, 20u);
  });
  ctx().r3.u64 = kTarget;
  ctx().r4.u64 = 1;
  ctx().r5.u64 = params;
  CallGuest(guest::addr::RenderTarget_FilterTwoPass);
  const auto binds = CallsTo(guest::addr::Render_BindTargets);
  ASSERT_EQ(binds.size(), 5u);
  const uint32_t expect[5][2] = {{0, 0}, {kTarget, 0}, {0, 0}, {kTarget, 0}, {0x40480000u, 0x40490000u}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(binds[i].r3(), expect[i][0]) << i;
    EXPECT_EQ(binds[i].r5(), expect[i][1]) << i;
  }
  ASSERT_EQ(c0x.size(), 2u);
  EXPECT_EQ(c0x[0], 2.0f / 200.0f);
  EXPECT_EQ(c0y[0], 0.0f);
  EXPECT_EQ(c0x[1], 0.0f);
  EXPECT_EQ(c0y[1], 2.0f / 100.0f);
  // The top bit marks the first group of four pixel constants, which includes c0, as changed.
  EXPECT_EQ(U64(device() + 8) >> 63, 1u);
  EXPECT_EQ(CallsTo(SlotAddress(kTarget, 5)).size(), 2u);
  const uint32_t vertices = CallsTo(guest::addr::Render_DrawQuadsUP)[0].r4();
  // A vertex is 24 bytes: position, a colour word at +12, then the texture coordinates. The
  // coordinates end at the used part of the texture, 200 / 256 and 100 / 128, so the padding is
  // not sampled.
  const float expected[4][6] = {{-1, 1, 0.5f, 0, 0, 0},
                                {-1, -1, 0.5f, 0, 0, 100.0f / 128.0f},
                                {1, 1, 0.5f, 0, 200.0f / 256.0f, 0},
                                {1, -1, 0.5f, 0, 200.0f / 256.0f, 100.0f / 128.0f}};
  for (uint32_t v = 0; v < 4; ++v) {
    // Index 3 is left out because it is the colour word, checked as an integer below; read as a
    // float, 0xFFFFFFFF is a NaN and would equal nothing.
    for (uint32_t k : {0u, 1u, 2u, 4u, 5u}) EXPECT_EQ(Float(vertices + 24 * v + 4 * k), expected[v][k]) << v << k;
    EXPECT_EQ(U32(vertices + 24 * v + 12), 0xFFFFFFFFu);
  }
  const auto ortho = CallsTo(guest::addr::Render_SetOrthoProjection);
  ASSERT_EQ(ortho.size(), 1u);
  EXPECT_EQ(std::vector<double>(ortho[0].f, ortho[0].f + 4), (std::vector<double>{-1, 1, -1, 1}));
}

// An empty texture: its scale (0 / 0) and a zero step over its size are the console's positive NaN.
TEST_F(FilterTest, EmptyTextureGivesTheConsolesNaN) {
  const uint32_t params = 0x40470000u;
  PutFloat(params + 4, 0.0f);
  MakeTarget(kTarget, 200, 100, kTex);
  StubPassCalls();
  // Kept as raw words because a NaN never compares equal as a float, and because the sign bit
  // matters here.
  std::vector<uint32_t> c0;
  StubOwn(guest::addr::Render_DrawQuadsUP, [&](vela::PPCContext& c, uint8_t* b) {
    c0.push_back(vela::Load32(b, device() + 0x1780));
    c0.push_back(vela::Load32(b, device() + 0x1784));
    // The fourth corner is used because both of its coordinates carry the scale; in the first
    // corner they are plain zeros.
    c0.push_back(vela::Load32(b, c.r4.u32 + 24 * 3 + 16));
    c0.push_back(vela::Load32(b, c.r4.u32 + 24 * 3 + 20));
  });
  ctx().r3.u64 = kTarget;
  ctx().r4.u64 = 1;
  ctx().r5.u64 = params;
  CallGuest(guest::addr::RenderTarget_FilterTwoPass);
  const uint32_t nan = 0x7FC00000u, zero = 0;
  EXPECT_EQ(c0, (std::vector<uint32_t>{nan, zero, nan, nan, zero, nan, nan, nan})) << "c0.x, c0.y, su, sv per pass";
}

// Starts each test from a newly constructed resource, so the uploads show the constructor's
// defaults unless the test changes a field.
class ShadingTest : public TargetTest {
 protected:
  static constexpr uint32_t kRes = 0x40600000u;
  void SetUp() override {
    TargetTest::SetUp();
    Call1(guest::addr::RenderResource_Construct, kRes);
  }
};

TEST_F(ShadingTest, FreshResourceUploads) {
  Call1(guest::addr::RenderResource_UploadConstants, kRes);
  const auto vb = log().CallsOf(Op::kSetVertexShaderConstantB);
  ASSERT_EQ(vb.size(), 1u);
  EXPECT_EQ(vb[0].r[1], 0u);
  EXPECT_EQ(vb[0].r[3], 3u);
  EXPECT_EQ(vb[0].data, std::vector<uint8_t>(12, 0));
  const auto vf = log().CallsOf(Op::kSetVertexShaderConstantF);
  ASSERT_EQ(vf.size(), 3u);
  EXPECT_EQ(vf[0].r[1], 246u);
  EXPECT_EQ(vf[0].r[3], 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    // The device keeps a copy of the constants at 16 bytes a register: vertex from 0x780 and pixel
    // from 0x1780, which is 256 registers further on.
    EXPECT_EQ(Float(device() + 0x780 + 16 * (246 + i)), 0.0f);
    EXPECT_EQ(Float(device() + 0x780 + 16 * (246 + i) + 4), 10.0f);
  }
  EXPECT_EQ(vf[1].r[1], 10u);
  EXPECT_EQ(vf[1].r[2], kRes + 8);
  EXPECT_EQ(vf[2].r[1], 12u);
  // The second block starts 0x20 bytes after the first and goes to c12 after c10, so one block
  // fills two registers.
  EXPECT_EQ(vf[2].r[2], kRes + 0x28);
  EXPECT_EQ(Float(device() + 0x780 + 16 * 10), 1.0f) << "identity transform 0";
  EXPECT_EQ(Float(device() + 0x780 + 16 * 251 + 4), 10.0f);
  EXPECT_EQ(Float(device() + 0x780 + 16 * 245), 1.0f) << "V0";
  const auto pb = log().CallsOf(Op::kSetPixelShaderConstantB);
  ASSERT_EQ(pb.size(), 1u);
  EXPECT_EQ(pb[0].r[3], 2u);
  const auto pf = log().CallsOf(Op::kSetPixelShaderConstantF);
  ASSERT_EQ(pf.size(), 2u);
  EXPECT_EQ(pf[0].r[1], 20u);
  EXPECT_EQ(pf[1].r[1], 24u);
  EXPECT_EQ(Float(device() + 0x1780 + 16 * 24), 1.0f) << "layer floats";
  EXPECT_EQ(Float(device() + 0x1780 + 16 * 32), 3.0f) << "extra kind";
  EXPECT_EQ(Float(device() + 0x1780 + 16 * 32 + 4), 1.0f);
  EXPECT_EQ(Float(device() + 0x1780 + 16 * 36), 0.0f) << "V3";
  // Shadowed registers mark their groups: vertex c244..c251 (groups 61, 62), pixel c19, c32..c36.
  EXPECT_EQ(U64(device()) & 0x6ull, 0x6ull);
  // Groups of four registers are marked from the top bit down. Pixel c19 is group 4, and c32 to
  // c36 are groups 8 and 9, which are bits 59, 55 and 54 and together make 0x08C0 in the upper 16
  // bits.
  EXPECT_EQ(U64(device() + 8) & 0x08C0000000000000ull, 0x08C0000000000000ull);
  Call1(guest::addr::RenderResource_BindTextures, kRes);
  EXPECT_TRUE(log().CallsOf(Op::kSetTexture).empty());
}

// Layer records are 0x20 bytes apart, with the kind first and the texture pointer after it. Kinds
// are uploaded as floats to c20 onwards. Layer 0 has a texture but is kind 1 and gets no bind,
// while layer 1 goes to sampler 1 and the extra texture to sampler 6.
TEST_F(ShadingTest, LayerKindsAndTheExtraTexture) {
  PutU32(kRes + 0x48, 1);  // layer 0: kind 1 with a texture
  PutU32(kRes + 0x4C, 0x40610000u);
  PutU32(kRes + 0x68, 2);  // layer 1: kind 2 with a texture
  PutU32(kRes + 0x6C, 0x40620000u);
  PutU32(kRes + 0x10C, 0x40630000u);  // extra texture, kind 3
  Call1(guest::addr::RenderResource_UploadConstants, kRes);
  EXPECT_EQ(Float(device() + 0x1780 + 16 * 20), 1.0f);
  EXPECT_EQ(Float(device() + 0x1780 + 16 * 21), 2.0f);
  log().Clear();
  Call1(guest::addr::RenderResource_BindTextures, kRes);
  const auto sets = log().CallsOf(Op::kSetTexture);
  ASSERT_EQ(sets.size(), 2u);
  // The last argument is a mask with one bit for the sampler, counted from the top: 0x80000000 >>
  // 1 is 0x40000000, and for sampler 6 it is 0x02000000.
  EXPECT_EQ(std::vector<uint32_t>(sets[0].r + 1, sets[0].r + 4),
            (std::vector<uint32_t>{1, 0x40620000u + 28, 0x40000000u}));
  EXPECT_EQ(std::vector<uint32_t>(sets[1].r + 1, sets[1].r + 4),
            (std::vector<uint32_t>{6, 0x40630000u + 28, 0x02000000u}));
  EXPECT_EQ(U32(0x83E5D9E0u + 4), 0u) << "not recorded in the stage table";
}

TEST_F(ShadingTest, ApplyOrder) {
  const uint32_t vtable = 0x40640000u;
  PutU32(kRes, vtable);
  // The entries at bytes 24 and 28 are stubbed. Both must run, in that order, before the shaders 8
  // and 9 are selected.
  PutWords(vtable, {0, 0, 0, 0, 0, 0, 0x82180060u, 0x82180064u});
  Stub(0x82180060u);
  Stub(0x82180064u);
  StubOwn(guest::addr::Render_SelectVertexShader);
  StubOwn(guest::addr::Render_SelectPixelShader);
  Call1(guest::addr::RenderResource_Apply, kRes);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{0x82180060u, 0x82180064u, guest::addr::Render_SelectVertexShader,
                                              guest::addr::Render_SelectPixelShader}));
  EXPECT_EQ(Calls()[2].r3(), 8u);
  EXPECT_EQ(Calls()[3].r3(), 9u);
}

// Fills in the parts of the two lookup tables that the tests use. The first has five bytes per
// element type and gives a size by component count, so type 10 with 3 components is 12 bytes. The
// second gives the alignment of a type.
class DeclEntryTest : public TargetTest {
 protected:
  static constexpr uint32_t kEntry = 0x40700000u, kKey = 0x40710000u;
  void SetUp() override {
    TargetTest::SetUp();
    PutU8(0x8201B0D8u + 5 * 10 + 3, 12);
    PutU8(0x8201B0D8u + 5 * 10 + 2, 8);
    PutU8(0x8201B0D8u + 5 * 4 + 4, 4);
    PutU8(0x8201B120u + 10, 4);
    PutU8(0x8201B120u + 4, 4);
    PutU8(0x8201B120u + 2, 2);
    PutU8(0x8201B0D8u + 5 * 2 + 1, 2);
  }
  void Build(uint64_t a, uint64_t b) {
    PutU64(kKey, a);
    PutU64(kKey + 8, b);
    ctx().r3.u64 = kEntry;
    ctx().r4.u64 = kKey;
    CallGuest(guest::addr::VertexDeclCache_BuildEntry);
  }
};

// Digit i of the first key, counted from the lowest, is element i's component count, and the same
// digit of the second key is its type. Here elements 0, 3 and 8 are present, giving the mask
// 0x0109. They take 12, 4 and 8 bytes at offsets 0, 12 and 16, for a stride of 24.
TEST_F(DeclEntryTest, DefaultKeys) {
  Build(0x0000000200004003ull, 0x0000000A0000400Aull);
  EXPECT_EQ(U64(kEntry), 0x0000000200004003ull);
  EXPECT_EQ(U16(kEntry + 16), 0x0109);
  EXPECT_EQ(U8(kEntry + 18), 24);
  // One more than the three elements present; the empty key below gives 1.
  EXPECT_EQ(U8(kEntry + 19), 4);
  EXPECT_EQ(U8(kEntry + 52), 0);
  EXPECT_EQ(U8(kEntry + 52 + 3), 12);
  EXPECT_EQ(U8(kEntry + 52 + 8), 16);
  EXPECT_EQ(U8(kEntry + 52 + 1), 12) << "an absent element records the running offset";
  EXPECT_EQ(U8(kEntry + 68 + 1), 0);
  EXPECT_EQ(U8(kEntry + 68 + 8), 8);
  EXPECT_EQ(U8(kEntry + 20 + 3), 4);
  EXPECT_EQ(U8(kEntry + 36 + 3), 4);
  Build(0x4003, 0x400A);
  EXPECT_EQ(U8(kEntry + 18), 16);
}

TEST_F(DeclEntryTest, EmptyKeyAndAlignment) {
  // The count digits are all 0, so the elements are absent whatever types the second key names.
  Build(0, 0x1234);
  EXPECT_EQ(U16(kEntry + 16), 0);
  EXPECT_EQ(U8(kEntry + 18), 0);
  EXPECT_EQ(U8(kEntry + 19), 1);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U8(kEntry + 52 + i), 0);
  // A 2-byte element then a 4-aligned one: the offset is raised to 4, the stride to a multiple of 4.
  Build(0x31, 0xA2);
  // Element 0 ends at byte 2 and element 1, of 12 bytes, needs a multiple of 4. It starts at 4 and
  // ends at 16, which is already a valid stride.
  EXPECT_EQ(U8(kEntry + 52), 0);
  EXPECT_EQ(U8(kEntry + 52 + 1), 4);
  EXPECT_EQ(U8(kEntry + 18), 16);
}

TEST_F(DeclEntryTest, InitResetsTheCache) {
  // Fills the entries with a non-zero pattern, so the zeros checked next must come from the reset.
  // The 704 bytes end where the eight order bytes begin.
  vela::GuestFill(base(), 0x83E5EB20u, 0x77, 704);
  CallGuest(guest::addr::VertexDeclCache_Init);
  EXPECT_EQ(Bytes(0x83E5EB20u, 704), std::vector<uint8_t>(704, 0));
  EXPECT_EQ(Bytes(0x83E5EDE0u, 8), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(U64(0x83E5EDE8u), 0x0000000200004003ull);
  EXPECT_EQ(U64(0x83E5EDF0u), 0x0000000A0000400Aull);
  EXPECT_EQ(U64(0x83E5EDF8u), 0x4003ull);
  EXPECT_EQ(U64(0x83E5EE00u), 0x400Aull);
  // The first lookup after a reset builds entry 0.
  PutU32(0x8201B0D0u, 8);
  PutU64(kKey, 0x4003);
  PutU64(kKey + 8, 0x400A);
  // The result is the address of the first entry, and its stride of 12 + 4 = 16 shows that it was
  // built and not just picked.
  Call1(guest::addr::VertexDeclCache_Find, kKey);
  EXPECT_EQ(ctx().r3.u32, 0x83E5EB20u);
  EXPECT_EQ(U8(0x83E5EB20u + 18), 16);
}

}  // namespace
}  // namespace texture_test
