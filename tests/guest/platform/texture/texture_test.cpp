// Texture records: format codes and the layout rule, creation and release, layout switching and locking,
// and the content loaders.
#include <gtest/gtest.h>

#include "tests/guest/platform/texture/texture_fixture.h"

namespace texture_test {
namespace {

// Drives the guest texture routines from format lookups up to whole loads, checking record bytes,
// the Direct3D header, the device log and the stubbed allocator calls. Init builds the record, its
// header 28 bytes in and its memory; Lock and Unlock then switch that memory between the tiled and
// linear layouts, and the loaders write texels through the same locks. Two record bytes carry the
// shared state: byte 11 has bit 0 for allocated, bit 1 for locked and bit 2 for palette locked,
// and byte 16 is 1 while the texture is tiled. Calls made by Init also reach the logs, so tests
// that count calls clear them after it.
constexpr uint32_t kRecord = 0x40100000u, kOut = 0x40110000u, kStream = 0x40120000u, kCursor = 0x40130000u;

class FormatTest : public TextureTest {
 protected:
  // Passes r4 as zero for the lookups that take just a code, and returns the low 32 bits of r3.
  uint32_t Ask(uint32_t routine, uint32_t r3, uint32_t r4 = 0) {
    ctx().r3.u64 = r3;
    ctx().r4.u64 = r4;
    CallGuest(routine);
    return ctx().r3.u32;
  }
};

TEST_F(FormatTest, Direct3DFormatsByCodeAndLayout) {
  struct Case {
    uint32_t code, tiled, format;
  };
  // For codes 3 and 22 the layouts differ by the 0x100 bit in the format word. Codes 1 and 200
  // give 0x18280186, the tiled word of code 22, even when the flag is 0.
  const Case cases[] = {
      {22, 0, 0x18280086u}, {22, 1, 0x18280186u}, {1, 0, 0x18280186u},   {1, 1, 0x18280186u},
      {3, 0, 0x1A200086u},  {3, 1, 0x1A200186u},  {5, 0, 0x28000002u},   {8, 1, 0x1A200152u},
      {19, 1, 0x28280144u}, {32, 0, 0x2D22AAA5u}, {33, 1, 0x18280186u},  {200, 0, 0x18280186u},
      {3, 0x100, 0x1A200086u},  // only the low byte of the flag counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ask(guest::addr::TextureFormat_ToD3DFormat, c.code, c.tiled), c.format) << c.code << "/" << c.tiled;
  }
}

TEST_F(FormatTest, BitsPaletteEntriesAndEntryWidths) {
  // Codes without a texel size, such as 6, 33 and all ones, must give 0 and not fail. The two
  // tables below treat codes they have no value for in the same way.
  const std::pair<uint32_t, uint32_t> bits[] = {{0, 16}, {3, 32}, {4, 4}, {6, 0}, {8, 4}, {10, 8},
                                                {29, 64}, {32, 64}, {33, 0}, {0xFFFFFFFFu, 0}};
  for (auto [code, b] : bits) EXPECT_EQ(Ask(guest::addr::TextureFormat_BitsPerTexel, code), b) << code;
  const std::pair<uint32_t, uint32_t> entries[] = {{4, 16}, {5, 256}, {11, 16}, {12, 32}, {13, 8}, {3, 0}, {40, 0}};
  for (auto [code, n] : entries) EXPECT_EQ(Ask(guest::addr::TextureFormat_PaletteEntries, code), n) << code;
  const std::pair<uint32_t, uint32_t> widths[] = {{0, 16}, {2, 16}, {3, 32}, {4, 16}, {8, 16}, {9, 0}, {255, 0}};
  for (auto [code, w] : widths) EXPECT_EQ(Ask(guest::addr::PaletteFormat_EntryBits, code), w) << code;
}

TEST_F(FormatTest, LayoutRule) {
  struct Case {
    uint32_t code, tiled;
    int32_t w, h;
    uint32_t width, height, pitch, size;
  };
  // For code 3 at 100x50 the size aligns to 128x64, the pitch is 128 * 32 / 8 = 512 and the size
  // 512 * 64 = 32768. The block codes align to 128 and count rows of 4x4 blocks: 32 blocks * 8
  // bytes = 256, times 32 rows = 8192. For linear code 4 at 33x1, 64 texels need 32 bytes, which
  // round up to a 256-byte pitch; the width is then read back from it as 256 * 8 / 4 = 512. The
  // tiled form keeps 32 bytes and 64 texels.
  const Case cases[] = {
      {3, 0, 100, 50, 128, 64, 512, 32768},   // 128 x 32 / 8 is already a multiple of 256
      {19, 0, 100, 50, 128, 64, 256, 16384},  // 16 bits per texel
      {8, 1, 64, 64, 128, 128, 256, 8192},    // DXT1: 128-aligned, 8 bytes per block
      {8, 0, 64, 64, 128, 128, 256, 8192},
      {9, 0, 64, 64, 128, 128, 512, 16384},   // 16 bytes per block
      {4, 0, 33, 1, 512, 32, 256, 8192},      // 4-bit: the linear pitch gives a wider picture
      {4, 1, 33, 1, 64, 32, 32, 1024},
      {1, 1, 32, 32, 32, 32, 64, 2048},       // codes 0..2 count 16 bits per texel
      {3, 0, 0, 10, 0, 0, 0, 0},
      {3, 0, 10, -1, 0, 0, 0, 0},
      {6, 0, 40, 40, 0, 64, 0, 0},            // no texel size: width 0, pitch and size still written
  };
  for (const auto& c : cases) {
    // The fill pattern shows that a zero result was really written, and keeps the results of one
    // case from passing for the next.
    PutWords(kOut, {0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu});
    ctx().r3.u64 = 5;
    ctx().r4.u64 = c.code;
    ctx().r5.u64 = c.tiled;
    // Sizes are signed, so the height of -1 has to arrive sign-extended to be treated as an empty
    // picture.
    ctx().r6.s64 = c.w;
    ctx().r7.s64 = c.h;
    ctx().r8.u64 = kOut;
    ctx().r9.u64 = kOut + 4;
    ctx().r10.u64 = kOut + 8;
    // The first eight arguments travel in r3 to r10. The ninth, the address for the height, is
    // read from the caller's stack frame at 0x54.
    PutU32(ctx().r1.u32 + 0x54, kOut + 12);
    CallGuest(guest::addr::Texture_ComputeLayout);
    const auto msg = ::testing::Message() << "code " << c.code << " " << c.w << "x" << c.h << " tiled " << c.tiled;
    EXPECT_EQ(U32(kOut), c.size) << msg;
    EXPECT_EQ(U32(kOut + 4), c.pitch) << msg;
    EXPECT_EQ(U32(kOut + 8), c.width) << msg;
    if (c.code != 6) EXPECT_EQ(U32(kOut + 12), c.height) << msg;
  }
}

// Size, width and height addresses are null here and just the pitch is asked for, which must not
// stop the pitch from being computed.
TEST_F(FormatTest, LayoutOutputsMayBeNull) {
  ctx().r3.u64 = 5;
  ctx().r4.u64 = 3;
  ctx().r5.u64 = 0;
  ctx().r6.u64 = 100;
  ctx().r7.u64 = 50;
  ctx().r8.u64 = 0;
  ctx().r9.u64 = kOut;
  ctx().r10.u64 = 0;
  PutU32(ctx().r1.u32 + 0x54, 0);
  // Taken after the stack argument is stored, so that the four pitch bytes are the one change
  // allowed.
  const auto snap = Snapshot();
  CallGuest(guest::addr::Texture_ComputeLayout);
  EXPECT_EQ(U32(kOut), 512u);
  EXPECT_TRUE(snap.ChangesOutside({{kOut, 4}}).empty()) << DescribeChanges(snap.ChangesOutside({{kOut, 4}}));
}

class CreateTest : public TextureTest {
 protected:
  // Clearing is recorded but not carried out, so these tests read the address and length of the
  // request, not the texels.
  void SetUp() override {
    TextureTest::SetUp();
    Stub(kMemset);  // records the clearing of new memory
  }
};

// The block is sized for the linear layout, 512 * 64 bytes, though the texture starts out tiled.
// That lets a later lock change the layout within the same memory.
TEST_F(CreateTest, TiledTextureWithoutPalette) {
  Init(kRecord, 100, 50, 3, 0, 0);
  EXPECT_EQ(U16(kRecord), 100);
  EXPECT_EQ(U16(kRecord + 2), 50);
  EXPECT_EQ(U16(kRecord + 4), 100);
  EXPECT_EQ(U16(kRecord + 6), 50);
  EXPECT_EQ(U8(kRecord + 9), 3);
  EXPECT_EQ(U8(kRecord + 10), 32);
  EXPECT_EQ(U8(kRecord + 11), 1) << "allocated";
  EXPECT_EQ(U8(kRecord + 13), 0);
  EXPECT_EQ(U8(kRecord + 14), 0);
  EXPECT_EQ(U8(kRecord + 15), 1);
  EXPECT_EQ(U8(kRecord + 16), 1) << "tiled";
  EXPECT_EQ(U32(kRecord + 20), 32768u) << "linear size measured with the height aligned to 64";
  EXPECT_EQ(U32(kRecord + 80), 0u);
  EXPECT_EQ(U32(kRecord + 24), 0u);
  // The header: the tiled format, the true size, the linear pitch.
  EXPECT_EQ(HeaderFormat(kRecord), 0x1A200186u);
  EXPECT_EQ(U16(kRecord + 28 + tex::kWidth), 100);
  EXPECT_EQ(U16(kRecord + 28 + tex::kHeight), 50);
  EXPECT_EQ(U32(kRecord + 28 + tex::kPitch), 512u);
  const auto fills = D3DCalls(Op::kFillTextureHeader);
  // The first fill measures the linear format with the height rounded up to 64 and has no header
  // to write. The second writes the real header, with the tiled format and the true height of 50.
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].r[1], 64u) << "measured with the aligned height";
  EXPECT_EQ(fills[0].r[4], 0x1A200086u);
  EXPECT_EQ(fills[0].r[7], 0xFFFFFFFFu) << "mip offset";
  EXPECT_EQ(fills[0].stack[1], 0u) << "measure only";
  EXPECT_EQ(fills[1].stack[1], kRecord + 28);
  const auto allocs = CallsTo(kPhysicalAlloc);
  ASSERT_EQ(allocs.size(), 1u);
  EXPECT_EQ(allocs[0].r3(), 32768u);
  EXPECT_EQ(allocs[0].r4(), 0xFFFFFFFFu);
  EXPECT_EQ(allocs[0].r5(), 0u);
  EXPECT_EQ(allocs[0].r6(), 0x404u);
  EXPECT_EQ(Memory(kRecord), kPhysicalRegion);
  EXPECT_TRUE(CallsTo(kMemset).empty()) << "new memory is not cleared without flag 8";
}

