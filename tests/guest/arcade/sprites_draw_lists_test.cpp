// The sprite table's build from the object draw lists on synthetic lists: each drawer's list and saved copy,
// the last pushed object drawn first, empty lists, the front list's marker and clear, the super-move effect
// objects, the build's start state and the two fixed orders.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/arcade/sprites/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Runs the real list drawers on hand-built lists in work RAM, with the drawing of a single object
// replaced by a stub. The stub notes the object's address and writes a sprite table entry holding
// its low 16 bits, so a test can check both the order of drawing and the slot each object landed
// in. Tests push objects, run a drawer or a whole build, then look at the recorded order, the
// table and the list's count and pointer. A0 and D7 carry over from one run to the next, so a test
// that needs a fresh start must set them again.
class DrawListTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kGrid = 0x40040000u, kGridBaseWord = 0x83E09CC4u, kYFlags = 0x83C19FF4u;
  static constexpr uint32_t kSuper1 = 0x83C98428u, kSuper2 = 0x83C984A8u;
  static constexpr uint32_t kStackBase = kRam + 0x7000;  // the lists' entry stacks grow down from here
  static constexpr uint32_t kP = kRam + 0x2000, kQ = kRam + 0x2100, kR = kRam + 0x2200, kS = kRam + 0x2300;

  // Offsets from the work RAM base. The counts are single bytes, and the pointers are 32-bit
  // addresses of the top entry on the list's stack.
  struct List {
    uint32_t count, pointer, saved_count, saved_pointer;
  };
  // Counts lie one byte apart and pointers four, so layer 3 has its count at 0x5CE, its pointer at
  // 0x62C and its saved pair at 0x5D8 and 0x64C.
  static constexpr List Layer(uint32_t k) { return {0x5CB + k, 0x620 + 4 * k, 0x5D5 + k, 0x640 + 4 * k}; }
  static constexpr List Extra(uint32_t j) { return {0x5C7 + j, 0x604 + 4 * j, 0x5DD + j, 0x610 + 4 * j}; }
  // The two zeros are only fillers: no test here looks at a saved copy of the front list.
  static constexpr List kFront{0x6DF, 0x6E0, 0, 0};

  // Grows over all runs of a test, so it has to be cleared between cases that compare it whole.
  std::vector<uint32_t> drawn;

  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_sprites);
    // The routines find the sprite table through this word, which is why positions can be checked
    // against kGrid even when A0 held something else before.
    PutU32(kGridBaseWord, kGrid);
    // Fills all 512 slots with a pattern, so that a slot cleared to zero can be told from one
    // never written.
    for (uint32_t at = kGrid; at < kGrid + 0x1000; at += 4) PutU32(at, 0xAAAAAAAAu);
    // The object drawing writes one entry per object at A0 and moves down; it leaves D0 changed.
    Stub(addr::Obj_DrawFrameArt, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      drawn.push_back(a.A(1));
      const uint32_t e = a.A(0);
      PutU32(e, 0x00100020u);
      // The tile word identifies the object: kP to kS lie 0x100 apart, so their low halves differ.
      PutU16(e + 4, uint16_t(a.A(1)));
      PutU16(e + 6, 0);
      a.SetA(0, e - 8);
      // Keeps D7 in step with A0, one free slot fewer for each entry of eight bytes.
      a.SetDW(7, uint16_t(a.DW(7) - 1));
      // A drawer that kept its loop count in D0 across this call would go wrong here.
      a.SetDL(0, 0xDEAD0000u);
    });
    // These only record that they were called. Layers 0 and 2 and extra list 0 therefore draw
    // nothing when an order is run.
    StubAll({addr::DrawLists_RunReduced, addr::SpriteTable_ClearUnused, addr::DrawLists_RestoreAndRun,
             addr::DrawLists_RunPlayers, addr::Sprite_DrawCompanions, addr::Objects_DrawListE,
             addr::DrawList_Layer0, addr::DrawList_Layer2, addr::DrawList_Extra0});
    // 0xFA8 is 8 * 501, so drawing starts at slot 501 and works down, the same start the build
    // routines set up.
    arc().SetA(0, kGrid + 0xFA8);
    arc().SetDW(7, 500);
  }
  // Sets a list up as the object phase leaves it: the objects pushed in order, each on top of the last.
  void Push(const List& list, uint32_t stack_base, std::initializer_list<uint32_t> objects) {
    // Replaces the list's count and pointer instead of adding to them. Entries are two bytes each
    // and the stack grows down, so two objects leave the pointer at stack_base - 4.
    PushDrawList(list.count, list.pointer, stack_base, objects);
  }
  // An entry takes eight bytes, and its tile word follows the x and y words.
  uint16_t TileAt(uint32_t slot) const { return U16(kGrid + 8 * slot + 4); }
};

