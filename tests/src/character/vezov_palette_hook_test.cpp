// The extra fighters' palettes written over their base fighters' after the game's player-palette routine.
#include "src/character/vezov_palette_hook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/guest_fixture.h"

namespace character_vezov_palette_hook_test {

namespace {

using pugil::VezovPaletteImage;

constexpr uint32_t kWorkRam = 0x40100000u;
constexpr uint32_t kPaletteMemory = 0x40200040u;  // low 8 bits cleared by the hook
// With the low 8 bits cleared the palette memory starts at 0x40200000, so the sides' palettes lie
// 0x20 and 0x200 bytes into it.
constexpr uint32_t kSidePalette[2] = {0x40200020u, 0x40200200u};

int g_calls = 0;
// Leaves a known value in r3, so that Run can check that the hook hands the game's result on
// unchanged.
void WritePalettes(vela::PPCContext& ctx, uint8_t*) {
  ++g_calls;
  ctx.r3.u64 = 0x1234;
}

// Ten source palettes of 16 colours come first, then their ten replacements, 160 colours later.
// With seed 0x100 the first source colour is 0x100 and its replacement 0x8000 + 0x100 + 0xA0 =
// 0x81A0. Source colours do not repeat, so a palette matches one index only.
pugil::VezovPalettePackage Package(uint16_t seed) {
  pugil::VezovPalettePackage package{};
  for (size_t i = 0; i < 160; ++i) package[i] = uint16_t(seed + i);
  for (size_t i = 160; i < 320; ++i) package[i] = uint16_t(0x8000 + seed + i);
  return package;
}

class VezovPaletteHookTest : public pugil::testing::GuestTest,
                             public ::testing::WithParamInterface<const VezovPaletteImage*> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g_calls = 0;
    PutU32(image().work_ram_pointer, kWorkRam);
    PutU32(image().palette_memory_pointer, kPaletteMemory);
    inputs_.enabled = true;
    inputs_.dark_tavor = &dark_;
    inputs_.savage_dask = &savage_;
  }
  const VezovPaletteImage& image() const { return *GetParam(); }
  // The fighter and the extra byte go into the guest's player record, but the chosen variant goes
  // into the hook's inputs. The two can therefore be made to disagree.
  void Player(int side, uint8_t fighter, uint8_t state, uint8_t extra = 0) {
    const uint32_t player = kWorkRam + (side == 0 ? 0x700u : 0xB00u);
    PutU8(player, 1);
    PutU8(player + 0x39D, fighter);
    PutU8(player + 0x3C1, extra);
    inputs_.side_state[side] = state;
  }
  // Writes source palette `index` of a package to a side, with colours 0 and 15 changed.
  void Palette(int side, const pugil::VezovPalettePackage& package, int index) {
    for (uint32_t i = 0; i < 16; ++i) PutU16(kSidePalette[side] + 2 * i, package[size_t(index) * 16 + i]);
    // Matching skips colours 0 and 15, so the palette is still recognised with these values in
    // them.
    PutU16(kSidePalette[side], 0x7777);
    PutU16(kSidePalette[side] + 30, 0x6666);
  }
  uint16_t Colour(int side, uint32_t i) { return U16(kSidePalette[side] + 2 * i); }
  void Run() {
    pugil::VezovPaletteHook(ctx(), base(), image(), inputs_, &WritePalettes);
    // The count is not reset here, so a test that calls Run more than once must set g_calls to 0
    // before each further call.
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(ctx().r3.u64, 0x1234u);
  }

  pugil::VezovPalettePackage dark_ = Package(0x100);
  pugil::VezovPalettePackage savage_ = Package(0x300);
  pugil::VezovPaletteInputs inputs_;
};

