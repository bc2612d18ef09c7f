// The help text sets read from a synthetic help-text file through stubbed disk-file routines, with the name
// hash over the names' characters and string tables that know the keys a test gives them; and the two
// natives on a synthetic top screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "guest/core/image.h"

#include "tests/guest/game/text/text_test_support.h"

namespace help_text_test {

using namespace game_text_test;

// A set is 92 bytes: the name's hash at 0, the row count at 4, the title at 8 and twenty row words
// from 12 (12 + 4 * 20 = 92). A hundred sets take 9200 bytes and end exactly at kTitleFallback, so
// a write past the last set shows up there.
constexpr uint32_t kSets = 0x83C28140u, kSetBytes = 92;
constexpr uint32_t kTitleFallback = 0x83C2A530u, kRowFallback = 0x83C2A5B0u;
constexpr uint32_t kPath = 0x8200B5B8u, kMode = 0x82000A9Cu, kSource = 0x8200B5A8u;
constexpr uint32_t kNameDelimiters = 0x8200B5A0u, kKeyDelimiters = 0x82000A80u;
constexpr uint32_t kBuffer = 0x42000000u, kFile = 0x42100000u;

// FNV-1a in 32 bits: each byte is xored in before the multiply, and the product wraps. The cast
// keeps a char above 0x7F from being sign-extended into the upper bits.
uint32_t HashText(const std::string& s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

class HelpTextTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // The strings differ by the comma: a name ends at a blank or tab, a key also at a comma.
    // Neither holds a line break, so a break left inside a line becomes part of a token.
    PutString(kNameDelimiters, " \t");
    PutString(kKeyDelimiters, " \t,");
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = HashText(String(c.r3.u32)); });
    Stub(addr::DiskFile_Open, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = opens_ ? kFile : 0; });
    Stub(addr::DiskFile_GetSize, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(file_.size()); });
    Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kBuffer; });
    Stub(addr::DiskFile_Read, [this](vela::PPCContext& c, uint8_t*) {
      // Just the file's bytes are copied, with no terminator, so the loader has to put its own
      // behind them.
      if (reads_) PutBytes(c.r4.u32, std::vector<uint8_t>(file_.begin(), file_.end()));
      c.r3.u64 = reads_;
    });
  }
  void Key(const std::string& key, uint32_t id) { ids_[HashText(key)] = id; }
  uint32_t Set(uint32_t i) const { return kSets + kSetBytes * i; }
  // Counts the sets up to the first whose hash is 0 and stops at 100, so a full table does not run
  // on into the words behind it. The count comes from the table, not from a result of the loader.
  uint32_t Load(const std::string& file) {
    file_ = file;
    Run(addr::HelpText_Load);
    uint32_t n = 0;
    while (n < 100 && U32(Set(n)) != 0) ++n;
    return n;
  }
  std::string file_;
  bool opens_ = true;
  uint64_t reads_ = 1;
};

