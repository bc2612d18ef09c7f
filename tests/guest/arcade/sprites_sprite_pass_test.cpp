// The sprite table's build once a logic step on synthetic work RAM: the deferred step that only saves the lists,
// the seeded build in its order, the redraw from the saved lists, the clear of the slots left over, the drawer of
// the ordinary objects' list with its art entries, the further list drawers, and the frame markers.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/arcade/sprites/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace sprites_sprite_pass_test {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Drives the sprite pass routines on synthetic work RAM, with A0 as the address of the next 8-byte
// entry, running downwards, and D7 as the count of free slots. The base fixture stubs the frame
// drawer and the position routine, so a test sees which objects were drawn and in what order. The
// derived fixtures stub at other levels: the list drawers to check the build's order, or the whole
// build to check what it is seeded with. Table-driven tests call SetUp again inside the loop to
// start a case from fresh state, so state set before the loop does not carry over.
constexpr uint32_t kGrid = 0x40040000u, kGridBaseWord = 0x83E09CC4u, kYFlags = 0x83C19FF4u, kYMask = 0x83C19FF8u;
constexpr uint32_t kAreaSwitch = 0x83E09DB0u, kPlayersBeingDrawn = 0x83C1A012u;
constexpr uint32_t kArtSwitch = 0x83A2127Du, kArtTypes = 0x83BE5ADCu, kObjectFramesBase = 0x83A21920u;

// Offsets into work RAM of one draw list. The counts are bytes and the pointers 32-bit words, and
// the saved pair mirrors the live pair so that a list can be drawn again later.
struct List {
  uint32_t count, pointer, saved_count, saved_pointer;
};
constexpr List kObjects{0x5C4, 0x5F0, 0x5D3, 0x5F8};
// Counts lie one byte apart and pointers four, so Layer(2) is count 0x5CD, pointer 0x628, saved
// count 0x5D7 and saved pointer 0x648. k must stay within 0 to 7: Layer(8) would take 0x5D3, the
// saved count of kObjects, as its count.
constexpr List Layer(uint32_t k) { return {0x5CB + k, 0x620 + 4 * k, 0x5D5 + k, 0x640 + 4 * k}; }
// j runs from 0 to 2; at 3 the live pointer would fall on 0x610, the saved pointer of Extra(0).
constexpr List Extra(uint32_t j) { return {0x5C7 + j, 0x604 + 4 * j, 0x5DD + j, 0x610 + 4 * j}; }
// The thirteen saved lists, in the order of their copies.
constexpr List kSaved[] = {kObjects, {0x5C5, 0x5F4, 0x5D4, 0x5FC},
                           Layer(0), Layer(1),
                           Layer(2), Layer(3),
                           Layer(4), Layer(5),
                           Layer(6), Layer(7),
                           Extra(0), Extra(1),
                           Extra(2)};

// Base for the tests below. It installs the real sprite routines and replaces the leaves they call
// with recorders, so the expected entries do not depend on any frame data.
class SpritePassTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kStackBase = kRam + 0x7000;
  static constexpr uint32_t kP = kRam + 0x2000, kQ = kRam + 0x2100;

  std::vector<uint32_t> drawn;

  void SetUp() override {
    ArcadeFlowTest::SetUp();
    // Needed because tests call SetUp repeatedly on the same fixture object.
    drawn.clear();
    InstallTable(guest::routine_lists::arcade_sprites);
    PutU32(kGridBaseWord, kGrid);
    // Stands in for drawing: it notes the object in A1 and moves A0 down by one entry, as if one
    // tile had been written. D7 is left alone.
    Stub(addr::Obj_DrawFrameArt, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      drawn.push_back(a.A(1));
      a.SetA(0, a.A(0) - 8);
    });
    // A fixed position lets the tests expect exact words, such as 0xE123 for x 0x0123 with flags
    // 0xE000.
    Stub(addr::Obj_ScreenPosition, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDW(0, 0x0123);
      a.SetDW(1, 0x0045);
    });
    StubAll({addr::ArcadePosToCell, addr::DebugOutputSink});
    arc().SetA(0, kGrid + 0x800);
    // 77 here and 99 below are markers: a routine that should not seed the build must leave both
    // as they are.
    arc().SetDW(7, 77);
    SetW(0x312, 99);
  }
  // The list's stack grows downwards by two bytes for each object, so one push onto kStackBase
  // leaves the pointer at kStackBase - 2.
  void Push(const List& list, uint32_t stack_base, std::initializer_list<uint32_t> objects) {
    PushDrawList(list.count, list.pointer, stack_base, objects);
  }
  uint32_t L(uint32_t offset) const { return U32(kRam + offset); }
};