TEST_F(CreateTest, FlagsChooseLayoutLevelsAndClearing) {
  struct Case {
    uint32_t w, h, flags;
    uint8_t levels, tiled;
    bool cleared;
  };
  // Flag 1 keeps the texture linear, 4 asks for a mip chain and 8 clears new memory. The level
  // count is the smaller base-2 logarithm + 1 - 5: 256x256 gives 8 + 1 - 5 = 4 and 512x128 gives 7
  // + 1 - 5 = 3. For 16x16 the result would be 0, and one level is kept.
  const Case cases[] = {
      {64, 64, 1, 1, 0, false}, {256, 256, 4, 4, 1, false}, {512, 128, 4, 3, 1, false},
      {16, 16, 4, 1, 1, false}, {64, 64, 8, 1, 1, true},    {64, 64, 9, 1, 0, true},
  };
  for (const auto& c : cases) {
    ClearCalls();
    Init(kRecord, c.w, c.h, 3, 0, c.flags);
    const auto msg = ::testing::Message() << c.w << "x" << c.h << " flags " << c.flags;
    EXPECT_EQ(U8(kRecord + 15), c.levels) << msg;
    EXPECT_EQ(U8(kRecord + 16), c.tiled) << msg;
    EXPECT_EQ(HeaderFormat(kRecord), c.tiled ? 0x1A200186u : 0x1A200086u) << msg;
    const auto sets = CallsTo(kMemset);
    ASSERT_EQ(sets.size(), c.cleared ? 1u : 0u) << msg;
    if (c.cleared) {
      EXPECT_EQ(sets[0].r3(), Memory(kRecord));
      // The clear covers the whole linear size, the same number of bytes that was allocated.
      EXPECT_EQ(sets[0].r5(), U32(kRecord + 20));
    }
  }
}

