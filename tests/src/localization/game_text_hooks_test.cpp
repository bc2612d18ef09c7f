// The press-start prompt, the entry read-error message and the arcade win quotes in Brazilian Portuguese.
#include "src/localization/game_text_hooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "guest/data_tables/group2/routines.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/settings.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace localization_game_text_hooks_test {

namespace {

using pugil::GameTextHooksImage;

constexpr uint32_t kEntries = 0x40020000u;
constexpr uint32_t kMessage = 0x40021000u;
constexpr uint32_t kOtherText = 0x82006500u;

// File-level because the hooks take plain function pointers, which cannot carry a test object.
// SetUp empties it, so its order is the order of the calls within one test.
std::vector<uint32_t> g_prompts;
int g_calls = 0;
// Plays the game's routine behind the hook and records the r4 it receives, which shows whether the
// hook swapped the text address. The texture test uses it as the parser, where r4 is the address
// of the texture data.
void Prompt(vela::PPCContext& ctx, uint8_t*) {
  ++g_calls;
  g_prompts.push_back(ctx.r4.u32);
}
// The game's report: clears the pending flag and writes its English message.
void ReportError(vela::PPCContext& ctx, uint8_t* base) {
  ++g_calls;
  // The call is counted before this return, so ReportWith can demand one call even when nothing is
  // pending.
  if (vela::Load8(base, ctx.r3.u32 + pugil::kEntryErrorFlag) == 0) return;
  vela::Store8(base, ctx.r3.u32 + pugil::kEntryErrorFlag, 0);
  const uint32_t buffer = vela::Load32(base, ctx.r3.u32 + pugil::kEntryMessageBuffer);
  // 23 bytes are the 22 characters and the final zero, so String() stops there and does not run on
  // into older text.
  if (buffer) std::memcpy(vela::GuestPtr(base, buffer), "Error reading entries.", 23);
}
// BuildQuotes gets only the context and the memory base, so the image's block address has to reach
// it this way. SetUp sets it for each parameter.
const GameTextHooksImage* g_image = nullptr;
std::string g_quotes;
// Copies only as many bytes as g_quotes holds. Tests pass it through QuoteBlock first, so the
// whole block has known contents.
void BuildQuotes(vela::PPCContext&, uint8_t* base) {
  ++g_calls;
  std::memcpy(vela::GuestPtr(base, g_image->quote_block), g_quotes.data(), g_quotes.size());
}

class GameTextHooksTest : public pugil::testing::GuestTest,
                          public ::testing::WithParamInterface<const GameTextHooksImage*> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The kernel state is built over the memory that GuestTest::SetUp has prepared, so the base
    // set-up must come first. TearDown goes the other way round and clears the global pointer
    // before the object dies.
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    g_prompts.clear();
    g_calls = 0;
    g_image = GetParam();
    // Tests start with Portuguese on, and those about English switch it off themselves. TearDown
    // leaves it off, because the switch outlives the test.
    pugil::PtBrTextActive.exchange(true);
  }
  void TearDown() override {
    pugil::PtBrTextActive.exchange(false);
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    GuestTest::TearDown();
  }
  const GameTextHooksImage& image() const { return *GetParam(); }
  // Runs the entry hook once on a fresh record: pending flag, buffer address, and a message
  // holding "untouched", so that a message nobody wrote can be told from a translated one. It sets
  // the call count back to zero, which lets one test use it several times.
  void ReportWith(uint8_t pending, uint32_t buffer) {
    PutU8(kEntries + pugil::kEntryErrorFlag, pending);
    PutU32(kEntries + pugil::kEntryMessageBuffer, buffer);
    PutString(kMessage, "untouched");
    ctx().r3.u64 = kEntries;
    pugil::EntryReaderHook(ctx(), base(), image(), &ReportError);
    EXPECT_EQ(g_calls, 1);
    g_calls = 0;
  }
  std::string Quotes() {
    std::string block(pugil::kArcadeQuoteBlockSize, '\0');
    for (uint32_t i = 0; i < block.size(); ++i) block[i] = char(U8(image().quote_block + i));
    return block;
  }
  // Pads with zeros to the full block size, so a comparison with Quotes() also notices a stray
  // write behind the text.
  std::string QuoteBlock(const std::string& text) {
    std::string block = text;
    block.resize(pugil::kArcadeQuoteBlockSize, '\0');
    return block;
  }

  std::unique_ptr<vela::system::KernelState> kernel_;
  pugil::testing::LogLines log_;
};