TEST_F(HelpTextTest, EachLineBecomesASetOfANameATitleAndRows) {
  Key("T_MAIN", 1);
  Key("R_PLAY", 2);
  Key("R_QUIT", 3);
  Key("T_PAUSE", 4);
  PutBytes(Set(7), std::vector<uint8_t>(kSetBytes, 0xAB));  // the table is cleared first
  const auto before = Snapshot();
  EXPECT_EQ(Load("MainMenu T_MAIN R_PLAY, R_MISSING R_QUIT\n  PauseMenu\tT_PAUSE\n"), 2u);
  EXPECT_EQ(U32(Set(0)), HashText("MainMenu"));
  EXPECT_EQ(U32(Set(0) + 4), 3u);
  EXPECT_EQ(U32(Set(0) + 8), TextOf(1));
  EXPECT_EQ(U32(Set(0) + 12), TextOf(2));
  EXPECT_EQ(U32(Set(0) + 16), 0u);  // a missing key leaves its row 0 but still counts
  EXPECT_EQ(U32(Set(0) + 20), TextOf(3));
  EXPECT_EQ(U32(Set(1)), HashText("PauseMenu"));
  EXPECT_EQ(U32(Set(1) + 4), 0u);
  EXPECT_EQ(U32(Set(1) + 8), TextOf(4));
  EXPECT_EQ(Bytes(Set(7), kSetBytes), std::vector<uint8_t>(kSetBytes, 0));

  const auto open = CallsTo(addr::DiskFile_Open)[0];
  EXPECT_EQ(open.r4(), kPath);
  EXPECT_EQ(open.r5(), kMode);
  // The later calls must get the record address the loader passed to the open call, not the kFile
  // value that call returned.
  const uint32_t record = open.r3();
  EXPECT_EQ(CallsTo(addr::DiskFile_GetSize)[0].r3(), record);
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), uint32_t(file_.size() + 1));
  EXPECT_EQ(CallsTo(addr::DiskFile_Read)[0].r3(), record);
  EXPECT_EQ(CallsTo(addr::DiskFile_Read)[0].r5(), uint32_t(file_.size()));
  EXPECT_EQ(CallsTo(addr::DiskFile_Close)[0].r3(), record);
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), kBuffer);
  // The free has to be the last call: the names and keys are hashed and looked up before the block
  // goes.
  EXPECT_EQ(Calls().back().target, addr::Mem_Free);
  EXPECT_TRUE(CallsTo(addr::HandleDiscReadError).empty());
  EXPECT_TRUE(before.ChangesOutside({{kSets, 100 * kSetBytes}, {kBuffer, uint32_t(file_.size() + 1)},
                                     {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(HelpTextTest, TheFilesGrammarCases) {
  Key("T", 1);
  Key("T\r", 2);
  struct Case {
    const char* file;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"// all comment\nA T\n", {"A"}},
      {"A T // R_DROPPED\n", {"A"}},
      {"A T\nB T", {"A"}},                 // a last line without a break is not read
      // A run of breaks ends a line at its last byte; the earlier ones stay in the line, so with delimiters
      // that lack them the leading break is a set's name.
      {"\n\nA T\r\n\r\nB T\n", {"\n", "A", "B"}},
      {"   \n\t\nC T\n", {"C"}},             // a line without a name takes no set
      {"A T\nA T\n", {"A", "A"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const uint32_t n = Load(c.file);
    // Stops the test on a wrong count, because the loop below indexes c.names up to n.
    ASSERT_EQ(n, c.names.size());
    for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(U32(Set(i)), HashText(c.names[i]));
  }
  // With CR LF ends the CR stays in the line's last token.
  Load("A T\r\nB T\n");
  // The first line's title token is T with the CR attached, which has id 2; the second line ends
  // in a lone LF and gives the plain T, id 1.
  EXPECT_EQ(U32(Set(0) + 8), TextOf(2));
  EXPECT_EQ(U32(Set(1) + 8), TextOf(1));
  // A comment's row keys are dropped.
  Key("R", 3);
  Load("A T R // R R\n");
  EXPECT_EQ(U32(Set(0) + 4), 1u);
}

TEST_F(HelpTextTest, TheTableHoldsAHundredSetsOfTwentyRows) {
  std::string file;
  for (int i = 0; i < 105; ++i) file += "S" + std::to_string(i) + " T\n";
  EXPECT_EQ(Load(file), 100u);
  EXPECT_EQ(U32(Set(99)), HashText("S99"));
  EXPECT_EQ(U32(kTitleFallback), 0u);  // nothing past the table is written

  Key("R", 5);
  std::string rows = "A T";
  for (int i = 0; i < 25; ++i) rows += " R";
  Load(rows + "\n");
  EXPECT_EQ(U32(Set(0) + 4), 20u);
  // Row 19 sits at 12 + 76 = 88, the last word of the set. A row 20 would land at 92, the hash of
  // the next set, which is why that word must stay 0.
  EXPECT_EQ(U32(Set(0) + 12 + 4 * 19), TextOf(5));
  EXPECT_EQ(U32(Set(1)), 0u);
}

TEST_F(HelpTextTest, AFileThatCannotBeOpenedOrReadLeavesTheTableEmpty) {
  // A stale hash in the first set shows that the table is cleared even when the open fails, so a
  // failed load leaves no old set to be found.
  PutU32(Set(0), 0x1234);
  opens_ = false;
  EXPECT_EQ(Load("A T\n"), 0u);
  ASSERT_EQ(CallsTo(addr::HandleDiscReadError).size(), 1u);
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r3(), kSource);
  // The number tells the failures apart: 108 for the open here, 21 for the read below. A failed
  // open also stops before a block is asked for.
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 108u);
  EXPECT_TRUE(CallsTo(addr::Mem_Alloc).empty());

  opens_ = true;
  reads_ = 0;
  EXPECT_EQ(Load("A T\n"), 0u);
  ASSERT_EQ(CallsTo(addr::HandleDiscReadError).size(), 1u);
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 21u);
  EXPECT_TRUE(CallsTo(addr::HashName).empty());
  // When the handler comes back (online), the block and the file are given back.
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), kBuffer);
  EXPECT_EQ(CallsTo(addr::DiskFile_Close).size(), 1u);
}

