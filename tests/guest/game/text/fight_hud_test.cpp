// The fight HUD update on a synthetic element table and work RAM, with the element routines, the bar value
// setter, the fighter names, the portraits and the not-ready test stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/guest/game/text/text_test_support.h"

namespace fight_hud_test {

using namespace game_text_test;

// Runs the HUD update on a table whose first word is the container and whose other words are
// elements, then checks the colours, texts and bar values those elements receive. The fight-set-up
// byte picks the path: while it is zero, a counter and an opacity element are looked up by name
// and kept; once it is set, names, portraits, bars, markers, timer and flashes are driven from
// work RAM and a few globals. Tests prepare memory, run the routine and read the recorded calls.
// Several rely on call order, such as the timer being the last text and the vitality bars
// preceding the super bars.
constexpr uint32_t kTable = 0x83C27568u, kContainer = 0x41403000u;
constexpr uint32_t kCounter = 0x83C27B9Cu, kOpacity = 0x83C27B98u;
constexpr uint32_t kCounterName = 0x8200979Cu, kOpacityName = 0x82009270u;
constexpr uint32_t kDim = 0x83C132D0u, kFightSetUp = 0x83E09DB0u, kGameType = 0x83A2130Cu, kMode = 0x83CA294Fu;
// Indexed by side. The second side's word lies four bytes below the first's, so an address cannot
// be formed as base plus 4 * side.
constexpr uint32_t kIds[2] = {0x83C133A0u, 0x83C1339Cu};
constexpr uint32_t kWorkRamPointer = 0x83E09CC0u, kWorkRam = 0x41000000u;
constexpr uint32_t kA5 = 0x83CD52DCu, kBlock5 = 0x41100000u;
constexpr uint32_t kFrame = 0x83E37F78u, kRounds = 0x83E37F90u;
constexpr uint32_t kWonMarkers[2] = {0x83A379BCu, 0x83A379C8u};
// Each side has 18 name words, 0x48 bytes, and the second side's table ends exactly where the
// first side's begins.
constexpr uint32_t kPortraits[2] = {0x83A37B58u, 0x83A37B10u};
constexpr uint32_t kFormat = 0x82004B74u, kFixedTimer = 0x82009794u;

// The element in table slot `offset`.
uint32_t Slot(uint32_t offset) { return 0x44000000u + offset * 0x10; }

class FightHudTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    PutU32(kTable, kContainer);
    // Fills the words from +4 to +0x6C, so a test that needs an absent element has to zero its
    // slot itself.
    for (uint32_t offset = 4; offset < 0x70; offset += 4) PutU32(kTable + offset, Slot(offset));
    PutU32(kWorkRamPointer, kWorkRam);
    PutU32(kA5, kBlock5);
    // These are divisors and a fixed opacity: 144 turns vitality into a bar fraction, 48 does so
    // for the meters, 255 scales the dimming, and 0.5 is used when the game type calls for no
    // dimming.
    PutFloat(0x82000C08u, 144.0f);
    PutFloat(0x82009798u, 48.0f);
    PutDouble(0x82009268u, 255.0);
    PutFloat(0x82000AA0u, 0.5f);
    for (uint32_t side = 0; side < 2; ++side) {
      // Every marker and portrait gets its own made-up name address, so an element can be traced
      // back to its side and index. Side 1, marker 1, for example, is 0x82400011.
      for (uint32_t i = 0; i < 3; ++i) PutU32(kWonMarkers[side] + 4 * i, 0x82400000u + side * 0x10 + i);
      for (uint32_t i = 0; i < 18; ++i) PutU32(kPortraits[side] + 4 * i, 0x82410000u + side * 0x100 + i);
    }
    // The text address carries the fighter number, so fighter 16 yields 0x41A00010 and a mix-up of
    // sides shows in the recorded texts.
    Stub(addr::FighterName_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41A00000u + c.r3.u32; });
    // The stub reads the member at call time, so a test can change the answer between two runs.
    Stub(addr::Match_IsSideNotReady, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = not_ready_; });
  }
  // Values are signed halfwords, so a negative vitality can be stored: -5 becomes 0xFFFB. The
  // second side's fields lie 0x400 bytes after the first's, as they do for the meters.
  void Vitality(int16_t side1, int16_t side2) {
    PutU16(kWorkRam + 0x72C, uint16_t(side1));
    PutU16(kWorkRam + 0xB2C, uint16_t(side2));
  }
  void Meters(uint8_t side1, uint8_t side2) {
    PutU8(kWorkRam + 0x9B4, side1);
    PutU8(kWorkRam + 0xDB4, side2);
  }
  // The colour the routine last gave an element, or -1 when it gave none.
  int64_t ColourOf(uint32_t element) const {
    // Widening to 64 bits keeps opaque white, 0xFFFFFFFF, distinct from the -1 that means no
    // colour was given.
    const auto it = colours_.find(element);
    return it == colours_.end() ? -1 : int64_t(it->second);
  }
  uint64_t not_ready_ = 0;
};

