// The players in the sprite table's build on synthetic work RAM: the drawing order and its switch, the y flags
// that mark each player, the players' own areas and their clear, the linked and attached objects, the
// companions; a player's second image and the player itself as art entries and tiles, with what they publish.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/sprites/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace sprites_player_drawing_test {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

constexpr uint32_t kGrid = 0x40040000u, kGridBaseWord = 0x83E09CC4u, kYFlags = 0x83C19FF4u;
constexpr uint32_t kAreaSwitch = 0x83E09DB0u, kArtSwitch = 0x83A2127Du, kCellsAsWell = 0x83BE58E2u;
constexpr uint32_t kCompanionSwitch = 0x83BE58E3u, kCompanionOwnArt = 0x83A2126Cu, kArtFrames = 0x83BE5AC8u;
constexpr uint32_t kOriginY = 0x83C1A00Cu, kOriginX = 0x83C1A010u;

// Base for the tests below. It replaces the routines that the code under test calls with stubs
// that note A0, A1 and the y flags at the moment of the call, so a test can check order, target
// object and entry position without real drawing.
class PlayerDrawingTest : public ArcadeFlowTest {
 protected:
  // One call of a drawing routine as it saw the registers.
  struct Seen {
    uint32_t target, a0, a1;
    // Read from memory during the call, because the flags change from one player to the next and
    // the value left at the end would show just the last one.
    uint16_t y_flags;
  };
  std::vector<Seen> seen;
  uint16_t screen_x = 0x0100, screen_y = 0x0080;

  void SetUp() override {
    ArcadeFlowTest::SetUp();
    // Many tests call SetUp again for each case, so records from the case before have to go here.
    seen.clear();
    InstallTable(guest::routine_lists::arcade_sprites);
    PutU32(kGridBaseWord, kGrid);
    // Entries are 8 bytes and A0 moves down through the table, so a pass that takes two entries
    // from here ends at kGrid + 0xF98.
    arc().SetA(0, kGrid + 0xFA8);
    // D7 is the count of free slots; 500 is ample, and the budget test lowers it to 0 to make a
    // frame be skipped.
    arc().SetDW(7, 500);
    Stub(addr::Obj_DispatchByte25, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDW(0, screen_x);
      a.SetDW(1, screen_y);
    });
    StubAll({addr::ArcadePosToCell, addr::DebugOutputSink, addr::Console_memset, addr::Obj_OnlineArtEntry});
    // A zero result stands for no network match, so art entries are written locally unless a test
    // replaces this stub.
    Stub(addr::LogFrameTail, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
  }
  // A drawing routine that records what it saw and takes one entry.
  void Watch(uint32_t target, bool takes_entry = true) {
    Stub(target, [this, target, takes_entry](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      // Recorded before A0 moves, so a0 is the entry this routine would have written, not the one
      // after it.
      seen.push_back({target, a.A(0), a.A(1), U16(kYFlags)});
      if (takes_entry) a.SetA(0, a.A(0) - 8);
    });
  }
  std::vector<uint32_t> SeenTargets() const {
    std::vector<uint32_t> out;
    for (const Seen& s : seen) out.push_back(s.target);
    return out;
  }
  // Sets the active byte at +0 and the visible byte at +1. Players and companions are shown this
  // way; attached objects need just the second.
  void Show(uint32_t object) {
    PutU8(object, 1);
    PutU8(object + 1, 1);
  }
};

// The drawing order.

class DrawOrderTest : public PlayerDrawingTest {
 protected:
  void SetUp() override {
    PlayerDrawingTest::SetUp();
    // These calls are recorded but leave A0 alone, so the final A0 counts the entries of the three
    // routines watched below and nothing else.
    for (uint32_t t : {addr::SpritePass_DrawList6E0, addr::SpritePass_DrawFixedObjectA,
                       addr::SpritePass_DrawFixedObjectB, addr::DrawList_Run5CF, addr::DrawList_Run5D0,
                       addr::DrawList_Run5D1, addr::DrawList_Run5D2, addr::Player_DrawLinkedObjects})
      Watch(t, false);
    for (uint32_t t : {addr::Player_DrawFromList1A8, addr::Player_DrawArt, addr::Player_DrawAttachedObjects}) Watch(t);
  }
};