TEST_F(HelpTextTest, ASizeWithoutRoomForTheTerminatorOrARefusedBlockIsAFailedRead) {
  // 0xFFFFFFFF + 1 wraps to 0 in 32 bits, so this size has to be refused before the allocation;
  // otherwise the loader would ask for 0 bytes and read far more into them.
  Stub(addr::DiskFile_GetSize, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xFFFFFFFFu; });
  Run(addr::HelpText_Load);
  EXPECT_TRUE(CallsTo(addr::Mem_Alloc).empty());
  EXPECT_TRUE(CallsTo(addr::DiskFile_Read).empty());
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 21u);
  Stub(addr::DiskFile_GetSize, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 4; });
  // Now the size is fine but the allocation answers 0: nothing may be read to address 0, and there
  // is no block to free. Both cases report 21, as a failed read does.
  Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Run(addr::HelpText_Load);
  EXPECT_TRUE(CallsTo(addr::DiskFile_Read).empty());
  EXPECT_TRUE(CallsTo(addr::Mem_Free).empty());
  EXPECT_EQ(CallsTo(addr::HandleDiscReadError)[0].r4(), 21u);
}

TEST_F(HelpTextTest, TheNativesAnswerFromTheFirstSetNamedLikeTheTopScreen) {
  Key("T_A", 1);
  Key("R_0", 2);
  Key("T_B", 3);
  // Two sets are named Menu; a search from the front finds the one titled T_A. NoTitle has a row
  // text but no title text.
  Load("Menu T_A R_0 R_MISSING\nMenu T_B R_0\nNoTitle T_MISSING R_0\n");
  Stub(addr::UIObject_GetSlotValue, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTop; });
  // The stub captures this by reference, so later assignments change the top screen's id without
  // stubbing again.
  uint32_t screen_id = HashText("Menu");
  Stub(addr::GetWord16, [&](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r3.u32, kTop);
    c.r3.u64 = screen_id;
  });
  EXPECT_EQ(Script(addr::HelpNative_GetScreenTitle, 59), TextOf(1));
  // These are all the calls: the global, the screen stack, its top screen and that screen's id.
  // Nothing is hashed, as the id is compared directly with the sets' name hashes.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::GetGameGlobal847FAF4C, addr::UIObject_GetField136,
                                                     addr::UIObject_GetSlotValue, addr::GetWord16}));
  EXPECT_EQ(Script(addr::HelpNative_GetScreenRow, 54, {0}), TextOf(2));
  EXPECT_EQ(Script(addr::HelpNative_GetScreenRow, 54, {1}), kRowFallback);   // a missing row's key
  EXPECT_EQ(Script(addr::HelpNative_GetScreenRow, 54, {5}), kRowFallback);   // past the row count
  EXPECT_EQ(Script(addr::HelpNative_GetScreenRow, 54, {20}), kRowFallback);  // past the table's rows
  screen_id = HashText("NoTitle");
  // The natives differ here: a zero title is handed back as it is, while a zero row word is
  // replaced by the row fallback.
  EXPECT_EQ(Run(addr::HelpNative_GetScreenTitle), 0u);  // a set without its title gives 0
  EXPECT_EQ(Run(addr::HelpNative_GetScreenRow, {0}), TextOf(2));
  screen_id = HashText("Other");
  EXPECT_EQ(Run(addr::HelpNative_GetScreenTitle), kTitleFallback);
  EXPECT_EQ(Run(addr::HelpNative_GetScreenRow, {0}), kRowFallback);
  screen_id = 0;  // matches the first empty record past the loaded sets
  // Three sets are loaded, so set 3 is all zero: its title word 0 is the answer, and its row count
  // 0 sends row 0 to the fallback.
  EXPECT_EQ(Run(addr::HelpNative_GetScreenTitle), 0u);
  EXPECT_EQ(Run(addr::HelpNative_GetScreenRow, {0}), kRowFallback);
}