TEST_F(FightHudTest, AnUnfilledTableChangesNothing) {
  // Either the container or the first slot being zero is enough to stop the update before it makes
  // any call.
  for (uint32_t missing : {0u, 4u}) {
    PutU32(kTable + missing, 0);
    EXPECT_EQ(Script(addr::HudNative_UpdateFightHud, 213), kHeld);
    EXPECT_TRUE(Calls().empty());
    // Puts the word back, so the second pass tests the empty slot alone.
    PutU32(kTable + missing, missing == 0 ? kContainer : Slot(4));
  }
}

TEST_F(FightHudTest, BeforeTheFightTheCounterShowsTheNotReadyNumberAndTheBaseIsHidden) {
  // The byte is signed: 0xFD is -3, and the formatter must receive it sign-extended to 64 bits, as
  // checked below.
  PutU8(kWorkRam + 0x5C65, 0xFD);
  not_ready_ = 0x101;  // only the low byte counts
  // The opacity is (255 - 51) / 255 = 204 / 255, about 0.8, rounded to single precision.
  PutU16(kDim, 51);
  PutU32(kGameType, 5);
  const auto before = Snapshot();
  Run(addr::HudNative_UpdateFightHud);
  // The counter is looked up and finished before the opacity element is looked up, so the two name
  // lookups are not adjacent.
  const std::vector<uint32_t> want = {addr::HashName, addr::UIObject_FindChild, addr::Match_IsSideNotReady,
                                      addr::FormatString, addr::UIText_SetText, addr::MakeColorVec4,
                                      addr::SetFlagBits112, addr::HashName, addr::UIObject_FindChild,
                                      addr::UIElement_SetScalarVector, addr::MakeColorVec4, addr::SetFlagBits112};
  ASSERT_EQ(Targets(Calls()), want);
  EXPECT_EQ(Calls()[0].r3(), kCounterName);
  EXPECT_EQ(Calls()[1].r3(), kContainer);
  EXPECT_EQ(Calls()[3].r4(), kFormat);
  EXPECT_EQ(Calls()[3].r[2], 0xFFFFFFFFFFFFFFFDull);
  EXPECT_EQ(Calls()[4].r3(), ElementNamed(kCounterName));
  EXPECT_EQ(Calls()[4].r4(), Calls()[3].r3());
  EXPECT_EQ(Calls()[4].r5(), 1u);
  EXPECT_EQ(Calls()[5].r4(), 0xFFFFFFFFu);
  EXPECT_EQ(Calls()[9].f[0], double(float(204.0 / 255.0)));
  EXPECT_EQ(Calls()[10].r3(), Slot(4));
  // Colour 0 is fully transparent, which is how this HUD hides an element; the base stays hidden
  // until the fight is set up.
  EXPECT_EQ(Calls()[10].r4(), 0u);
  EXPECT_EQ(U32(kCounter), ElementNamed(kCounterName));
  EXPECT_EQ(U32(kOpacity), ElementNamed(kOpacityName));
  EXPECT_TRUE(before.ChangesOutside({{kCounter, 4}, {kOpacity, 4}, {kStackTop - kStackSize, kStackSize}}).empty());

  // Once found, the two elements are kept; a side that is ready hides the counter, and another game type
  // gives the opacity element the fixed value.
  not_ready_ = 0;
  PutU32(kGameType, 1);
  Run(addr::HudNative_UpdateFightHud);
  // No hashing or child search appears here because the pointers stored by the first run are
  // reused.
  const std::vector<uint32_t> kept = {addr::Match_IsSideNotReady, addr::MakeColorVec4, addr::SetFlagBits112,
                                      addr::UIElement_SetScalarVector, addr::MakeColorVec4, addr::SetFlagBits112};
  ASSERT_EQ(Targets(Calls()), kept);
  EXPECT_EQ(Calls()[1].r4(), 0u);
  EXPECT_EQ(Calls()[3].f[0], 0.5);
}