// The switch at 0x3A7 swaps the two players together with their fixed object and draw lists. The y
// flags belong to the player and not to the place in the order: player 2 carries 0x2000 whether it
// is drawn first or second. Attached objects follow after both bodies, in the same player order.
TEST_F(DrawOrderTest, TheOrderSwitchChoosesWhichPlayerComesFirst) {
  const uint32_t p1 = kSide1, p2 = kSide2;
  const struct {
    uint8_t second_first;
    std::vector<uint32_t> order;
    std::vector<std::pair<uint32_t, uint16_t>> bodies;  // A1 and y flags of the body and attached calls
  } cases[] = {
      {0,
       {addr::SpritePass_DrawList6E0, addr::SpritePass_DrawFixedObjectA, addr::DrawList_Run5CF,
        addr::Player_DrawLinkedObjects, addr::Player_DrawFromList1A8, addr::Player_DrawArt,
        addr::SpritePass_DrawFixedObjectB, addr::DrawList_Run5D0, addr::Player_DrawLinkedObjects,
        addr::Player_DrawFromList1A8, addr::Player_DrawArt, addr::Player_DrawAttachedObjects,
        addr::Player_DrawAttachedObjects, addr::DrawList_Run5D1, addr::DrawList_Run5D2},
       {{p1, 0}, {p1, 0}, {p1, 0}, {p2, 0x2000}, {p2, 0x2000}, {p2, 0x2000}, {p1, 0}, {p2, 0x2000}}},
      {1,
       {addr::SpritePass_DrawList6E0, addr::SpritePass_DrawFixedObjectB, addr::DrawList_Run5D0,
        addr::Player_DrawLinkedObjects, addr::Player_DrawFromList1A8, addr::Player_DrawArt,
        addr::SpritePass_DrawFixedObjectA, addr::DrawList_Run5CF, addr::Player_DrawLinkedObjects,
        addr::Player_DrawFromList1A8, addr::Player_DrawArt, addr::Player_DrawAttachedObjects,
        addr::Player_DrawAttachedObjects, addr::DrawList_Run5D2, addr::DrawList_Run5D1},
       {{p2, 0x2000}, {p2, 0x2000}, {p2, 0x2000}, {p1, 0}, {p1, 0}, {p1, 0}, {p2, 0x2000}, {p1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.second_first));
    SetUp();
    SetB(0x3A7, c.second_first);
    Run(addr::SpritePass_DrawPlayers);
    EXPECT_EQ(SeenTargets(), c.order);
    std::vector<std::pair<uint32_t, uint16_t>> bodies;
    // Only the calls made on behalf of a player are compared here; the fixed objects and draw
    // lists are covered by the order check above.
    for (const Seen& s : seen)
      if (s.target == addr::Player_DrawLinkedObjects || s.target == addr::Player_DrawFromList1A8 ||
          s.target == addr::Player_DrawArt || s.target == addr::Player_DrawAttachedObjects)
        bodies.push_back({s.a1, s.y_flags});
    EXPECT_EQ(bodies, c.bodies);
    // Without the area switch every entry goes on at A0.
    EXPECT_EQ(arc().A(0), kGrid + 0xFA8 - 6 * 8);
    EXPECT_EQ(Count(addr::Console_memset), 0u);
  }
}

// With the area switch on, A0 is moved into a separate area for each body and for the attached
// objects, then put back, so later passes go on as if the players had taken no entries. The clear
// of the unused rest happens only when the word at 0x50C is zero.
TEST_F(DrawOrderTest, TheAreaSwitchGivesThePlayersTheirOwnAreas) {
  const struct {
    uint16_t further_steps;
    bool cleared;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.further_steps);
    SetUp();
    PutU8(kAreaSwitch, 1);
    SetW(0x50C, c.further_steps);
    Run(addr::SpritePass_DrawPlayers);
    std::vector<uint32_t> starts;
    for (const Seen& s : seen)
      if (s.target == addr::Player_DrawFromList1A8 || s.target == addr::Player_DrawAttachedObjects)
        starts.push_back(s.a0);
    // Each body starts its own area; the attached objects of both players share theirs.
    EXPECT_EQ(starts, (std::vector<uint32_t>{kGrid + 0xAF0, kGrid + 0xCF0, kGrid + 0x8F0, kGrid + 0x8F0 - 8}));
    EXPECT_EQ(arc().A(0), kGrid + 0xFA8);  // back where it was
    const auto clears = CallsTo(addr::Console_memset);
    if (!c.cleared) {
      EXPECT_TRUE(clears.empty());
      continue;
    }
    ASSERT_EQ(clears.size(), 2u);
    // From the area's lower bound up to and including the entry at A0 after the body's two entries.
    EXPECT_EQ(clears[0].r3(), kGrid + 0x910);
    EXPECT_EQ(clears[0].r4(), 0u);
    // The body's two entries fill 0xAF0 and 0xAE8 and leave A0 at 0xAE0. Clearing from 0x910 for
    // 0x1D8 bytes stops right at 0xAE8, so the entry at A0 is wiped and the two just written stay.
    // One entry more would erase part of the body.
    EXPECT_EQ(clears[0].r5(), (kGrid + 0xAF0 - 16) - (kGrid + 0x910) + 8);
    EXPECT_EQ(clears[1].r3(), kGrid + 0xB10);
    EXPECT_EQ(clears[1].r5(), (kGrid + 0xCF0 - 16) - (kGrid + 0xB10) + 8);
  }
}

// The linked and attached objects.

class PlayerObjectsTest : public PlayerDrawingTest {
 protected:
  static constexpr uint32_t kP = kSide1, kObject = kRam + 0x2000;
  void SetUp() override {
    PlayerDrawingTest::SetUp();
    // All four ways to draw an object are watched, so a wrong choice shows up as a wrong target
    // instead of a missing call.
    for (uint32_t t :
         {addr::Obj_DrawFrame, addr::Obj_WriteFrameMarkers, addr::Obj_WriteArtEntryByPart, addr::Obj_WriteArtEntryC3DE})
      Watch(t);
    Show(kP);
    arc().SetA(1, kP);
  }
};

