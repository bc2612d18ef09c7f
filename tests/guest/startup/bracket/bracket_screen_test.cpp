// The bracket screen's element lookups by layout, the node repaint, the champion panel and the cursor moves,
// with the screen, the lobby list and the bracket queries stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/startup/bracket/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Runs the bracket screen routines against stubs whose return values encode their inputs, so a
// test can tell from a recorded call which element, node or table entry was used. The fixture's
// fields feed the stubs for player count, marks, absent node, selection and champion. A test sets
// them, runs one routine through Call, and then reads the recorded calls. The lookup cases check
// returned elements directly, while the repaint, panel and cursor cases check the arguments handed
// to the stubbed screen functions.
class BracketScreenTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_bracket);
    // Element "names" are their guest addresses: the lookups hash to the address and find element 0x7xxxxxxx.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32; });
    // The XOR keeps the low 28 bits, so name 0x8200BCF4 becomes element 0x7200BCF4. Tests apply
    // the same XOR to the expected name, and a routine that returned the name without looking it
    // up would fail.
    Stub(addr::UI_FindElementLogged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ 0xF0000000u; });
    // Writes a word and a terminator to the buffer in r3, so the later hash step has something to
    // read. The tests compare the arguments, not this text.
    Stub(addr::FormatString, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r3.u32, c.r4.u32 + c.r5.u32);  // the "formatted" name: format + mark
      vela::Store8(b, c.r3.u32 + 4, 0);
    });
    Stub(addr::Bracket_PlayerCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = players_; });
    for (const uint32_t t : {addr::MakeColorVec4, addr::SetFlagBits112, addr::ClearFlagBits112,
                             addr::UIElement_SetScalarVector, addr::UIText_SetTextPlain, addr::UIObject_SetRangeValue,
                             addr::Audio_PlayCueById, addr::TopScreen_SelectInFirstList, addr::UIElement_SetVisibleFlag}) {
      Stub(t);
    }
    Stub(addr::ScreenStack_Contains, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    // Every index but absent_ has an entry. The default of 99 lies beyond the nodes used here, so
    // everybody is present unless a test picks a node.
    Stub(addr::LobbyRef_HasEntry, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = absent_ != c.r4.u32; });
    // The element carries its argument in the low bits: 0x60000000 for 0, which the marks test
    // relies on to recognise the box of node 0.
    Stub(addr::ListCell_FindElement, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x60000000u + c.r3.u32; });
    Stub(addr::List_EntryText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x61000000u; });
    Stub(addr::Bracket_NodeMeter, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.5; });
    Stub(addr::Bracket_NodeMarks, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = marks_; });
    Stub(addr::Bracket_NodeName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x62000000u; });
    Stub(addr::TopScreen_FirstListSelection, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = selection_; });
    // A stand-alone mapping from position to cell, not the guest's own layout. A test that marks a
    // cell absent has to apply the same remainder of 15.
    Stub(addr::ListCell_FromPosition, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 % 15; });
    Stub(addr::Bracket_ChampionFighter, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(champion_); });
    Stub(addr::GetGameGlobal847FAF4C, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x63000000u; });
    Stub(addr::UIObject_GetField136, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x64000000u; });
    Stub(addr::UIScript_LookupOrWarnA, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x65000000u; });
    // Entries lie 0x100 apart so the index can be read back from the address: entry 17 is
    // 0x66001100 and entry 3 is 0x66000300.
    Stub(addr::UIEngine_GetTableEntry, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x66000000u + 0x100 * c.r4.u32; });
    PutFloat(0x82000A30u, 1.0f);
  }
  // Recorded calls are dropped first, so CallsTo reports this run alone. Arguments go into r3
  // upwards, and the result is the low 32 bits of r3.
  uint32_t Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    return ctx().r3.u32;
  }
  uint32_t players_ = 8, marks_ = 0, absent_ = 99, selection_ = 0;
  int32_t champion_ = -1;
};

