// The start-up art: the sprite frame tables cleared before the common art list, the 72 loads of the common
// and front-end art into their slots under a new common art group, the permanent named image, the fighters'
// colour records, and the magenta key-out of texture texels; on synthetic guest memory with the loader, the
// heap, the name hash, the formatter and the texture accessors stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "guest/presentation/art/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

constexpr uint32_t kGroup = 0x42000000u, kNamedImage = 0x41000000u, kRecords = 0x50000000u;
constexpr uint32_t kFrameTable = 0x83BB4120u, kSpriteList = 0x83B85320u, kFrameHash = 0x83B84AB0u;
constexpr uint32_t kGroupStamp = 0x83BE38D8u, kGroupLength = 0x83BE48D8u;
constexpr uint32_t kPaletteTable = 0x83BE32D8u, kColourTable = 0x83BE3608u, kMode9 = 0x83BE5908u;
constexpr uint32_t kPoseArt = 0x83BE2F40u, kPoseFrames = 0x83BE2F88u, kPoseCount = 0x83BE3230u;

class ArtStartUpTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_art);
    for (const uint32_t a : {addr::MemTracker_SetCategory, addr::MemSections_Leave, addr::ResourceGroup_SetCurrent,
                             addr::ArtList_Load, addr::Art_KeyOutMagenta, addr::Texture_UnlockPalette}) {
      Stub(a);
    }
    Stub(addr::ResourceGroup_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kGroup; });
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = alloc_ ? kNamedImage : 0; });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xA5A50000u | (c.r3.u32 & 0xFFFF); });
    Stub(addr::TextureDesc_GetWidth, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U16(c.r3.u32); });
    Stub(addr::TextureDesc_GetHeight, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U16(c.r3.u32 + 2); });
    Stub(addr::TextureDesc_GetBitsPerPixel, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 8u * U8(c.r3.u32 + 13); });
    Stub(addr::Console_memset, [this](vela::PPCContext& c, uint8_t*) {
      for (uint32_t i = 0; i < c.r5.u32; ++i) PutU8(c.r3.u32 + i, uint8_t(c.r4.u32));
    });
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      char text[64];
      std::snprintf(text, sizeof text, "colour-%08x-%08x", c.r5.u32, c.r6.u32);
      PutString(c.r3.u32, text);
    });
    // The n-th load yields record kRecords + 0x100 n (or 0 for the names the test fails), its name kept.
    Stub(addr::LoadGameFile, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t n = uint32_t(loaded_.size());
      loaded_.push_back(c.r3.u32 >= 0x82000000u ? "" : String(c.r3.u32));
      const bool fails = failing_name_ != 0 && c.r3.u32 == failing_name_;
      c.r3.u64 = fails ? 0 : kRecords + 0x100 * n;
    });
    // The permanent art: 640 x 360.
    PutU16(kRecords + 4, 640);
    PutU16(kRecords + 6, 360);
    PutFloat(0x82000AA0u, 1.0f);
  }
  void Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ClearCalls();
    loaded_.clear();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
  }
  static uint32_t Record(uint32_t n) { return kRecords + 0x100 * n; }
  std::vector<std::string> loaded_;
  bool alloc_ = true;
  uint32_t failing_name_ = 0;
};

