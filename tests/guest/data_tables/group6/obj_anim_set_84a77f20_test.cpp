// The object animation set at 0x84A77F20 and its two frame data pools, built on synthetic read-only data and
// data section.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "tests/guest/data_tables/group6/set_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
using data_tables_test::SetRow;
namespace addr = guest::addr;

// One frame data block. The position in its pool's vector is its index in that pool's pointer
// table.
struct Block {
  uint32_t address;
  uint32_t size;
  uint32_t source;  // 0 for an inline copy of the shared pair
};

// D0 to D22.
const std::vector<Block> kD = {
    {0x84A78078u, 110, 0x820D35B8u}, {0x84A780E6u, 32, 0x820CE210u}, {0x84A78106u, 18, 0x820CE858u},
    {0x84A78118u, 2, 0},             {0x84A7811Au, 2, 0},            {0x84A7811Cu, 86, 0x820CE800u},
    {0x84A78172u, 86, 0x820CE1B8u},  {0x84A781C8u, 12, 0x820CE7F0u}, {0x84A781D4u, 12, 0x820CE7E4u},
    {0x84A781E0u, 12, 0x820D35A8u},  {0x84A781ECu, 12, 0x820CE1A8u}, {0x84A781F8u, 12, 0x820CE19Cu},
    {0x84A78204u, 12, 0x820CE7D8u},  {0x84A78210u, 12, 0x820CE190u}, {0x84A7821Cu, 12, 0x820CE7CCu},
    {0x84A78228u, 12, 0x820CCB8Cu},  {0x84A78234u, 12, 0x820CCB80u}, {0x84A78240u, 12, 0x820CCB74u},
    {0x84A7824Cu, 12, 0x820CE7C0u},  {0x84A78258u, 12, 0x820CE184u}, {0x84A78264u, 12, 0x820CE7B4u},
    {0x84A78270u, 12, 0x820CE7A8u},  {0x84A7827Cu, 12, 0x820D359Cu},
};
// The second pool ends at 0x84A78072, six bytes below the first block of kD. The five sequences
// added in the loop below use entries 1 to 5; none of them names entry 0.
const std::vector<Block> kE = {
    {0x84A78034u, 2, 0},             {0x84A78036u, 12, 0x820DF318u}, {0x84A78042u, 12, 0x820DF30Cu},
    {0x84A7804Eu, 12, 0x820DF300u},  {0x84A7805Au, 12, 0x820CE878u}, {0x84A78066u, 12, 0x820CE86Cu},
};

// Frames take 24 bytes in this set, so item 0 with two frames is 48 bytes. Items 0 and 1 have no
// closing word and run straight on: 0x84A77F20 + 48 is item 1, and that + 48 is item 2. Item 2 has
// one frame and a 4-byte close, 28 bytes in all.
std::vector<SetRow> Items() {
  std::vector<SetRow> rows = {
      {0, 0x84A77F20u, 48, 0x83B44394u, false, {}, {}, 1, 18, {{10, 0x0001, 1, 19}}, -1},
      {1, 0x84A77F50u, 48, 0x83B44364u, false, {}, {}, 1, 20, {{5, 0x0000, 1, 21}}, -1},
      {2, 0x84A77F80u, 28, 0x83B44348u, false, {}, {}, 1, 22, {}, 2},
      {3, 0x84A77F9Cu, 10, 0x84A78288u, true, {4, 5, 6, 7, 8}, {0x0A, 0x26, 0x42, 0x5E, 0x7A}, 0, 0, {}, -1},
  };
  const uint32_t addresses[] = {0x84A77FA6u, 0x84A77FC2u, 0x84A77FDEu, 0x84A77FFAu, 0x84A78016u};
  const uint32_t staged[] = {0x83B4432Cu, 0x83B44310u, 0x83B442F4u, 0x83B442D8u, 0x83B442BCu};
  // Items 4 to 8 differ only in address and block. The 2 selects the second pool and k - 3 its
  // entry, so item 4 uses entry 1 and item 8 entry 5. Final addresses climb by 28 while staged
  // ones fall by 28.
  for (uint32_t k = 4; k <= 8; ++k) rows.push_back({k, addresses[k - 4], 28, staged[k - 4], false, {}, {}, 2, k - 3, {}, int(k)});
  return rows;
}

constexpr uint32_t kSetTable = 0x83B44298u;

class ObjAnimSet84A77F20Test : public data_tables_test::Group6Test {
 protected:
  void SetUp() override {
    Group6Test::SetUp();
    PutScriptHeads(Items());
  }
  static std::vector<ExpectedCopy> Copies() {
    std::vector<ExpectedCopy> out;
    for (const auto* pool : {&kD, &kE}) {
      for (const Block& b : *pool) {
        // Blocks with source 0 are filled without a memcpy call, so listing them here would make
        // the expected calls too many.
        if (b.source != 0) out.push_back({b.address, b.source, b.size});
      }
    }
    AddStagedCopies(out, Items());
    return out;
  }
};

TEST_F(ObjAnimSet84A77F20Test, OneCallFillsBothPoolsAndStagesTheSequencesAndList) {
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A77F20_Build);
  ExpectCopies(1, Copies());
  for (size_t i = 0; i < kD.size(); ++i) EXPECT_EQ(U32(0x83B44224u + 4 * uint32_t(i)), kD[i].address) << i;
  for (size_t i = 0; i < kE.size(); ++i) EXPECT_EQ(U32(0x83B44280u + 4 * uint32_t(i)), kE[i].address) << i;
  // The pairs at D3, D4 and E0 leave no recorded call, so their bytes are compared with the shared
  // source directly.
  for (const uint32_t pair : {0x84A78118u, 0x84A7811Au, 0x84A78034u}) EXPECT_EQ(Bytes(pair, 2), Bytes(0x820BCE48u, 2));
  // The first pool ends where the staged list begins.
  EXPECT_EQ(kD.back().address + 12, 0x84A78288u);
  const auto items = Items();
  // Table 1 is the first pool and table 2 the second, in the order given here; 24 is the frame
  // size in bytes.
  ExpectSet(kSetTable, items, {kSetTable, 0x83B44224u, 0x83B44280u}, 24);
  // Nine set bits for nine items.
  EXPECT_EQ(U32(0x84A78294u), 0x1FFu);
  const auto changes = ChangesOutsideA(before, {{0x83B44224u, 0x83B443C4u}, {0x84A77F20u, 0x84A78298u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

  const auto pool = Bytes(0x84A77F20u, 0x84A78298u - 0x84A77F20u);
  // Damages one spot of each kind: item 0's first block pointer, a block filled by memcpy (D0) and
  // one filled inline (E0). All three must come back on the second call.
  PutU32(0x84A77F20u + 4, 0);
  PutU16(0x84A78078u, 0);
  PutU16(0x84A78034u, 0);
  ClearCalls();
  const auto second = Snapshot();
  Build(addr::ObjAnimSet84A77F20_Build);
  ExpectCopies(1, Copies());
  for (const auto& c : second.Changes()) {
    // The nine-entry set table ends at 0x83B442BC, so this range holds just the staged sequences;
    // the next check covers the staged list and the word behind it.
    EXPECT_FALSE(c.address >= 0x83B442BCu && c.address < 0x83B443C4u) << std::hex << c.address;
    EXPECT_FALSE(c.address >= 0x84A78288u && c.address < 0x84A78298u) << std::hex << c.address;
  }
  EXPECT_EQ(Bytes(0x84A77F20u, 0x84A78298u - 0x84A77F20u), pool);
}

}  // namespace
