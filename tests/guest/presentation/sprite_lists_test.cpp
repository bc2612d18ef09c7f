// The arcade sprite list builder and renderer on a synthetic sprite table, link tables and tile pages, with
// the tile drawers, the HD substitution and the byte swap stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/presentation/sprite_lists/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Puts encoded sprite entries into guest memory, runs the list builder and then the list renderer,
// and checks the links and the recorded tile draws. The builder threads entries of equal priority
// into one of eight lists, each with a first and last index, and -1 ends a chain. The renderer
// walks one list, asks the HD substitution about an entry, then looks up each tile's stream
// through the page table and calls one of four drawers by mirror direction. Lists stay in memory
// between calls, so one build can serve several draws.
constexpr uint32_t kTable = 0x40000000u, kHeads = 0x83BE7C50u, kLinks = 0x83BE7C70u;
constexpr uint32_t kPages = 0x50000000u, kPageTable = 0x83BE8740u, kFlipEnable = 0x83A22040u;

// One 8-byte table entry. Word 2 holds the low 16 bits of the tile code. Word 3 holds the palette
// in its low bits, the mirror flags 0x20 (x) and 0x40 (y), columns - 1 from bit 8 and rows - 1
// from bit 12, so 0x1200 means 3 x 2 tiles.
struct Entry {
  uint16_t w0, w1, w2, w3;
};

class SpriteListsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_sprite_lists);
    PutU32(0x83BE84F8u, kTable);
    PutU32(kFlipEnable, 0x1111);
    for (const uint32_t t : {addr::ArcadeTile_Draw, addr::ArcadeTile_DrawFlipX, addr::ArcadeTile_DrawFlipY,
                             addr::ArcadeTile_DrawFlipXY}) {
      Stub(t);
    }
    // This stub has to swap for real: the page offsets are stored little-endian while guest reads
    // are big-endian, so the bytes of 0x200 would otherwise read as 0x0002.
    Stub(addr::ByteSwap16InPlace, [this](vela::PPCContext& c, uint8_t*) {
      const uint16_t v = U16(c.r3.u32);
      PutU16(c.r3.u32, uint16_t(v << 8 | v >> 8));
    });
    // Takes an entry index in r3 and returns how many list entries, starting with that one, an HD
    // sprite replaces. Zero, the answer for any index not in the map, means the entry is drawn as
    // tiles.
    Stub(addr::HdSprite_Substitute, [this](vela::PPCContext& c, uint8_t*) {
      const auto found = substitute_.find(c.r3.u32);
      c.r3.u64 = found == substitute_.end() ? 0 : found->second;
    });
  }
  // Writes just the given entries and leaves later ones as they were, so a list needs kEnd after
  // it to keep the builder from reading leftovers of an earlier case.
  void PutEntries(const std::vector<Entry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
      const uint32_t at = kTable + 8 * uint32_t(i);
      PutU16(at, entries[i].w0);
      PutU16(at + 2, entries[i].w1);
      PutU16(at + 4, entries[i].w2);
      PutU16(at + 6, entries[i].w3);
    }
  }
  // The page of code >> 8 loaded, each slot's stream 0x200 + 4 x slot bytes in (offsets little-endian).
  void LoadPage(uint32_t page_index) {
    const uint32_t page = kPages + page_index * 0x1000u;
    PutU32(kPageTable + 4 * page_index, page);
    for (uint32_t slot = 0; slot < 256; ++slot) {
      const uint16_t offset = uint16_t(0x200 + 4 * slot);
      PutU8(page + 2 * slot, uint8_t(offset & 0xFF));
      PutU8(page + 2 * slot + 1, uint8_t(offset >> 8));
    }
  }
  // Reverses LoadPage, turning a stream address back into a tile code. Code 0x12345 is slot 0x45
  // of page 0x123, with its stream at 0x50123314; 0x123 comes back from the address bits above 12
  // and (0x314 - 0x200) / 4 gives 0x45.
  static uint32_t CodeOf(uint32_t stream) {
    return ((stream - kPages) >> 12) << 8 | (((stream & 0xFFFu) - 0x200) / 4);
  }
  void Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    // Dropping the earlier calls makes Tiles() describe the latest routine alone, not the build or
    // draw before it.
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
  }
  void Build(const std::vector<Entry>& entries) {
    PutEntries(entries);
    Call(addr::ArcadeSpriteLists_Build);
  }
  // Half 0 is the list's first entry and half 1 its last. Both are read as signed, so the 0xFFFF
  // of an empty list compares as -1.
  int16_t Head(uint32_t list, int half = 0) const { return int16_t(U16(kHeads + 4 * list + 2 * uint32_t(half))); }
  int16_t Link(uint32_t entry) const { return int16_t(U16(kLinks + 2 * entry)); }
  struct Tile {
    uint32_t drawer;
    int32_t x, y;
    uint32_t palette, code;
    bool operator==(const Tile&) const = default;
  };
  // The drawers take x, y, palette and stream address in r3 to r6. Substitution queries and byte
  // swaps are left out, since they draw nothing.
  std::vector<Tile> Tiles() const {
    std::vector<Tile> out;
    for (const auto& c : Calls()) {
      if (c.target == addr::HdSprite_Substitute || c.target == addr::ByteSwap16InPlace) continue;
      out.push_back({c.target, int32_t(c.r3()), int32_t(uint32_t(c.r[1])), uint32_t(c.r[2]), CodeOf(uint32_t(c.r[3]))});
    }
    return out;
  }
  std::map<uint32_t, uint32_t> substitute_;
};