TEST_F(FightHudTest, MissingLazyElementsAreLookedUpAgainNextTime) {
  Missing(kCounterName);
  Missing(kOpacityName);
  // Two lookups on both runs show that a failed search is not remembered as a result. Without the
  // counter element, readiness is not even asked for.
  for (int k = 0; k < 2; ++k) {
    Run(addr::HudNative_UpdateFightHud);
    EXPECT_EQ(CallsTo(addr::UIObject_FindChild).size(), 2u);
    EXPECT_TRUE(CallsTo(addr::Match_IsSideNotReady).empty());
  }
}

TEST_F(FightHudTest, DuringTheFightTheNamesPortraitsAndBaseGreyAreSet) {
  PutU8(kFightSetUp, 1);
  // The dimming is taken from each colour channel: 0xFF - 0x10 = 0xEF, with alpha left at 0xFF.
  PutU16(kDim, 0x10);
  PutU32(kIds[0], 3);
  PutU32(kIds[1], 16);
  Vitality(144, 100);
  // Replacing the portrait routine keeps its own child searches and colours out of the record,
  // leaving just the arguments it was given.
  Stub(addr::Hud_ShowFighterPortrait);
  Run(addr::HudNative_UpdateFightHud);
  EXPECT_EQ(ColourOf(Slot(4)), 0xFFEFEFEFu);
  std::vector<std::pair<uint32_t, uint32_t>> names;
  // Each side's name is written to six elements: slots 0x08 to 0x1C for the first side and 0x20 to
  // 0x34 for the second.
  for (uint32_t k = 0; k < 6; ++k) names.emplace_back(Slot(0x08 + 4 * k), 0x41A00003u);
  for (uint32_t k = 0; k < 6; ++k) names.emplace_back(Slot(0x20 + 4 * k), 0x41A00010u);
  auto texts = TextsSet();
  texts.pop_back();  // the timer
  EXPECT_EQ(texts, names);
  // The name is fetched anew for every copy, 2 * 6 times, not once per side.
  EXPECT_EQ(CallsTo(addr::FighterName_GetText).size(), 12u);
  const auto portraits = CallsTo(addr::Hud_ShowFighterPortrait);
  ASSERT_EQ(portraits.size(), 2u);
  EXPECT_EQ(portraits[0].r3(), kContainer);
  EXPECT_EQ(portraits[0].r4(), 3u);
  EXPECT_EQ(portraits[0].r5(), 0u);
  EXPECT_EQ(portraits[1].r4(), 16u);
  EXPECT_EQ(portraits[1].r5(), 1u);
}

TEST_F(FightHudTest, ASideWithoutItsFirstThreeNameCopiesGetsNoNamesAndNoPortrait) {
  PutU8(kFightSetUp, 1);
  // Slot 0x24 is the second side's second name copy. Its absence drops that side's names and
  // portrait, while the first side still gets its six names.
  PutU32(kTable + 0x24, 0);
  Stub(addr::Hud_ShowFighterPortrait);
  Run(addr::HudNative_UpdateFightHud);
  EXPECT_EQ(CallsTo(addr::FighterName_GetText).size(), 6u);
  ASSERT_EQ(CallsTo(addr::Hud_ShowFighterPortrait).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Hud_ShowFighterPortrait)[0].r5(), 0u);
}

TEST_F(FightHudTest, TheVitalityBarsAreSetAndTheTrailingBarsOnlyImmediatelyAtFullVitality) {
  PutU8(kFightSetUp, 1);
  // One side is at the full 144 and the other one point below, the narrowest gap that tells the
  // two trailing-bar cases apart.
  Vitality(144, 143);
  Run(addr::HudNative_UpdateFightHud);
  const auto values = CallsTo(addr::UIObject_GetFloatAt384);
  ASSERT_GE(values.size(), 4u);
  const uint32_t bars[4] = {Slot(0x38), Slot(0x3C), Slot(0x40), Slot(0x44)};
  const double fractions[4] = {1.0, double(float(143.0 / 144.0)), 1.0, double(float(143.0 / 144.0))};
  // The main bars, the first two, jump to their value in both cases. A trailing bar jumps only at
  // full vitality; at 143 its flag is 0.
  const uint32_t immediate[4] = {1, 1, 1, 0};
  for (int b = 0; b < 4; ++b) {
    EXPECT_EQ(values[b].r3(), bars[b]);
    EXPECT_EQ(values[b].f[0], fractions[b]);
    EXPECT_EQ(values[b].r5(), immediate[b]);
    EXPECT_EQ(ColourOf(bars[b]), b < 2 ? 0xFFFFFFFFu : 0x88FFFFFFu);
  }
  // While the arcade program holds the bars, they get their colours but no values.
  PutU8(kBlock5 + 0x587, 1);
  Run(addr::HudNative_UpdateFightHud);
  EXPECT_EQ(CallsTo(addr::UIObject_GetFloatAt384).size(), 2u);  // the super bars only
}