TEST_F(DrawListTest, TheObjectPushedLastIsDrawnFirstAndTheListIsEmptied) {
  Push(Layer(1), kStackBase, {kP, kQ});
  // Taken after the push, so only what the drawer itself writes counts as a change.
  const auto before = Snapshot();
  Run(addr::DrawList_Layer1);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{kQ, kP}));
  EXPECT_EQ(TileAt(501), uint16_t(kQ));  // the higher slot
  EXPECT_EQ(TileAt(500), uint16_t(kP));
  EXPECT_EQ(B(Layer(1).count), 0);
  // Emptying the list also moves its pointer back up over both entries, to where the stack began.
  EXPECT_EQ(U32(kRam + Layer(1).pointer), kStackBase);
  EXPECT_EQ(B(Layer(1).saved_count), 2);
  // The saved pair keeps the values from before drawing: two objects, with the pointer still at
  // the top entry.
  EXPECT_EQ(U32(kRam + Layer(1).saved_pointer), kStackBase - 4);
  EXPECT_EQ(arc().A(4), kStackBase);
  EXPECT_EQ(arc().A(1), kP);
  EXPECT_EQ(U16(kYFlags), 0x4000);
  // The complete set of writes allowed: the list and its saved copy, the y flags and the two slots
  // drawn. 8 * 500 with a length of 16 covers slots 500 and 501.
  const auto changes = before.ChangesOutside({{kRam + Layer(1).count, 1},
                                              {kRam + Layer(1).pointer, 4},
                                              {kRam + Layer(1).saved_count, 1},
                                              {kRam + Layer(1).saved_pointer, 4},
                                              {kYFlags, 2},
                                              {kGrid + 8 * 500, 16},
                                              Registers(),
                                              Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(DrawListTest, EachDrawerServesItsOwnList) {
  struct Member {
    const char* name;
    uint32_t routine;
    List list;
  };
  const Member members[] = {
      {"layer 1", addr::DrawList_Layer1, Layer(1)}, {"layer 3", addr::DrawList_Layer3, Layer(3)},
      {"layer 6", addr::DrawList_Layer6, Layer(6)}, {"extra 1", addr::DrawList_Extra1, Extra(1)},
      {"extra 2", addr::DrawList_Extra2, Extra(2)},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    drawn.clear();
    // Every list holds one object of its own; only the drawer's list is drawn and emptied.
    uint32_t stack = kStackBase;
    // The drawer under test finds kR and the other lists hold kS, so reading the wrong list shows
    // up in the recorded objects.
    for (const Member& other : members) {
      Push(other.list, stack, {other.list.count == m.list.count ? kR : kS});
      // Room for 32 entries, so the stacks of the five lists cannot overlap.
      stack -= 0x40;
    }
    arc().SetA(0, kGrid + 0xFA8);
    Run(m.routine);
    EXPECT_EQ(drawn, (std::vector<uint32_t>{kR}));
    for (const Member& other : members) {
      const bool own = other.list.count == m.list.count;
      EXPECT_EQ(B(other.list.count), own ? 0 : 1) << other.name;
      // The other saved counts must stay at 0, which shows that a drawer saves its own list alone.
      EXPECT_EQ(B(other.list.saved_count), own ? 1 : 0) << other.name;
      // Clears what this round saved, or the next drawer's check of the other lists would fail.
      SetB(other.list.saved_count, 0);
    }
  }
}

// 0xFF00 has its top bit set. Extended with its sign it would point 0x100 below the work RAM base,
// instead of 0xFF00 above it.
TEST_F(DrawListTest, AnEntryIsAnUnsignedOffsetFromTheWorkRamBase) {
  PutU32(kRam + Layer(6).pointer, kStackBase - 2);
  PutU16(kStackBase - 2, 0xFF00);
  SetB(Layer(6).count, 1);
  Run(addr::DrawList_Layer6);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{kRam + 0xFF00}));
}