// Word 0: priority in bits 13-15, position + 64 in bits 0-9; word 1: position + 16, the end marker in bit 15.
Entry At(uint16_t priority, int32_t x, int32_t y, uint32_t code, uint16_t w3 = 0) {
  // At(1, 10, 20, 0x12345) gives word 0 = 0x204A (list 1, 10 + 64) and word 1 = 0x4024 (20 + 16,
  // with code bit 16 moved to bit 14). Word 2 keeps 0x2345.
  return {uint16_t(priority << 13 | ((x + 64) & 0x3FF)),
          uint16_t(((y + 16) & 0x3FF) | ((code >> 2) & 0x6000u)), uint16_t(code & 0xFFFF), w3};
}
constexpr Entry kEnd = {0, 0x8000, 0, 0};

TEST_F(SpriteListsTest, BuildLinksEachPriorityInTableOrder) {
  // Stale heads must not survive: a list that gets no entry this time has to end up as -1 in both
  // halves.
  for (uint32_t k = 0; k < 8; ++k) PutU32(kHeads + 4 * k, 0x00030003u);  // last frame's lists
  Build({At(2, 0, 0, 0), At(5, 0, 0, 0), At(2, 0, 0, 0), kEnd});
  EXPECT_EQ(Head(2), 0);
  EXPECT_EQ(Head(2, 1), 2);
  EXPECT_EQ(Head(5), 1);
  EXPECT_EQ(Head(5, 1), 1);
  EXPECT_EQ(Link(0), 2);
  EXPECT_EQ(Link(1), -1);
  EXPECT_EQ(Link(2), -1);
  for (const uint32_t k : {0u, 1u, 3u, 4u, 6u, 7u}) EXPECT_EQ(U32(kHeads + 4 * k), 0xFFFFFFFFu) << k;
}

TEST_F(SpriteListsTest, BuildStopsAtTheEndMarkerOrTheTablesEnd) {
  PutU16(kLinks + 2, 0x1234);
  Build({kEnd, At(1, 0, 0, 0)});
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(U32(kHeads + 4 * k), 0xFFFFFFFFu);
  EXPECT_EQ(U16(kLinks + 2), 0x1234u) << "links past the marker keep what they held";

  // No end marker is present, so the table size of 1,024 is the sole thing that can stop the
  // builder. The extra entry has priority 3, and reading it would show up in Head(3).
  std::vector<Entry> full(1024, At(7, 0, 0, 0));
  full.push_back(At(3, 0, 0, 0));  // index 1,024: never read
  PutU16(kLinks + 2 * 1024, 0x5555);
  const auto before = Snapshot();
  Build(full);
  EXPECT_EQ(Head(7), 0);
  EXPECT_EQ(Head(7, 1), 1023);
  EXPECT_EQ(Link(1022), 1023);
  EXPECT_EQ(Link(1023), -1);
  EXPECT_EQ(Head(3), -1);
  // The table is in the allowed ranges because Build writes the entries after the snapshot. The
  // link range ends just before index 1,024, so a write to the 0x5555 word would be reported.
  const auto outside = before.ChangesOutside({{kHeads, 32}, {kLinks, 2048}, {kTable, 8 * 1025}});
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
}

TEST_F(SpriteListsTest, AOneTileEntryFetchesItsPageAndSlot) {
  LoadPage(0x123);
  Build({At(1, 10, 20, 0x12345, 0x0007), kEnd});
  Call(addr::ArcadeSpriteList_Draw, {1});
  EXPECT_EQ(Tiles(), (std::vector<Tile>{{addr::ArcadeTile_Draw, 10, 20, 7, 0x12345}}));
  EXPECT_EQ(CallsTo(addr::HdSprite_Substitute)[0].r3(), 0u);
}

