// The colour of an HD sprite quad by image class, and the palette lent to its texture descriptor for one
// draw by the fighter, side and marker palette tables, on synthetic sprite records, descriptors and tables;
// SubObjectAt4 stubbed with what it does.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/core/call.h"
#include "guest/presentation/hd_sprites/routines.h"
#include "guest/presentation/hd_sprites/sprite_colour.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using guest::presentation_hd_sprites::GiveBackSpritePalette;
using guest::presentation_hd_sprites::LendSpritePalette;
using guest::presentation_hd_sprites::SpriteQuadColour;
using pugil::testing::GuestTest;

// Checks the two choices made for a sprite at drawing time: the colour of its quad and the palette
// word its texture descriptor holds meanwhile. One sprite record points at one descriptor, and the
// tables are filled so that the word found in the descriptor tells which table entry was read. A
// palette test sets the record's words, runs the lending, then compares the descriptor and the
// returned word, which is what giving back needs. Descriptor, side colours and marker index
// persist between calls, so the looped palette tests set again what they depend on.
constexpr uint32_t kRecord = 0x40000000u, kDescriptor = 0x40001004u, kOwnPalette = 0x0BADC0DEu;
constexpr uint32_t kSpritePalettes = 0x83BE32D8u, kSidePalettes = 0x83BE32A4u, kMarkerPalettes = 0x83BE3274u;
constexpr uint32_t kSideColour0 = 0x83C13392u, kSideColour1 = 0x83C13391u;
constexpr uint32_t kMarkerIndex = 0x83BE58E0u, kFlatTint = 0x83BE58E2u, kArt = 0x48000000u;

// The palette art of one table entry: a record whose descriptor's palette word names its table and slot.
constexpr uint32_t SpriteArt(uint32_t kind, uint32_t colour) { return kArt + 0x100 * (12 * kind + colour); }
// The side and marker art start 0x20000 and 0x30000 above the sprite art, whose 17 rows of 12
// records end at 0xCC00, so no two entries share a record.
constexpr uint32_t SideArt(uint32_t colour) { return kArt + 0x20000 + 0x100 * colour; }
constexpr uint32_t MarkerArt(uint32_t index) { return kArt + 0x30000 + 0x100 * index; }
// A fixed offset keeps the palette words as distinct as the art addresses: row 3, colour 5 is art
// 0x48002900 and palette 0xB8002900.
constexpr uint32_t PaletteOf(uint32_t art) { return 0x70000000u + art; }

class HdSpritesColourTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_hd_sprites);
    Stub(addr::SubObjectAt4, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 4; });
    for (uint32_t colour = 0; colour < 12; ++colour) {
      // A row is 12 four-byte entries, hence 48 bytes per kind: row 3, colour 5 lies 144 + 20 =
      // 164 bytes into the table.
      for (uint32_t kind = 0; kind < 17; ++kind) Table(kSpritePalettes + 48 * kind + 4 * colour, SpriteArt(kind, colour));
      Table(kSidePalettes + 4 * colour, SideArt(colour));
      Table(kMarkerPalettes + 4 * colour, MarkerArt(colour));
    }
    // The sides get different colours, so the palette found also tells which side was consulted.
    PutU8(kSideColour0, 2);
    PutU8(kSideColour1, 5);
    // 0xFF means no marker: with it image 0xDEAD keeps the descriptor's own palette.
    PutU8(kMarkerIndex, 0xFF);
    PutU32(kRecord + 24, kDescriptor);
    PutU32(kDescriptor + 80, kOwnPalette);
  }
  void Table(uint32_t entry, uint32_t art) {
    PutU32(entry, art);
    // The stub puts the descriptor 4 bytes into the art record and the palette word is at +80 of a
    // descriptor, hence +84.
    PutU32(art + 84, PaletteOf(art));
  }
  void Sprite(uint16_t image, uint16_t layer, uint16_t frame_word = 0) {
    PutU16(kRecord + 8, image);
    PutU16(kRecord + 10, frame_word);
    PutU16(kRecord + 20, layer);
  }
  // The palette word the descriptor holds while the sprite is drawn, and what the lending returned.
  uint32_t Lent(uint32_t* saved = nullptr) {
    ctx().r1.u64 = kStackTop;
    guest::Caller call(ctx(), base(), addr::Sprite_Draw);
    const uint32_t kept = LendSpritePalette(call, base(), kRecord);
    if (saved) *saved = kept;
    // Read before anything is given back; the lent word stays in the descriptor until the test
    // restores or overwrites it.
    return U32(kDescriptor + 80);
  }
};