// The player's slot names the linked object, and the choice between tiles and markers depends on
// slot, type and art switch together: type 0x9A gives frame markers in slot 0x2C4 with art on, but
// tiles in slot 0x2D0. A hidden object or a hidden player draws nothing.
TEST_F(PlayerObjectsTest, LinkedObjectsAreDrawnAsTilesOrFrameMarkers) {
  const struct {
    const char* name;
    uint32_t slot;
    uint8_t visible, type, art, player_shown;
    std::vector<uint32_t> drawn;
  } cases[] = {
      {"first slot", 0x2D0, 1, 0x9A, 1, 1, {addr::Obj_DrawFrame}},
      {"second slot", 0x2C4, 1, 0x10, 1, 1, {addr::Obj_DrawFrame}},
      {"second slot, marked type", 0x2C4, 1, 0x9A, 1, 1, {addr::Obj_WriteFrameMarkers}},
      {"second slot, marked type, art off", 0x2C4, 1, 0x9A, 0, 1, {addr::Obj_DrawFrame}},
      {"hidden object", 0x2C4, 0, 0x9A, 1, 1, {}},
      {"hidden player", 0x2D0, 1, 0x10, 1, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PutU8(kP + 1, c.player_shown);
    // Slots hold a 16-bit offset from the start of work RAM, not a full address: the object at
    // kRam + 0x2000 is stored as 0x2000.
    PutU16(kP + c.slot, uint16_t(kObject - kRam));
    PutU8(kObject + 1, c.visible);
    PutU8(kObject + 0x20, c.type);
    PutU8(kArtSwitch, c.art);
    Run(addr::Player_DrawLinkedObjects);
    EXPECT_EQ(SeenTargets(), c.drawn);
    for (const Seen& s : seen) EXPECT_EQ(s.a1, kObject);
    // A1 is pointed at the object for the call and must be the player again afterwards, since the
    // caller goes on drawing with it.
    EXPECT_EQ(arc().A(1), kP);
  }
}

// With art on, type 0x8F goes by part number, and slots 0x2C6 to 0x2CC give parts 3, 1, 2 and 3.
// Type 0x3C has its own entry in slot 0x2C6 but falls back to tiles in 0x2C8. Slot 0x2CE takes
// frame markers for both types tried. With art off the result is tiles.
TEST_F(PlayerObjectsTest, EachAttachedSlotHasItsOwnArt) {
  const struct {
    uint32_t slot;
    uint8_t type, art;
    // The part is compared only for the routine that takes one; rows that leave it out get 0.
    uint32_t drawn, part;
  } cases[] = {
      {0x2C6, 0x8F, 1, addr::Obj_WriteArtEntryByPart, 3},
      {0x2C8, 0x8F, 1, addr::Obj_WriteArtEntryByPart, 1},
      {0x2CA, 0x8F, 1, addr::Obj_WriteArtEntryByPart, 2},
      {0x2CC, 0x8F, 1, addr::Obj_WriteArtEntryByPart, 3},
      {0x2C6, 0x3C, 1, addr::Obj_WriteArtEntryC3DE},
      {0x2C8, 0x3C, 1, addr::Obj_DrawFrame},
      {0x2C6, 0x8F, 0, addr::Obj_DrawFrame},
      {0x2C6, 0x3C, 0, addr::Obj_DrawFrame},
      {0x2CE, 0x10, 1, addr::Obj_WriteFrameMarkers},
      {0x2CE, 0x8F, 1, addr::Obj_WriteFrameMarkers},
      {0x2CE, 0x10, 0, addr::Obj_DrawFrame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    SetUp();
    PutU16(kP + c.slot, uint16_t(kObject - kRam));
    PutU8(kObject + 1, 1);
    PutU8(kObject + 0x20, c.type);
    PutU8(kArtSwitch, c.art);
    Run(addr::Player_DrawAttachedObjects);
    EXPECT_EQ(SeenTargets(), (std::vector<uint32_t>{c.drawn}));
    if (c.drawn == addr::Obj_WriteArtEntryByPart) {
      const auto call = CallsTo(addr::Obj_WriteArtEntryByPart)[0];
      // The routine is handed the player in r3, while the object itself travels in A1.
      EXPECT_EQ(call.r3(), kP);
      EXPECT_EQ(call.r4(), c.part);
    }
    EXPECT_EQ(arc().A(1), kP);
  }
}

TEST_F(PlayerObjectsTest, AttachedObjectsAreDrawnInSlotOrderWhenVisible) {
  const uint32_t slots[] = {0x2C6, 0x2C8, 0x2CA, 0x2CC, 0x2CE};
  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t object = kObject + 0x100 * i;
    // Objects are placed 0x100 apart so that the A1 values recorded below tell which slot was
    // drawn and in what order.
    PutU16(kP + slots[i], uint16_t(object - kRam));
    PutU8(object + 1, i == 2 ? 0 : 1);  // the third is hidden; active bytes are not needed
  }
  Run(addr::Player_DrawAttachedObjects);
  std::vector<uint32_t> drawn;
  for (const Seen& s : seen) drawn.push_back(s.a1);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{kObject, kObject + 0x100, kObject + 0x300, kObject + 0x400}));
  SetUp();
  PutU8(kP, 0);
  PutU16(kP + 0x2C6, uint16_t(kObject - kRam));
  Run(addr::Player_DrawAttachedObjects);
  EXPECT_TRUE(seen.empty());
}

// The companions.