TEST_F(SpriteListsTest, PositionFieldsAreSignedTenBitDifferences) {
  const struct {
    uint16_t field;
    // The same field goes into both words, less 64 for x and less 16 for y. A difference of 512 or
    // more wraps negative: 600 gives x = 536 - 1024 = -488.
    int32_t x, y;
  } cases[] = {{0, -64, -16}, {600, 536 - 1024, 584 - 1024}, {64, 0, 48}, {80, 16, 64}};
  LoadPage(0);
  PutU32(0x83E380F4u, 1);  // no horizontal clipping, so every x is drawn
  for (const auto& c : cases) {
    PutEntries({{uint16_t(1 << 13 | c.field), c.field, 0, 0}, kEnd});
    Call(addr::ArcadeSpriteLists_Build);
    Call(addr::ArcadeSpriteList_Draw, {1});
    const auto tiles = Tiles();
    // Fields 0 and 600 give y = -16 and -440, outside the drawn rows of -15 to 223, so they
    // produce no tile even with x clipping off.
    if (c.y <= -16 || c.y >= 224) {
      EXPECT_TRUE(tiles.empty()) << c.field;
    } else {
      ASSERT_EQ(tiles.size(), 1u) << c.field;
      EXPECT_EQ(tiles[0].x, c.x);
      EXPECT_EQ(tiles[0].y, c.y);
    }
  }
}

// A 3 x 2 entry in each mirror direction: tile codes run 16 to a row from the entry's drawing corner.
TEST_F(SpriteListsTest, MirroredEntriesDrawTheSameCodesFromTheOppositeEdge) {
  LoadPage(0);
  const struct {
    uint16_t bits;
    uint32_t drawer;
    std::vector<std::pair<int32_t, int32_t>> places;  // in drawing order
  } cases[] = {
      {0x00, addr::ArcadeTile_Draw, {{0, 0}, {16, 0}, {32, 0}, {0, 16}, {16, 16}, {32, 16}}},
      {0x20, addr::ArcadeTile_DrawFlipX, {{32, 0}, {16, 0}, {0, 0}, {32, 16}, {16, 16}, {0, 16}}},
      {0x40, addr::ArcadeTile_DrawFlipY, {{0, 16}, {16, 16}, {32, 16}, {0, 0}, {16, 0}, {32, 0}}},
      {0x60, addr::ArcadeTile_DrawFlipXY, {{32, 16}, {16, 16}, {0, 16}, {32, 0}, {16, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    Build({At(4, 100, 50, 0x20, uint16_t(0x1200 | c.bits | 3)), kEnd});
    Call(addr::ArcadeSpriteList_Draw, {4});
    std::vector<Tile> expected;
    // A step down adds 16 to the code whatever the entry's width, so the second row starts at 0x30
    // and not at 0x23.
    const uint32_t codes[] = {0x20, 0x21, 0x22, 0x30, 0x31, 0x32};
    for (size_t i = 0; i < 6; ++i) {
      expected.push_back({c.drawer, 100 + c.places[i].first, 50 + c.places[i].second, 3, codes[i]});
    }
    EXPECT_EQ(Tiles(), expected);
    // Each mirror direction has its own nibble in the enable word. For 0x40 the shift is (0x40 >>
    // 5) * 4 = 8, which leaves 0x1011. The list built above is drawn again unchanged.
    PutU32(kFlipEnable, 0x1111 & ~(0x0001u << (c.bits >> 5) * 4));  // this direction switched off
    Call(addr::ArcadeSpriteList_Draw, {4});
    EXPECT_TRUE(Tiles().empty());
    PutU32(kFlipEnable, 0x1111);
  }
}

TEST_F(SpriteListsTest, ClippingAndMissingPagesLeaveHolesWithoutShiftingCodes) {
  LoadPage(0);
  const struct {
    int32_t x;
    // With clipping on, a tile is drawn for x from -15 to 383, where at least one of its 16
    // columns falls on a screen 384 wide.
    bool unclipped, drawn;
  } cases[] = {{-16, false, false}, {-15, false, true}, {383, false, true}, {384, false, false},
               {-16, true, true},   {384, true, true}};
  for (const auto& c : cases) {
    PutU32(0x83E380F4u, c.unclipped ? 1 : 0);
    Build({At(1, c.x, 0, 0), kEnd});
    Call(addr::ArcadeSpriteList_Draw, {1});
    EXPECT_EQ(Tiles().size(), c.drawn ? 1u : 0u) << c.x << " " << c.unclipped;
  }
  PutU32(0x83E380F4u, 0);
  // Rows at y' = -16 and 224 are skipped whole; a tile of an unloaded page is a hole.
  const struct {
    int32_t y;
    size_t tiles;
  } rows[] = {{-32, 0}, {-31, 1}, {-15, 2}, {207, 2}, {208, 1}};
  for (const auto& r : rows) {
    Build({At(1, 0, r.y, 0, 0x1000), kEnd});  // 1 x 2 tiles
    Call(addr::ArcadeSpriteList_Draw, {1});
    EXPECT_EQ(Tiles().size(), r.tiles) << r.y;
  }
  LoadPage(1);
  PutU32(kPageTable, 0);  // page 0 not loaded: codes 0xFE, 0xFF leave holes
  Build({At(1, 0, 0, 0xFE, 0x0300), kEnd});  // 4 x 1 tiles: 0xFE..0x101
  Call(addr::ArcadeSpriteList_Draw, {1});
  const auto tiles = Tiles();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].code, 0x100u);
  // The two holes still take up their 16 pixels each, so the third tile stays at x = 32.
  EXPECT_EQ(tiles[0].x, 32);
  EXPECT_EQ(tiles[1].code, 0x101u);
}

TEST_F(SpriteListsTest, SubstitutedEntriesAndTheirGroupAreSkipped) {
  LoadPage(0);
  // List 2 links entries 0, 1, 3 and 4. The group count follows the list's links, not table
  // positions, so entry 2 of list 3 plays no part in it.
  Build({At(2, 0, 0, 1), At(2, 0, 0, 2), At(3, 0, 0, 9), At(2, 0, 0, 3), At(2, 0, 0, 4), kEnd});
  substitute_ = {{0, 2}};  // entries 0 and 1 are one HD sprite
  Call(addr::ArcadeSpriteList_Draw, {2});
  auto tiles = Tiles();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].code, 3u);
  EXPECT_EQ(tiles[1].code, 4u);
  // Entry 0 has no substitute and is drawn; entry 1 then claims seven entries where three remain,
  // and the walk must stop at the end of the chain.
  substitute_ = {{1, 7}};  // more than the list holds: the walk ends
  Call(addr::ArcadeSpriteList_Draw, {2});
  tiles = Tiles();
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].code, 1u);
}