// Flag 8 asks for clearing, but the allocator returned 0, so there must be no write through a null
// address. The header keeps the 0 as its memory address.
TEST_F(CreateTest, FailedAllocationIsNotCleared) {
  fail_physical_ = true;
  Init(kRecord, 64, 64, 3, 0, 8);
  EXPECT_EQ(Memory(kRecord), 0u);
  EXPECT_TRUE(CallsTo(kMemset).empty());
}

TEST_F(CreateTest, PalettedCodesGetA256By1PaletteTexture) {
  for (uint32_t code : {5u, 12u}) {
    ClearCalls();
    log().Clear();
    Init(kRecord, 64, 64, code, 3, 0);
    // Byte 13 agrees with an eighth of the palette entries: 256 / 8 = 32 for code 5 and 32 / 8 = 4
    // for code 12. The full count of 256 would not fit in a byte.
    EXPECT_EQ(U8(kRecord + 13), code == 5 ? 32 : 4);
    EXPECT_EQ(U8(kRecord + 14), 32);
    // The palette is a texture of its own, with a 52-byte header from the engine allocator and
    // texels from the physical one. The record keeps the header's address at 80 and the palette's
    // size at 24.
    const uint32_t header = U32(kRecord + 80);
    ASSERT_EQ(CallsTo(kMemAlloc16).size(), 1u);
    EXPECT_EQ(CallsTo(kMemAlloc16)[0].r3(), 52u);
    EXPECT_EQ(header & 15u, 0u);
    EXPECT_EQ(U32(header + tex::kFormat), 0x1A200086u);
    // The palette texture is 256 texels wide for code 12 as well, although that code has 32
    // entries.
    EXPECT_EQ(U16(header + tex::kWidth), 256);
    EXPECT_EQ(U16(header + tex::kHeight), 1);
    const auto fills = D3DCalls(Op::kFillTextureHeader);
    // Two fills belong to the texture, measuring and writing; the third describes the palette, and
    // its return value is the palette's size in bytes.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[2].r[7], 0u) << "the palette's mip offset";
    EXPECT_EQ(fills[2].stack[0], 0u) << "the palette's pitch";
    EXPECT_EQ(U32(kRecord + 24), fills[2].value);
    const auto allocs = CallsTo(kPhysicalAlloc);
    ASSERT_EQ(allocs.size(), 2u);
    EXPECT_EQ(allocs[1].r3(), U32(kRecord + 24));
    EXPECT_NE(U32(header + tex::kAddress), 0u);
    EXPECT_NE(U32(header + tex::kAddress), Memory(kRecord));
    EXPECT_TRUE(CallsTo(kMemset).empty());
  }
}