// The slots the last build on the same buffer used and this one did not.

TEST_F(SpritePassTest, TheSlotsOnlyTheLastBuildUsedAreCleared) {
  const struct {
    const char* name;
    uint16_t remembered;
    uint32_t cleared;
  } cases[] = {{"ten fewer used", 490, 10}, {"as many", 500, 0}, {"more used", 510, 0}, {"one fewer", 499, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const uint32_t a0 = kGrid + 0x400;
    // The pattern covers 32 slots below A0 and one above, more than the ten cleared at most, so a
    // clear that runs too far in either direction shows up.
    for (uint32_t at = a0 - 0x100; at < a0 + 0x10; at += 4) PutU32(at, 0x55555555u);
    SetW(0x314, c.remembered);
    SetB(0x43E, 0xFF);
    arc().SetA(0, a0);
    arc().SetDW(7, 500);
    const auto before = Snapshot();
    Run(addr::SpriteList_ClearUnused);
    for (uint32_t k = 0; k < c.cleared; ++k) EXPECT_EQ(U32(a0 - 8 * k) | U32(a0 - 8 * k + 4), 0u) << k;
    EXPECT_EQ(U32(a0 - 8 * c.cleared), 0x55555555u);  // the slot below stays
    EXPECT_EQ(U32(a0 + 8), 0x55555555u);
    EXPECT_EQ(arc().A(0), a0 - 8 * c.cleared);
    EXPECT_EQ(arc().DW(6), 500);
    EXPECT_EQ(W(0x314), 500);
    EXPECT_EQ(B(0x43E), 0);
    // The range runs from the lowest cleared slot up to the end of the slot at A0: for ten slots
    // it starts at a0 - 72 and is 80 bytes long. For none it is empty.
    const auto changes = before.ChangesOutside(
        {{a0 - 8 * c.cleared + 8, 8 * c.cleared}, {kRam + 0x314, 2}, {kRam + 0x43E, 1}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// Two buffers keep separate counts, and the inversion byte swaps the choice: buffer 1 with
// inversion uses 0x314 again. D7 = 3 against a remembered 7 means nothing to clear, which leaves
// the stored count as the visible effect.
TEST_F(SpritePassTest, TheBufferSelectorChoosesTheRememberedCount) {
  const struct {
    uint16_t buffer;
    uint8_t inverted;
    uint32_t used;
  } cases[] = {{0, 0, 0x314}, {1, 0, 0x316}, {1, 1, 0x314}, {0, 1, 0x316}};
  for (const auto& c : cases) {
    SetUp();
    SetW(0x31A, c.buffer);
    SetB(0x31E, c.inverted);
    SetW(0x314, 7);
    SetW(0x316, 7);
    arc().SetDW(7, 3);
    Run(addr::SpriteList_ClearUnused);
    EXPECT_EQ(W(c.used), 3);
    EXPECT_EQ(W(c.used == 0x314 ? 0x316 : 0x314), 7);
    EXPECT_EQ(arc().A(1), kRam + c.used);
  }
}

// The counts are those of the ten-slot case, so the clear would run if the switch were off. With
// it on, the remembered count and the byte at 0x43E stay untouched as well.
TEST_F(SpritePassTest, TheAreaSwitchTurnsTheClearOff) {
  PutU8(kAreaSwitch, 1);
  SetW(0x314, 490);
  SetB(0x43E, 0xFF);
  arc().SetDW(7, 500);
  PutU32(kGrid + 0x800, 0x55555555u);
  const auto before = Snapshot();
  Run(addr::SpriteList_ClearUnused);
  const auto changes = before.ChangesOutside({Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  EXPECT_EQ(arc().A(0), kGrid + 0x800);
}

// The ordinary objects' list.

TEST_F(SpritePassTest, TheObjectListDrawsTilesOrArtEntries) {
  PutU32(kObjectFramesBase, 0x40050000u);
  const struct {
    const char* name;
    uint8_t art, type_art, type, facing;
    uint16_t palette;
    bool entry;
    uint16_t tile, last;
  } cases[] = {
      {"art off", 0, 1, 5, 0, 0, false},
      {"type not drawn as art", 1, 0, 5, 0, 0, false},
      {"type 5", 1, 1, 5, 1, 14, true, 0xFB05, 0x0078},
      {"type 5, palette 15", 1, 1, 5, 1, 15, true, 0xFB0D, 0x0078},
      {"type 11, palette 15", 1, 1, 11, 1, 15, true, 0xFB0E, 0x0078},
      {"type 12, palette 15", 1, 1, 12, 1, 15, true, 0xFB0F, 0x0078},
      {"type 7, palette 15", 1, 1, 7, 1, 15, true, 0xFB07, 0x0078},
      {"facing 0", 1, 1, 5, 0, 0, true, 0xFB05, 0x8078},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PutU32(kObjectFramesBase, 0x40050000u);
    PutU8(kArtSwitch, c.art);
    PutU8(kArtTypes + c.type, c.type_art);
    PutU8(kP + 0x20, c.type);
    PutU8(kP + 0x12, c.facing);
    PutU16(kP + 0x16, c.palette);
    PutU32(kP + 0x1C, 0x40050078u);
    Push(kObjects, kStackBase, {kP});
    const uint32_t a0 = arc().A(0);
    Run(addr::SpritePass_DrawObjectList);
    EXPECT_EQ(U16(kYFlags), 0);
    EXPECT_EQ(B(kObjects.count), 0);
    EXPECT_EQ(L(kObjects.pointer), kStackBase);
    // The saved pair is taken before the list is drained: it keeps count 1 and the lowered
    // pointer, while the live count is back at 0 and the live pointer at the stack's base.
    EXPECT_EQ(B(kObjects.saved_count), 1);
    EXPECT_EQ(L(kObjects.saved_pointer), kStackBase - 2);
    // Holds on both paths, as the art entry takes one slot and the stubbed drawer steps by one
    // too.
    EXPECT_EQ(arc().A(0), a0 - 8);
    if (c.entry) {
      EXPECT_TRUE(drawn.empty());
      EXPECT_EQ(U16(a0), 0xE123);
      EXPECT_EQ(U16(a0 + 2), 0x0045);
      EXPECT_EQ(U16(a0 + 4), c.tile);
      EXPECT_EQ(U16(a0 + 6), c.last);
      const auto marks = CallsTo(addr::ArcadePosToCell);
      ASSERT_EQ(marks.size(), 1u);
      EXPECT_EQ(marks[0].r3(), a0);
      EXPECT_EQ(marks[0].r4(), 1u);
    } else {
      EXPECT_EQ(drawn, (std::vector<uint32_t>{kP}));
      EXPECT_EQ(Count(addr::ArcadePosToCell), 0u);
    }
  }
}

// The saved copy is overwritten even when there is nothing to draw. Without that, a later redraw
// would bring back the four objects of an older step.
TEST_F(SpritePassTest, AnEmptyObjectListOnlyRefreshesItsSavedCopy) {
  PutU16(kYFlags, 0x4000);
  PutU32(kRam + kObjects.pointer, kStackBase);
  SetB(kObjects.saved_count, 4);
  const auto before = Snapshot();
  Run(addr::SpritePass_DrawObjectList);
  EXPECT_EQ(U16(kYFlags), 0);
  EXPECT_EQ(B(kObjects.saved_count), 0);
  EXPECT_EQ(L(kObjects.saved_pointer), kStackBase);
  EXPECT_EQ(arc().A(0), kGrid + 0x800);
  const auto changes = before.ChangesOutside(
      {{kYFlags, 2}, {kRam + kObjects.saved_count, 1}, {kRam + kObjects.saved_pointer, 4}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// The list is a stack: the object pushed last is drawn first and so gets the higher slot.
TEST_F(SpritePassTest, TheObjectListDrawsEveryObjectFromItsTop) {
  Push(kObjects, kStackBase, {kP, kQ});
  Run(addr::SpritePass_DrawObjectList);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{kQ, kP}));
}

// All six lists are filled at once, the one under test with kP and the others with kQ. A drawer
// that read a neighbour's count or pointer would draw kQ or change a count that must stay at 1.
TEST_F(SpritePassTest, EachFurtherDrawerServesItsOwnList) {
  const struct {
    const char* name;
    uint32_t routine;
    List list;
  } members[] = {
      {"5CB", addr::DrawList_Run5CB, Layer(0)}, {"5CD", addr::DrawList_Run5CD, Layer(2)},
      {"5CF", addr::DrawList_Run5CF, Layer(4)}, {"5D0", addr::DrawList_Run5D0, Layer(5)},
      {"5D2", addr::DrawList_Run5D2, Layer(7)}, {"5C7", addr::DrawList_Run5C7, Extra(0)},
  };
  for (const auto& m : members) {
    SCOPED_TRACE(m.name);
    SetUp();
    uint32_t stack = kStackBase;
    for (const auto& other : members) {
      Push(other.list, stack, {other.list.count == m.list.count ? kP : kQ});
      // Gives each list its own 0x40 bytes, room for 32 objects, so that the pushes do not
      // overwrite one another.
      stack -= 0x40;
    }
    Run(m.routine);
    EXPECT_EQ(drawn, (std::vector<uint32_t>{kP}));
    EXPECT_EQ(U16(kYFlags), 0x4000);
    for (const auto& other : members) {
      const bool own = other.list.count == m.list.count;
      EXPECT_EQ(B(other.list.count), own ? 0 : 1) << other.name;
      EXPECT_EQ(B(other.list.saved_count), own ? 1 : 0) << other.name;
    }
  }
}

// A whole step on the real build: a listed object, both players (the second first) and a companion.
TEST_F(SpritePassTest, AWholeStepDrawsItsListsPlayersAndCompanionsFromSlot501Down) {
  std::vector<std::pair<uint32_t, uint16_t>> order;  // object and y flags, as drawn
  // Replaces the fixture's recorder with one that also takes a slot from D7 and writes the
  // object's low word as the tile, so memory shows which object landed in which slot.
  Stub(addr::Obj_DrawFrameArt, [this, &order](vela::PPCContext&, uint8_t* b) {
    guest::Arc a(b);
    order.push_back({a.A(1), U16(kYFlags)});
    PutU16(a.A(0) + 4, uint16_t(a.A(1)));
    a.SetA(0, a.A(0) - 8);
    a.SetDW(7, uint16_t(a.DW(7) - 1));
  });
  StubAll({addr::DrawLists_Reset});
  for (uint32_t player : {kSide1, kSide2}) {
    PutU8(player, 1);
    PutU8(player + 1, 1);
  }
  const uint32_t companion = kRam + 0x1100;
  PutU8(companion, 1);
  PutU8(companion + 1, 1);
  SetB(0x3A7, 1);
  Push(Layer(0), kStackBase, {kP});
  // With 500 remembered and 496 left by this build, the clear that follows has no slots to wipe.
  SetW(0x314, 500);
  Run(addr::Match_RunFrameHelpers);
  EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint16_t>>{
                       {kP, 0x4000}, {kSide2, 0x2000}, {kSide1, 0}, {companion, 0x4000}}));
  // The companion went to its own area; the rest from slot 501 down.
  EXPECT_EQ(U16(kGrid + 0xFA8 + 4), uint16_t(kP));
  EXPECT_EQ(U16(kGrid + 0xFA0 + 4), uint16_t(kSide2));
  EXPECT_EQ(U16(kGrid + 0xF98 + 4), uint16_t(kSide1));
  EXPECT_EQ(U16(kGrid + 0x5F0 + 4), uint16_t(companion));
  EXPECT_EQ(W(0x314), 500 - 4);  // the free count this build left
  EXPECT_EQ(W(0x312), 704);
  EXPECT_EQ(B(Layer(0).saved_count), 1);
  EXPECT_EQ(U16(kYMask), 0x03FF);
  EXPECT_EQ(Count(addr::DrawLists_Reset), 1u);
}

// The build's order.

class SpritePassOrderTest : public SpritePassTest {
 protected:
  // The mark is already back at 0 when the build returns, so it has to be sampled from inside the
  // stubbed player drawer.
  uint8_t marked_while_players = 0;
  // Stubs the drawers themselves, so the list of call targets is the build's order and nothing
  // else.
  void SetUp() override {
    SpritePassTest::SetUp();
    StubAll({addr::DrawList_Run5CC, addr::DrawList_Run5CB, addr::SpritePass_DrawObjectList,
             addr::SpritePass_DrawCompanions, addr::DrawList_Run5C8, addr::DrawList_Run5CD, addr::DrawList_Run5C7,
             addr::DrawList_Run5CE, addr::SpritePass_RunMode30, addr::SpritePass_RunMode31,
             addr::SpritePass_WriteScreenEntries});
    Stub(addr::SpritePass_DrawPlayers,
         [this](vela::PPCContext&, uint8_t*) { marked_while_players = U8(kPlayersBeingDrawn); });
  }
};

TEST_F(SpritePassOrderTest, TheBuildRunsItsDrawersInOrder) {
  Run(addr::SpritePass_Run);
  EXPECT_EQ(Targets(),
            (std::vector<uint32_t>{addr::DrawList_Run5CC, addr::DrawList_Run5CB, addr::SpritePass_DrawObjectList,
                                   addr::SpritePass_DrawPlayers, addr::SpritePass_DrawCompanions, addr::DrawList_Run5C8,
                                   addr::DrawList_Run5CD, addr::DrawList_Run5C7, addr::DrawList_Run5CE}));
  EXPECT_EQ(marked_while_players, 1);
  EXPECT_EQ(U8(kPlayersBeingDrawn), 0);
  EXPECT_EQ(U16(kYMask), 0x03FF);
}

// For these two modes the build hands over to one routine and calls none of the usual drawers
// itself, though it still sets the y mask.
TEST_F(SpritePassOrderTest, StageModes30And31HaveOrdersOfTheirOwn) {
  const struct {
    uint16_t mode;
    uint32_t order;
  } cases[] = {{30, addr::SpritePass_RunMode30}, {31, addr::SpritePass_RunMode31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SetUp();
    SetW(0x480, c.mode);
    Run(addr::SpritePass_Run);
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{c.order}));
    EXPECT_EQ(U16(kYMask), 0x03FF);
  }
  SetUp();
  // The low byte of 0x011E is 0x1E, which is 30. A test of that byte alone would pick the special
  // order, so the ordinary player drawer must run here.
  SetW(0x480, 0x011E);  // only the whole word counts
  Run(addr::SpritePass_Run);
  EXPECT_EQ(Count(addr::SpritePass_DrawPlayers), 1u);
}

// This entry point relies on its caller for A0, D7 and the budget word: all three keep the values
// the fixture put there.
TEST_F(SpritePassOrderTest, TheShortBuildDrawsNoPlayersAndSeedsNothing) {
  Run(addr::SpritePass_RunScreenLists);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::DrawList_Run5CC, addr::DrawList_Run5CB, addr::DrawList_Run5CD,
                                              addr::DrawList_Run5CE, addr::SpritePass_WriteScreenEntries}));
  EXPECT_EQ(arc().A(0), kGrid + 0x800);
  EXPECT_EQ(arc().DW(7), 77);
  EXPECT_EQ(W(0x312), 99);
  EXPECT_EQ(U16(kYMask), 0x03FF);
}

// The step's build, deferred or run, and the redraw.

class FrameHelpersTest : public SpritePassTest {
 protected:
  // What the build finds on entry: the entry address, the free slots, the budget word at 0x312 and
  // the live count of each list in kSaved order.
  struct Seed {
    uint32_t a0 = 0;
    uint16_t d7 = 0, budget = 0;
    std::vector<uint8_t> counts;
  };
  std::vector<Seed> builds;
  // Replaces the build, the clear and the list reset, so that the tests see just what the step
  // does around them.
  void SetUp() override {
    SpritePassTest::SetUp();
    builds.clear();
    StubAll({addr::SpriteList_ClearUnused, addr::Grid_ClearSpriteAreas});
    // Copies the state at the moment of the call, because the lists may be emptied before the step
    // returns.
    Stub(addr::SpritePass_Run, [this](vela::PPCContext&, uint8_t*) {
      Seed s{arc().A(0), arc().DW(7), W(0x312), {}};
      for (const List& l : kSaved) s.counts.push_back(B(l.count));
      builds.push_back(s);
    });
    // Emptying the lists: counts 0 and pointers back to their buffers.
    Stub(addr::DrawLists_Reset, [this](vela::PPCContext&, uint8_t*) {
      for (const List& l : kSaved) {
        SetB(l.count, 0);
        PutU32(kRam + l.pointer, kStackBase);
      }
    });
  }
  // Every list holds k + 1 objects.
  void FillLists() {
    uint32_t stack = kStackBase - 0x100;
    uint8_t k = 1;
    for (const List& l : kSaved) {
      // Count and pointer are set from the same k before it advances: the first list gets count 1
      // and its pointer 2 bytes down, the thirteenth count 13 and 26 bytes down. The counts all
      // differ, so a copy taken from the wrong list shows.
      PutU32(kRam + l.pointer, stack - 2 * k);
      SetB(l.count, k++);
      stack -= 0x100;
    }
  }
};

// A nonzero word at 0x50C defers the build. The step then copies each live count and pointer to
// its saved pair and empties the lists, leaving the build's registers and budget unseeded.
TEST_F(FrameHelpersTest, PendingStepsOnlySaveTheLists) {
  FillLists();
  SetW(0x50C, 1);
  std::vector<std::pair<uint8_t, uint32_t>> lists;
  // Taken before the run, because the reset overwrites the live values that the saved ones are
  // compared with.
  for (const List& l : kSaved) lists.push_back({B(l.count), L(l.pointer)});
  const auto before = Snapshot();
  Run(addr::Match_RunFrameHelpers);
  for (size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(B(kSaved[i].saved_count), lists[i].first) << i;
    EXPECT_EQ(L(kSaved[i].saved_pointer), lists[i].second) << i;
    EXPECT_EQ(B(kSaved[i].count), 0) << i;  // still emptied afterwards
  }
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::DrawLists_Reset}));
  EXPECT_EQ(CallsTo(addr::DrawLists_Reset)[0].d[1], 0u);
  EXPECT_EQ(arc().A(0), kGrid + 0x800);
  EXPECT_EQ(arc().DW(7), 77);
  EXPECT_EQ(W(0x312), 99);
  std::vector<std::pair<uint32_t, uint32_t>> allowed = {Registers(), Stack()};
  auto changes = before.Changes();
  std::vector<pugil::testing::ByteChange> outside;
  // Filters the changes by hand, since the permitted bytes are scattered over the thirteen lists:
  // both counts and both pointers of each, besides the registers and the stack.
  for (const auto& ch : changes) {
    bool ok =
        ch.address >= guest::kArcRegisterBlock && ch.address < guest::kArcRegisterBlock + guest::kArcRegisterBlockSize;
    ok = ok || (ch.address >= kStackTop - 0x2000 && ch.address < kStackTop);
    for (const List& l : kSaved) {
      ok = ok || ch.address == kRam + l.count || ch.address == kRam + l.saved_count;
      ok = ok || (ch.address >= kRam + l.pointer && ch.address < kRam + l.pointer + 4);
      ok = ok || (ch.address >= kRam + l.saved_pointer && ch.address < kRam + l.saved_pointer + 4);
    }
    if (!ok) outside.push_back(ch);
  }
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
}