TEST_F(ArtStartUpTest, FrameTablesAreClearedBeforeTheCommonList) {
  for (uint32_t i = 0; i < 6000; ++i) {
    PutU16(kFrameTable + 32 * i + 8, 0xCA01);
    PutU16(kFrameTable + 32 * i + 10, 7);
    PutU16(kSpriteList + 32 * i + 8, 0x1234);
    PutU16(kSpriteList + 32 * i + 12, 99);
  }
  for (uint32_t j = 0; j < 1024; ++j) PutU32(kGroupStamp + 4 * j, 5), PutU32(kGroupLength + 4 * j, 3);
  for (uint32_t b = 0; b < 512; ++b) PutU32(kFrameHash + 4 * b, kFrameTable);
  const auto before = Snapshot();
  Call(addr::SpriteFrames_Init);
  for (const uint32_t i : {0u, 2999u, 5999u}) {
    EXPECT_EQ(U16(kFrameTable + 32 * i + 8), 0u) << i;
    EXPECT_EQ(U16(kFrameTable + 32 * i + 10), 7u) << "only the image word is cleared";
    EXPECT_EQ(U16(kSpriteList + 32 * i + 8), 0u) << i;
    EXPECT_EQ(U16(kSpriteList + 32 * i + 12), 99u);
  }
  EXPECT_EQ(U32(kGroupStamp + 4 * 1023), 0u);
  EXPECT_EQ(U32(kGroupLength + 4 * 1023), 0u);
  EXPECT_EQ(U32(kFrameHash + 4 * 511), 0u);
  ASSERT_EQ(CallsTo(addr::ArtList_Load).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ArtList_Load)[0].r3(), 0x8200153Cu);
  // Only image words, the group tables and the chain heads change (and the routine's stack).
  for (const auto& change : before.ChangesOutside({{kGroupStamp, 8192}, {kFrameHash, 2048}, {kStackTop - 0x1000, 0x1000}})) {
    const uint32_t in_frames = change.address - kFrameTable, in_list = change.address - kSpriteList;
    const bool image_word = (in_frames < 6000 * 32 && in_frames % 32 / 2 == 4) || (in_list < 6000 * 32 && in_list % 32 / 2 == 4);
    EXPECT_TRUE(image_word) << std::hex << change.address;
  }
}

// The slots of the start-up loads in load order, with the guest address of each name; the permanent art
// first, the colour records (loaded by FighterColours_LoadAll) between the zoom images and the portraits.
struct SlotLoad {
  uint32_t slot, name;
};
std::vector<SlotLoad> ExpectedLoads() {
  std::vector<SlotLoad> loads = {{0x83BE5A2Cu, 0x82001524u}, {0x83BE5AB0u, 0x820014F8u}, {0x83BE5AB4u, 0x820014DCu},
                                 {0x83BE5AB8u, 0x820014C0u}, {0x83BE5ABCu, 0x820014A8u}, {0x83BE5900u, 0x82001490u},
                                 {kMode9 + 4, 0x82001478u},  {kMode9 + 8, 0x8200145Cu},  {kMode9 + 40, 0x82001444u},
                                 {kMode9 + 20, 0x8200142Cu}, {kMode9 + 24, 0x82001414u}, {kMode9 + 28, 0x820013FCu},
                                 {kMode9 + 64, 0x820013E0u}, {kMode9 + 44, 0x820013C8u}, {kMode9 + 48, 0x820013ACu},
                                 {kMode9 + 52, 0x82001390u}, {kMode9 + 56, 0x82001374u}, {kMode9 + 60, 0x82001358u},
                                 {0x83BE594Cu, 0x82001340u}, {0x83BE5950u, 0x82001328u}, {0x83BE5954u, 0x82001310u},
                                 {0x83BE5958u + 64, 0x820012FCu}};
  const uint32_t zoom[] = {0x820012ECu, 0x820012DCu, 0x820012CCu, 0x820012BCu, 0x820012ACu, 0x8200129Cu, 0x8200128Cu};
  for (uint32_t i = 0; i < 7; ++i) loads.push_back({0x83BE2F20u + 4 * i, zoom[i]});
  loads.push_back({0x83BE32D4u, 0x82000B50u});
  for (uint32_t f = 0; f < 17; ++f) {
    if (f == 9 || f == 11 || f == 14 || f == 16) continue;
    for (uint32_t c = 0; c < 10; ++c) loads.push_back({kColourTable + 40 * f + 4 * c, 0});
  }
  const uint32_t portraits[17] = {0x82001278u, 0x82001260u, 0x82001248u, 0x82001230u, 0x8200121Cu, 0x82001204u,
                                  0x820011ECu, 0x820011D4u, 0x820011BCu, 0x820011A4u, 0x8200118Cu, 0x82001174u,
                                  0x8200115Cu, 0x82001144u, 0x82001128u, 0x82001110u, 0x820010F8u};
  const uint32_t icons[17] = {0x820010E4u, 0x820010CCu, 0x820010B4u, 0x8200109Cu, 0x82001088u, 0x82001070u,
                              0x82001058u, 0x82001040u, 0x82001028u, 0x82001010u, 0x82000FF8u, 0x82000FE0u,
                              0x82000FC8u, 0x82000FB0u, 0x82000F94u, 0x82000F7Cu, 0x82000F64u};
  for (uint32_t f = 0; f < 17; ++f) loads.push_back({0x83BE59A0u + 4 * f, portraits[f]});
  for (uint32_t f = 0; f < 17; ++f) loads.push_back({0x83BE59E8u + 4 * f, icons[f]});
  for (const SlotLoad l : {SlotLoad{0x83BE599Cu, 0x82000F4Cu}, {0x83BE59E4u, 0x82000F30u}, {0x83BE58E4u, 0x82000F1Cu},
                           {0x83BE58E8u, 0x82000F0Cu}, {0x83BE58ECu, 0x82000EFCu}, {0x83BE58F4u, 0x82000EE8u},
                           {0x83BE58F0u, 0x82000ECCu}, {0x83BE58F8u, 0x82000EBCu}, {0x83BE58FCu, 0x82000EA4u}}) {
    loads.push_back(l);
  }
  return loads;
}