// The caller's block goes in r10 and takes the place of the allocation, so flag 8 has no effect on
// it.
TEST_F(CreateTest, CallerMemoryIsUsedAndFreedLikeOwnMemory) {
  ctx().r3.u64 = kRecord;
  ctx().r4.u64 = 32;
  ctx().r5.u64 = 32;
  ctx().r6.u64 = 3;
  ctx().r7.u64 = 0;
  ctx().r8.u64 = 8;
  ctx().r10.u64 = 0x45000000u;
  CallGuest(guest::addr::Texture_InitWithMemory);
  EXPECT_EQ(Memory(kRecord), 0x45000000u);
  EXPECT_TRUE(CallsTo(kPhysicalAlloc).empty());
  EXPECT_TRUE(CallsTo(kMemset).empty()) << "only new memory is cleared";
  EXPECT_EQ(U8(kRecord + 11), 1);
  Call1(guest::addr::Texture_FreeMemory, kRecord);
  // Ownership passes to the record: freeing hands the caller's block to the physical allocator, so
  // the caller must not free it again and must supply a block that allocator accepts.
  ASSERT_EQ(CallsTo(kPhysicalFree).size(), 1u);
  EXPECT_EQ(CallsTo(kPhysicalFree)[0].r3(), 0x45000000u);
  EXPECT_EQ(U8(kRecord + 11), 0);
}