// The stale saved copy must be overwritten even when there is nothing to draw; otherwise a later
// restore would bring back three old objects.
TEST_F(DrawListTest, AnEmptyListDrawsNothingButRefreshesItsSavedCopy) {
  SetB(Extra(1).saved_count, 3);
  PutU32(kRam + Extra(1).saved_pointer, kStackBase - 6);
  PutU32(kRam + Extra(1).pointer, kStackBase);
  arc().SetDL(0, 0x12345677u);
  arc().SetA(4, 0x1234u);
  Run(addr::DrawList_Extra1);
  EXPECT_TRUE(drawn.empty());
  // Only the low byte of D0 takes the count, and the upper 24 bits survive.
  EXPECT_EQ(arc().DL(0), 0x12345600u);
  EXPECT_EQ(arc().FR(), 0);
  // A4 gets the list pointer only when there are objects to read.
  EXPECT_EQ(arc().A(4), 0x1234u);
  EXPECT_EQ(B(Extra(1).saved_count), 0);
  EXPECT_EQ(U32(kRam + Extra(1).saved_pointer), kStackBase);
  EXPECT_EQ(U16(kYFlags), 0x4000);
}

// Drawing leaves the entries on the stack in place, so putting back the count and pointer is
// enough to draw them again.
TEST_F(DrawListTest, ASavedCopyRestoredDrawsTheSameObjectsAgain) {
  Push(Layer(3), kStackBase, {kP, kQ, kR});
  Run(addr::DrawList_Layer3);
  // Copies the saved pair back by hand, since the routine that restores the lists is a stub here.
  SetB(Layer(3).count, B(Layer(3).saved_count));
  PutU32(kRam + Layer(3).pointer, U32(kRam + Layer(3).saved_pointer));
  Run(addr::DrawList_Layer3);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{kR, kQ, kP, kR, kQ, kP}));
}

// The byte at 0x50B switches this list on. While it is 0 the pushed object stays in the list and
// no memory outside the registers and the stack changes.
TEST_F(DrawListTest, TheFrontListDrawsBelowItsMarkerOrClearsTheTopSlots) {
  // Off: nothing at all.
  Push(kFront, kStackBase, {kP});
  const auto off = Snapshot();
  Run(addr::DrawList_Front);
  EXPECT_TRUE(drawn.empty());
  const auto untouched = off.ChangesOutside({Registers(), Stack()});
  EXPECT_TRUE(untouched.empty()) << DescribeChanges(untouched);

  // On with objects: slot 32 holds the marker, the objects go from slot 31 down.
  SetB(0x50B, 1);
  Push(kFront, kStackBase, {kP, kQ});
  Run(addr::DrawList_Front);
  // 0x100 / 8 is slot 32, directly above the first object drawn.
  EXPECT_EQ(U32(kGrid + 0x100), 0x80008000u);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{kQ, kP}));
  EXPECT_EQ(TileAt(31), uint16_t(kQ));
  EXPECT_EQ(TileAt(30), uint16_t(kP));
  EXPECT_EQ(B(kFront.count), 0);
  EXPECT_EQ(U32(kRam + kFront.pointer), kStackBase);
  // The drawer sets its own A0 instead of going on from slot 501: two objects from slot 31 down
  // leave it at 29.
  EXPECT_EQ(arc().A(0), kGrid + 8 * 29);
  EXPECT_EQ(U16(kYFlags), 0x4000);

  // On and empty: slots 0 to 32 read zero and slot 33 is left.
  drawn.clear();
  // The previous run emptied the list, so this one takes the path without objects. It clears 264
  // bytes, which is 33 slots, marker included.
  Run(addr::DrawList_Front);
  EXPECT_TRUE(drawn.empty());
  for (uint32_t at = kGrid; at < kGrid + 264; at += 4) EXPECT_EQ(U32(at), 0u) << at - kGrid;
  EXPECT_EQ(U32(kGrid + 264), 0xAAAAAAAAu);
  EXPECT_EQ(arc().A(4), kGrid + 0x100);
}

// The object's first byte says whether it is active and its second whether it is visible; both
// must be set.
TEST_F(DrawListTest, ASuperEffectObjectIsDrawnOnlyWhenActiveAndVisible) {
  struct Case {
    uint32_t routine, object;
    uint8_t active, visible;
    bool drawn;
  };
  const Case cases[] = {
      {addr::SuperEffect_DrawSide1, kSuper1, 1, 1, true},  {addr::SuperEffect_DrawSide1, kSuper1, 1, 0, false},
      {addr::SuperEffect_DrawSide1, kSuper1, 0, 1, false}, {addr::SuperEffect_DrawSide2, kSuper2, 1, 1, true},
      {addr::SuperEffect_DrawSide2, kSuper2, 1, 0, false}, {addr::SuperEffect_DrawSide2, kSuper2, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.object << " " << int(c.active) << int(c.visible));
    drawn.clear();
    // Reset for each case, because the routine has to set the flags even when it draws nothing.
    PutU16(kYFlags, 0);
    PutU8(kSuper1, 0);
    PutU8(kSuper1 + 1, 0);
    PutU8(kSuper2, 0);
    PutU8(kSuper2 + 1, 0);
    PutU8(c.object, c.active);
    PutU8(c.object + 1, c.visible);
    // A marker value: A1 is loaded with the effect object only if that object is drawn.
    arc().SetA(1, kS);
    Run(c.routine);
    EXPECT_EQ(drawn, c.drawn ? std::vector<uint32_t>{c.object} : std::vector<uint32_t>{});
    EXPECT_EQ(arc().A(1), c.drawn ? c.object : kS);
    EXPECT_EQ(U16(kYFlags), 0x4000);
  }
}