TEST_F(HdSpritesColourTest, TheQuadColourFollowsTheImageClass) {
  // The flat tint turns the 0xCA, 0xCB, 0xC0, 0xC1 and 0xDEAD images green below layer 6, while
  // 0xCC31 keeps its own colour. For the 0xE images the alpha is half the second hex digit,
  // rounded down, times 0x11: 0xE405 gives 4 / 2 = 2, so 0x22, and 0xEE05 and 0xEF05 both give
  // 0x77.
  const struct {
    uint16_t image, layer;
    bool flat;
    uint32_t colour;
  } cases[] = {
      {0xCC31, 0, false, 0xCCFF2828u}, {0xCC50, 0, false, 0xAAAAAAAAu}, {0xCC10, 0, false, 0x88808080u},
      {0xCD00, 0, false, 0x88880000u}, {0xCC41, 0, false, 0xAAAA1010u}, {0xCCF0, 0, false, 0x88808080u},
      {0xCC31, 3, true, 0xCCFF2828u},  {0xCA03, 3, true, 0x8800FF00u},  {0xCBFF, 0, true, 0x8800FF00u},
      {0xDEAD, 1, true, 0x8800FF00u},  {0xC000, 0, true, 0x8800FF00u},  {0xC1FF, 2, true, 0x8800FF00u},
      {0xC005, 6, true, 0xFFFFFFFFu},  {0xCA03, 6, true, 0xFFFFFFFFu},  {0xC200, 0, true, 0xFFFFFFFFu},
      {0xCA03, 3, false, 0xFFFFFFFFu}, {0xEE05, 0, false, 0x77FFFFFFu}, {0xEF05, 0, false, 0x77FFFFFFu},
      {0xE005, 0, false, 0x00FFFFFFu}, {0xE205, 0, false, 0x11FFFFFFu}, {0xE405, 6, true, 0x22FFFFFFu},
      {0x1234, 0, true, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    PutU8(kFlatTint, c.flat ? 1 : 0);
    Sprite(c.image, c.layer);
    EXPECT_EQ(SpriteQuadColour(base(), kRecord), c.colour) << std::hex << c.image << " layer " << c.layer;
  }
}

TEST_F(HdSpritesColourTest, ThePaletteLentByImageClassSideAndLayer) {
  // Kinds from 17 up reuse the rows from 0: 0xCB14 is kind 20, row 20 - 17 = 3, and side 1's
  // colour 5 selects the entry. Layer 6 stops the lending for fighter image 0xCA03 but not for the
  // marker or for 0xC2B4. For 0xC3DE the top bit of the frame word picks the side.
  const struct {
    uint16_t image, layer, frame_word;
    uint8_t marker;
    uint32_t palette;
  } cases[] = {
      {0xCA03, 0, 0, 0xFF, PaletteOf(SpriteArt(3, 2))},       // fighter 3, side 0's colour
      {0xCB14, 0, 0, 0xFF, PaletteOf(SpriteArt(3, 5))},       // fighter 20 shares row 3, side 1's colour
      {0xCC31, 0, 0, 0xFF, PaletteOf(SpriteArt(0, 2))},       // kind 17 shares row 0
      {0xCD05, 0, 0, 0xFF, PaletteOf(SpriteArt(5, 5))},
      {0xEE05, 0, 0, 0xFF, PaletteOf(SpriteArt(5, 2))},       // even classes from side 0
      {0xEF05, 0, 0, 0xFF, PaletteOf(SpriteArt(5, 5))},       // odd classes from side 1
      {0xE015, 0, 0, 0xFF, PaletteOf(SpriteArt(4, 2))},       // kind 21 shares row 4
      {0xCA03, 6, 0, 0xFF, kOwnPalette},                      // not in the shadow layer
      {0xDEAD, 6, 0, 4, PaletteOf(MarkerArt(4))},
      {0xDEAD, 0, 0, 0xFF, kOwnPalette},
      {0xC3DE, 0, 0x0003, 0xFF, PaletteOf(SpriteArt(8, 2))},
      {0xC3DE, 0, 0x8003, 0xFF, PaletteOf(SpriteArt(8, 5))},
      {0xC1A3, 0, 0, 0xFF, PaletteOf(SideArt(5))},
      {0xC2A3, 0, 0, 0xFF, PaletteOf(SideArt(5))},
      {0xC2B4, 6, 0, 0xFF, PaletteOf(SideArt(5))},
      {0x32D5, 0, 0x0001, 0xFF, PaletteOf(SpriteArt(10, 2))},
      {0x32DD, 0, 0x00E1, 0xFF, PaletteOf(SpriteArt(10, 2))},
      {0x32D9, 0, 0x0002, 0xFF, PaletteOf(SpriteArt(10, 5))},
      {0x32D6, 0, 0x0001, 0xFF, kOwnPalette},
      {0x1234, 0, 0, 0xFF, kOwnPalette},
  };
  for (const auto& c : cases) {
    // The previous case's lent palette is still in the descriptor, since this loop does not give
    // it back.
    PutU32(kDescriptor + 80, kOwnPalette);
    PutU8(kMarkerIndex, c.marker);
    Sprite(c.image, c.layer, c.frame_word);
    uint32_t saved = 0;
    EXPECT_EQ(Lent(&saved), c.palette) << std::hex << c.image << " layer " << c.layer;
    // The own palette is returned even when nothing was lent, so giving back afterwards is
    // harmless.
    EXPECT_EQ(saved, kOwnPalette);
  }
}

// The colour index is a signed byte used without a range test: an index, kind or marker outside its table
// lends what the entry there names, as the game does.
TEST_F(HdSpritesColourTest, IndexesOutsideTheTablesReadTheEntriesThere) {
  // The signedness shows in side colour -1, which reads the word 4 bytes before row 3, that is row
  // 2's colour 11; taken as 255 it would read 1020 bytes after the row's start. Marker 12 lands on
  // the first side palette, because that table follows the marker table directly.
  const struct {
    uint16_t image;
    int8_t side0, side1;
    uint8_t marker;
    uint32_t entry;  // where the entry is read
  } cases[] = {
      {0xCA03, 12, 5, 0xFF, kSpritePalettes + 48 * 3 + 48},  {0xCA03, -1, 5, 0xFF, kSpritePalettes + 48 * 3 - 4},
      {0xCB03, 2, 12, 0xFF, kSpritePalettes + 48 * 3 + 48},  {0xC1A3, 2, -3, 0xFF, kSidePalettes - 12},
      {0xE03F, 2, 5, 0xFF, kSpritePalettes + 48 * 46 + 8},  // kind 63 - 17 = 46: past the 17 rows
      {0xDEAD, 2, 5, 12, kMarkerPalettes + 48},              {0xC3DE, 100, 5, 0xFF, kSpritePalettes + 48 * 8 + 400},
      {0x32D5, 2, 12, 0xFF, kSpritePalettes + 48 * 10 + 48},
  };
  for (const auto& c : cases) {
    // Each case gets its own art record from its position in the array, so a palette left by an
    // earlier case cannot match.
    const uint32_t art = kArt + 0x50000 + 0x100 * uint32_t(&c - cases);
    // Some of these words are ordinary entries of a neighbouring row or table, so the old value is
    // kept and put back after the case.
    const uint32_t kept = U32(c.entry);
    Table(c.entry, art);
    PutU32(kDescriptor + 80, kOwnPalette);
    PutU8(kSideColour0, uint8_t(c.side0));
    PutU8(kSideColour1, uint8_t(c.side1));
    PutU8(kMarkerIndex, c.marker);
    // The frame word is 0 here, which selects side 0 for 0xC3DE and side 1 for 0x32D5; the
    // out-of-range colours are set on those sides.
    Sprite(c.image, 0);
    EXPECT_EQ(Lent(), PaletteOf(art)) << std::hex << c.image;
    PutU32(c.entry, kept);
  }
}

TEST_F(HdSpritesColourTest, ADescriptorWithoutAPaletteOrAnEmptyEntryKeepsItsOwn) {
  Sprite(0xCA03, 0);
  PutU32(kDescriptor + 80, 0);
  const auto before = Snapshot();
  // Starts at 1 so that the 0 expected below must come from the lending.
  uint32_t saved = 1;
  EXPECT_EQ(Lent(&saved), 0u);
  EXPECT_EQ(saved, 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());

  PutU32(kDescriptor + 80, kOwnPalette);
  // Row 3, colour 2, the entry that image 0xCA03 reads with side 0's colour; a zero entry must end
  // the lending before the descriptor is looked up.
  PutU32(kSpritePalettes + 48 * 3 + 8, 0);
  EXPECT_EQ(Lent(), kOwnPalette);
  EXPECT_TRUE(Calls().empty()) << "no entry, no descriptor";
}

TEST_F(HdSpritesColourTest, TheLentPaletteIsGivenBackAfterTheDraw) {
  Sprite(0xCA03, 0);
  const auto before = Snapshot();
  uint32_t saved = 0;
  EXPECT_EQ(Lent(&saved), PaletteOf(SpriteArt(3, 2)));
  // Besides the stack only the descriptor's palette word may change; the sprite record and the
  // tables are read only.
  EXPECT_TRUE(before.ChangesOutside({{kDescriptor + 80, 4}, {kStackTop - 0x1000, 0x1000}}).empty());
  ASSERT_EQ(CallsTo(addr::SubObjectAt4).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SubObjectAt4)[0].r3(), SpriteArt(3, 2));
  GiveBackSpritePalette(base(), kRecord, saved);
  EXPECT_EQ(U32(kDescriptor + 80), kOwnPalette);
  // A saved 0 is what the lending returns for a descriptor without a palette, so giving it back
  // must leave the word that is there now.
  PutU32(kDescriptor + 80, 0x1234u);
  GiveBackSpritePalette(base(), kRecord, 0);
  EXPECT_EQ(U32(kDescriptor + 80), 0x1234u) << "a saved word of 0 is not stored";
}

}  // namespace