TEST_F(PlayerObjectsTest, CompanionsNeedBothBytesAndTheirSideNotDrawnAsArt) {
  // The companions of the two sides. One is left out when its side's fighter is drawn with its own
  // art, or when its visible byte is zero.
  const uint32_t c1 = kRam + 0x1100, c2 = kRam + 0x1200;
  const struct {
    const char* name;
    uint8_t art, own_art_3, c1_visible;
    std::vector<uint32_t> drawn;
  } cases[] = {
      {"art off", 0, 1, 1, {c1, c2}},
      {"side 1 drawn as art", 1, 1, 1, {c2}},
      {"art on", 1, 0, 1, {c1, c2}},
      {"side 1 hidden", 0, 0, 0, {c2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PutU8(kArtSwitch, c.art);
    PutU8(kCompanionSwitch, 1);
    SetB(0xA9D, 3);  // player 1's fighter
    SetB(0xEC1, 1);  // player 2 an extra fighter
    PutU8(kCompanionOwnArt + 3, c.own_art_3);
    // Player 2 is an extra fighter, so its flag is looked up at index 16. It stays 0, which keeps
    // the second companion in all four cases.
    PutU8(kCompanionOwnArt + 16, 0);
    Show(c1);
    PutU8(c1 + 1, c.c1_visible);
    Show(c2);
    const uint32_t a0 = arc().A(0);
    Run(addr::SpritePass_DrawCompanions);
    std::vector<uint32_t> drawn;
    for (const Seen& s : seen) {
      drawn.push_back(s.a1);
      EXPECT_EQ(s.y_flags, 0x4000);
    }
    EXPECT_EQ(drawn, c.drawn);
    // Companions start in an area of their own at 0x5F0, and A0 is put back afterwards, as with
    // the player areas.
    if (!seen.empty()) EXPECT_EQ(seen[0].a0, kGrid + 0x5F0);
    EXPECT_EQ(arc().A(0), a0);
  }
}

TEST_F(PlayerObjectsTest, CompanionsWithArtOnAndTheirSwitchOffChangeNothing) {
  PutU8(kArtSwitch, 1);
  Show(kRam + 0x1100);
  // A value other than the 0x4000 used for companions, so that an early write of the y flags would
  // show in the comparison even though nothing is drawn.
  PutU16(kYFlags, 0x2000);
  const auto before = Snapshot();
  Run(addr::SpritePass_DrawCompanions);
  EXPECT_TRUE(seen.empty());
  const auto changes = before.ChangesOutside({Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  EXPECT_EQ(arc().A(0), kGrid + 0xFA8);
}

// A player's second image.

class SecondImageTest : public PlayerDrawingTest {
 protected:
  // The frame lies 0x100 above kSecondBase, which is where the offset 0x0100 in the expected art
  // entries comes from.
  static constexpr uint32_t kP = kSide1, kFrame = 0x40050100u, kFrameCells = 0x40051000u, kCells = 0x40052000u;
  static constexpr uint32_t kPlacements = 0x40053000u, kSecondBase = 0x40050000u;
  // What a cell emitter receives: D2 the finished attribute, D3 the number of cells less one, A2
  // the first cell and A3 the placements.
  struct Dispatch {
    uint32_t target;
    uint16_t d2, d3;
    uint32_t a2, a3;
  };
  std::vector<Dispatch> dispatched;
  void SetUp() override {
    PlayerDrawingTest::SetUp();
    dispatched.clear();
    for (uint32_t t : {addr::SpriteCells_DispatchPairs, addr::SpriteCells_DispatchWords}) {
      Stub(t, [this, t](vela::PPCContext&, uint8_t* b) {
        guest::Arc a(b);
        dispatched.push_back({t, a.DW(2), a.DW(3), a.A(2), a.A(3)});
      });
    }
    Stub(addr::Grid_LookUpCellEntry, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetA(3, kPlacements); });
    // The stub has to swap for real, because the address expected in the other-map test is built
    // from the swapped word.
    Stub(addr::ByteSwap32InPlace, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t v = U32(c.r3.u32);
      PutU32(c.r3.u32, __builtin_bswap32(v));
    });
    Show(kP);
    // These two bytes are separate conditions: either one at zero keeps the second image from
    // being drawn.
    PutU8(kP + 0x1A2, 1);
    PutU8(kP + 0x14C, 1);
    // The offsets 5 and 7 are subtracted from the origin, and the shift of 3 set below is taken
    // off x as well, giving -8 and -7.
    PutU16(kP + 0x1A4, 5);
    PutU16(kP + 0x1A6, 7);
    PutU32(kP + 0x1A8, kCells);
    PutU32(kP + 0x1C, kFrame);
    PutU32(kFrame + 4, kFrameCells);
    PutU16(kP + 0x52, 3);
    // The cell budget for a pass. A frame's cell count is taken from it before drawing, and a
    // frame larger than what remains is skipped.
    SetW(0x312, 704);
    Cells(0x0003, 0x0025, 0x0042);
    PutU32(0x83A219E0u, kSecondBase);
    arc().SetA(1, kP);
  }
  void Cells(uint16_t count, uint16_t attribute, uint16_t code) {
    PutU16(kCells, count);
    PutU16(kCells + 2, attribute);
    PutU16(kCells + 4, code);
  }
};

// Each case breaks one condition. Four are bytes that must be nonzero; the one at 0x2E works the
// other way round and stops the drawing when set. The debug call is still made, and the budget is
// untouched.
TEST_F(SecondImageTest, NothingIsDrawnUnlessThePlayerAsksForIt) {
  const struct {
    const char* name;
    uint32_t at;
  } cases[] = {{"inactive", kP},
               {"hidden", kP + 1},
               {"not enabled", kP + 0x1A2},
               {"not asked for", kP + 0x14C},
               {"nothing drawn", kRam + 0x2E}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PutU8(c.at, c.at == kRam + 0x2E ? 1 : 0);
    Run(addr::Player_DrawFromList1A8);
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::DebugOutputSink}));
    EXPECT_EQ(W(0x312), 704);
  }
}

