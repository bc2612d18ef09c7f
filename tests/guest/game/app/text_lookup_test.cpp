// The text lookup over synthetic string tables, the language choice from the console's language and the
// creation of the primary table through the allocator its cell names.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "guest/game/app/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Checks how a text id turns into a string address, how the console's language picks the game's,
// and how the primary table is created. The lookup depends on three global words: the primary
// table, the secondary table and the language. The fixture builds tables whose entry i is a base
// address plus i, so an answer shows which table and index it came from. The selection and
// creation tests stub the callees and follow the table's address into the words that keep it.
constexpr uint32_t kPrimaryWord = 0x84817E6Cu, kSecondaryWord = 0x84817E68u, kLanguage = 0x8481A29Cu;
constexpr uint32_t kEmpty = 0x8200354Bu;
constexpr uint32_t kPrimary = 0x40000000u, kSecondary = 0x40001000u;

class TextLookupTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_app);
    // Primary table: language 1 loaded with 8 texts; language 0 not loaded. Secondary: language 1, 6 texts.
    Table(kPrimary, 8, 0x100);
    Table(kSecondary, 6, 0x200);
    PutU32(kLanguage, 1);
    PutU32(kPrimaryWord, kPrimary);
  }
  // The word at +84 is the text count and +4 holds the text array of language 1; language 0, at
  // +0, stays 0 and so counts as not loaded. Forty entries are filled although the count is 8 or
  // 6, so a lookup past the count would return a visible address instead of kEmpty.
  void Table(uint32_t table, uint32_t count, uint32_t text_base) {
    PutU32(table + 84, count);
    PutU32(table + 4, table + 0x200);
    for (uint32_t i = 0; i < 40; ++i) PutU32(table + 0x200 + 4 * i, 0x41000000u + text_base + i);
  }
  uint32_t allocated_ = 0x40700000u;
  uint32_t Text(uint32_t id) {
    ctx().r3.u64 = id;
    CallGuest(addr::StringTable_GetText);
    return ctx().r3.u32;
  }
};

TEST_F(TextLookupTest, LookupCases) {
  struct Case { bool secondary; uint32_t language; uint32_t id; uint32_t text; };
  const Case cases[] = {
      {false, 1, 0, 0x41000100u},
      {false, 1, 7, 0x41000107u},
      {false, 1, 8, kEmpty},                          // the count itself
      {false, 0, 3, kEmpty},                          // a language not loaded
      {true, 1, 0x80000005u, 0x41000205u},            // text 5 of the secondary table
      {true, 1, 0x80000006u, kEmpty},
      {false, 1, 0x80000005u, kEmpty},                // no secondary table: the whole id in the primary
      {true, 1, 5, 0x41000105u},                      // bit 31 clear stays primary
  };
  // With a secondary table, bit 31 selects it and is dropped: 0x80000005 becomes 5, below the
  // count of 6, while 0x80000006 becomes 6 and is refused. Without one, the whole id is compared,
  // unsigned, with the primary count of 8.
  for (const Case& c : cases) {
    PutU32(kSecondaryWord, c.secondary ? kSecondary : 0);
    PutU32(kLanguage, c.language);
    EXPECT_EQ(Text(c.id), c.text) << std::hex << c.id;
  }
  PutU32(kSecondaryWord, 0);
  PutU32(kPrimary + 84, 0x90000000u);  // more texts than the id's whole value
  PutU32(kLanguage, 1);
  // The id is now below the count, and 4 * 0x80000005 wraps in 32 bits to 0x14, so the entry read
  // is text 5 of the primary table.
  EXPECT_EQ(Text(0x80000005u), vela::Load32(base(), kPrimary + 0x200 + 4 * 0x80000005u));
  PutU32(kPrimaryWord, 0);
  EXPECT_EQ(Text(0), kEmpty) << "no primary table";
}