TEST_F(BracketScreenTest, ElementNamesByLayoutAndNode) {
  // The layout changes between 8 and 9 players: counts 2 and 8 use the small names, 9, 12 and 16
  // the large ones. The default cases use nodes that have no name of their own in that layout,
  // including 0xFFFFFFFF.
  const struct {
    const char* name;
    uint32_t routine, players, node, expected;
  } cases[] = {
      {"small text", addr::BracketElem_NodeText, 8, 3, 0x8200BCF4u - 60},
      {"small text default", addr::BracketElem_NodeText, 8, 14, 0x8200BBDCu},
      {"large text", addr::BracketElem_NodeText, 9, 1, 0x8200BCF4u},
      {"large text default", addr::BracketElem_NodeText, 16, 30, 0x8200BAA0u},
      {"marker of node 0", addr::BracketElem_NodeMarker, 8, 0, 0x8200BE94u},
      {"small marker 14", addr::BracketElem_NodeMarker, 8, 14, 0x8200BE94u},
      {"small marker 1", addr::BracketElem_NodeMarker, 8, 1, 0x8200BFCCu},
      {"large marker 29", addr::BracketElem_NodeMarker, 9, 29, 0x8200BD1Cu},
      {"small name", addr::BracketElem_NodeName, 2, 13, 0x8200C748u - 260},
      {"large frame", addr::BracketElem_NodeFrame, 12, 22, 0x8200C818u},
      {"small frame default", addr::BracketElem_NodeFrame, 8, 0xFFFFFFFFu, 0x8200C818u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    players_ = c.players;
    EXPECT_EQ(Call(c.routine, {c.node}), c.expected ^ 0xF0000000u);
  }
  players_ = 8;
  // Mark elements need two steps: the node chooses a format string, then the mark number is
  // formatted into it. For node 2 and mark 3 the format is at 0x8200C280 and r5 is 3.
  Call(addr::BracketElem_NodeMark, {2, 3});
  const auto format = CallsTo(addr::FormatString);
  ASSERT_EQ(format.size(), 1u);
  EXPECT_EQ(format[0].r4(), 0x8200C2B0u - 48) << "the name is a format";
  EXPECT_EQ(format[0].r5(), 3u);
  EXPECT_EQ(CallsTo(addr::HashName)[0].r3(), format[0].r3()) << "the formatted name is looked up";
}

TEST_F(BracketScreenTest, TheRepaintCoversTheBracketsNodes) {
  // A bracket of n players has 2n - 1 nodes, so 6 players give nodes 0 to 10. Leaving out node 4
  // makes ten texts and ten meters.
  players_ = 6;
  absent_ = 4;
  Call(addr::Bracket_UpdateScreen);
  std::vector<uint32_t> texts;
  for (const auto& c : CallsTo(addr::List_EntryText)) texts.push_back(c.r3());
  EXPECT_EQ(texts, (std::vector<uint32_t>{0, 1, 2, 3, 5, 6, 7, 8, 9, 10})) << "nodes 0 to 10, node 4 has nobody";
  EXPECT_EQ(CallsTo(addr::UIObject_SetRangeValue).size(), 10u);
  EXPECT_EQ(CallsTo(addr::UIObject_SetRangeValue)[0].r5(), 1u) << "the meter-valid byte is 0";
  EXPECT_EQ(CallsTo(addr::UIObject_SetRangeValue)[0].f[0], 0.5);
}

TEST_F(BracketScreenTest, MarksLightTheirElements) {
  players_ = 1;  // node 0 only
  // Marks are lit from 1 up to the count, so 2 gives lit, lit, dark. The value 255 lights the
  // marker and leaves all three marks dark, while 0xFFFFFFFF also leaves them dark but does not
  // touch the marker. That is why only the 255 case expects four colours.
  const struct {
    uint32_t marks;
    std::vector<uint32_t> colours;  // marker (when touched) then marks 1..3
  } cases[] = {{2, {0xFFFFFFFFu, 0xFFFFFFFFu, 0}}, {0, {0, 0, 0}}, {255, {0xFFFFFFFFu, 0, 0, 0}},
               {0xFFFFFFFFu, {0, 0, 0}}};
  for (const auto& c : cases) {
    marks_ = c.marks;
    Call(addr::Bracket_UpdateScreen);
    std::vector<uint32_t> colours;
    for (const auto& call : CallsTo(addr::MakeColorVec4)) {
      if (call.r3() != 0x60000000u) colours.push_back(call.r4());  // leave out the box
    }
    EXPECT_EQ(colours, c.colours) << c.marks;
  }
}

TEST_F(BracketScreenTest, TheChampionPanel) {
  champion_ = -1;
  Call(addr::Bracket_UpdateChampionPanel);
  // Without a champion (-1) the panel falls back to table entry 17, and that entry is what the
  // first visibility call receives.
  EXPECT_EQ(CallsTo(addr::UIEngine_GetTableEntry)[0].r4(), 17u);
  ASSERT_EQ(CallsTo(addr::UIElement_SetVisibleFlag).size(), 2u);
  EXPECT_EQ(CallsTo(addr::UIElement_SetVisibleFlag)[0].r4(), 0x66000000u + 0x1100);
  champion_ = 3;
  // Fighter records are 40 bytes apart and hold a pointer at offset 32. For champion 3 the word at
  // offset 84 of the pointed-to object must end up at the same offset of table entry 3.
  PutU32(0x83BE3608u + 40 * 3 + 32, 0x67000000u);
  PutU32(0x67000000u + 84, 0x1234u);
  Call(addr::Bracket_UpdateChampionPanel);
  EXPECT_EQ(U32(0x66000300u + 84), 0x1234u);
}

TEST_F(BracketScreenTest, CursorMoves) {
  // A position is 7 * column + row. Row 0 is the widest with columns 0 to 7, and a vertical move
  // doubles or halves the column: down from column 4 of row 0 lands on column 2 of row 1, position
  // 15. Directions 0, 1 and 2 are up, down and left. The cases with 3, 7 and 0xFFFFFFFF are all
  // handled as right.
  const struct {
    const char* name;
    uint32_t players, from, direction;
    int32_t to;  // -1: no move
  } cases[] = {
      {"up from row 1 with few players", 4, 7 * 1 + 1, 0, -1},
      {"up from row 1 doubles the column", 8, 7 * 1 + 1, 0, 7 * 2 + 0},
      {"up from row 5 halves it", 8, 7 * 3 + 5, 0, 7 * 1 + 4},
      {"down from row 3 with 8 players", 8, 7 * 0 + 3, 1, -1},
      {"down from row 3 with 16 players", 16, 7 * 2 + 3, 1, 7 * 1 + 4},
      {"down from row 0 halves the column", 8, 7 * 4 + 0, 1, 7 * 2 + 1},
      {"left", 8, 7 * 2 + 6, 2, 7 * 1 + 6},
      {"left at column 0", 8, 0 + 6, 2, -1},
      {"right on row 0", 8, 7 * 6 + 0, 3, 7 * 7 + 0},
      {"right past the last column of row 0", 8, 7 * 7 + 0, 3, -1},
      {"right on row 3 needs 9 players", 8, 7 * 1 + 3, 0xFFFFFFFFu, -1},
      {"right on row 3", 9, 7 * 1 + 3, 7, 7 * 2 + 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    players_ = c.players;
    selection_ = c.from;
    Call(addr::Bracket_MoveCursor, {c.direction});
    const auto selected = CallsTo(addr::TopScreen_SelectInFirstList);
    if (c.to < 0) {
      EXPECT_TRUE(selected.empty());
    } else {
      // Asserted before the element is read, since a missing move would leave the list empty.
      ASSERT_EQ(selected.size(), 1u);
      EXPECT_EQ(selected[0].r3(), uint32_t(c.to));
      EXPECT_EQ(CallsTo(addr::Audio_PlayCueById).size(), 1u);
    }
  }
  // Position 13 is column 1 of row 6, so left leads to position 6. The stub maps that to cell 6,
  // which is marked absent, and the move must then neither select nor play a cue.
  players_ = 8;
  selection_ = 7 * 1 + 6;
  absent_ = (7 * 0 + 6) % 15;
  Call(addr::Bracket_MoveCursor, {2});
  EXPECT_TRUE(CallsTo(addr::TopScreen_SelectInFirstList).empty()) << "no player on that cell";
  EXPECT_TRUE(CallsTo(addr::Audio_PlayCueById).empty());
}

}  // namespace
