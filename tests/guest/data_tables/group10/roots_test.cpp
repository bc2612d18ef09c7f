// The sixth start-up group's roots over fighter tables and 99-block images, run on synthetic memory: each
// root's filler runs as itself, the fighter table builder or the 99-block copy builder it calls stands as a
// stub that fills the slice of its pointer table the root reads, and the case checks the tables, every item
// of the image, the calls and their copies, the guard word, and that nothing else was written.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "tests/guest/data_tables/support/sequence_support.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group10_roots_test {

using namespace data_tables_test;
namespace addr = guest::addr;

constexpr uint32_t kNone = 0;  // a routine without an image B address of its own: the code rule places it

std::vector<uint32_t> Range(uint32_t first, uint32_t step, uint32_t count) {
  std::vector<uint32_t> out;
  for (uint32_t k = 0; k < count; ++k) out.push_back(first + step * k);
  return out;
}

// Fighter table 9, entries 415 to 422.
const TableSlice& Fighter9() {
  static const TableSlice s{0x83B4B960u, 415,
                            {0x84AAB668u, 0x84AAB67Eu, 0x84AAB690u, 0x84AAB69Eu, 0x84AAB6ACu, 0x84AAB6C2u, 0x84AAB6D4u,
                             0x84AAB6E2u}};
  return s;
}

UnitCase Table226() {
  const std::vector<uint32_t> e = {0x84AA8520u, 0x84AA8524u, 0x84AA856Cu, 0x84AA8588u, 0x84AA85D0u};
  UnitCase c{"start-up table 226",
             {addr::StartupTable226, kNone, &guest::StartupTable226},
             {{addr::StartupTable226_Fill1, kNone, &guest::StartupTable226_Fill1},
              {addr::FighterTableBuilder_9, kNone, &FakeFiller<Fighter9>}},
             {addr::StartupTable226_Fill1, kDataInitHookPoint, addr::FighterTableBuilder_9},
             {{0x83B4C148u, e}, SliceTable(Fighter9())},
             {},
             {},
             {}};
  const auto& f = Fighter9().values;
  AddList(c, e[0], 0x84AAC228u, {0x0004, 0x0068});
  AddSequence(c, e[1], 0x83B4C1E0u, {{f[0]}, {f[1], 0x00060000u}, {f[2], 0x00060000u}});
  AddSequence(c, e[2], 0x83B4C1C0u, {{f[3]}}, e[2]);
  AddSequence(c, e[3], 0x83B4C178u, {{f[4]}, {f[5], 0x00060000u}, {f[6], 0x00060000u}});
  AddSequence(c, e[4], 0x83B4C15Cu, {{f[7]}}, e[4]);
  AddGuard(c, 0x84AAC22Cu, 0x1F);
  return c;
}

// The 99-block image of table 228, blocks 16 to 41 (the rows the Parts give, the rest synthetic).
const TableSlice& Blocks228() {
  static const TableSlice s = [] {
    TableSlice t{0x83B4C298u, 16, {}};
    for (uint32_t j = 0; j < 26; ++j) t.values.push_back(0x84AACC8Eu + 0x30u * j);
    t.values[1] = 0x84AACD74u;
    t.values[17] = 0x84AAD0ECu;
    t.values[24] = 0x84AAD704u;
    t.values[25] = 0x84AAD716u;
    return t;
  }();
  return s;
}

UnitCase Table228() {
  std::vector<uint32_t> e = {0x84AAC328u, 0x84AAC338u, 0x84AAC36Cu, 0x84AAC3ACu, 0x84AAC3BAu,
                             0x84AAC3C2u, 0x84AAC3D2u, 0x84AAC3E6u, 0x84AAC3FAu};
  const std::vector<uint32_t> records = Range(0x84AAC41Cu, 28, 26);
  e.insert(e.end(), records.begin(), records.end());
  EXPECT_EQ(e.back(), 0x84AAC6D8u);
  UnitCase c{"start-up table 228",
             {addr::StartupTable228, kNone, &guest::StartupTable228},
             {{addr::StartupTable228_Fill1, kNone, &guest::StartupTable228_Fill1},
              {addr::StartupTable228_Copy2, kNone, &FakeFiller<Blocks228>}},
             {addr::StartupTable228_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::StartupTable228_Copy2},
             {{0x83B4C424u, e}, SliceTable(Blocks228())},
             {},
             {},
             {}};
  AddList(c, e[0], 0x84AAF22Cu, {std::nullopt, 0x0084, 0x0092, 0x009A, 0x00AA, 0x00BE, 0x00D2, 0x0000});
  std::vector<std::optional<uint16_t>> list;
  for (uint32_t j = 0; j < 26; ++j) list.push_back(uint16_t(0x00E4 + 28 * j));
  EXPECT_EQ(*list.back(), 0x03A0);
  AddList(c, e[1], 0x84AAF1F8u, list);
  const uint32_t sources[] = {0x820D42D0u, 0x820D42BCu, 0x820D42B4u, 0x820D42A4u, 0x820D4290u, 0x820D427Cu, 0x820D4258u};
  const uint32_t sizes[] = {64, 14, 8, 16, 20, 20, 34};
  for (uint32_t k = 0; k < 7; ++k) AddBlock(c, e[2 + k], sources[k], sizes[k]);
  for (uint32_t j = 0; j < 26; ++j) AddSequence(c, e[9 + j], 0x83B4C76Cu - 28 * j, {{Blocks228().values[j]}}, e[9 + j]);
  AddGuard(c, 0x84AAF23Cu, 0x0FFFFFFFu);
  return c;
}

const TableSlice& Blocks230() {
  static const TableSlice s{0x83B4CDACu, 59, {0x84AB33CCu, 0x84AB33D8u, 0x84AB33E4u, 0x84AB33F0u, 0x84AB33FCu}};
  return s;
}