TEST_F(CreateTest, FreeReleasesTexelsAndPalette) {
  Init(kRecord, 64, 64, 5, 3, 0);
  // These addresses must be read before the free, which deletes the palette header and zeroes the
  // record's pointer to it.
  const uint32_t texels = Memory(kRecord), header = U32(kRecord + 80);
  const uint32_t palette = U32(header + tex::kAddress);
  ClearCalls();
  log().Clear();
  Call1(guest::addr::Texture_FreeMemory, kRecord);
  const auto frees = CallsTo(kPhysicalFree);
  ASSERT_EQ(frees.size(), 2u);
  EXPECT_EQ(frees[0].r3(), texels);
  EXPECT_EQ(frees[1].r3(), palette);
  ASSERT_EQ(CallsTo(kMemDelete).size(), 1u);
  EXPECT_EQ(CallsTo(kMemDelete)[0].r3(), header);
  EXPECT_EQ(U32(kRecord + 80), 0u);
  EXPECT_EQ(U8(kRecord + 11) & 1, 0);
  EXPECT_EQ(log().CallsOf(Op::kRelease).size(), 2u) << "both surfaces released";
  // Texels and palette each pass through a surface lock during the free, and both have to be
  // undone.
  EXPECT_EQ(log().CallsOf(Op::kUnlockSurface).size(), 2u);
}

class TilingTest : public TextureTest {
 protected:
  // Fills level 0 of a texture with one byte value per row: row r holds r + 1.
  void FillRows(uint32_t address, uint32_t rows, uint32_t pitch) {
    for (uint32_t r = 0; r < rows; ++r) vela::GuestFill(base(), address + r * pitch, uint8_t(r + 1), pitch);
  }
};

// Flag 4 says that the old texels are not needed, so the lock changes the header and the layout
// byte and skips the conversion. Row 0 still holds 1; a conversion would have put 64 there.
TEST_F(TilingTest, LockForOverwriteOnlyRedescribes) {
  Init(kRecord, 64, 64, 3, 0, 0);
  const uint32_t memory = Memory(kRecord);
  // A row is 64 texels of 4 bytes, which is where the pitch of 256 comes from.
  FillRows(memory, 64, 256);
  log().Clear();
  const uint32_t address = Lock(kRecord, 0, 4);
  EXPECT_EQ(address, memory);
  EXPECT_EQ(U32(0x40FF0000u), 256u);
  EXPECT_EQ(U8(kRecord + 16), 0);
  EXPECT_EQ(HeaderFormat(kRecord), 0x1A200086u);
  EXPECT_EQ(U8(kRecord + 11), 3) << "allocated and locked";
  EXPECT_TRUE(log().CallsOf(Op::kUntileLevel).empty());
  EXPECT_EQ(U8(memory), 1) << "texels left in place";
  Unlock(kRecord, 0, 0);
  EXPECT_EQ(U8(kRecord + 11), 1);
  EXPECT_EQ(U8(kRecord + 16), 0) << "flags 0 leave the texture linear";
}

TEST_F(TilingTest, LockConvertsAndUnlockTilesAgain) {
  Init(kRecord, 64, 64, 3, 0, 0);
  const uint32_t memory = Memory(kRecord);
  FillRows(memory, 64, 256);  // the stand-in's tiled form keeps rows bottom first
  log().Clear();
  Lock(kRecord, 0, 0);
  const auto untiles = log().CallsOf(Op::kUntileLevel);
  ASSERT_EQ(untiles.size(), 1u);
  EXPECT_EQ(untiles[0].r[0], 64u);
  // 6 is the low six bits of the format word 0x1A200186.
  EXPECT_EQ(untiles[0].r[3], 6u) << "GPU format";
  EXPECT_EQ(untiles[0].stack[0], memory) << "source: the record's level";
  EXPECT_EQ(U8(memory), 64) << "linear row 0 was the last stored row";
  EXPECT_EQ(U8(memory + 63 * 256), 1);
  EXPECT_EQ(U8(kRecord + 16), 0);
  log().Clear();
  Unlock(kRecord, 0, 3);
  const auto tiles = log().CallsOf(Op::kTileLevel);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].r[7], memory) << "source: the record's level";
  EXPECT_EQ(tiles[0].stack[0], 256u) << "source pitch";
  EXPECT_EQ(U8(kRecord + 16), 1);
  EXPECT_EQ(HeaderFormat(kRecord), 0x1A200186u);
  EXPECT_EQ(U8(memory), 1) << "back in the tiled form";
}

