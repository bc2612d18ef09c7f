// The HUD and screen element routines on a synthetic screen, with the element lookups, colours, texts, values
// and the HUD's own routines stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "tests/guest/game/natives/natives_test_support.h"

namespace {

using namespace game_natives_test;
namespace addr = guest::addr;

// Made-up guest objects, linked by the stubs in SetUp: the display leads to the screen stack, and
// the stack to its top screen.
constexpr uint32_t kDisplay = 0x41400000u, kStack = 0x41401000u, kTop = 0x41402000u;
constexpr uint32_t kPipNames = 0x82110000u;

// Gives each hash a stable, word-aligned address from its low 20 bits: 0x37B529F2 keeps 0x529F2,
// times 4 is 0x14A7C8, so the element is at 0x4314A7C8. Hashes that differ only in higher bits
// would share an element.
uint32_t ElementOf(uint32_t hash) { return 0x43000000u + (hash & 0xFFFFF) * 4; }
uint32_t ElementNamed(uint32_t name) { return ElementOf(name ^ 0x80000000u); }

// Fixture that lets a test take away the stack, the top screen, single elements or the
// presentation gate by changing a member; the stubs read these members at call time.
class HudTest : public NativesTest {
 protected:
  void SetUp() override {
    NativesTest::SetUp();
    for (uint32_t a :
         {addr::Hud_SetupSide, addr::MoveName_SetKeys, addr::MoveList_PrepareTexts, addr::MoveList_SetTexts,
          addr::HudNative_UpdateFightHud, addr::LobbyHud_ColourElements, addr::SetFlagBits112, addr::UIText_SetText,
          addr::UIElement_SetClampedValue, addr::ScreenStack_SendToTop, addr::ButtonConfig_Update})
      Stub(a);
    Stub(addr::GetGameGlobal847FAF4C, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kDisplay; });
    Stub(addr::UIObject_GetField136, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = stack_; });
    Stub(addr::UIObject_GetSlotValue, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = top_; });
    // Elements are looked up on the stack object, never on the top screen. The hash is flipped
    // back to a name address before the search in missing_, and an element found there comes back
    // as null.
    Stub(addr::UIObject_FindChild, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kStack);
      c.r3.u64 = missing_.count(c.r4.u32 ^ 0x80000000u) != 0 ? 0 : ElementOf(c.r4.u32);
    });
    // Keeps the last colour written for each element, keyed by the destination address. An element
    // without an entry was never coloured.
    Stub(addr::MakeColorVec4, [this](vela::PPCContext& c, uint8_t*) { colours_[c.r3.u32] = c.r4.u32; });
    // Encodes the value in the text's address, so value 3 is expected as text 0x41410003.
    Stub(addr::SessionValue_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41410000u + c.r3.u32; });
    Stub(addr::NetMatch_PresentationGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_; });
    for (uint32_t i = 0; i < 6; ++i) PutU32(0x83A379BCu + 4 * i, kPipNames + i);
  }
  std::vector<pugil::testing::StubCall> Texts() const { return CallsTo(addr::UIText_SetText); }

  uint32_t stack_ = kStack, top_ = kTop, gate_ = 1;
  std::set<uint32_t> missing_;
  std::map<uint32_t, uint32_t> colours_;
};

