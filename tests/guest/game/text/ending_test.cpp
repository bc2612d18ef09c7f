// The fighter endings on a synthetic screen stack, with the screen-set loader, the element lookup, the sound
// commands and the error popup stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/game/text/text_test_support.h"

namespace ending_test {

using namespace game_text_test;

// Checks the ending routine by setting the fighter and variant words, running it, and comparing
// the calls it made with the expected list. On a full run, data flows from the fighter and variant
// to a screen, a set, an element, a bank and a sound. The three tests cover a full run, a fighter
// with no ending, and a set that lacks its element. Order matters: the set must be open before its
// element can be looked up, and sound starts last.
constexpr uint32_t kFighter = 0x83BE5904u, kVariant = 0x83C13326u, kShowValue = 0x82000A30u;

struct EndingCase {
  uint32_t fighter;
  uint8_t variant;
  uint32_t screen, set, element, bank, sound;
};

class FighterEndingTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // The value sits in guest memory, so 0.75 reaching the element shows that the routine read it
    // from there. It is exact in single precision, so comparing it with a double is sound.
    PutFloat(kShowValue, 0.75f);
  }
};

TEST_F(FighterEndingTest, EachFighterOpensItsSetShowsItsElementAndStartsItsMusicAndSound) {
  const EndingCase cases[] = {
      {0, 0, 0x82009090u, 0x82009088u, 0x82009088u, 35, 35},
      {4, 1, 0x82009038u, 0x82009030u, 0x82009030u, 33, 33},
      {15, 0, 0x82008F38u, 0x82008F2Cu, 0x82008F2Cu, 50, 50},
      {16, 1, 0x82008F1Cu, 0x82008F08u, 0x82008EF4u, 71, 215},
      {16, 0, 0x82008EE8u, 0x82008EDCu, 0x82008EDCu, 71, 215},
  };
  for (const EndingCase& e : cases) {
    SCOPED_TRACE(e.fighter * 2 + e.variant);
    PutU32(kFighter, e.fighter);
    PutU8(kVariant, e.variant);
    Register(addr::EndingNative_PlayEnding, 213);
    // The result cell is primed so that getting kHeld back shows the routine returned nothing to
    // the script.
    PutU32(kCell, kHeld);
    const auto before = Snapshot();
    EXPECT_EQ(CallRegistered(213), kHeld);
    const std::vector<uint32_t> want = {addr::HashName,           addr::ScreenSet_LoadAndOpen,
                                        addr::HashName,           addr::UI_FindElementLogged,
                                        addr::UIElement_SetScalarVector, addr::HashName,
                                        addr::ScreenStack_Broadcast,     addr::SoundBank_SwitchStream,
                                        addr::SoundCmd_StartSound};
    ASSERT_EQ(Targets(Calls()), want);
    EXPECT_EQ(Calls()[0].r3(), e.screen);
    EXPECT_EQ(Calls()[1].r3(), e.set);
    EXPECT_EQ(Calls()[1].r4(), HashOf(e.screen));
    EXPECT_EQ(Calls()[1].r5(), 1u);
    EXPECT_EQ(Calls()[2].r3(), e.element);
    EXPECT_EQ(Calls()[3].r3(), HashOf(e.element));
    EXPECT_EQ(Calls()[4].r3(), ElementNamed(e.element));
    EXPECT_EQ(Calls()[4].f[0], 0.75);
    EXPECT_EQ(Calls()[6].r3(), HashOf(e.element));
    EXPECT_EQ(Calls()[7].r3(), e.bank);
    EXPECT_EQ(Calls()[8].r3(), e.sound);
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  }
}

TEST_F(FighterEndingTest, AFighterOutOfRangeOnlyRaisesThePopup) {
  // 17 is the first number past the last fighter, 16. The other is -1 if read as signed, so a
  // signed upper bound alone would let it through.
  for (uint32_t fighter : {17u, 0xFFFFFFFFu}) {
    PutU32(kFighter, fighter);
    Run(addr::EndingNative_PlayEnding);
    ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::ErrorNative_ShowPopup});
    EXPECT_EQ(Calls()[0].r3(), 1u);
  }
}

TEST_F(FighterEndingTest, AnElementMissingFromTheSetLeavesTheSetOpenAndRaisesThePopupWithoutSound) {
  PutU32(kFighter, 9);
  // Fighter 9's set and element share this name, so the same address is expected in the loader
  // call below.
  Missing(0x82008FB8u);
  Run(addr::EndingNative_PlayEnding);
  const std::vector<uint32_t> want = {addr::HashName, addr::ScreenSet_LoadAndOpen, addr::HashName,
                                      addr::UI_FindElementLogged, addr::ErrorNative_ShowPopup};
  ASSERT_EQ(Targets(Calls()), want);
  EXPECT_EQ(Calls()[1].r3(), 0x82008FB8u);
  EXPECT_EQ(Calls()[4].r3(), 1u);
}

}  // namespace ending_test