// A texture created with flag 1 stays linear even when the unlock asks for tiling: nothing is
// converted and the header is not filled again.
TEST_F(TilingTest, KeepLinearTexturesNeverTileOnUnlock) {
  Init(kRecord, 64, 64, 3, 0, 1);
  Lock(kRecord, 0, 0);
  log().Clear();
  Unlock(kRecord, 0, 3);
  EXPECT_TRUE(log().CallsOf(Op::kTileLevel).empty());
  EXPECT_TRUE(log().CallsOf(Op::kFillTextureHeader).empty());
  EXPECT_EQ(U8(kRecord + 16), 0);
}

// Creation flag 1 holds back the unlock but not a direct Texture_Tile call. At 16x16 that call
// still rewrites the header and the layout byte, while the texels stay as they are.
TEST_F(TilingTest, SmallLevelsAreRedescribedButNotConverted) {
  Init(kRecord, 16, 16, 3, 0, 1);
  // The marker byte would show whether texels had been moved or overwritten by the change.
  vela::GuestFill(base(), Memory(kRecord), 0x5A, 16);
  log().Clear();
  Call1(guest::addr::Texture_Tile, kRecord);
  EXPECT_TRUE(log().CallsOf(Op::kTileLevel).empty());
  EXPECT_TRUE(log().CallsOf(Op::kDescribeLevel).size() == 1u);
  EXPECT_EQ(U8(kRecord + 16), 1);
  EXPECT_EQ(HeaderFormat(kRecord), 0x1A200186u);
  EXPECT_EQ(U8(Memory(kRecord)), 0x5A);
  log().Clear();
  Call1(guest::addr::Texture_Untile, kRecord);
  EXPECT_TRUE(log().CallsOf(Op::kUntileLevel).empty());
  EXPECT_EQ(U8(kRecord + 16), 0);
}

// Tiling a tiled texture or untiling a linear one must return before it reaches the device or the
// allocator, so callers need not test the layout first.
TEST_F(TilingTest, ConversionsInTheirOwnLayoutDoNothing) {
  Init(kRecord, 64, 64, 3, 0, 0);
  log().Clear();
  ClearCalls();
  const auto snap = Snapshot();
  Call1(guest::addr::Texture_Tile, kRecord);
  EXPECT_TRUE(log().calls().empty());
  EXPECT_TRUE(Calls().empty());
  // The routine may write its own stack frame, so the 0x1000 bytes below the stack pointer are
  // left out of the comparison.
  EXPECT_TRUE(snap.ChangesOutside({{ctx().r1.u32 - 0x1000, 0x1000}}).empty());
  Init(kRecord, 64, 64, 3, 0, 1);
  log().Clear();
  Call1(guest::addr::Texture_Untile, kRecord);
  EXPECT_TRUE(log().calls().empty());
}

TEST_F(TilingTest, LevelPitchFollowsTheHalvedStorageSize) {
  Init(kRecord, 256, 64, 3, 0, 5);  // linear, mip chain
  ASSERT_EQ(U8(kRecord + 15), 2) << "min(8, 6) + 1 - 5";
  const uint32_t address = Lock(kRecord, 1, 0);
  // Level 1 halves 256x64 to 128x32, and 128 texels of 4 bytes make 512.
  EXPECT_EQ(U32(0x40FF0000u), 512u) << "128 x 32";
  // Level 1 starts after level 0, whose pitch is 256 * 4 = 1024 bytes over 64 rows.
  EXPECT_EQ(address, Memory(kRecord) + 1024u * 64u);
  Init(kRecord, 256, 64, 3, 0, 1);
  Lock(kRecord, 2, 0);
  EXPECT_EQ(U32(0x40FF0000u), 256u) << "level 2 of 256 x 64: 64 x 16 aligned to 64 x 32";
}

// A missing level returns address 0, yet the pitch is still written and the lock bit still set. A
// zero address therefore does not mean that the record is unlocked.
TEST_F(TilingTest, LockWithoutSurfaceStillWritesPitchAndLockBit) {
  Init(kRecord, 64, 64, 3, 0, 1);
  const uint32_t address = Lock(kRecord, 3, 0);  // the texture has one level
  EXPECT_EQ(address, 0u);
  // Level 3 of 64x64 is 8x8, aligned to 32 texels or 128 bytes, and the linear pitch then rounds
  // up to 256.
  EXPECT_EQ(U32(0x40FF0000u), 256u);
  EXPECT_EQ(U8(kRecord + 11), 3);
}

