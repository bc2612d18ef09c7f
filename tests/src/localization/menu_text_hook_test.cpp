// The menu texts that speak of the console's services, rewritten line by line as the game loads its text files.
#include "src/localization/menu_text_hook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/guest_fixture.h"

namespace localization_menu_text_hook_test {

namespace {

constexpr uint32_t kBuffer = 0x40030000u;

int g_calls = 0;
uint32_t g_line = 0;
// Takes the place of the game's line routine. It records r3, so Run can check that the hook passes
// on the line address it was given.
void NextLine(vela::PPCContext& ctx, uint8_t*) {
  ++g_calls;
  g_line = ctx.r3.u32;
}

// The icon argument is only the second UTF-8 byte, as the C2 in front is the same for all icons
// used here.
std::string Hint(const char* icon, const std::string& label) {
  return std::string("[color=0xFFFFFFFF]\xC2") + icon + "[color=0x01010101] " + label;
}

class MenuTextHookTest : public pugil::testing::GuestTest,
                         public ::testing::WithParamInterface<const pugil::MenuTextImage*> {
 protected:
  // Lays `text` at the buffer, runs the hook on the line at `offset` and returns the whole buffer afterwards.
  std::string Run(const std::string& text, uint32_t offset = 0) {
    // The text goes in without a final zero, because the hook is told where it ends: r3 is the
    // start of the line and r4 the address just past the last byte.
    PutBytes(kBuffer, std::vector<uint8_t>(text.begin(), text.end()));
    PutU8(kBuffer + uint32_t(text.size()), 0x5A);  // past the buffer's end: never written
    g_calls = 0;
    ctx().r3.u64 = kBuffer + offset;
    ctx().r4.u64 = kBuffer + uint32_t(text.size());
    pugil::MenuTextHook(ctx(), base(), *GetParam(), &NextLine);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_line, kBuffer + offset) << "the routine gets the registers unchanged";
    EXPECT_EQ(U8(kBuffer + uint32_t(text.size())), 0x5Au);
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = char(U8(kBuffer + uint32_t(i)));
    return out;
  }
};

// A segment is replaced only when all of it matches a row, and the result fills the same number of
// bytes. "Find Match" has 10 and gets one space to cover the 11 of "Quick Match". Bytes count, not
// letters: the Ü takes two, so "ZURÜCK ZU ARCADE" is 17 bytes and "SPIEL BEENDEN" gets four
// spaces.
TEST_P(MenuTextHookTest, LinesThatNameTheConsolesServicesAreRewrittenInPlace) {
  struct Case {
    std::string line, expected;
  };
  const Case cases[] = {
      {"Player Match\n", "Online Match\n"},
      {"Quick Match\r\n", "Quick Match\r\n"},  // the CR belongs to the segment: no row of that length
      {"Quick Match\n", "Find Match \n"},
      {"RETURN TO ARCADE\n", "EXIT GAME       \n"},
      {"ZURÜCK ZU ARCADE\n", "SPIEL BEENDEN    \n"},
      {"PARTIDA RÁPIDA\n", "BUSCAR PARTIDA \n"},
      {"Jouer  une partie entre amis sur Xbox LIVE\n", "Jouer une partie en ligne contre un ami   \n"},
      {"Player Match \n", "Player Match \n"},
      {"Player Match. Quick Match\n", "Player Match. Quick Match\n"},
      {"Player Match", "Player Match"},  // the buffer's last line without an LF is not examined
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.expected) << c.line;
}

// When a hint is taken out, the ones after it move left and spaces fill the line up to its old
// length, so the LF stays where it was and the next line does not shift.
TEST_P(MenuTextHookTest, LobbyHintsLoseThePlayersListAndTheGamerCards) {
  const std::string full = Hint("\x82", "Invite Player") + "   " + Hint("\x80", "Start Match") + "   " +
                           Hint("\x84", "Players List") + "   " + Hint("\x81", "Leave Lobby") + "\n";
  const std::string kept = Hint("\x82", "Invite Player") + "   " + Hint("\x80", "Start Match") + "   " +
                           Hint("\x81", "Leave Lobby");
  EXPECT_EQ(Run(full), kept + std::string(full.size() - 1 - kept.size(), ' ') + "\n");
  const std::string cards = Hint("\x8B", "Select Slot") + "    " + Hint("\x83", "View Gamer Card") + "\n";
  // This line goes entirely: the slot hint is blanked along with the gamer card hint.
  EXPECT_EQ(Run(cards), std::string(cards.size() - 1, ' ') + "\n");
}

TEST_P(MenuTextHookTest, OnlyTheCurrentLineIsTouched) {
  EXPECT_EQ(Run("Player Match\nQuick Match\n"), "Online Match\nQuick Match\n");
  // Offset 13 is the start of the second line: 12 letters and the LF come before it.
  EXPECT_EQ(Run("Player Match\nQuick Match\n", 13), "Player Match\nFind Match \n");
  // One call handles both segments, since the line runs on to the LF and the NUL only divides it.
  // The lengths are passed in because a plain literal would end at the NUL: 12 + 1 + 11 + 1 = 25.
  EXPECT_EQ(Run(std::string("Player Match\0Quick Match\n", 25)), std::string("Online Match\0Find Match \n", 25))
      << "a NUL ends a segment too";
  PutBytes(kBuffer, {'A', '\n'});
  g_calls = 0;
  // Start and end are equal, so there is no line to examine, but the game's routine must still get
  // its call.
  ctx().r3.u64 = kBuffer + 2;
  ctx().r4.u64 = kBuffer + 2;
  pugil::MenuTextHook(ctx(), base(), *GetParam(), &NextLine);
  EXPECT_EQ(g_calls, 1) << "at the end of the buffer the routine runs at once";
}

// The texts are rewritten inside the game's buffer, so a longer one would run into the next line.
// The counts are given by hand because the pointers do not carry them; when a table grows, raise
// its count here or the new rows go unchecked.
TEST(MenuTextTablesTest, NoToTextIsLongerThanItsFromText) {
  const std::pair<const pugil::MenuTextReplacement*, size_t> tables[] = {
      {pugil::kReturnToArcadeTexts, 15}, {pugil::kPlayerMatchTexts, 16}, {pugil::kQuickMatchTexts, 20},
      {pugil::kLobbyButtonTexts, 20}};
  for (const auto& [rows, count] : tables) {
    for (size_t i = 0; i < count; ++i) EXPECT_LE(std::strlen(rows[i].to), std::strlen(rows[i].from)) << rows[i].from;
  }
}

// Runs the fixture's tests for both images and names them by label; the table test above needs no
// image and runs once.
INSTANTIATE_TEST_SUITE_P(BothImages, MenuTextHookTest,
                         ::testing::Values(&pugil::Base013MenuText, &pugil::TitleUpdate023MenuText),
                         [](const auto& info) { return std::string(info.param->label); });

}  // namespace

}  // namespace localization_menu_text_hook_test