// Bit 0x8000 of the count selects the pair form and is not part of the number: 0x8003 is still 3
// cells. The attribute 0x0025 loses its low bits 0x05 and keeps 0x20; the word form then adds
// palette 1 for 0x0021, while the pair form passes 0x0020.
TEST_F(SecondImageTest, TheCellsGoToTheEmitterOfTheirForm) {
  const struct {
    const char* name;
    uint16_t count, attribute;
    uint32_t target;
    uint16_t d2, d3;
  } cases[] = {
      {"word form", 0x0003, 0x0025, addr::SpriteCells_DispatchWords, 0x0021, 2},
      {"pair form: no palette", 0x8003, 0x0025, addr::SpriteCells_DispatchPairs, 0x0020, 2},
      {"a sized sprite is one cell", 0x0003, 0x0200, addr::SpriteCells_DispatchWords, 0x0201, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Cells(c.count, c.attribute, 0x0042);
    Run(addr::Player_DrawFromList1A8);
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].target, c.target);
    EXPECT_EQ(dispatched[0].d2, c.d2);
    EXPECT_EQ(dispatched[0].d3, c.d3);
    EXPECT_EQ(dispatched[0].a2, kCells + 10);  // past the header and the list's own offsets
    EXPECT_EQ(dispatched[0].a3, kPlacements);
    EXPECT_EQ(CallsTo(addr::Grid_LookUpCellEntry)[0].d[4] & 0xFFFF, 0x0042u);
    // The sized case sends a single cell (D3 = 0) but still pays for all 3, so the budget goes
    // from 704 to 701 in every row.
    EXPECT_EQ(W(0x312), 701);  // the whole count, sized or not
    EXPECT_EQ(U16(kOriginX), uint16_t(-5 - 3));
    EXPECT_EQ(U16(kOriginY), uint16_t(-7));
  }
}

TEST_F(SecondImageTest, ASideOnePlayerTakesTheSecondPalette) {
  PutU8(kP + 0x381, 1);
  Run(addr::Player_DrawFromList1A8);
  ASSERT_EQ(dispatched.size(), 1u);
  // The 0x20 of the attribute 0x0025 stays and palette 0x10 replaces the low bits, where side 0
  // gets 0x0021.
  EXPECT_EQ(dispatched[0].d2, 0x0030);
}