TEST_F(TilingTest, ScratchBlockIsMadeOnceAndLargerConversionsAllocate) {
  // This word is the size of the shared scratch block. The fixture leaves it at 0, so other tests
  // convert without one.
  PutU32(0x83A38C70u, 0x4000);
  // 64 * 64 * 4 is exactly 0x4000, so a conversion equal to the block's size still uses it.
  Init(kRecord, 64, 64, 3, 0, 1);  // 16 KiB: fits the scratch block
  ClearCalls();
  Call1(guest::addr::Texture_Tile, kRecord);
  auto allocs = CallsTo(kPhysicalAlloc);
  ASSERT_EQ(allocs.size(), 1u);
  EXPECT_EQ(allocs[0].r3(), 0x4000u);
  // Init took the first 0x4000 bytes of the region, so the scratch block comes right after them.
  // Its address is kept in this word for later conversions.
  EXPECT_EQ(U32(0x83E5EAFCu), kPhysicalRegion + 0x4000u);
  EXPECT_TRUE(CallsTo(kPhysicalFree).empty());
  Init(kRecord, 128, 128, 3, 0, 1);  // 64 KiB: a block of its own, freed afterwards
  // Init allocates the texture's own memory; clearing here leaves just the allocation made by the
  // conversion.
  ClearCalls();
  Call1(guest::addr::Texture_Tile, kRecord);
  allocs = CallsTo(kPhysicalAlloc);
  ASSERT_EQ(allocs.size(), 1u);
  EXPECT_EQ(allocs[0].r3(), 0x10000u);
  ASSERT_EQ(CallsTo(kPhysicalFree).size(), 1u);
  EXPECT_NE(CallsTo(kPhysicalFree)[0].r3(), U32(0x83E5EAFCu)) << "the scratch block is kept";
}

TEST_F(TilingTest, NoScratchWhenItsSizeIsNotPositive) {
  // The size is compared as a signed number, so all ones counts as -1 and gives no block, not a
  // huge one.
  PutU32(0x83A38C70u, 0xFFFFFFFFu);
  CallGuest(guest::addr::TileScratch_Ensure);
  EXPECT_TRUE(CallsTo(kPhysicalAlloc).empty());
  EXPECT_EQ(U32(0x83E5EAFCu), 0u);
}

TEST_F(TilingTest, PaletteLockBit) {
  Init(kRecord, 64, 64, 5, 3, 0);
  Call1(guest::addr::Texture_LockPalette, kRecord);
  EXPECT_EQ(ctx().r3.u32, U32(U32(kRecord + 80) + tex::kAddress));
  EXPECT_EQ(U8(kRecord + 11) & 4, 4);
  Call1(guest::addr::Texture_UnlockPalette, kRecord);
  EXPECT_EQ(U8(kRecord + 11) & 4, 0);
  // Without a palette the lock returns 0 and leaves bit 2 clear, unlike a texel lock on a missing
  // level, which does set its bit.
  Init(kRecord, 64, 64, 3, 0, 0);
  Call1(guest::addr::Texture_LockPalette, kRecord);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(U8(kRecord + 11) & 4, 0);
}

class LoaderTest : public TextureTest {
 protected:
  void Load() {
    // The loader takes the address of a cursor word, not of the stream, and moves the cursor past
    // what it reads. It is reset here before each load.
    PutU32(kCursor, kStream);
    ctx().r3.u64 = kRecord;
    ctx().r4.u64 = kCursor;
    CallGuest(guest::addr::Texture_LoadImageData);
  }
};

TEST_F(LoaderTest, ImageWithoutPaletteAdvancesToTheNextWord) {
  Init(kRecord, 32, 32, 3, 0, 1);
  // Shortens the image so that the end position is easy to follow. The loader takes the byte count
  // from this field of the record.
  PutU32(kRecord + 20, 4);  // a linear size of 4 bytes
  // The stream is one palette byte, a 4-byte retile word that is not aligned, then the texels from
  // byte 5. With 4 texel bytes the data ends at 9, and the cursor moves up to 12.
  PutBytes(kStream, {0, 0, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF});
  Load();
  EXPECT_EQ(U32(kCursor), kStream + 12);
  EXPECT_EQ(U32(Memory(kRecord)), 0xDEADBEEFu);
}

