// The paged font's definition file prepared in place on synthetic memory: its 16-bit fields turned from the
// file's little-endian order into the guest's (counts, buckets, glyph records and kerning pairs, found by the
// counts as the guest reads them) and its page words cleared; nothing else of the file is touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/fonts_test_support.h"

namespace fonts_definition_test {

using fonts_test::FontTest;
using pugil::testing::ByteChange;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

constexpr uint32_t kDefinition = 0x40003000u;
constexpr uint32_t kStackPointer = 0x6FEFFF00u;

class DefinitionTest : public FontTest {
 protected:
  // A definition of `pages` pages, `glyphs` glyph records and `pairs` kerning pairs as the file holds it: every
  // 16-bit field little-endian, every other byte a marker that must stay as it is.
  void LayOut(uint8_t pages, uint16_t glyphs, uint16_t pairs) {
    pages_ = pages;
    glyphs_ = glyphs;
    pairs_ = pairs;
    const uint32_t size = 140 + 4 * pages + 16 * glyphs + 6 * pairs + 16;
    for (uint32_t i = 0; i < size; ++i) PutU8(kDefinition + i, uint8_t(0xA0 + i));
    PutU8(kDefinition + 3, pages);
    PutLE16(kDefinition + 8, glyphs);
    PutLE16(kDefinition + 10, pairs);
  }
  void PutLE16(uint32_t address, uint16_t v) {
    PutU8(address, uint8_t(v));
    PutU8(address + 1, uint8_t(v >> 8));
  }
  uint32_t FirstGlyph() const { return kDefinition + 140 + 4 * pages_; }
  uint32_t FirstPair() const { return FirstGlyph() + 16 * glyphs_; }
  // Every 16-bit field the preparation turns, by its address.
  std::vector<uint32_t> SwappedFields() const {
    std::vector<uint32_t> out{kDefinition + 8, kDefinition + 10};
    for (uint32_t b = 0; b < 64; ++b) out.push_back(kDefinition + 12 + 2 * b);
    for (uint32_t g = 0; g < glyphs_; ++g) {
      for (uint32_t f : {0u, 2u, 4u, 6u}) out.push_back(FirstGlyph() + 16 * g + f);
    }
    for (uint32_t k = 0; k < pairs_; ++k) {
      for (uint32_t f : {0u, 2u, 4u}) out.push_back(FirstPair() + 6 * k + f);
    }
    return out;
  }
  void Call(uint32_t routine) {
    ctx().r1.u64 = kStackPointer;
    ctx().r3.u64 = kDefinition;
    CallGuest(routine);
  }
  uint8_t pages_ = 0;
  uint16_t glyphs_ = 0, pairs_ = 0;
};

TEST_F(DefinitionTest, EverySixteenBitFieldTurnsAndNothingElse) {
  struct Case {
    const char* name;
    uint8_t pages;
    uint16_t glyphs, pairs;
  };
  // The counts read differently in the two orders, so records found by the file's order would be others.
  const Case cases[] = {{"pages, glyphs and pairs", 2, 3, 2},
                        {"no page: the glyphs follow the buckets", 0, 2, 1},
                        {"glyphs without kerning", 5, 4, 0},
                        {"an empty font", 1, 0, 0}};
  for (const Case& c : cases) {
    LayOut(c.pages, c.glyphs, c.pairs);
    const std::vector<uint32_t> fields = SwappedFields();
    std::vector<uint8_t> before;
    for (const uint32_t f : fields) {
      before.push_back(U8(f));
      before.push_back(U8(f + 1));
    }
    const auto snapshot = Snapshot();
    ClearCalls();
    Call(addr::FontDefinition_SwapFields);
    EXPECT_TRUE(Calls().empty()) << c.name;
    EXPECT_EQ(ctx().r1.u64, kStackPointer) << c.name;
    EXPECT_EQ(U16(kDefinition + 8), c.glyphs) << c.name;
    EXPECT_EQ(U16(kDefinition + 10), c.pairs) << c.name;
    std::vector<ByteChange> expected;
    for (size_t i = 0; i < fields.size(); ++i) {
      const uint8_t low = before[2 * i], high = before[2 * i + 1];
      EXPECT_EQ(U8(fields[i]), high) << c.name << " at 0x" << std::hex << fields[i];
      EXPECT_EQ(U8(fields[i] + 1), low) << c.name << " at 0x" << std::hex << fields[i];
      if (low != high) {
        expected.push_back({fields[i], low, high});
        expected.push_back({fields[i] + 1, high, low});
      }
    }
    const auto changes = snapshot.Changes();
    EXPECT_EQ(changes.size(), expected.size()) << c.name << ": " << DescribeChanges(changes);
  }
}

TEST_F(DefinitionTest, ThePageWordsClearForTheFileCountOfPages) {
  for (const uint8_t pages : {uint8_t(0), uint8_t(1), uint8_t(3), uint8_t(64)}) {
    LayOut(pages, 1, 1);
    const auto snapshot = Snapshot();
    ClearCalls();
    Call(addr::FontDefinition_ClearPageSlots);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(ctx().r1.u64, kStackPointer);
    for (uint32_t i = 0; i < pages; ++i) EXPECT_EQ(U32(kDefinition + 140 + 4 * i), 0u) << int(pages) << " " << i;
    EXPECT_TRUE(snapshot.ChangesOutside({{kDefinition + 140, 4u * pages}}).empty())
        << int(pages) << ": " << DescribeChanges(snapshot.ChangesOutside({{kDefinition + 140, 4u * pages}}));
    EXPECT_EQ(U8(FirstGlyph()), uint8_t(0xA0 + 140 + 4 * pages)) << int(pages);  // the first glyph is kept
  }
}

TEST_F(DefinitionTest, TheLoadedFontHoldsTheDefinitionInTheGuestOrder) {
  // The load runs both preparations on the file it read: the counts and records read in the guest's order
  // afterwards, and the page words hold only what the page walk stored.
  LayOut(1, 2, 1);
  PutLE16(FirstGlyph(), 0x0041);
  PutLE16(FirstPair() + 4, 0xFFFE);
  PutString(0x82028F2Cu, "_f");
  PutString(0x82028F20u, "fonts/%s");
  PutString(0x40002000u, "menu");
  Stub(addr::File_LoadWhole, [this](vela::PPCContext& c, uint8_t* m) {
    vela::Store32(m, c.r4.u32, 140 + 4 + 32 + 6);
    c.r3.u64 = kDefinition;
  });
  Stub(addr::UIPagedFont_LoadPages, [this](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(U32(kDefinition + 140), 0u);
    EXPECT_EQ(U16(kDefinition + 8), 2u);
    c.r3.u64 = 1;
  });
  CallWith(addr::PagedFont_Load, {0x40000000u, 0x40002000u});
  EXPECT_EQ(U32(0x40000000u + 8), kDefinition);
  EXPECT_EQ(U16(FirstGlyph()), 0x0041u);
  EXPECT_EQ(int16_t(U16(FirstPair() + 4)), -2);
  EXPECT_EQ(CallsTo(addr::UIPagedFont_LoadPages).size(), 1u);
}

}  // namespace fonts_definition_test