TEST_F(HudTest, SetupPreparesTheSidesTextsAndTheElementTable) {
  PutU32(0x83A2130Cu, 2);
  // Slot 5 is known by its hash alone, so the top bit is flipped to match the name addresses
  // missing_ holds.
  missing_ = {0x4CBFBDB2u ^ 0x80000000u};  // slot 5 is not on the screen
  const auto before = Snapshot();
  Script(0x82009960u);
  // The table is 28 words: the stack object first, then the 27 elements looked up below.
  EXPECT_TRUE(before.ChangesOutside({{0x83C27568u, 28 * 4}, {kCell, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
  std::vector<uint32_t> want = {addr::Hud_SetupSide,         addr::Hud_SetupSide,     addr::MoveName_SetKeys,
                                addr::MoveList_PrepareTexts, addr::MoveList_SetTexts, addr::GetGameGlobal847FAF4C,
                                addr::UIObject_GetField136};
  for (int i = 0; i < 27; ++i) want.push_back(addr::UIObject_FindChild);
  want.push_back(addr::HudNative_UpdateFightHud);
  EXPECT_EQ(Targets(Calls()), want);
  EXPECT_EQ(Calls()[0].r3(), 0u);
  EXPECT_EQ(Calls()[1].r3(), 1u);
  EXPECT_EQ(Calls()[2].r3(), 0x820064C0u);
  EXPECT_EQ(Calls()[2].r4(), 0u);
  EXPECT_EQ(Calls()[4].r3(), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x83C27568u), kStack);
  EXPECT_EQ(U32(0x83C2756Cu), ElementOf(0x37B529F2u));
  // An element that is not found leaves a zero in its slot, and the later slots keep their places.
  EXPECT_EQ(U32(0x83C27568u + 4 * 5), 0u);
  EXPECT_EQ(U32(0x83C27568u + 4 * 27), ElementOf(0x56AECEBEu));
  EXPECT_EQ(U32(0x83C27568u + 4 * 28), 0u);

  // With 5 in this word instead of 2, the move list is neither prepared nor shown.
  PutU32(0x83A2130Cu, 5);
  Script(0x82009960u);
  EXPECT_TRUE(CallsTo(addr::MoveList_PrepareTexts).empty());
  EXPECT_TRUE(CallsTo(addr::MoveList_SetTexts).empty());
}

TEST_F(HudTest, LobbyPanelsShowTheSessionsValuesTextsAndPips) {
  // The divisor for the bars: a stored 50 becomes 0.5.
  PutFloat(0x82000C08u, 100.0f);
  PutU16(0x83C24DC4u, 50);
  PutU16(0x83C24DC6u, 0xFFFF);  // -1: a negative value, which the element's range clamps
  PutU8(0x83C24DC8u, 3);
  PutU8(0x83C24DC9u, 4);
  // The pip counts of the two sides. 0 lights none of the three pips; 5 is more than there are and
  // lights all three.
  PutU8(0x83C24DCCu, 0);
  PutU8(0x83C24DCDu, 5);
  Run(addr::LobbyHud_Update);
  const auto colour = CallsTo(addr::LobbyHud_ColourElements);
  ASSERT_EQ(colour.size(), 1u);
  EXPECT_EQ(colour[0].r3(), kStack);
  EXPECT_EQ(colour[0].r4(), 1u);
  EXPECT_EQ(colours_[ElementNamed(0x820097E4u)], 0xFFFFFFFFu);
  EXPECT_EQ(colours_[ElementNamed(0x82009800u)], 0xFF000000u);
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Texts()[0].r3(), ElementNamed(0x82009800u));
  EXPECT_EQ(Texts()[0].r4(), 0x41410003u);
  EXPECT_EQ(Texts()[1].r4(), 0x41410004u);
  EXPECT_EQ(Texts()[1].r5(), 1u);
  const auto values = CallsTo(addr::UIElement_SetClampedValue);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].r3(), ElementNamed(0x820097C4u));
  EXPECT_EQ(values[0].f[0], double(50.0f / 100.0f));
  EXPECT_EQ(values[0].r4(), 1u);
  // The division is done in float and only then widened, as the routine does; -0.01 is not exact,
  // so dividing in double would give another value.
  EXPECT_EQ(values[1].f[0], double(-1.0f / 100.0f));
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(colours_[ElementNamed(kPipNames + i)], 0u) << i;
    EXPECT_EQ(colours_[ElementNamed(kPipNames + 3 + i)], 0xFFFFFFFFu) << i;
  }
  EXPECT_EQ(CallsTo(addr::SetFlagBits112).size(), 6u);

  // Count 2 would light pips 0 and 1, but pip 1 is gone from the screen: it must be skipped
  // without stopping pip 2 from being set dark.
  PutU8(0x83C24DCCu, 2);
  missing_ = {kPipNames + 1, 0x820097B0u, 0x820097F0u};
  colours_.clear();
  Run(addr::LobbyHud_Update);
  EXPECT_EQ(colours_[ElementNamed(kPipNames)], 0xFFFFFFFFu);
  EXPECT_EQ(colours_.count(ElementNamed(kPipNames + 1)), 0u);
  EXPECT_EQ(colours_[ElementNamed(kPipNames + 2)], 0u);
  EXPECT_EQ(colours_.count(ElementNamed(0x820097C4u)), 0u);  // one bar missing: neither is coloured
  // The bar that is still there gets its value all the same, and so does the remaining text.
  EXPECT_EQ(CallsTo(addr::UIElement_SetClampedValue).size(), 1u);
  EXPECT_EQ(Texts().size(), 1u);

  // Without this one element the update sets no texts and no colours at all.
  missing_ = {0x820097D8u};
  Run(addr::LobbyHud_Update);
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(CallsTo(addr::MakeColorVec4).empty());
  stack_ = 0;
  Run(addr::LobbyHud_Update);
  EXPECT_TRUE(CallsTo(addr::LobbyHud_ColourElements).empty());
}