TEST_F(FightHudTest, TheSuperBarsFlashesAndTheKeptHiddenElementFollowTheMeters) {
  PutU8(kFightSetUp, 1);
  struct Case {
    uint8_t m1, m2;
    uint32_t frame;
    int64_t flashes[3];
  };
  // Slots 0x58 and 0x5C follow the first side's meter and 0x60 the second's, and a flash needs the
  // full 48. Alpha falls by 17 a frame, so frame 4 gives 255 - 68 = 187 = 0xBB and frame 15 gives
  // 0; it starts again from 0 at frame 16 and is back at 0xFF at frame 31. A full meter at its
  // darkest is 0x00FFFFFF, whereas one that is not full gets plain 0.
  const Case cases[] = {
      {48, 47, 0, {0xFFFFFFFFu, 0xFFFFFFFFu, 0}},
      {0, 48, 15, {0, 0, 0x00FFFFFFu}},
      {48, 48, 16, {0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu}},
      {48, 0, 31, {0xFFFFFFFFu, 0xFFFFFFFFu, 0}},
      {48, 0, 4, {0xBBFFFFFFu, 0xBBFFFFFFu, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    Meters(c.m1, c.m2);
    PutU32(kFrame, c.frame);
    Run(addr::HudNative_UpdateFightHud);
    for (int f = 0; f < 3; ++f) EXPECT_EQ(ColourOf(Slot(0x58 + 4 * f)), c.flashes[f]);
    EXPECT_EQ(ColourOf(Slot(0x64)), 0);
    const auto values = CallsTo(addr::UIObject_GetFloatAt384);
    // The first four values belong to the vitality bars, so the super bars are found at indices 4
    // and 5.
    EXPECT_EQ(values[4].r3(), Slot(0x50));
    EXPECT_EQ(values[4].f[0], double(float(c.m1 / 48.0)));
    // An empty meter is shown at once; any other value is passed with the flag clear.
    EXPECT_EQ(values[4].r5(), c.m1 == 0 ? 1u : 0u);
    EXPECT_EQ(values[5].r3(), Slot(0x54));
    EXPECT_EQ(values[5].r5(), c.m2 == 0 ? 1u : 0u);
  }
}

TEST_F(FightHudTest, TheSideMarkersAreHiddenByTheirBytesAndTheLastFightersUnlessKept) {
  PutU8(kFightSetUp, 1);
  struct Case {
    uint8_t hide1, hide2;
    uint32_t id1, id2;
    uint8_t keep1, keep2;
    int64_t side1, side2;
  };
  // A side's hide byte affects that side alone. Fighter 16 hides the marker too, unless that
  // side's keep byte is set: with both sides on 16 and just the second kept, only the second is
  // white.
  const Case cases[] = {
      {0, 0, 3, 4, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}, {1, 0, 3, 4, 0, 0, 0, 0xFFFFFFFFu},
      {0, 1, 3, 4, 0, 0, 0xFFFFFFFFu, 0},           {0, 0, 16, 16, 0, 1, 0, 0xFFFFFFFFu},
      {0, 0, 16, 16, 1, 0, 0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    PutU8(0x83C13396u, c.hide1);
    PutU8(0x83C13393u, c.hide2);
    PutU32(kIds[0], c.id1);
    PutU32(kIds[1], c.id2);
    PutU8(0x83CA6C88u, c.keep1);
    PutU8(0x83CA6C89u, c.keep2);
    Run(addr::HudNative_UpdateFightHud);
    EXPECT_EQ(ColourOf(Slot(0x48)), c.side1);
    EXPECT_EQ(ColourOf(Slot(0x4C)), c.side2);
    // The two side markers receive a colour but must not appear among the marked elements.
    for (uint32_t e : Marked()) {
      EXPECT_NE(e, Slot(0x48));
      EXPECT_NE(e, Slot(0x4C));
    }
  }
}

TEST_F(FightHudTest, WonRoundMarkersShowTheSidesWonRounds) {
  PutU8(kFightSetUp, 1);
  // The count is compared as signed: 2 lights the first two markers, while 0xFFFFFFFF is -1 and
  // lights none.
  PutWords(kRounds, {2, 0xFFFFFFFFu});
  // The second side's middle marker cannot be found. It gets no colour, and the markers on either
  // side of it must still be handled.
  Missing(0x82400011u);
  Run(addr::HudNative_UpdateFightHud);
  const int64_t side1[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ColourOf(ElementNamed(0x82400000u + i)), side1[i]);
    EXPECT_EQ(ColourOf(ElementNamed(0x82400010u + i)), i == 1 ? -1 : 0);
  }
}

TEST_F(FightHudTest, TheTimerShowsTheRemainingTimeOrTheFixedText) {
  PutU8(kFightSetUp, 1);
  struct Case {
    uint8_t mode, fixed_a, fixed_b;
    int16_t elapsed;
    bool fixed;
    int32_t shown;
  };
  // The number shown is 99 minus the elapsed halfword and is not clamped, so 120 gives -21. Mode 2
  // shows the fixed text, as does the first flag byte, unless the second flag byte is also set:
  // then 10 elapsed gives 89 again. The last field is ignored in fixed cases.
  const Case cases[] = {{1, 0, 0, 0, false, 99},  {1, 0, 0, 99, false, 0}, {1, 0, 0, 120, false, -21},
                        {2, 0, 0, 10, true, 0},   {1, 1, 0, 10, true, 0},  {1, 1, 1, 10, false, 89}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    PutU8(kMode, c.mode);
    PutU8(kBlock5 + 0x393, c.fixed_a);
    PutU8(kBlock5 + 0x398, c.fixed_b);
    PutU16(kBlock5 + 0x5A2, uint16_t(c.elapsed));
    Run(addr::HudNative_UpdateFightHud);
    const auto texts = TextsSet();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().first, Slot(0x68));
    const auto formats = CallsTo(addr::FormatString);
    if (c.fixed) {
      EXPECT_EQ(texts.back().second, kFixedTimer);
      // The fixed text is handed over as it is, without passing through the formatter.
      EXPECT_TRUE(formats.empty());
    } else {
      ASSERT_EQ(formats.size(), 1u);
      EXPECT_EQ(formats[0].r4(), kFormat);
      EXPECT_EQ(int32_t(formats[0].r5()), c.shown);
      EXPECT_EQ(texts.back().second, formats[0].r3());
    }
  }
}

TEST_F(FightHudTest, TheLowVitalityFlashFollowsTheLowerSideOutsideModeTwo) {
  PutU8(kFightSetUp, 1);
  struct Case {
    uint8_t mode;
    int16_t vit1, vit2;
    uint32_t frame;
    int64_t colour;
  };
  // The lower of the two vitalities must be under 32: 32 stays hidden and 31 flashes, and a
  // negative value still counts as low. Alpha drops by 34 a frame, so frame 3 gives 255 - 102 =
  // 153 = 0x99, and it is 0 at frame 8. Mode 2 hides the flash even at zero vitality.
  const Case cases[] = {{1, 32, 32, 0, 0},          {1, 31, 100, 0, 0xFFFFFFFFu}, {1, 100, -5, 8, 0x00FFFFFFu},
                        {1, 0, 0, 3, 0x99FFFFFFu},  {2, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    PutU8(kMode, c.mode);
    Vitality(c.vit1, c.vit2);
    PutU32(kFrame, c.frame);
    Run(addr::HudNative_UpdateFightHud);
    EXPECT_EQ(ColourOf(Slot(0x6C)), c.colour);
    // This element is handled last in the update, so it closes the list of marked elements.
    EXPECT_EQ(Marked().back(), Slot(0x6C));
  }
}

TEST_F(FightHudTest, APortraitShowsOnlyTheFightersElement) {
  for (uint32_t side : {0u, 1u}) {
    // One name without an element must be skipped without ending the walk through the 18 names.
    Missing(0x82410000u + side * 0x100 + 7);
    const auto before = Snapshot();
    Run(addr::Hud_ShowFighterPortrait, {kContainer, 5, side});
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t i = 0; i < 18; ++i)
      if (i != 7) want.emplace_back(ElementNamed(0x82410000u + side * 0x100 + i), i == 5 ? 0xFFFFFFFFu : 0u);
    // The comparison includes order: colours are given in table order, white for fighter 5 and 0
    // for the others.
    EXPECT_EQ(ColoursSet(), want);
    EXPECT_EQ(Marked().size(), 17u);
    for (const auto& c : CallsTo(addr::UIObject_FindChild)) EXPECT_EQ(c.r3(), kContainer);
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  }
}

}  // namespace fight_hud_test