TEST_F(TextLookupTest, ConsoleLanguagePicksTheGameLanguage) {
  struct Case { uint32_t console; uint32_t game; };
  // Console languages 1, 4, 3, 6 and 5 give game languages 0 to 4 in that order; the other values
  // tried, 2, 8 and 0, fall back to 0.
  for (const Case& c : {Case{1, 0}, Case{4, 1}, Case{3, 2}, Case{6, 3}, Case{5, 4}, Case{2, 0}, Case{8, 0},
                        Case{0, 0}}) {
    ClearCalls();
    Stub(addr::XGetLanguage, [&c](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.console; });
    // The stub has to write the primary word, since the routine copies it to 0x83C1A860
    // afterwards, the word a restart restores from.
    Stub(addr::StringTable_CreatePrimary,
         [](vela::PPCContext&, uint8_t* b) { vela::Store32(b, kPrimaryWord, 0x40500000u); });
    Stub(addr::Language_Set);
    ctx().r1.u64 = kStackTop;
    const auto before = Snapshot();
    CallGuest(addr::Game_SelectLanguage);
    ASSERT_EQ(Calls().size(), 3u);
    const auto& create = Calls()[1];
    EXPECT_EQ(create.target, addr::StringTable_CreatePrimary);
    EXPECT_EQ(create.r3(), 0x83A4EDBCu);
    EXPECT_EQ(create.r5(), 1u);
    EXPECT_EQ(create.r6(), 0x8200846Cu);
    // r4 points to a record in the routine's own stack frame. It can still be read here because
    // nothing has run since to overwrite it.
    EXPECT_EQ(U32(create.r4()), c.game);
    EXPECT_EQ(U32(create.r4() + 4), 0x8200846Cu);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(U32(create.r4() + 16 + 4 * i), i);
    EXPECT_EQ(Calls()[2].target, addr::Language_Set);
    EXPECT_EQ(Calls()[2].r3(), c.game) << c.console;
    EXPECT_EQ(U32(0x83A4EB08u), 255u);
    EXPECT_EQ(U32(0x83C1A860u), 0x40500000u);
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}, {0x83A4EB08u, 4}, {0x83C1A860u, 4},
                                       {kPrimaryWord, 4}}).empty());
  }
}

TEST_F(TextLookupTest, PrimaryTableFromTheAllocatorCell) {
  constexpr uint32_t kCell = 0x40600000u, kAllocator = 0x82320000u;
  // The cell holds a function's address, not memory: the routine calls through it to get the 132
  // bytes of the table.
  PutU32(kCell, kAllocator);
  Stub(kAllocator, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = allocated_; });
  Stub(addr::StringTable_Load, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  ctx().r1.u64 = kStackTop;
  const uint64_t args[] = {kCell, 0x40610000u, 2, 0x82002000u};
  for (int i = 0; i < 4; ++i) ctx().gpr(3 + i).u64 = args[i];
  CallGuest(addr::StringTable_CreatePrimary);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].r3(), 132u);
  EXPECT_EQ(Calls()[0].r4(), 0x82008410u);
  const auto& load = Calls()[1];
  EXPECT_EQ(load.r3(), 0x40700000u);
  EXPECT_EQ(load.r4(), 0x40610000u);
  EXPECT_EQ(load.r5(), 2u);
  // A zero is put in as the fourth argument of the load, which moves the caller's fourth argument
  // to the fifth place, r7.
  EXPECT_EQ(load.r6(), 0u);
  EXPECT_EQ(uint32_t(load.r[4]), 0x82002000u);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(U32(0x84817E70u), kCell);
  EXPECT_EQ(U32(kPrimaryWord), 0x40700000u);
  // A failed allocation returns -1 without loading and leaves 0 in the primary word in place of
  // the earlier table, so later lookups give the empty string.
  allocated_ = 0;
  ClearCalls();
  for (int i = 0; i < 4; ++i) ctx().gpr(3 + i).u64 = args[i];
  CallGuest(addr::StringTable_CreatePrimary);
  EXPECT_EQ(ctx().r3.s32, -1);
  EXPECT_EQ(Calls().size(), 1u) << "nothing to load";
  EXPECT_EQ(U32(kPrimaryWord), 0u);
}

}  // namespace

namespace {

// In each image the lookup reads the tables' words and the empty string where that image keeps them.
TEST_F(TextLookupTest, LookupInEachImage) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    // GA turns an address into the one used by the image in scope. The fixture wrote the plain
    // addresses, so the words are set again for each image, while the table itself stays at
    // kPrimary.
    PutU32(guest::GA(kPrimaryWord), kPrimary);
    PutU32(guest::GA(kSecondaryWord), 0);
    PutU32(guest::GA(kLanguage), 1);
    ctx().r3.u64 = 2;
    Run(&guest::StringTable_GetText);
    EXPECT_EQ(ctx().r3.u32, 0x41000102u);
    ctx().r3.u64 = 8;
    Run(&guest::StringTable_GetText);
    EXPECT_EQ(ctx().r3.u32, guest::GA(kEmpty));
  }
}

}  // namespace