TEST_F(HelpTextTest, WithoutAScreenStackOrATopScreenTheNativesAnswerTheirFallbacks) {
  stack_ = 0;
  EXPECT_EQ(Run(addr::HelpNative_GetScreenTitle), kTitleFallback);
  EXPECT_EQ(Run(addr::HelpNative_GetScreenRow, {0}), kRowFallback);
  EXPECT_TRUE(CallsTo(addr::UIObject_GetSlotValue).empty());
  stack_ = kStack;
  Stub(addr::UIObject_GetSlotValue, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(Run(addr::HelpNative_GetScreenTitle), kTitleFallback);
  // A top screen of 0 has no id to read, so the native must answer before it gets here.
  EXPECT_TRUE(CallsTo(addr::GetWord16).empty());
}

// The loader and the title native in both images: the table and every callee at the running image's places
// (the synthetic image B keeps the callees the lists give no image B place at their image A places).
class HelpTextImagesTest : public pugil::testing::GuestTest {};

TEST_F(HelpTextImagesTest, TheTableAndTheCalleesAreThoseOfTheRunningImage) {
  // Each entry covers the four bytes at a routine's start and moves them by 0, so translating the
  // address for image B gives the same address back instead of a miss.
  static const guest::CodeRelocation kKept[] = {
      {addr::HandleDiscReadError, addr::HandleDiscReadError + 4, 0}, {addr::DiskFile_Read, addr::DiskFile_Read + 4, 0},
      {addr::DiskFile_Close, addr::DiskFile_Close + 4, 0},           {addr::DiskFile_GetSize, addr::DiskFile_GetSize + 4, 0},
      {addr::DiskFile_Open, addr::DiskFile_Open + 4, 0},             {addr::Mem_Free, addr::Mem_Free + 4, 0},
      {addr::GetWord16, addr::GetWord16 + 4, 0}};
  const std::string file = "Menu T R\n";
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    guest::SetCodeRelocations({kKept, uint32_t(std::size(kKept))});
    // Starts the count afresh for this pass; the check for 0 misses below then covers the
    // addresses the loader and the native translated.
    guest::ResetImageBCodeMisses();
    const bool b = image == guest::Image::TitleUpdate023;
    Install(guest::GA(addr::HelpText_Load), &guest::HelpText_Load);
    Install(guest::GA(addr::HelpNative_GetScreenTitle), &guest::HelpNative_GetScreenTitle);
    // Image B moves both routines by 0x6D0 but the set table by 0x378, so code and data need their
    // own shifts.
    EXPECT_EQ(guest::GA(addr::HelpText_Load), b ? 0x823D4820u : 0x823D4150u);
    EXPECT_EQ(guest::GA(addr::HelpNative_GetScreenTitle), b ? 0x823D4BC8u : 0x823D44F8u);
    PutString(guest::GA(kNameDelimiters), " ");
    PutString(guest::GA(kKeyDelimiters), " ");
    for (uint32_t a : {addr::DiskFile_Close, addr::Mem_Free, addr::HandleDiscReadError}) Stub(guest::GA(a));
    Stub(guest::GA(addr::DiskFile_Open), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kFile; });
    Stub(guest::GA(addr::DiskFile_GetSize), [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = file.size(); });
    Stub(guest::GA(addr::Mem_Alloc), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kBuffer; });
    Stub(guest::GA(addr::DiskFile_Read), [&](vela::PPCContext& c, uint8_t*) {
      PutString(c.r4.u32, file);
      c.r3.u64 = 1;
    });
    Stub(guest::GA(addr::HashName), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = HashText(String(c.r3.u32)); });
    // The hash's low byte serves as the id: T gives 0x43 and R gives 0xB5, so a title swapped with
    // a row would be noticed.
    Stub(guest::GA(addr::StringTable_FindId), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 & 0xFF; });
    Stub(guest::GA(addr::StringTable_GetText), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = TextOf(c.r3.u32); });
    Stub(guest::GA(addr::GetGameGlobal847FAF4C), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kRoot; });
    Stub(guest::GA(addr::UIObject_GetField136), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kStack; });
    Stub(guest::GA(addr::UIObject_GetSlotValue), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTop; });
    Stub(guest::GA(addr::GetWord16), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = HashText("Menu"); });
    ctx().r1.u64 = kStackTop;
    ClearCalls();
    CallGuest(guest::GA(addr::HelpText_Load));
    const uint32_t table = b ? 0x83C284B8u : kSets;
    EXPECT_EQ(guest::GA(kSets), table);
    EXPECT_EQ(U32(table), HashText("Menu"));
    EXPECT_EQ(U32(table + 4), 1u);
    EXPECT_EQ(U32(table + 8), TextOf(HashText("T") & 0xFF));
    EXPECT_EQ(U32(table + 12), TextOf(HashText("R") & 0xFF));
    EXPECT_EQ(CallsTo(guest::GA(addr::Mem_Free)).size(), 1u);
    ClearCalls();
    CallGuest(guest::GA(addr::HelpNative_GetScreenTitle));
    EXPECT_EQ(ctx().r3.u32, TextOf(HashText("T") & 0xFF));
    EXPECT_EQ(guest::ImageBCodeMisses(), 0u);
    // The two tables overlap, B's starting 888 bytes into A's 9200. Clearing the set keeps one
    // pass's result from being found in the next.
    PutBytes(table, std::vector<uint8_t>(kSetBytes, 0));
  }
}

}  // namespace help_text_test