UnitCase Table230() {
  const std::vector<uint32_t> e = {0x84AB1B08u, 0x84AB1B14u, 0x84AB1B30u, 0x84AB1B4Cu, 0x84AB1B68u, 0x84AB1B84u};
  UnitCase c{"start-up table 230",
             {addr::StartupTable230, kNone, &guest::StartupTable230},
             {{addr::StartupTable230_Fill1, kNone, &guest::StartupTable230_Fill1},
              {addr::StartupTable230_Copy2, kNone, &FakeFiller<Blocks230>}},
             {addr::StartupTable230_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::StartupTable230_Copy2},
             {{0x83B4CF38u, e}, SliceTable(Blocks230())},
             {},
             {},
             {}};
  AddList(c, e[0], 0x84AB46A0u, {0x000C, 0x0028, 0x0044, 0x0060, 0x007C, 0x0000});
  for (uint32_t k = 1; k <= 5; ++k) AddSequence(c, e[k], 0x83B4CFC0u - 28 * (k - 1), {{Blocks230().values[k - 1]}}, e[k]);
  AddGuard(c, 0x84AB46ACu, 0x3F);
  return c;
}

// Fighter table 10, entries 446 to 463.
const TableSlice& Fighter10() {
  static const TableSlice s = [] {
    TableSlice t{0x83B4CFDCu, 446, {0x84AB7CD2u}};
    for (uint32_t k = 447; k <= 460; ++k) t.values.push_back(0x84AB7CD4u + 12 * (k - 447));
    t.values.insert(t.values.end(), {0x84AB7D7Cu, 0x84AB7DA2u, 0x84AB7DBAu});
    return t;
  }();
  return s;
}

UnitCase Table231() {
  const std::vector<uint32_t> e = {0x84AB46B0u, 0x84AB46B4u, 0x84AB481Cu, 0x84AB4838u,
                                   0x84AB483Eu, 0x84AB485Au, 0x84AB4876u};
  UnitCase c{"start-up table 231",
             {addr::StartupTable231, kNone, &guest::StartupTable231},
             {{addr::StartupTable231_Fill1, kNone, &guest::StartupTable231_Fill1},
              {addr::FighterTableBuilder_10, kNone, &FakeFiller<Fighter10>}},
             {addr::StartupTable231_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::FighterTableBuilder_10},
             {{0x83B4D7C4u, e}, SliceTable(Fighter10())},
             {},
             {},
             {}};
  const auto& f = Fighter10().values;
  EXPECT_EQ(f[14], 0x84AB7D70u);
  AddList(c, e[0], 0x84AB84D8u, {0x0004, 0x0000});
  std::vector<Frame> frames = {{f[0]}};
  for (uint32_t j = 2; j <= 15; ++j) frames.push_back({f[j - 1], j == 15 ? 0x000100FFu : 0x00030000u});
  AddSequence(c, e[1], 0x83B4D850u, frames);
  AddSequence(c, e[2], 0x83B4D834u, {{f[14]}}, e[2]);
  AddList(c, e[3], 0x84AB84D0u, {0x0006, 0x0022, 0x003E});
  AddSequence(c, e[4], 0x83B4D818u, {{f[15]}}, e[4]);
  AddSequence(c, e[5], 0x83B4D7FCu, {{f[16]}}, e[5]);
  AddSequence(c, e[6], 0x83B4D7E0u, {{f[17]}}, e[6]);
  AddGuard(c, 0x84AB84DCu, 0x7F);
  return c;
}

class Group10RootsTest : public UnitTest, public ::testing::WithParamInterface<UnitCase (*)()> {};

TEST_P(Group10RootsTest, BuildsItsImageOnceAndCopiesItAgain) {
  const UnitCase c = GetParam()();
  SCOPED_TRACE(c.name);
  RunCase(c);
}

INSTANTIATE_TEST_SUITE_P(Roots, Group10RootsTest, ::testing::Values(&Table226, &Table228, &Table230, &Table231));

}  // namespace group10_roots_test

namespace group10_roots_test {

// The Title Update moves the routines, the read-only sources, the tables and slots and the images by amounts
// of their own; the synthetic image B here does the same with rules of its own.
void MoveImageB() {
  static const guest::DataRelocation kCode[] = {{0x836B0000u, 0x83780000u, 0x1A0}};
  static const guest::DataRelocation kData[] = {
      {0x820A8000u, 0x820E1000u, 0x240}, {0x83B44000u, 0x83B51000u, -0x60}, {0x84A79000u, 0x84AC9000u, 0x1C8}};
  guest::SetCodeRelocations({kCode, 1});
  guest::SetDataRelocations({kData, 3});
}

class Group10ImagesTest : public UnitTest {};

TEST_F(Group10ImagesTest, RootsAndCopyBuildersBuildTheSameLayoutInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    if (image != guest::Image::Base013) {
      MoveImageB();
      ASSERT_EQ(guest::GA(0x84AB1B08u), 0x84AB1B08u + 0x1C8u);
      ASSERT_EQ(guest::GA(addr::StartupTable230), addr::StartupTable230 + 0x1A0u);
    }
    for (UnitCase (*make)() : {&Table226, &Table230}) {
      UnitCase c = make();
      c.builder.b = guest::GA(c.builder.a);
      for (Routine& r : c.routines) r.b = guest::GA(r.a);
      SCOPED_TRACE(c.name + (image == guest::Image::Base013 ? " in image A" : " in image B"));
      RunCase(c);
    }
    guest::ResetCodeRelocations();
    guest::ResetDataRelocations();
  }
}

}  // namespace group10_roots_test
