// The game text file hook: the loader's reads of the main text come back translated while pt-BR is chosen, the
// lobby help lines gain their CPU hints, and every other read passes through.
#include "src/localization/game_text_hook.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/localization/lobby_help_lines.h"
#include "src/settings.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace localization_game_text_hook_test {

namespace {

using pugil::GameTextHookImage;

// Runs the text hook around a small reader and checks what the game would get back: the buffer
// address in r3 and the length in the size word. A test fills g_file, and Read sets the registers
// as the loader would and calls ReadTextTableFor. If r3 is still kGameBuffer the text passed
// through; another address means the hook made a changed copy. The reader's globals and the pt-BR
// switch outlive a test, so SetUp resets them, and the tests run once for each of two game images.
constexpr uint32_t kFileName = 0x40001000u;
constexpr uint32_t kSizeWord = 0x40001100u;
constexpr uint32_t kGameBuffer = 0x40100000u;
constexpr uint64_t kOtherCaller = 0x82400000u;

// The game's reader: the file's bytes and a NUL at its buffer, the size in the size word.
std::string g_file;
bool g_read_fails = false;
int g_reads = 0;
// The hook takes a plain function, which cannot capture anything, so the reader's input and its
// call count are globals. On failure it returns 0 in r3 and leaves the buffer and the size word
// untouched. The stored size leaves out the NUL.
void Reader(vela::PPCContext& ctx, uint8_t* base) {
  ++g_reads;
  if (g_read_fails) {
    ctx.r3.u64 = 0;
    return;
  }
  std::memcpy(vela::GuestPtr(base, kGameBuffer), g_file.c_str(), g_file.size() + 1);
  vela::Store32(base, ctx.r4.u32, uint32_t(g_file.size()));
  ctx.r3.u64 = kGameBuffer;
}

std::string Lines(size_t count, size_t index, const std::string& line) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += (i == index ? line : "line " + std::to_string(i)) + "\n";
  return text;
}

std::string HelpLine() {
  return pugil::MakeButtonHint("\xC2\x80", "Ready") + "     " + pugil::MakeButtonHint("\xC2\x8A", "Swap") + "     " +
         pugil::MakeButtonHint("\xC2\x81", "Back");
}

class GameTextHookTest : public pugil::testing::GuestTest,
                         public ::testing::WithParamInterface<const GameTextHookImage*> {
 protected:
  // The kernel state has to be installed before a read, because the hook gets the guest memory for
  // its changed copy through it.
  void SetUp() override {
    GuestTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    g_file.clear();
    g_read_fails = false;
    g_reads = 0;
    pugil::PtBrTextActive.exchange(false);
  }
  // The global pointer is cleared before the kernel state it points to is destroyed.
  void TearDown() override {
    pugil::PtBrTextActive.exchange(false);
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    GuestTest::TearDown();
  }
  const GameTextHookImage& image() const { return *GetParam(); }
  // Expects exactly one call of the reader since g_reads was last zeroed, so a test that reads
  // twice must set it to 0 in between. lr stands for the call site and r28 for the text's slot;
  // the hook looks at both.
  void Read(uint64_t lr, uint32_t slot) {
    PutString(kFileName, "game:\\text.txt");
    ctx().r3.u64 = kFileName;
    ctx().r4.u64 = kSizeWord;
    ctx().r28.u64 = slot;
    ctx().lr = lr;
    pugil::ReadTextTableFor(ctx(), base(), image(), &Reader);
    EXPECT_EQ(g_reads, 1);
  }
  std::string Result() { return String(ctx().r3.u32, 1 << 20); }
  std::string Log(const std::string& line) const { return line + " guest=" + image().label; }

  std::unique_ptr<vela::system::KernelState> kernel_;
  pugil::testing::LogLines log_;
};

// Line 986 of the game's text is the press-start prompt; the embedded table holds its row.
std::string PressStartText(const std::string& prompt) { return Lines(990, 986, prompt); }

TEST_P(GameTextHookTest, MainTextIsTranslatedWhilePtBrIsChosen) {
  g_file = PressStartText("Press START to activate");
  pugil::PtBrTextActive.exchange(true);
  Read(image().loader_return, 0);
  // A copy is expected even when the line's CRC does not match and no line is replaced.
  ASSERT_NE(ctx().r3.u32, kGameBuffer);
  // The English line's CRC decides; a release whose line differs keeps its English.
  const std::string result = Result();
  EXPECT_EQ(U32(kSizeWord), result.size());
  // 23 is the length of the prompt without its NUL. The result picks the expected log line: one
  // row replaced, or one row stale with its English kept.
  const bool matched = uint32_t(crc32(0, reinterpret_cast<const Bytef*>("Press START to activate"), 23)) ==
                       0xe5f1c213u;
  EXPECT_EQ(result.find("Pressione START para ativar") != std::string::npos, matched);
  EXPECT_TRUE(log_.Has(Log(matched ? "Language: pt-BR game text replaced=1 kept=0 stale=0"
                                   : "Language: pt-BR game text replaced=0 kept=0 stale=1")));
  EXPECT_EQ(String(kGameBuffer, 1 << 20), g_file) << "the game's own buffer stays as read";
}

