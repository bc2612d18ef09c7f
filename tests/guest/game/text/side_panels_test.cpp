// The side panels and the lobby overlay on a synthetic screen whose elements are named through the
// executable's name tables, with the element routines and the top screen's hand-over stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/guest/game/text/text_test_support.h"

namespace side_panels_test {

using namespace game_text_test;

// Runs the routines that hide a side panel, light one entry, show a number's digits and drive the
// lobby overlay, and compares the stubbed calls they make with expected lists. SetUp fills the
// guest's pointer tables with made-up names, and Entry, Unit and Ten turn a table slot into the
// element the stubbed lookup returns for it. The fixture's gate_, stack_ and missing names decide
// what the routines find. Run clears the recorded calls first, so the checks after it concern that
// run alone.
constexpr uint32_t kEntryTables[2] = {0x83A37A04u, 0x83A37A88u};
// The tables lie back to back: side 0's 13 entry words end at 0x83A37A38, its ten unit words at
// 0x83A37A60 and its ten tens words at 0x83A37A88, where side 1 begins. Reading one word too many
// takes a name from the next table.
constexpr uint32_t kUnitTables[2] = {0x83A37A38u, 0x83A37ABCu};
constexpr uint32_t kTenTables[2] = {0x83A37A60u, 0x83A37AE4u};
constexpr uint32_t kPanelTexts = 0x83A379ACu, kLobbyGroup = 0x83A379D4u;
constexpr uint32_t kPanelScreens[2] = {0x820094ACu, 0x820094C0u};
constexpr uint32_t kBlankText = 0x820BCE48u;

// The name table entries point at made-up names: table t's entry i names 0x82300000 + t's index * 0x100 + i.
uint32_t NameOf(uint32_t table, uint32_t i) { return 0x82300000u + (table & 0xFFF) * 0x10 + i; }
// For example, slot 11 of side 0 has the name 0x8230A04B; the hash flips the top bit, and the low
// twenty bits 0x0A04B times 4 give element 0x4302812C.
uint32_t Entry(uint32_t side, uint32_t i) { return ElementNamed(NameOf(kEntryTables[side], i)); }
uint32_t Unit(uint32_t side, uint32_t i) { return ElementNamed(NameOf(kUnitTables[side], i)); }
uint32_t Ten(uint32_t side, uint32_t i) { return ElementNamed(NameOf(kTenTables[side], i)); }

class SidePanelsTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    for (uint32_t side = 0; side < 2; ++side) {
      for (uint32_t i = 0; i < 13; ++i) PutU32(kEntryTables[side] + 4 * i, NameOf(kEntryTables[side], i));
      for (uint32_t i = 0; i < 10; ++i) {
        PutU32(kUnitTables[side] + 4 * i, NameOf(kUnitTables[side], i));
        PutU32(kTenTables[side] + 4 * i, NameOf(kTenTables[side], i));
      }
    }
    for (uint32_t i = 0; i < 4; ++i) PutU32(kPanelTexts + 4 * i, NameOf(kPanelTexts, i));
    for (uint32_t i = 0; i < 12; ++i) PutU32(kLobbyGroup + 4 * i, NameOf(kLobbyGroup, i));
  }
};