// State 2 goes with fighter 0 and the dark package, state 4 with fighter 4 and the savage one. The
// loop includes colours 0 and 15: the match ignores them, but the replacement overwrites them. For
// side 0, colour 0 becomes dark_[208] = 0x8000 + 0x100 + 0xD0 = 0x81D0.
TEST_P(VezovPaletteHookTest, MatchingPalettesTakeTheReplacementWhole) {
  Player(0, 0, 2);
  Palette(0, dark_, 3);
  Player(1, 4, 4);
  Palette(1, savage_, 9);
  Run();
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(Colour(0, i), dark_[3 * 16 + 160 + i]) << i;
    EXPECT_EQ(Colour(1, i), savage_[9 * 16 + 160 + i]) << i;
  }
}

// The cases start from a setup that would be replaced and spoil it in one way each, so a failure
// names the condition that was not honoured.
TEST_P(VezovPaletteHookTest, PalettesStayAsTheGameWroteThem) {
  struct Case {
    const char* name;
    bool enabled;
    uint8_t fighter, state, extra;
    bool changeColour7;
    uint32_t paletteMemory;
  };
  const Case cases[] = {
      {"option off", false, 0, 2, 0, false, kPaletteMemory},
      {"Dark Tavor chosen on fighter 4", true, 4, 2, 0, false, kPaletteMemory},
      {"Savage Dask chosen on fighter 0", true, 0, 4, 0, false, kPaletteMemory},
      {"extra-fighter byte set", true, 0, 2, 1, false, kPaletteMemory},
      {"no source palette matches", true, 0, 2, 0, true, kPaletteMemory},
      {"palette memory pointer too low", true, 0, 2, 0, false, 0xFFF0u},
  };
  for (const Case& c : cases) {
    inputs_.enabled = c.enabled;
    // Written anew for each case, because the cases share one guest memory and would otherwise
    // inherit the previous pointer.
    PutU32(image().palette_memory_pointer, c.paletteMemory);
    Player(0, c.fighter, c.state, c.extra);
    Palette(0, c.fighter == 4 ? savage_ : dark_, 2);
    // Byte 14 is colour 7, inside the compared range 1 to 14, so a single differing colour is
    // enough to prevent a match.
    if (c.changeColour7) PutU16(kSidePalette[0] + 14, 0x5555);
    std::vector<uint16_t> before;
    for (uint32_t i = 0; i < 16; ++i) before.push_back(Colour(0, i));
    g_calls = 0;
    Run();
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(Colour(0, i), before[i]) << c.name << " colour " << i;
  }
}

TEST_P(VezovPaletteHookTest, MissingPackageLeavesTheSideAlone) {
  // A null package is a valid input: the side keeps its palette even though the fighter, state and
  // colours all fit.
  inputs_.dark_tavor = nullptr;
  Player(0, 0, 2);
  Palette(0, dark_, 1);
  Run();
  // Colour 1 is outside the two altered ends, so it still holds the source value 0x100 + 17 =
  // 0x111.
  EXPECT_EQ(Colour(0, 1), dark_[16 + 1]);
}

INSTANTIATE_TEST_SUITE_P(BothImages, VezovPaletteHookTest,
                         ::testing::Values(&pugil::kVezovPaletteBase013, &pugil::kVezovPaletteTu023),
                         [](const auto& info) { return std::string(info.param->label); });

TEST(MatchSourcePaletteTest, LowestMatchingIndexWinsAndEndsAreIgnored) {
  pugil::VezovPalettePackage package = Package(0);
  // Makes palettes 2 and 5 equal in colours 1 to 14, so both match and the lower index has to be
  // returned.
  for (size_t i = 1; i < 15; ++i) package[5 * 16 + i] = package[2 * 16 + i];
  pugil::FighterPalette palette;
  for (size_t i = 0; i < 16; ++i) palette[i] = package[5 * 16 + i];
  palette[0] = palette[15] = 0xFFFF;
  EXPECT_EQ(pugil::MatchSourcePalette(package, palette), 2);
  // Flipping one bit of an inner colour leaves no match, which is reported as -1.
  palette[7] ^= 1;
  EXPECT_EQ(pugil::MatchSourcePalette(package, palette), -1);
}

}  // namespace

}  // namespace character_vezov_palette_hook_test