// The seed is slot 501 (0xFA8 / 8), 500 free slots and a budget of 704. The clear runs after the
// build, as it needs the A0 and D7 that the build leaves, and the lists are emptied last.
TEST_F(FrameHelpersTest, AStepWithoutPendingStepsIsSeededAndRun) {
  FillLists();
  Run(addr::Match_RunFrameHelpers);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::SpritePass_Run, addr::SpriteList_ClearUnused, addr::DebugOutputSink,
                                              addr::DrawLists_Reset}));
  ASSERT_EQ(builds.size(), 1u);
  EXPECT_EQ(builds[0].a0, kGrid + 0xFA8);
  EXPECT_EQ(builds[0].d7, 500);
  EXPECT_EQ(builds[0].budget, 704);
  // Stays set here because the clear is a stub; the real one sets this byte back to 0.
  EXPECT_EQ(B(0x43E), 0xFF);
  EXPECT_EQ(B(0x416), 1);
  EXPECT_EQ(B(kSaved[0].saved_count), 0);  // nothing saved here
  EXPECT_EQ(B(kSaved[0].count), 0);
}

// The mode is compared as a signed word against 14: 13 clears and 14 does not, while 0xFFFF counts
// as -1 and clears too. The area switch must be on as well.
TEST_F(FrameHelpersTest, TheSpriteAreasAreClearedInTheEarlyProgramModes) {
  const struct {
    uint8_t area_switch;
    uint16_t mode;
    bool cleared;
  } cases[] = {{0, 0, false}, {1, 13, true}, {1, 14, false}, {1, 0xFFFF, true}, {1, 0x7FFF, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SetUp();
    PutU8(kAreaSwitch, c.area_switch);
    SetW(0x08, c.mode);
    // Deferring the build keeps it out of the call list and shows that the areas are cleared, as
    // the first call, even in a step that draws nothing.
    SetW(0x50C, 1);
    Run(addr::Match_RunFrameHelpers);
    EXPECT_EQ(Count(addr::Grid_ClearSpriteAreas), c.cleared ? 1u : 0u);
    if (c.cleared) EXPECT_EQ(Targets().front(), addr::Grid_ClearSpriteAreas);
  }
}

// Follows a list through both halves: the deferred step saves and empties it, then the replay
// copies the saved pair back and runs the build with the usual seed. Unlike a normal step, the
// replay does not call the list reset, so the restored pointers can still be read afterwards.
TEST_F(FrameHelpersTest, TheReplayDrawsExactlyTheListsADeferredStepSaved) {
  FillLists();
  std::vector<uint8_t> counts;
  std::vector<uint32_t> pointers;
  for (const List& l : kSaved) {
    counts.push_back(B(l.count));
    pointers.push_back(L(l.pointer));
  }
  SetW(0x50C, 1);
  Run(addr::Match_RunFrameHelpers);
  // Shows that the live counts are gone, so the counts the build sees later can come only from the
  // saved copies.
  for (const List& l : kSaved) EXPECT_EQ(B(l.count), 0);
  SetW(0x50C, 0);
  ClearCalls();
  Run(addr::SpritePass_Replay);
  ASSERT_EQ(builds.size(), 1u);
  EXPECT_EQ(builds[0].counts, counts);
  for (size_t i = 0; i < pointers.size(); ++i) EXPECT_EQ(L(kSaved[i].pointer), pointers[i]) << i;
  EXPECT_EQ(builds[0].a0, kGrid + 0xFA8);
  EXPECT_EQ(builds[0].d7, 500);
  EXPECT_EQ(builds[0].budget, 704);
  EXPECT_EQ(Targets(),
            (std::vector<uint32_t>{addr::SpritePass_Run, addr::SpriteList_ClearUnused, addr::DebugOutputSink}));
}

// The replay is stubbed, so the three bytes checked here are this entry's own work.
TEST_F(FrameHelpersTest, TheRedrawEntryMarksTheBuildAndReplays) {
  Stub(addr::SpritePass_Replay);
  SetB(0x39F, 5);
  Run(addr::Match_SetFlags416);
  EXPECT_EQ(B(0x39F), 0);
  EXPECT_EQ(B(0x43E), 0xFF);
  EXPECT_EQ(B(0x416), 1);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::SpritePass_Replay}));
}