TEST_F(SidePanelsTest, HidingAPanelHidesEveryEntryAndDigitAndBlanksItsTwoTexts) {
  for (uint32_t side = 0; side < 2; ++side) {
    // The lookup gives 0 for this one name, so the routine must pass over a null element and go on
    // with the rest.
    Missing(NameOf(kUnitTables[side], 4));
    const auto before = Snapshot();
    Run(addr::SidePanel_HideAll, {side});
    std::vector<std::pair<uint32_t, uint32_t>> want;
    // The order is entry, unit, ten for each index; from index 10 only entries remain. With unit 4
    // left out that is 13 + 9 + 10 = 32 colour calls.
    for (uint32_t i = 0; i < 13; ++i) {
      want.emplace_back(Entry(side, i), 0);
      if (i < 10 && i != 4) want.emplace_back(Unit(side, i), 0);
      if (i < 10) want.emplace_back(Ten(side, i), 0);
    }
    EXPECT_EQ(ColoursSet(), want);
    std::vector<uint32_t> marked;
    for (const auto& w : want) marked.push_back(w.first);
    EXPECT_EQ(Marked(), marked);
    // Each side owns two consecutive text names: 0 and 1 for side 0, 2 and 3 for side 1.
    const std::vector<std::pair<uint32_t, uint32_t>> texts = {
        {ElementNamed(NameOf(kPanelTexts, 2 * side)), kBlankText},
        {ElementNamed(NameOf(kPanelTexts, 2 * side + 1)), kBlankText}};
    EXPECT_EQ(TextsSet(), texts);
    EXPECT_EQ(Calls()[0].target, addr::NetMatch_PresentationGate);
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  }
}

TEST_F(SidePanelsTest, AClosedGateOrNoScreenLeavesThePanelsAlone) {
  gate_ = 0;
  for (uint32_t routine : {addr::SidePanel_HideAll, addr::SidePanel_HighlightEntry, addr::SidePanel_ShowNumber}) {
    Run(routine, {0, 3, 0, 0});
    EXPECT_TRUE(ColoursSet().empty());
    EXPECT_TRUE(CallsTo(addr::ScreenStack_SendToTop).empty());
  }
  // The gate opens again so that the null screen alone is what stops the routine, before a single
  // lookup.
  gate_ = 1;
  stack_ = 0;
  Run(addr::SidePanel_HideAll, {1});
  EXPECT_TRUE(CallsTo(addr::UIObject_FindChild).empty());
}

TEST_F(SidePanelsTest, HighlightingAnEntryShowsItAloneAndTellsThePanelsScreen) {
  // With the real routine in place its own colour calls would fill the lists below; the stub still
  // records the call and its side.
  Stub(addr::SidePanel_HideAll);
  for (uint32_t side = 0; side < 2; ++side) {
    Run(addr::SidePanel_HighlightEntry, {side, 11});
    ASSERT_EQ(CallsTo(addr::SidePanel_HideAll).size(), 1u);
    EXPECT_EQ(CallsTo(addr::SidePanel_HideAll)[0].r3(), side);
    EXPECT_EQ(ColoursSet(), (std::vector<std::pair<uint32_t, uint32_t>>{{Entry(side, 11), 0xFFFFFFFFu}}));
    EXPECT_EQ(Marked(), std::vector<uint32_t>{Entry(side, 11)});
    EXPECT_EQ(CallsTo(addr::ScreenStack_SendToTop)[0].r3(), HashOf(kPanelScreens[side]));
  }
}