// The budget is checked first, and a frame that exceeds it leaves it as it was: 5 stays 5 for 6
// cells. A lack of free slots is found later, after the cells were paid for, so 20 drops to 14
// although nothing is drawn.
TEST_F(SecondImageTest, AFrameThatDoesNotFitIsSkippedWhole) {
  const struct {
    const char* name;
    uint16_t budget, count, free_slots, budget_after;
    bool drawn;
  } cases[] = {
      {"fits exactly", 6, 6, 10, 0, true},
      {"the whole budget of a pass", 704, 704, 10, 0, true},
      {"one past the whole budget", 704, 705, 10, 704, false},
      {"one over", 5, 6, 10, 5, false},
      {"no free slots", 20, 6, 0, 14, false},
      {"no cells", 20, 0, 10, 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SetW(0x312, c.budget);
    Cells(c.count, 0x0000, 0);
    arc().SetDW(7, c.free_slots);
    Run(addr::Player_DrawFromList1A8);
    EXPECT_EQ(W(0x312), c.budget_after);
    EXPECT_EQ(dispatched.size(), c.drawn ? 1u : 0u);
    if (!c.drawn) EXPECT_EQ(Targets().back(), addr::DebugOutputSink);
  }
}

// Mirror bits are combined by exclusive or, so two flips on the same axis cancel. The frame's 2
// becomes 0x40 and the list's 1 becomes 0x20: 0x21 ^ 0x40 ^ 0x20 = 0x41, with the cells' own 0x20
// cancelled.
TEST_F(SecondImageTest, TheFramesMirrorBitsAndTheCellListsOwnAreFolded) {
  PutU8(kFrame + 0x13, 2);
  PutU8(kFrame + 0x14, 0x90);
  PutU16(kFrameCells + 2, 0x0001);
  Run(addr::Player_DrawFromList1A8);
  ASSERT_EQ(dispatched.size(), 1u);
  EXPECT_EQ(dispatched[0].d2, 0x0021 ^ 0x0040 ^ 0x0020);
  // The byte at frame + 0x14 is added to y without a sign: 0x90 counts as 144, so y becomes 137
  // and not -119.
  EXPECT_EQ(U16(kOriginY), uint16_t(-7 + 0x90));
  EXPECT_EQ(arc().A(6), kFrameCells);
}

TEST_F(SecondImageTest, AnAddressOfTheOtherMapIsTurnedRoundOnce) {
  PutU32(0x83E09CBCu, 0x10000000u);
  // 0x8C670000 stored little-endian reads 0x0000678C.
  PutU32(kP + 0x1A8, 0x0000678Cu);
  // The sum wraps at 32 bits: 0x8C670000 + 0x10000000 + 0x73A00000 leaves 0x10070000. This result
  // is also written back over the player's pointer, as checked below.
  const uint32_t rebased = 0x8C670000u + 0x10000000u + 0x73A00000u;
  PutU16(rebased, 0x0001);
  Run(addr::Player_DrawFromList1A8);
  EXPECT_EQ(U32(kP + 0x1A8), rebased);
  EXPECT_EQ(CallsTo(addr::ByteSwap32InPlace)[0].r3(), kP + 0x1A8);
  ASSERT_EQ(dispatched.size(), 1u);
  EXPECT_EQ(dispatched[0].a2, rebased + 10);
}

// The shift of 3 follows the facing: x is 0x0100 - 3 for facing 1 and 0x0100 + 3 for facing 0,
// which also sets bit 0x8000 in the last word. The tile word depends on side and version.
TEST_F(SecondImageTest, WithArtOnTheSecondImageIsOneArtEntry) {
  const struct {
    const char* name;
    uint8_t side, alt, facing, rules;
    uint16_t tile, x, last;
    uint32_t frames;
  } cases[] = {
      {"side 0", 0, 0, 1, 0, 0xC1A3, 0x0100 - 3, 0x0100, 0x83A219E0u},
      {"side 0, other version", 0, 1, 1, 0, 0xC1B4, 0x0100 - 3, 0x0100, 0x83A219ECu},
      {"side 1", 1, 0, 1, 0, 0xC2A3, 0x0100 - 3, 0x0100, 0x83A219E0u},
      {"side 1, other version", 1, 1, 1, 0, 0xC2B4, 0x0100 - 3, 0x0100, 0x83A219ECu},
      {"facing 0", 0, 0, 0, 0, 0xC1A3, 0x0100 + 3, 0x8100, 0x83A219E0u},
      {"second rules", 0, 1, 1, 1, 0xC1B4, 0x0100 - 3, 0x0100, 0x83A21624u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PutU8(kArtSwitch, 1);
    PutU8(0x83BE5AD9u, 1);
    PutU8(kP + 0x381, c.side);
    PutU8(kP + 0x3B6, c.alt);
    PutU8(kP + 0x12, c.facing);
    PutU8(0x83A3876Du, c.rules);
    // The word holding the frame base differs by version and rule set. With the base at 0x40050000
    // the frame at 0x40050100 has offset 0x0100.
    PutU32(c.frames, kSecondBase);
    const uint32_t a0 = arc().A(0);
    Run(addr::Player_DrawFromList1A8);
    EXPECT_EQ(U16(a0), 0xE000 | c.x);
    EXPECT_EQ(U16(a0 + 2), 0x0080);
    EXPECT_EQ(U16(a0 + 4), c.tile);
    EXPECT_EQ(U16(a0 + 6), c.last);
    EXPECT_EQ(CallsTo(addr::ArcadePosToCell)[0].r3(), a0);
    EXPECT_EQ(arc().A(0), a0 - 8);
    EXPECT_TRUE(dispatched.empty());  // art alone
    EXPECT_EQ(Targets().back(), addr::DebugOutputSink);
  }
}

// Three setups in turn: art and cells both drawn; the entry switched off, which falls back to
// cells; and y 0x8000, negative as a signed word, which writes no art entry and leaves A0 where it
// was.
TEST_F(SecondImageTest, ArtAndCellsTogetherAndNoArtAboveTheScreen) {
  PutU8(kArtSwitch, 1);
  PutU8(0x83BE5AD9u, 1);
  PutU8(kCellsAsWell, 1);
  Run(addr::Player_DrawFromList1A8);
  EXPECT_EQ(Count(addr::ArcadePosToCell), 1u);
  EXPECT_EQ(dispatched.size(), 1u);
  SetUp();
  PutU8(kArtSwitch, 1);
  PutU8(0x83BE5AD9u, 1);
  PutU8(0x83BE5ADAu, 1);  // art entries of the second image off: cells only
  Run(addr::Player_DrawFromList1A8);
  EXPECT_EQ(Count(addr::ArcadePosToCell), 0u);
  EXPECT_EQ(dispatched.size(), 1u);
  SetUp();
  PutU8(kArtSwitch, 1);
  PutU8(0x83BE5AD9u, 1);
  screen_y = 0x8000;
  const uint32_t a0 = arc().A(0);
  Run(addr::Player_DrawFromList1A8);
  EXPECT_EQ(Count(addr::ArcadePosToCell), 0u);
  EXPECT_EQ(arc().A(0), a0);
}

// The player itself.

class PlayerArtTest : public SecondImageTest {
 protected:
  static constexpr uint32_t kRanges = 0x83A21678u, kArtSet = 0x40054000u;
  void SetUp() override {
    SecondImageTest::SetUp();
    // Tiles are recorded without moving A0, so in these tests a change of A0 counts art entries
    // alone.
    Watch(addr::Obj_DrawFrame, false);
    PutU8(kP + 0x39D, 3);
    PutU32(kRanges + 12 * 3, kSecondBase);
    // Rows are 12 bytes, and the other version sits 17 rows further on: 3 + 17 = 20 and 16 + 17 =
    // 33. Each base is 0x10 lower than the one before, so the offset reveals the row: 0x0100,
    // 0x0110, 0x0120 or 0x0130.
    PutU32(kRanges + 12 * 20, kSecondBase - 0x10);  // fighter 3, other version
    PutU32(kRanges + 12 * 16, kSecondBase - 0x20);
    PutU32(kRanges + 12 * 33, kSecondBase - 0x30);
  }
  // An art number needs its own flag as well as the general switch; setting both here gives the
  // two entries the tests below expect.
  void ArtOn(uint32_t art) {
    PutU8(kArtSwitch, 1);
    PutU8(kArtFrames + art, 1);
  }
};

TEST_F(PlayerArtTest, ThePlayersPositionAndFrameArePublished) {
  const struct {
    const char* name;
    uint8_t side, alt;
    uint16_t offset;
  } cases[] = {{"side 0", 0, 0, 0x0100}, {"side 1", 1, 0, 0x0100}, {"other version", 0, 1, 0x0110}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PutU8(kP + 0x381, c.side);
    PutU8(kP + 0x3B6, c.alt);
    PutU8(kP + 0x181, 1);
    screen_y = 0x8000;  // published all the same
    Run(addr::Player_DrawArt);
    // With art off the shift of 3 is not applied, so the published x is 0x0100 - 64 = 0xC0. The y
    // value is taken without a sign: 240 + 0x8000 = 0x80F0.
    EXPECT_EQ(U32(0x83B852D8u + 4 * c.side), 0x0100u - 64);
    EXPECT_EQ(U32(0x83B852D0u + 4 * c.side), uint32_t(240 + 0x8000));
    EXPECT_EQ(U16(0x83A21354u + 4 * c.side), c.offset);
    EXPECT_EQ(SeenTargets(), (std::vector<uint32_t>{addr::Obj_DrawFrame}));  // tiles only, art off
    EXPECT_EQ(U8(kP + 0x5A), 1);
  }
}

// The art set begins with five signed offsets to its lists, and the frame's bytes from +0x08 index
// them, skipping the one at +0x0B (0xFF here). Four lists have 4-byte records and the fourth has
// 16-byte ones, so index 4 adds 64 there.
TEST_F(PlayerArtTest, TheArtRecordsComeFromTheArtSet) {
  PutU32(kP + 0x34, kArtSet);
  const int16_t offsets[5] = {0x10, 0x20, -0x30, 0x40, 0x50};
  for (uint32_t i = 0; i < 5; ++i) PutU16(kArtSet + 2 * i, uint16_t(offsets[i]));
  PutBytes(kFrame + 0x08, {1, 2, 3, 0xFF, 4, 5});
  PutU8(kP + 0x381, 1);
  Run(addr::Player_DrawArt);
  // Each side has 20 bytes, five pointers, so side 1 starts 20 further on; the last check makes
  // sure that side 0's first pointer stays empty.
  const uint32_t out = 0x83BE5BACu + 20;
  EXPECT_EQ(U32(out), kArtSet + 0x10 + 4);
  EXPECT_EQ(U32(out + 4), kArtSet + 0x20 + 8);
  EXPECT_EQ(U32(out + 8), kArtSet - 0x30 + 12);
  EXPECT_EQ(U32(out + 12), kArtSet + 0x40 + 4 * 16);
  EXPECT_EQ(U32(out + 16), kArtSet + 0x50 + 20);
  EXPECT_EQ(U32(0x83BE5BACu), 0u);
}

// The first entry carries 0xC000 in its x word and tile 0xCA03 for both sides. The second, 8 bytes
// lower, carries 0xE000, and its tile changes to 0xCB03 on side 1.
TEST_F(PlayerArtTest, TwoArtEntriesNameTheSelectorBySide) {
  const struct {
    uint8_t side, facing;
    uint16_t second_tile, x, last;
  } cases[] = {
      {0, 1, 0xCA03, 0x0100 - 3, 0x0100}, {1, 1, 0xCB03, 0x0100 - 3, 0x0100}, {0, 0, 0xCA03, 0x0100 + 3, 0x8100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.side));
    SetUp();
    ArtOn(3);
    PutU8(kP + 0x381, c.side);
    PutU8(kP + 0x12, c.facing);
    const uint32_t a0 = arc().A(0);
    Run(addr::Player_DrawArt);
    EXPECT_EQ(U16(a0), 0xC000 | c.x);
    EXPECT_EQ(U16(a0 + 4), 0xCA03);
    EXPECT_EQ(U16(a0 + 6), c.last);
    EXPECT_EQ(U16(a0 - 8), 0xE000 | c.x);
    EXPECT_EQ(U16(a0 - 8 + 2), 0x0080);
    EXPECT_EQ(U16(a0 - 8 + 4), c.second_tile);
    EXPECT_EQ(U16(a0 - 8 + 6), c.last);
    EXPECT_EQ(arc().A(0), a0 - 16);
    EXPECT_EQ(U32(0x83B852D8u + 4 * c.side), uint32_t(c.x - 64));  // the published x moved as the entries'
    EXPECT_TRUE(seen.empty());                                     // art alone
    const auto marks = CallsTo(addr::ArcadePosToCell);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1].r3(), a0 - 8);
  }
}