// The frame markers.

class FrameMarkerTest : public SpritePassTest {
 protected:
  static constexpr uint32_t kRange = 0x40050000u, kEntry = kGrid + 0x800;
  // The stub reads this member when it is called, so a test may change it after SetUp. SetUp does
  // not put it back.
  uint16_t screen_y = 0x0045;
  void SetUp() override {
    SpritePassTest::SetUp();
    Stub(addr::Obj_ScreenPosition, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDW(0, 0x0123);
      a.SetDW(1, screen_y);
    });
    PutU8(kArtSwitch, 1);
    PutU8(0x83BE5AD8u, 1);
    // Places the range's start in the marker table, 16 * 12 = 192 bytes in. The object's frame
    // lies 0x78 past that start, which is the offset the markers carry.
    PutU32(0x83A21678u + 16 * 12, kRange);
    PutU32(kP + 0x1C, kRange + 0x78);
    arc().SetA(1, kP);
  }
};

// The two entries differ only in the x flags, 0xC000 for the first and 0xE000 for the one below
// it. Both carry the tile word 0xDEAD and the frame's offset, with 0x8000 added for facing 0.
TEST_F(FrameMarkerTest, TwoMarkersNameTheFrameInItsRange) {
  const struct {
    uint8_t facing;
    uint16_t last;
  } cases[] = {{0, 0x8078}, {1, 0x0078}};
  for (const auto& c : cases) {
    SetUp();
    PutU8(kP + 0x12, c.facing);
    const auto before = Snapshot();
    Run(addr::Obj_WriteFrameMarkers);
    EXPECT_EQ(U16(kEntry), 0xC123);
    EXPECT_EQ(U16(kEntry + 2), 0x0045);
    EXPECT_EQ(U16(kEntry + 4), 0xDEAD);
    EXPECT_EQ(U16(kEntry + 6), c.last);
    EXPECT_EQ(U16(kEntry - 8), 0xE123);
    EXPECT_EQ(U16(kEntry - 6), 0x0045);
    EXPECT_EQ(U16(kEntry - 4), 0xDEAD);
    EXPECT_EQ(U16(kEntry - 2), c.last);
    const auto marks = CallsTo(addr::ArcadePosToCell);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].r3(), kEntry);
    EXPECT_EQ(marks[1].r3(), kEntry - 8);
    EXPECT_EQ(marks[0].r4(), 1u);
    EXPECT_EQ(marks[1].r4(), 1u);
    EXPECT_EQ(arc().A(0), kEntry - 16);
    // A0 has moved down by two entries although D7 has not changed, so callers cannot derive one
    // from the other.
    EXPECT_EQ(arc().DW(7), 77);  // no free slot taken
    const auto changes = before.ChangesOutside({{kEntry - 8, 16}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// Each case breaks one condition and keeps the others. 0x8045 is negative as a signed word, and
// the position is computed before any of the checks, so D1 holds it even when nothing is written.
TEST_F(FrameMarkerTest, NothingIsWrittenOffTheSwitchesOrAboveTheScreen) {
  const struct {
    const char* name;
    uint8_t art, markers;
    uint16_t y;
  } cases[] = {{"art off", 0, 1, 0x0045}, {"markers off", 1, 0, 0x0045}, {"negative y", 1, 1, 0x8045}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PutU8(kArtSwitch, c.art);
    PutU8(0x83BE5AD8u, c.markers);
    screen_y = c.y;
    Run(addr::Obj_WriteFrameMarkers);
    EXPECT_EQ(Count(addr::Obj_ScreenPosition), 1u);  // placed all the same
    EXPECT_EQ(Count(addr::ArcadePosToCell), 0u);
    EXPECT_EQ(arc().A(0), kEntry);
    EXPECT_EQ(U32(kEntry), 0u);
    EXPECT_EQ(arc().DW(1), c.y);
  }
}

// A null frame is not treated as a special case: the offset is the low word of 0 - 0x40050000,
// which is 0. Facing 1 keeps the 0x8000 bit out of the comparison.
TEST_F(FrameMarkerTest, AnObjectWithoutAFrameStillGetsMarkers) {
  PutU32(kP + 0x1C, 0);
  PutU8(kP + 0x12, 1);
  Run(addr::Obj_WriteFrameMarkers);
  EXPECT_EQ(U16(kEntry + 6), uint16_t(0u - kRange));
}

}  // namespace sprites_sprite_pass_test