TEST_F(ArtStartUpTest, EveryArtLoadFillsItsSlotInOrderUnderTheCommonGroup) {
  for (uint32_t f = 0; f < 17; ++f) {
    PutU32(0x83A215B8u + 4 * f, 0xF0 + f);
    for (uint32_t c = 0; c < 12; ++c) PutU32(kPaletteTable + 48 * f + 4 * c, 0xDEAD0000u);
    PutU32(kPoseCount + 4 * f, 3);
    PutU32(kPoseArt + 4 * f, 0x77);
    for (uint32_t i = 0; i < 10; ++i) PutU32(kPoseFrames + 40 * f + 4 * i, 0x78);
  }
  for (uint32_t c = 0; c < 10; ++c) PutU32(0x83A215FCu + 4 * c, 0xC0 + c);
  Call(addr::FighterArt_Init);

  const auto loads = ExpectedLoads();
  const auto calls = CallsTo(addr::LoadGameFile);
  ASSERT_EQ(calls.size(), loads.size());
  EXPECT_EQ(loads.size() - 131, 72u) << "72 loads besides the portrait overlay and the 130 colour records";
  for (size_t n = 0; n < loads.size(); ++n) {
    if (loads[n].name != 0) EXPECT_EQ(calls[n].r3(), loads[n].name) << n;
    EXPECT_EQ(U32(loads[n].slot), Record(uint32_t(n))) << n;
  }
  // Entries 0, 3, 4, 8 and 9 of the mode-9 table repeat loaded entries; the picture table has only 16.
  EXPECT_EQ(U32(kMode9 + 0), U32(kMode9 + 4));
  EXPECT_EQ(U32(kMode9 + 12), U32(kMode9 + 40));
  EXPECT_EQ(U32(kMode9 + 16), U32(kMode9 + 40));
  EXPECT_EQ(U32(kMode9 + 32), U32(kMode9 + 64));
  EXPECT_EQ(U32(kMode9 + 36), U32(kMode9 + 64));
  for (uint32_t f = 0; f < 16; ++f) EXPECT_EQ(U32(0x83BE5958u + 4 * f), 0u) << f;

  EXPECT_EQ(U32(0x83BE2F3Cu), kGroup);
  ASSERT_EQ(CallsTo(addr::ResourceGroup_SetCurrent).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ResourceGroup_SetCurrent)[0].r3(), kGroup);
  EXPECT_EQ(Calls().front().target, addr::MemTracker_SetCategory) << "phase 2 opens first";
  EXPECT_EQ(CallsTo(addr::MemTracker_SetCategory)[0].r3(), 0x83E38260u);
  EXPECT_EQ(CallsTo(addr::MemTracker_SetCategory)[0].r4(), 2u);
  EXPECT_EQ(Calls().back().target, addr::MemSections_Leave);
  EXPECT_EQ(Calls().back().r3(), 0x83E38260u);
  for (uint32_t f = 0; f < 17; ++f) {
    EXPECT_EQ(U32(kPaletteTable + 48 * f + 44), 0u) << f;
    EXPECT_EQ(U32(kPoseCount + 4 * f), 0u);
    EXPECT_EQ(U32(kPoseArt + 4 * f), 0u);
    EXPECT_EQ(U32(kPoseFrames + 40 * f + 36), 0u);
  }
}