TEST_P(GameTextHooksTest, BuiltInPromptBecomesPortuguese) {
  ctx().r4.u64 = pugil::kBuiltInPressStartText;
  pugil::PressStartTextHook(ctx(), base(), image(), &Prompt);
  ASSERT_EQ(g_prompts.size(), 1u);
  ASSERT_NE(g_prompts[0], pugil::kBuiltInPressStartText);
  // The copy is made once per process, into the guest memory of the first test that asks; later tests see only
  // its address, since each test starts on fresh memory.
  static bool copied_here = true;
  if (copied_here) EXPECT_EQ(String(g_prompts[0]), "Pressione START para ativar");
  copied_here = false;
  // Asking directly must give the address the hook passed on; a second copy would have another
  // address.
  EXPECT_EQ(pugil::GuestPressStartText(base()), g_prompts[0]) << "the copy is made once";
}

// Two calls, two reasons to leave r4 alone: first a foreign address with the switch on, then the
// built-in address with the switch off. The text at kOtherText is never written, as only the
// address counts.
TEST_P(GameTextHooksTest, OtherPromptsAndEnglishStayAsTheGameGivesThem) {
  ctx().r4.u64 = kOtherText;
  pugil::PressStartTextHook(ctx(), base(), image(), &Prompt);
  pugil::PtBrTextActive.exchange(false);
  ctx().r4.u64 = pugil::kBuiltInPressStartText;
  pugil::PressStartTextHook(ctx(), base(), image(), &Prompt);
  EXPECT_EQ(g_prompts, (std::vector<uint32_t>{kOtherText, pugil::kBuiltInPressStartText}));
}

// ReportError clears the pending flag itself, so after the call the flag no longer tells whether a
// message was written. The hook must know that beforehand.
TEST_P(GameTextHooksTest, EntryErrorMessageIsTranslatedOnlyWhenPending) {
  ReportWith(1, kMessage);
  EXPECT_EQ(String(kMessage), "Erro ao ler as entradas.");
  ReportWith(0, kMessage);
  EXPECT_EQ(String(kMessage), "untouched");
  // A buffer address of zero means there is nowhere to write: the report still runs, and the
  // message area keeps its old text.
  ReportWith(1, 0);
  EXPECT_EQ(String(kMessage), "untouched");
  pugil::PtBrTextActive.exchange(false);
  ReportWith(1, kMessage);
  EXPECT_EQ(String(kMessage), "Error reading entries.");
}

TEST_P(GameTextHooksTest, QuotesAreTranslatedInTheirBlock) {
  // Lines are replaced at equal length. "LEARN TO FIGHT!" and "APRENDA A LUTAR" both have 15
  // characters, while "DE NOVO!" has 8 and gets 6 spaces to fill the 14 of "ONE MORE TIME!". The
  // slash between them stays at offset 15.
  g_quotes = QuoteBlock("LEARN TO FIGHT!/ONE MORE TIME!");
  ctx().r3.u64 = 0;
  pugil::InitArcadeQuotes(ctx(), base(), image(), &BuildQuotes);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(Quotes(), QuoteBlock("APRENDA A LUTAR/DE NOVO!      "));
  EXPECT_TRUE(log_.Has(std::string("Language: pt-BR arcade quotes lines=2 guest=") + image().label));
}

// The hook in front of the game's own win-quote builder: the builder fills the header and the 20 texts from
// read-only data, and the hook then replaces lines within the texts, leaving the header, each text's screen
// offset and set-up bytes and its final zero where the builder put them.
TEST_P(GameTextHooksTest, QuotesAreTranslatedAfterTheGameBuildsItsTable) {
  // The block address tells the two images apart, and the scope, the installed address and the
  // guest addresses below must all belong to the same one.
  const bool b = image().quote_block != 0x84A4AFA0u;
  pugil::testing::ImageScope scope(b ? guest::Image::TitleUpdate023 : guest::Image::Base013);
  Install(b ? guest::addr_b::ArcadeQuoteTable_InitPointers : guest::addr::ArcadeQuoteTable_InitPointers,
          &guest::ArcadeQuoteTable_InitPointers);
  Stub(guest::GA(guest::addr::DataInitHookPoint));
  StubMemoryCopy(guest::GA(guest::addr::Console_memcpy));
  // Text 0 (84 bytes, three lines) as the executable's read-only data holds it.
  std::string text0 = std::string("\x00\x10", 2) + "\x01\x02\x03\x04\x05" + "LEARN TO FIGHT!/" + "\x01\x02\x03\x04\x05" +
                      "ONE MORE TIME!/" + "\x01\x02\x03\x04\x05" + std::string(35, 'X');
  text0.push_back('\0');
  // 2 header bytes, then 5 + 16, 5 + 15 and 5 + 35 for the three lines with their set-up bytes and
  // slashes, and 1 final zero make 84. The first line therefore starts at 7 and the second at 7 +
  // 16 + 5 = 28.
  ASSERT_EQ(text0.size(), 84u);
  for (uint32_t i = 0; i < text0.size(); ++i) PutU8(guest::GA(0x820AD7A0u) + i, uint8_t(text0[i]));
  ctx().r1.u64 = kStackTop;
  ctx().lr = kTestReturn;
  pugil::InitArcadeQuotes(ctx(), base(), image(), &guest::ArcadeQuoteTable_Init);
  // The header is 64 bytes, or 32 halfwords, in front of the quotes. Checking halfwords 0 and 31
  // covers both of its ends.
  const uint32_t table = image().quote_block - 64;
  EXPECT_EQ(U16(table), 0x0040u);
  EXPECT_EQ(U16(table + 2 * 31), 0x048Du);
  std::string expected = text0;
  expected.replace(7, 15, "APRENDA A LUTAR");
  expected.replace(28, 14, "DE NOVO!      ");
  // Only text 0 was given source bytes, so the comparison stops after its 84 bytes.
  EXPECT_EQ(Quotes().substr(0, 84), expected);
  EXPECT_TRUE(log_.Has(std::string("Language: pt-BR arcade quotes lines=2 guest=") + image().label));
}