TEST_F(HudTest, PressStartSetsTheSidesTextsAndTellsTheTopScreen) {
  for (uint32_t side : {0u, 1u}) {
    SCOPED_TRACE(side);
    // Takes the side and a text address. The side's first element gets that text and its second a
    // fixed one.
    Run(addr::PressStart_SetText, {side, 0x820064A8u});
    EXPECT_EQ(CallsTo(addr::Hud_SetupSide)[0].r3(), side);
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0].r3(), ElementNamed(side == 1 ? 0x82008D28u : 0x82008D48u));
    EXPECT_EQ(Texts()[0].r4(), 0x820064A8u);
    EXPECT_EQ(Texts()[1].r3(), ElementNamed(side == 1 ? 0x82008D18u : 0x82008D38u));
    EXPECT_EQ(Texts()[1].r4(), 0x820BCE48u);
    const auto sent = CallsTo(addr::ScreenStack_SendToTop);
    ASSERT_EQ(sent.size(), 1u);
    // The top screen is told by event hash, with a different event for each side.
    EXPECT_EQ(sent[0].r3(), (side == 1 ? 0x820094C0u : 0x820094ACu) ^ 0x80000000u);
  }
  gate_ = 0;  // re-simulated frames: nothing is touched
  Run(addr::PressStart_SetText, {0, 0x820064A8u});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::NetMatch_PresentationGate}));
}

TEST_F(HudTest, HighlightPairsNeedsATopScreen) {
  // Two tables of two names each. The lookups take one name from each table in turn, which gives
  // the interleaved order expected below.
  PutWords(0x83A37994u, {0x82120000u, 0x82120001u});
  PutWords(0x83A3799Cu, {0x82120002u, 0x82120003u});
  missing_ = {0x82120003u};
  Script(0x8200A880u);
  std::vector<uint32_t> found;
  for (const auto& c : CallsTo(addr::UIObject_FindChild)) found.push_back(c.r4() ^ 0x80000000u);
  EXPECT_EQ(found, (std::vector<uint32_t>{0x82120000u, 0x82120002u, 0x82120001u, 0x82120003u}));
  // The one element not found is skipped, leaving three of the four coloured and flagged.
  EXPECT_EQ(colours_.size(), 3u);
  for (const auto& [element, colour] : colours_) EXPECT_EQ(colour, 0xFFFFFFFFu) << element;
  EXPECT_EQ(CallsTo(addr::SetFlagBits112).size(), 3u);
  // The stack is still there, yet without a top screen not even the lookups are made.
  top_ = 0;
  Script(0x8200A880u);
  EXPECT_TRUE(CallsTo(addr::UIObject_FindChild).empty());
}

TEST_F(HudTest, TheSetupStepRunsTheButtonScreenAndTheTableAccessorIndexes) {
  Script(0x8200A8ACu);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::ButtonConfig_Update}));
  // Entries are 256 bytes apart, so index 3 lies 3 * 256 = 768 bytes past the table's start.
  EXPECT_EQ(Run(addr::Table256_GetEntry, {3}), 0x83C27C40u + 768);
}

}  // namespace