TEST_F(ArtStartUpTest, ThePermanentNamedImageDescribesThePermanentArt) {
  Call(addr::FighterArt_Init);
  EXPECT_EQ(U32(0x83E384C8u), kNamedImage);
  const uint32_t one = 0x3F800000u;
  const std::vector<std::pair<uint32_t, uint32_t>> fields = {
      {0, 0xA5A50000u | (0x8200151Cu & 0xFFFF)}, {4, 0}, {8, 0}, {12, 640}, {16, 360}, {20, one}, {24, one},
      {28, one}, {32, one}, {36, 640}, {40, 0}, {44, 1}, {48, 1}, {56, Record(0)}, {60, 0}};
  for (const auto& [offset, value] : fields) EXPECT_EQ(U32(kNamedImage + offset), value) << offset;
  EXPECT_EQ(CallsTo(addr::TextureDesc_GetWidth)[0].r3(), Record(0) + 4);
}

TEST_F(ArtStartUpTest, WithoutThePermanentArtOrItsRecordTheLoadingGoesOn) {
  failing_name_ = 0x82001524u;
  Call(addr::FighterArt_Init);
  EXPECT_EQ(U32(kNamedImage + 12), 0u);
  EXPECT_EQ(U32(kNamedImage + 16), 0u);
  EXPECT_EQ(U32(kNamedImage + 56), 0u);
  EXPECT_TRUE(CallsTo(addr::TextureDesc_GetWidth).empty());

  failing_name_ = 0;
  alloc_ = false;
  PutU32(kNamedImage + 56, 0x12345678u);
  Call(addr::FighterArt_Init);
  EXPECT_EQ(U32(0x83E384C8u), 0u) << "no record, no named image";
  EXPECT_EQ(U32(kNamedImage + 56), 0x12345678u);
  EXPECT_EQ(CallsTo(addr::LoadGameFile).size(), ExpectedLoads().size());
}

TEST_F(ArtStartUpTest, ASecondCallMakesASecondCommonGroup) {
  Call(addr::FighterArt_Init);
  Stub(addr::ResourceGroup_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kGroup + 0x100; });
  Call(addr::FighterArt_Init);
  EXPECT_EQ(U32(0x83BE2F3Cu), kGroup + 0x100) << "the routine itself has no guard";
  EXPECT_EQ(CallsTo(addr::ResourceGroup_SetCurrent)[0].r3(), kGroup + 0x100);
}

TEST_F(ArtStartUpTest, ColourRecordsAreFormattedLoadedAndKeyedOut) {
  for (uint32_t f = 0; f < 17; ++f) PutU32(0x83A215B8u + 4 * f, 0xF0 + f);
  for (uint32_t c = 0; c < 10; ++c) PutU32(0x83A215FCu + 4 * c, 0xC0 + c);
  for (uint32_t i = 0; i < 720; i += 4) PutU32(kColourTable + i, 0xEEEEEEEEu);
  PutU32(kColourTable + 720, 0xEEEEEEEEu);
  Call(addr::FighterColours_LoadAll);
  ASSERT_EQ(CallsTo(addr::Console_memset).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Console_memset)[0].r5(), 720u);
  EXPECT_EQ(U32(kColourTable + 720), 0xEEEEEEEEu) << "the word after the table";
  EXPECT_EQ(U32(0x83BE32D4u), Record(0)) << "the portrait overlay";
  EXPECT_EQ(CallsTo(addr::LoadGameFile)[0].r3(), 0x82000B50u);
  const auto formats = CallsTo(addr::FormatString);
  ASSERT_EQ(formats.size(), 130u);
  EXPECT_EQ(formats[0].r4(), 0x82000B2Cu);
  EXPECT_EQ(loaded_[1], "colour-000000f0-000000c0");
  EXPECT_EQ(loaded_[130], "colour-000000ff-000000c9") << "fighter 16 has none: the last is fighter 15";
  uint32_t n = 1;
  for (uint32_t f = 0; f < 17; ++f) {
    const bool none = f == 9 || f == 11 || f == 14 || f == 16;
    for (uint32_t c = 0; c < 10; ++c) {
      EXPECT_EQ(U32(kColourTable + 40 * f + 4 * c), none ? 0u : Record(n++)) << f << "," << c;
    }
  }
  const auto keyed = CallsTo(addr::Art_KeyOutMagenta);
  ASSERT_EQ(keyed.size(), 130u);
  EXPECT_EQ(keyed[0].r3(), Record(1) + 4);
}