TEST_P(GameTextHooksTest, QuotesStayEnglishWithPtBrOff) {
  pugil::PtBrTextActive.exchange(false);
  g_quotes = QuoteBlock("LEARN TO FIGHT!");
  pugil::InitArcadeQuotes(ctx(), base(), image(), &BuildQuotes);
  EXPECT_EQ(Quotes(), g_quotes);
  EXPECT_FALSE(log_.Has("arcade quotes"));
}

TEST_P(GameTextHooksTest, EveryParsedTextureIsShownToTheSelectScreenFirst) {
  // Static, so the lambda below can use it without a capture. It keeps its contents between the
  // runs for the two images and must be emptied first.
  static std::vector<std::string> seen;
  seen.clear();
  pugil::SetSelectorTextureCapture([](const uint8_t* data, size_t size) {
    seen.emplace_back(reinterpret_cast<const char*>(data), size);
  });
  PutString(kMessage, "SG28XT03");
  ctx().r4.u64 = kMessage;
  ctx().r5.u64 = 8;
  pugil::ParseTexture(ctx(), base(), image(), &Prompt);
  EXPECT_EQ(g_calls, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "SG28XT03");
  EXPECT_EQ(g_prompts, std::vector<uint32_t>{kMessage}) << "the parser gets the registers unchanged";
  // With address 0 there is nothing to show, but the parser must still be called.
  ctx().r4.u64 = 0;
  pugil::ParseTexture(ctx(), base(), image(), &Prompt);
  EXPECT_EQ(g_calls, 2);
  EXPECT_EQ(seen.size(), 1u) << "no texture data";
  // The data starts 16 bytes below 0xE0000000 and claims 0x100 bytes. The capture gets just those
  // 16, while the parser is called as usual.
  ctx().r4.u64 = 0xDFFFFFF0u;
  ctx().r5.u64 = 0x100;
  pugil::ParseTexture(ctx(), base(), image(), &Prompt);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].size(), 16u) << "only the bytes of one host run";
  // The capture is not tied to this fixture, so it is removed before another test parses a
  // texture.
  pugil::SetSelectorTextureCapture(nullptr);
}

// Each test above runs once per image, and the label becomes part of the test's name, so the two
// labels must differ.
INSTANTIATE_TEST_SUITE_P(BothImages, GameTextHooksTest,
                         ::testing::Values(&pugil::kGameTextHooksBase013, &pugil::kGameTextHooksTu023),
                         [](const auto& info) { return std::string(info.param->label); });

// A quote is replaced only where it occurs exactly once. Here "ONE MORE TIME!" is there twice, and
// "LEARN TO FIGHT" lacks its exclamation mark, so the count is 0 and the bytes stay.
TEST(ArcadeQuotesTest, QuotesThatOccurTwiceOrNotAtAllStayEnglish) {
  std::string block = "ONE MORE TIME!ONE MORE TIME!LEARN TO FIGHT";
  EXPECT_EQ(pugil::TranslateArcadeQuotes(reinterpret_cast<uint8_t*>(block.data()), block.size()), 0u);
  EXPECT_EQ(block, "ONE MORE TIME!ONE MORE TIME!LEARN TO FIGHT");
  // A block shorter than the quotes looked for must give 0 as well.
  std::string tiny = "LEARN";
  EXPECT_EQ(pugil::TranslateArcadeQuotes(reinterpret_cast<uint8_t*>(tiny.data()), tiny.size()), 0u);
  // Both columns need the same byte length, because a longer text would run over the set-up bytes
  // behind the line and a shorter one would leave English letters. Pad short translations with
  // spaces.
  for (size_t i = 0; i < pugil::kArcadeQuoteRows; ++i) {
    EXPECT_EQ(std::string(pugil::ArcadeQuoteTranslation[i].english).size(),
              std::string(pugil::ArcadeQuoteTranslation[i].portuguese).size());
  }
}

}  // namespace

}  // namespace localization_game_text_hooks_test