TEST_P(GameTextHookTest, TheCharacterMovesTextGetsTheExtraFightersLinesWithTheirFlag) {
  std::string text;
  for (size_t i = 0; i < 1530; ++i) {
    text += (i == 1 ? std::string("// Tavor's Moves") : i == 1516 ? std::string("TAVOR WINS") : "line " + std::to_string(i));
    text += "\n";
  }
  g_file = text;
  Read(image().loader_return, 0);
  EXPECT_EQ(ctx().r3.u32, kGameBuffer) << "the flag is off";
  ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true"));
  g_reads = 0;
  Read(image().loader_return, 0);
  // Switched off before the ASSERT below, which would leave the test on failure and keep the flag
  // on for later tests.
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  ASSERT_NE(ctx().r3.u32, kGameBuffer);
  EXPECT_NE(Result().find("\nDark Tavor\n"), std::string::npos);
  EXPECT_EQ(U32(kSizeWord), Result().size());
  EXPECT_TRUE(log_.Has(Log("character moves text lines=15")));
}

TEST_P(GameTextHookTest, EnglishIsLeftAloneWithPtBrOff) {
  g_file = PressStartText("Press START to activate");
  Read(image().loader_return, 0);
  EXPECT_EQ(ctx().r3.u32, kGameBuffer);
  EXPECT_EQ(U32(kSizeWord), g_file.size());
  EXPECT_FALSE(log_.Has("Language: pt-BR"));
}

TEST_P(GameTextHookTest, TheLanguageSettingSwitchesTheTranslation) {
  for (const char* language : {"pt-BR", "en-US", "fr-FR"}) {
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_language", language));
    pugil::ApplyLanguage();
    g_reads = 0;
    g_file = PressStartText("Press START to activate");
    Read(image().loader_return, 0);
    EXPECT_EQ(ctx().r3.u32 != kGameBuffer, std::string(language) == "pt-BR") << language;
  }
  // This is the value after fr-FR, the last language of the loop.
  EXPECT_EQ(vela::cvar::GetFlagByName("user_language"), "4");
  vela::cvar::ResetToDefault("pugil_language");
  pugil::ApplyLanguage();
  EXPECT_FALSE(pugil::PtBrTextActive.load());
}

TEST_P(GameTextHookTest, OtherSlotsAndCallersAreNotTranslated) {
  g_file = PressStartText("Press START to activate");
  pugil::PtBrTextActive.exchange(true);
  Read(image().loader_return, 1);
  EXPECT_EQ(ctx().r3.u32, kGameBuffer);
  g_reads = 0;
  // These are the help lines that the loader's read gets patched; from another call site they must
  // come back unchanged.
  g_file = Lines(1700, 1687, HelpLine());
  Read(kOtherCaller, 0);
  EXPECT_EQ(ctx().r3.u32, kGameBuffer) << "another call site passes through whatever the switch says";
  EXPECT_FALSE(log_.Has("Language: pt-BR"));
}

TEST_P(GameTextHookTest, LobbyHelpLinesArePatchedInEveryLanguage) {
  g_file = Lines(1700, 1687, HelpLine());
  // Slot 3 and the switch left off by SetUp show that this patch needs neither the main text's
  // slot nor pt-BR.
  Read(image().loader_return, 3);
  ASSERT_NE(ctx().r3.u32, kGameBuffer);
  const std::string result = Result();
  EXPECT_NE(result.find("Add CPU"), std::string::npos);
  EXPECT_EQ(U32(kSizeWord), result.size());
  EXPECT_FALSE(log_.Has("Language: pt-BR"));
}

TEST_P(GameTextHookTest, FailedReadPassesThrough) {
  g_read_fails = true;
  pugil::PtBrTextActive.exchange(true);
  // A marker the reader does not write on failure, so the hook would be caught storing a size for
  // a text that was never read.
  PutU32(kSizeWord, 0xAAAAAAAAu);
  Read(image().loader_return, 0);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(U32(kSizeWord), 0xAAAAAAAAu);
}

TEST_P(GameTextHookTest, WithoutGuestHeapTheGameKeepsItsText) {
  // Without a kernel state there is nowhere to put the copy, so the hook has to fall back to the
  // game's own buffer and size, and log it.
  vela::system::SetKernelState(nullptr);
  g_file = PressStartText("Press START to activate");
  pugil::PtBrTextActive.exchange(true);
  Read(image().loader_return, 0);
  EXPECT_EQ(ctx().r3.u32, kGameBuffer);
  EXPECT_EQ(U32(kSizeWord), g_file.size());
  EXPECT_TRUE(log_.Has(Log("Language: game text not applied, out of guest memory")));
}

// The label becomes part of the test's name, so it must differ between the images and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothImages, GameTextHookTest,
                         ::testing::Values(&pugil::kGameTextHookBase013, &pugil::kGameTextHookTu023),
                         [](const auto& info) { return std::string(info.param->label); });

}  // namespace

}  // namespace localization_game_text_hook_test