TEST_F(ArtStartUpTest, AColourRecordThatFailsToLoadIsNotKeyedOut) {
  Stub(addr::LoadGameFile, [this](vela::PPCContext& c, uint8_t*) {
    loaded_.push_back(String(c.r3.u32));
    c.r3.u64 = loaded_.size() == 2 ? 0 : Record(uint32_t(loaded_.size() - 1));
  });
  Call(addr::FighterColours_LoadAll);
  EXPECT_EQ(U32(kColourTable), 0u);
  ASSERT_EQ(CallsTo(addr::Art_KeyOutMagenta).size(), 129u);
  EXPECT_EQ(CallsTo(addr::Art_KeyOutMagenta)[0].r3(), Record(2) + 4);
}

class ArtKeyOutTest : public ArtStartUpTest {
 protected:
  static constexpr uint32_t kDescriptor = 0x43000004u, kTexels = 0x44000000u;
  void SetUp() override {
    ArtStartUpTest::SetUp();
    Install(addr::Art_KeyOutMagenta, &guest::Art_KeyOutMagenta);
    Stub(addr::Texture_LockPalette, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = locks_ ? kTexels : 0; });
  }
  void Texture(uint16_t width, uint16_t height, uint8_t bytes_per_pixel) {
    PutU16(kDescriptor, width);
    PutU16(kDescriptor + 2, height);
    PutU8(kDescriptor + 13, bytes_per_pixel);
  }
  bool locks_ = true;
};

TEST_F(ArtKeyOutTest, PureMagentaTexelsBecomeZeroWhateverTheirAlpha) {
  Texture(4, 2, 4);
  const struct {
    uint32_t texel, after;
  } cases[] = {{0x00FF00FFu, 0}, {0xFFFF00FFu, 0}, {0x80FF00FFu, 0}, {0x00FE00FFu, 0x00FE00FFu},
               {0x00FF01FFu, 0x00FF01FFu}, {0xFFFF00FEu, 0xFFFF00FEu}, {0x00000000u, 0}, {0xFF00FF00u, 0xFF00FF00u}};
  for (uint32_t i = 0; i < 8; ++i) PutU32(kTexels + 4 * i, cases[i].texel);
  PutU32(kTexels + 32, 0x00FF00FFu);  // past the 4 x 2 texels
  const auto before = Snapshot();
  Call(addr::Art_KeyOutMagenta, {kDescriptor});
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U32(kTexels + 4 * i), cases[i].after) << i;
  EXPECT_EQ(U32(kTexels + 32), 0x00FF00FFu) << "nothing past the locked level";
  EXPECT_TRUE(before.ChangesOutside({{kTexels, 32}, {kStackTop - 0x1000, 0x1000}}).empty());
  ASSERT_EQ(CallsTo(addr::Texture_LockPalette).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Texture_LockPalette)[0].r4(), 0u);
  ASSERT_EQ(CallsTo(addr::Texture_UnlockPalette).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Texture_UnlockPalette)[0].r3(), kDescriptor);
  EXPECT_EQ(CallsTo(addr::Texture_UnlockPalette)[0].r4(), 1u);
}

TEST_F(ArtKeyOutTest, ASmallerTexelFormatIsExaminedOnlyWithinItsLevel) {
  Texture(4, 2, 2);  // 16 bytes: four words
  for (uint32_t i = 0; i < 8; ++i) PutU32(kTexels + 4 * i, 0x00FF00FFu);
  Call(addr::Art_KeyOutMagenta, {kDescriptor});
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U32(kTexels + 4 * i), i < 4 ? 0u : 0x00FF00FFu) << i;
}

TEST_F(ArtKeyOutTest, NoDescriptorOrNoLockedLevelDoesNothing) {
  Texture(4, 2, 4);
  PutU32(kTexels, 0x00FF00FFu);
  Call(addr::Art_KeyOutMagenta, {0});
  EXPECT_TRUE(Calls().empty());
  locks_ = false;
  Call(addr::Art_KeyOutMagenta, {kDescriptor});
  EXPECT_EQ(CallsTo(addr::Texture_LockPalette).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::Texture_UnlockPalette).empty()) << "nothing was locked";
  EXPECT_EQ(U32(kTexels), 0x00FF00FFu);
}

}  // namespace
