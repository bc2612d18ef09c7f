// The local player's indicators on a synthetic screen, with the element value setter, the lobby's slot
// lookup and the second-list test stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/game/text/text_test_support.h"

namespace indicators_test {

using namespace game_text_test;

// The order matters: Values() expects the setter calls in this order, the first two names forming
// one pair and the last two the other.
constexpr uint32_t kIndicators[4] = {0x82009418u, 0x82009408u, 0x820093F0u, 0x820093D4u};
constexpr uint32_t kLit = 0x82000A30u, kNeutral = 0x82000AA0u;
constexpr uint32_t kGameMode = 0x83CA294Fu, kLocalSlot = 0x83A37934u, kFightSetUp = 0x83E09DB0u;
constexpr uint32_t kPlayer = 0x41800000u;

class LocalPlayerIndicatorsTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    PutFloat(kLit, 1.0f);
    PutFloat(kNeutral, 0.0f);
    // The slot is added to the player's address, so slot 5 gives kPlayer + 5 and the validity call
    // shows which slot was looked up.
    Stub(addr::Lobby_GetPlayerBySlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer + c.r3.u32; });
    Stub(addr::LobbyPlayer_IsValid, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = valid_; });
    Stub(addr::GameLobby_SlotInSecondList, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = listed_; });
  }
  // The values the four indicators were given, in the order A1, A2, B1, B2.
  std::vector<double> Values() const {
    // Besides collecting the values, this checks that call i went to indicator i % 4, so a write
    // to the wrong element or out of order fails here. No calls give an empty list.
    std::vector<double> out;
    const auto sets = CallsTo(addr::UIElement_SetScalarVector);
    for (size_t i = 0; i < sets.size(); ++i) {
      EXPECT_EQ(sets[i].r3(), ElementNamed(kIndicators[i % 4]));
      out.push_back(sets[i].f[0]);
    }
    return out;
  }
  uint32_t valid_ = 1, listed_ = 1;
};

TEST_F(LocalPlayerIndicatorsTest, OnlineTheListedLocalPlayerLightsThePairTheFightDisplayChooses) {
  struct Case {
    uint32_t listed;
    uint8_t fight_set_up;
    std::vector<double> values;
  };
  // The list test decides whether anything lights, and the fight byte decides which pair: 1 lights
  // the first, 0 the second. Four values in each case mean that each indicator is written once,
  // not reset and then lit.
  const Case cases[] = {{1, 1, {1, 1, 0, 0}}, {1, 0, {0, 0, 1, 1}}, {0, 1, {0, 0, 0, 0}}, {0, 0, {0, 0, 0, 0}}};
  PutU8(kGameMode, 3);
  PutU8(kLocalSlot, 5);
  for (const Case& c : cases) {
    listed_ = c.listed;
    PutU8(kFightSetUp, c.fight_set_up);
    EXPECT_EQ(Script(addr::LobbyIndicators_Update, 213), kHeld);
    EXPECT_EQ(Values(), c.values);
    EXPECT_EQ(CallsTo(addr::Lobby_GetPlayerBySlot)[0].r3(), 5u);
    EXPECT_EQ(CallsTo(addr::LobbyPlayer_IsValid)[0].r3(), kPlayer + 5);
    EXPECT_EQ(CallsTo(addr::GameLobby_SlotInSecondList)[0].r3(), 5u);
  }
}

TEST_F(LocalPlayerIndicatorsTest, ANegativeLocalSlotIsPassedSigned) {
  PutU8(kGameMode, 3);
  // The slot is a signed byte: 0xFF has to arrive as -1 across the whole 64-bit register, not as
  // 255.
  PutU8(kLocalSlot, 0xFF);
  valid_ = 0;
  Run(addr::LobbyIndicators_Update);
  EXPECT_EQ(CallsTo(addr::Lobby_GetPlayerBySlot)[0].r[0], 0xFFFFFFFFFFFFFFFFull);
}

TEST_F(LocalPlayerIndicatorsTest, OutsideOnlinePlayTheyEndNeutralWhateverTheLobbyHolds) {
  PutU8(kGameMode, 1);
  // With this byte set and the player listed by default, the first pair would light online; the
  // mode alone has to prevent it.
  PutU8(kFightSetUp, 1);
  Run(addr::LobbyIndicators_Update);
  EXPECT_EQ(Values(), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_TRUE(CallsTo(addr::Lobby_GetPlayerBySlot).empty());
}

TEST_F(LocalPlayerIndicatorsTest, OnlineAnInvalidLocalPlayerLeavesThemAsTheyWere) {
  PutU8(kGameMode, 3);
  valid_ = 0;
  Run(addr::LobbyIndicators_Update);
  // No setter call at all, which differs from being set to neutral.
  EXPECT_TRUE(Values().empty());
  EXPECT_TRUE(CallsTo(addr::GameLobby_SlotInSecondList).empty());
}

TEST_F(LocalPlayerIndicatorsTest, AScreenWithOnlyThreeIndicatorsIsLeftAloneByBoth) {
  PutU8(kGameMode, 1);
  Missing(kIndicators[3]);
  for (uint32_t routine : {addr::LobbyIndicators_Update, addr::LobbyIndicators_SetNeutral}) {
    Run(routine);
    EXPECT_TRUE(Values().empty());
    // All four are looked up before the first write, so one missing element leaves the other three
    // untouched.
    EXPECT_EQ(CallsTo(addr::UIObject_FindChild).size(), 4u);
  }
}

TEST_F(LocalPlayerIndicatorsTest, SetNeutralIgnoresItsRegistersAndWritesNothingOfItsOwn) {
  // A stray 9.0 in the float argument register must not reach the indicators; their value comes
  // from kNeutral.
  ctx().f1.f64 = 9.0;
  const auto before = Snapshot();
  Run(addr::LobbyIndicators_SetNeutral, {0x77});
  EXPECT_EQ(Values(), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  stack_ = 0;
  Run(addr::LobbyIndicators_SetNeutral);
  EXPECT_TRUE(CallsTo(addr::UIObject_FindChild).empty());
}

}  // namespace indicators_test