// Facing 1 normally leaves bit 0x8000 clear. For art 16 the bit is still clear at offset 30441 and
// set at 30442, so the limit lies between the two.
TEST_F(PlayerArtTest, TheExtraFightersLateFramesAreTurned) {
  const struct {
    uint16_t offset;
    uint16_t last;
  } cases[] = {{30441, 30441}, {30442, uint16_t(30442 | 0x8000)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    SetUp();
    PutU8(kP + 0x3C1, 1);
    PutU8(kP + 0x382, 1);  // its version: art 16
    ArtOn(16);
    PutU8(kP + 0x12, 1);
    // Built from the base in row 16, which is kSecondBase - 0x20, so that the offset the routine
    // works out is exactly the one in the case.
    PutU32(kP + 0x1C, kSecondBase - 0x20 + c.offset);
    const uint32_t a0 = arc().A(0);
    Run(addr::Player_DrawArt);
    EXPECT_EQ(U16(a0 + 4), 0xCA10);
    EXPECT_EQ(U16(a0 + 6), c.last);
  }
}

TEST_F(PlayerArtTest, AnExtraFighterWithoutItsVersionIsArt32) {
  PutU8(kP + 0x3C1, 1);
  PutU8(kArtSwitch, 1);
  PutU8(0x83A3876Du, 1);
  // A decoy: were the second ranges used under these rules, the offset would be 0x0100. The
  // expected 0x0120 comes from the first table's row 16, whose base is 0x20 lower. The tile still
  // names 16, as 0xCA10.
  PutU32(0x83A21810u + 12 * 16, kSecondBase);
  PutU8(kArtFrames + 16, 1);  // counts for art 32
  const uint32_t a0 = arc().A(0);
  Run(addr::Player_DrawArt);
  EXPECT_EQ(U16(a0 + 4), 0xCA10);
  EXPECT_EQ(U16(0x83A21354u), 0x0120);  // art 32 keeps the first ranges
}

// While the companion switch is on, a fighter gets art entries only if its own-art byte is set;
// otherwise the player falls back to tiles. The same byte makes the companion pass leave that side
// out.
TEST_F(PlayerArtTest, TheCompanionSwitchAsksForThePlayersOwnArt) {
  ArtOn(3);
  PutU8(kCompanionSwitch, 1);
  Run(addr::Player_DrawArt);
  EXPECT_EQ(Count(addr::ArcadePosToCell), 0u);
  EXPECT_EQ(SeenTargets(), (std::vector<uint32_t>{addr::Obj_DrawFrame}));
  SetUp();
  ArtOn(3);
  PutU8(kCompanionSwitch, 1);
  PutU8(kCompanionOwnArt + 3, 1);
  Run(addr::Player_DrawArt);
  EXPECT_EQ(Count(addr::ArcadePosToCell), 2u);
}

TEST_F(PlayerArtTest, ArtAndTilesTogetherAndNoArtAboveTheScreen) {
  ArtOn(3);
  PutU8(kCellsAsWell, 1);
  Run(addr::Player_DrawArt);
  EXPECT_EQ(Count(addr::ArcadePosToCell), 2u);
  EXPECT_EQ(SeenTargets(), (std::vector<uint32_t>{addr::Obj_DrawFrame}));
  SetUp();
  ArtOn(3);
  screen_y = 0xFFFF;
  const uint32_t a0 = arc().A(0);
  Run(addr::Player_DrawArt);
  EXPECT_EQ(Count(addr::ArcadePosToCell), 0u);
  EXPECT_EQ(arc().A(0), a0);
  EXPECT_TRUE(seen.empty());
  // The frame offset is published even though y 0xFFFF, which is -1, suppresses both the entries
  // and the tiles.
  EXPECT_EQ(U16(0x83A21354u), 0x0100);
}

// The shift is a signed word: with facing 1, subtracting -5 adds 5, so the entry's x is 0x0105 and
// the published one 0x0105 - 64 = 0xC5.
TEST_F(PlayerArtTest, ANegativeShiftMovesThePublishedXTheOtherWay) {
  ArtOn(3);
  PutU8(kP + 0x12, 1);
  PutU16(kP + 0x52, uint16_t(-5));
  const uint32_t a0 = arc().A(0);
  Run(addr::Player_DrawArt);
  EXPECT_EQ(U32(0x83B852D8u), 0x0100u - 64 + 5);
  EXPECT_EQ(U16(a0), 0xC000 | (0x0100 + 5));
}

// The entries are handed over only when a match runs, online art is on, nothing is held and the
// local side differs from this player's side 0. If one of these fails, the usual two entries are
// written.
TEST_F(PlayerArtTest, ANetworkMatchTakesTheArtEntries) {
  const struct {
    const char* name;
    uint32_t running, online_art, held, local_side;
    bool handed_over;
  } cases[] = {
      {"handed over", 1, 1, 0, 1, true}, {"no match", 0, 1, 0, 1, false}, {"online art off", 1, 0, 0, 1, false},
      {"held", 1, 1, 1, 1, false},       {"own side", 1, 1, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ArtOn(3);
    // Only the low byte counts as the answer: 0xFFFFFF00 has to read as no match although the
    // whole register is nonzero.
    Stub(addr::LogFrameTail, [r = c.running](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0xFFFFFF00u | r; });
    PutU32(0x83C24DC0u, c.online_art);
    PutU8(0x847D3A1Cu, uint8_t(c.held));
    PutU32(0x847D3A18u, c.local_side);
    const uint32_t a0 = arc().A(0);
    Run(addr::Player_DrawArt);
    const auto online = CallsTo(addr::Obj_OnlineArtEntry);
    if (!c.handed_over) {
      EXPECT_TRUE(online.empty());
      EXPECT_EQ(arc().A(0), a0 - 16);
      continue;
    }
    ASSERT_EQ(online.size(), 2u);
    EXPECT_EQ(online[0].r3(), 1u);
    EXPECT_EQ(online[0].r4(), 0xD000u | (0x0100 + 3));
    // The first entry goes over with 0xD000 where the local one has 0xC000; the second keeps
    // 0xE000.
    EXPECT_EQ(online[0].r5(), 0x0080u);
    EXPECT_EQ(online[0].r6(), 0xCA03u);
    EXPECT_EQ(uint32_t(online[0].r[4]), 0x8100u);  // facing 0
    EXPECT_EQ(uint32_t(online[0].r[5]), 0u);
    EXPECT_EQ(online[1].r3(), 0u);
    EXPECT_EQ(online[1].r4(), 0xE000u | (0x0100 + 3));
    EXPECT_EQ(online[1].r6(), 0xCA03u);
    EXPECT_EQ(arc().A(0), a0);  // nothing written here
    EXPECT_EQ(Count(addr::ArcadePosToCell), 0u);
  }
}

}  // namespace sprites_player_drawing_test