// Everything the entry must set is zeroed first, and the registers are checked as they were when
// the lists were called, not after the build.
TEST_F(DrawListTest, ABuildStartsAtSlot501BeforeItsLists) {
  struct Case {
    uint32_t entry, lists;
    std::vector<uint32_t> calls;
  };
  const Case cases[] = {
      {addr::Arcade_InitGridFA8, addr::DrawLists_RunReduced,
       {addr::DrawLists_RunReduced, addr::SpriteTable_ClearUnused}},
      {addr::Arcade_RedrawSavedLists, addr::DrawLists_RestoreAndRun, {addr::DrawLists_RestoreAndRun}},
  };
  for (const Case& c : cases) {
    ClearCalls();
    SetB(0x43E, 0);
    SetB(0x416, 0);
    SetW(0x312, 0);
    arc().SetA(0, 0);
    arc().SetDW(7, 0);
    Run(c.entry);
    // The reduced build goes on to clear the unused slots, while the redraw of saved lists calls
    // nothing after its lists.
    EXPECT_EQ(Targets(), c.calls);
    const auto at_lists = CallsTo(c.lists);
    ASSERT_EQ(at_lists.size(), 1u);
    EXPECT_EQ(at_lists[0].a[0], kGrid + 0xFA8);
    EXPECT_EQ(uint16_t(at_lists[0].d[7]), 500);
    EXPECT_EQ(B(0x43E), 0xFF);
    EXPECT_EQ(B(0x416), 1);
    EXPECT_EQ(W(0x312), 0x02C0);
  }
}

TEST_F(DrawListTest, TheTwoOrdersRunTheirDrawersInTurn) {
  // Replaces the drawers that are still real, so that every step of an order appears as a recorded
  // call.
  StubAll({addr::DrawList_Layer1, addr::DrawList_Layer3, addr::DrawList_Extra1, addr::DrawList_Extra2});
  Run(addr::DrawLists_RunOrderA);
  // Order A draws extra list 1 before the companions. Order B draws the companions first, then
  // extra lists 2 and 1.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::DrawList_Layer1, addr::DrawList_Layer0, addr::Objects_DrawListE,
                                              addr::DrawLists_RunPlayers, addr::DrawList_Extra1,
                                              addr::Sprite_DrawCompanions, addr::DrawList_Layer2,
                                              addr::DrawList_Extra0, addr::DrawList_Layer3}));
  ClearCalls();
  Run(addr::DrawLists_RunOrderB);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::DrawList_Layer1, addr::DrawList_Layer0, addr::Objects_DrawListE,
                                              addr::DrawLists_RunPlayers, addr::Sprite_DrawCompanions,
                                              addr::DrawList_Extra2, addr::DrawList_Extra1, addr::DrawList_Layer2,
                                              addr::DrawList_Extra0, addr::DrawList_Layer3}));
}

TEST_F(DrawListTest, TheOrdersDrawTheListsIntoDescendingSlots) {
  Push(Layer(1), kStackBase, {kP});
  Push(Extra(1), kStackBase - 0x40, {kQ});
  Push(Layer(3), kStackBase - 0x80, {kR});
  Push(Extra(2), kStackBase - 0xC0, {kS});
  Run(addr::DrawLists_RunOrderA);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{kP, kQ, kR}));  // order A never draws extra list 2
  EXPECT_EQ(B(Extra(2).count), 1);
  EXPECT_EQ(TileAt(501), uint16_t(kP));
  EXPECT_EQ(TileAt(499), uint16_t(kR));
  // Three objects drawn, so 500 - 3 slots are free.
  EXPECT_EQ(arc().DW(7), 497);

  drawn.clear();
  // Extra list 2 is not pushed again: it still holds kS from the first run, which order B now
  // draws between kP and kQ.
  Push(Layer(1), kStackBase, {kP});
  Push(Extra(1), kStackBase - 0x40, {kQ});
  Push(Layer(3), kStackBase - 0x80, {kR});
  Run(addr::DrawLists_RunOrderB);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{kP, kS, kQ, kR}));
  EXPECT_EQ(B(Extra(2).count), 0);
}

}  // namespace