TEST_F(LoaderTest, ImageWithPaletteReadsTheEntries) {
  Init(kRecord, 32, 32, 5, 3, 1);
  const uint32_t size = U32(kRecord + 20);
  PutU8(kStream, 1);
  // The palette follows the texels directly, without padding. It is 256 entries of 4 bytes, so the
  // last one is at 1020, and just the final cursor is rounded up to a multiple of 4.
  PutU32(kStream + 5 + size, 0x11223344u);
  PutU32(kStream + 5 + size + 1020, 0x55667788u);
  Load();
  EXPECT_EQ(U32(kCursor), (kStream + 5 + size + 1024 + 3) & ~3u);
  const uint32_t palette = U32(U32(kRecord + 80) + tex::kAddress);
  EXPECT_EQ(U32(palette), 0x11223344u);
  EXPECT_EQ(U32(palette + 1020), 0x55667788u);
  EXPECT_EQ(U8(kRecord + 11), 1) << "both locks released";
}

TEST_F(LoaderTest, OnlyTheLowByteOfTheRetileWordCounts) {
  // The texture starts tiled and the load's lock makes it linear. The value 1 tiles it again on
  // unlock, but 0x100 has a low byte of 0 and leaves it linear.
  for (uint32_t retile : {0x00000001u, 0x00000100u}) {
    Init(kRecord, 64, 64, 3, 0, 0);
    PutU8(kStream, 0);
    PutU32(kStream + 1, retile);
    Load();
    EXPECT_EQ(U8(kRecord + 16), retile == 1 ? 1 : 0) << retile;
  }
}

TEST_F(LoaderTest, NoAddressReadsNothing) {
  Init(kRecord, 32, 32, 3, 0, 1);
  // With this routine returning 0 the load gets no address to write to. The cursor must then stay
  // at the start of the stream, with not even the palette byte consumed.
  Stub(0x839A6A20u, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Load();
  EXPECT_EQ(U32(kCursor), kStream);
}

// The placeholder is one texel wide with code 1, a 16-bit format, so the two bytes checked are its
// first texel.
TEST_F(LoaderTest, PlaceholderWritesTheFirstTwoBytes) {
  ctx().r3.u64 = kRecord;
  ctx().r4.u64 = 0;
  CallGuest(guest::addr::Texture_InitPlaceholder);
  EXPECT_EQ(U16(kRecord), 1);
  EXPECT_EQ(U8(kRecord + 9), 1);
  EXPECT_EQ(U16(Memory(kRecord)), 0xFC1F);
  EXPECT_EQ(U8(kRecord + 16), 1) << "unlocked with flags 3";
}

TEST_F(LoaderTest, FourBitPictureLowNibbleFirst) {
  const uint32_t table = 0x40140000u, source = 0x40150000u;
  // The low digit of a table colour is its index, so a texel shows which nibble it was made from.
  for (uint32_t i = 0; i < 16; ++i) PutU32(table + 4 * i, 0xC0000000u + i);
  PutBytes(source, {0x21, 0x43, 0x65});
  ctx().r3.u64 = kRecord;
  ctx().r4.u64 = source;
  ctx().r5.u64 = table;
  ctx().r6.u64 = 3;
  ctx().r7.u64 = 2;
  ctx().r8.u64 = 0;
  CallGuest(guest::addr::Texture_InitFromIndexed4);
  EXPECT_EQ(U8(kRecord + 9), 3);
  const uint32_t memory = Memory(kRecord);
  // Source byte 0x21 gives entry 1 and then entry 2, and 0x43 gives 3 and 4 on the next row. The
  // row starts 256 bytes on because the linear pitch is rounded up to 256.
  EXPECT_EQ(U32(memory), 0xC0000001u);
  EXPECT_EQ(U32(memory + 4), 0xC0000002u);
  EXPECT_EQ(U32(memory + 256), 0xC0000003u) << "one source byte per row, rows one pitch apart";
  EXPECT_EQ(U32(memory + 260), 0xC0000004u);
}

}  // namespace
}  // namespace texture_test