TEST_F(SidePanelsTest, ANumberShowsItsDigitsAndTheLabelItsFlagsChoose) {
  Stub(addr::SidePanel_HideAll);
  struct Case {
    uint32_t side, number, first, second;
    std::vector<uint32_t> shown;
  };
  // The digits come tens first, and a number below 10 has no tens element. Each side has four
  // labels, one for each pair of flags, and the table covers all eight; 0x100 has a zero low byte,
  // so it picks the same label as 0.
  const Case cases[] = {
      {0, 7, 0, 0, {Unit(0, 7), ElementNamed(0x82008BC4u)}},
      {0, 10, 0, 0x100, {Ten(0, 1), Unit(0, 0), ElementNamed(0x82008BC4u)}},  // only the flags' low bytes count
      {1, 99, 1, 1, {Ten(1, 9), Unit(1, 9), ElementNamed(0x8200896Cu)}},
      {1, 42, 0, 1, {Ten(1, 4), Unit(1, 2), ElementNamed(0x82008998u)}},
      {1, 0, 0, 0, {Unit(1, 0), ElementNamed(0x820089ACu)}},
      {1, 5, 1, 0, {Unit(1, 5), ElementNamed(0x82008984u)}},
      {0, 23, 0, 1, {Ten(0, 2), Unit(0, 3), ElementNamed(0x82008BB0u)}},
      {0, 23, 1, 1, {Ten(0, 2), Unit(0, 3), ElementNamed(0x82008B84u)}},
      {0, 23, 1, 0, {Ten(0, 2), Unit(0, 3), ElementNamed(0x82008B9Cu)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Run(addr::SidePanel_ShowNumber, {c.side, c.number, c.first, c.second});
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t e : c.shown) want.emplace_back(e, 0xFFFFFFFFu);
    EXPECT_EQ(ColoursSet(), want);
    EXPECT_EQ(Marked(), c.shown);
    EXPECT_EQ(CallsTo(addr::ScreenStack_SendToTop)[0].r3(), HashOf(kPanelScreens[c.side]));
    EXPECT_EQ(Calls()[1].target, addr::UIObject_GetField136);
    EXPECT_EQ(Calls()[2].target, addr::NetMatch_PresentationGate);  // the screen first, then the gate
  }
}

TEST_F(SidePanelsTest, TheLobbyGroupIsColouredWithoutTheChangedFlag) {
  Missing(NameOf(kLobbyGroup, 3));
  for (uint32_t hide : {0u, 1u}) {
    // The second argument is a hide flag: 0 colours the group 0xFFFFFFFF and 1 colours it 0. The
    // address differs from kStack, which shows that lookups go to the object passed in and not to
    // the global screen.
    Run(addr::LobbyHud_SetGroupVisible, {0x41405000u, hide});
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t i = 0; i < 12; ++i)
      if (i != 3) want.emplace_back(ElementNamed(NameOf(kLobbyGroup, i)), hide ? 0u : 0xFFFFFFFFu);
    EXPECT_EQ(ColoursSet(), want);
    EXPECT_TRUE(Marked().empty());
    for (const auto& c : CallsTo(addr::UIObject_FindChild)) EXPECT_EQ(c.r3(), 0x41405000u);
  }
}

TEST_F(SidePanelsTest, ResettingTheLobbyOverlayShowsTheGroupAndHidesBothPairs) {
  Stub(addr::LobbyHud_SetGroupVisible);
  Run(addr::LobbyHud_Reset);
  ASSERT_EQ(CallsTo(addr::LobbyHud_SetGroupVisible).size(), 1u);
  EXPECT_EQ(CallsTo(addr::LobbyHud_SetGroupVisible)[0].r3(), kStack);
  EXPECT_EQ(CallsTo(addr::LobbyHud_SetGroupVisible)[0].r4(), 0u);
  const std::vector<std::pair<uint32_t, uint32_t>> want = {{ElementNamed(0x820097E4u), 0}, {ElementNamed(0x820097D8u), 0},
                                                           {ElementNamed(0x820097C4u), 0}, {ElementNamed(0x820097B0u), 0}};
  EXPECT_EQ(ColoursSet(), want);
  EXPECT_TRUE(Marked().empty());
}

TEST_F(SidePanelsTest, AnIncompleteFirstPairLeavesTheSecondAlone) {
  Stub(addr::LobbyHud_SetGroupVisible);
  // This is the second name of the first pair. Both are looked up before either is coloured, so
  // the first element stays untouched although it was found, and the count of two lookups shows
  // that the other pair was not reached.
  Missing(0x820097D8u);
  Run(addr::LobbyHud_Reset);
  EXPECT_TRUE(ColoursSet().empty());
  EXPECT_EQ(CallsTo(addr::UIObject_FindChild).size(), 2u);
  stack_ = 0;
  Run(addr::LobbyHud_Reset);
  EXPECT_TRUE(CallsTo(addr::LobbyHud_SetGroupVisible).empty());
}

}  // namespace side_panels_test