TEST_F(SpriteListsTest, ListZeroIsLeftToTheHdSpritesInAFight) {
  LoadPage(0);
  Build({At(0, 0, 0, 1), At(1, 0, 0, 2), kEnd});
  const struct {
    // List 0 is skipped when both bytes are set, before any substitution is asked for. With either
    // one clear it is drawn, and list 1 is drawn in all three cases.
    uint8_t hd, fight;
    size_t list0;
  } cases[] = {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
  for (const auto& c : cases) {
    PutU8(0x83A2127Eu, c.hd);
    PutU8(0x83E09DB0u, c.fight);
    Call(addr::ArcadeSpriteList_Draw, {0});
    EXPECT_EQ(Calls().size() == 0 ? 0u : Tiles().size(), c.list0);
    if (c.list0 == 0) EXPECT_TRUE(CallsTo(addr::HdSprite_Substitute).empty());
    Call(addr::ArcadeSpriteList_Draw, {1});
    EXPECT_EQ(Tiles().size(), 1u);
  }
}

TEST_F(SpriteListsTest, DamagedListsEndTheWalk) {
  LoadPage(0);
  // The builder is deliberately not run, because it would write -1 links and remove the loop this
  // test needs.
  PutEntries({At(0, 0, 0, 0)});
  Call(addr::ArcadeSpriteList_Draw, {0});  // heads and links of zero memory: entry 0 links to itself
  EXPECT_EQ(Tiles().size(), 1024u) << "a list that loops stops after as many steps as the table has";
  // A head past the table reads the entry there (zero memory, linking to entry 0); list 8 reads the heads
  // after the table (zero: entry 0). Both walk on as the game does and still stop after 1,024 steps.
  PutU32(kHeads + 4, 0x7FFF7FFFu);
  Call(addr::ArcadeSpriteList_Draw, {1});
  EXPECT_FALSE(Calls().empty());
  EXPECT_LE(Tiles().size(), 1024u);
  // There is no ninth head: kHeads + 32 is the address of kLinks, so the first index comes from
  // link 0, which is zero.
  Call(addr::ArcadeSpriteList_Draw, {8});
  EXPECT_EQ(Tiles().size(), 1024u) << "list 8 starts at entry 0";
}

}  // namespace
