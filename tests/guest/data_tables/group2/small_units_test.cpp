// The small units of the second start-up group, in both images: the second version's reach boxes with their
// head built once, the fillers of the two rule sets' reach-box tables, both lookup table sets, the cell strips
// and the two units whose blocks no routine names.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/group2/units.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group2_small_units_test {

using data_tables_test::Packed;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// Byte sizes of the 15 lists in pool order. They add up to 360, which with the 32-byte head makes
// 392, so the lists end at 0x84A43528, where the head's temporary begins.
constexpr uint32_t kAltSizes[15] = {16, 24, 8, 32, 16, 112, 16, 8, 8, 8, 24, 24, 32, 16, 16};
// Two sources appear twice: the first and last lists share one, and so do the third and tenth. The
// pool still holds a separate copy for each.
constexpr uint32_t kAltSourcesA[15] = {0x820A8CD8u, 0x820A8BC8u, 0x820A8BC0u, 0x820A8C90u, 0x820A8BB0u,
                                       0x820A8B40u, 0x820A8C08u, 0x820A8C00u, 0x820A8BF8u, 0x820A8BC0u,
                                       0x820A8B28u, 0x820A8B10u, 0x820A8AF0u, 0x820A8AE0u, 0x820A8CD8u};
constexpr uint32_t kAltSourcesB[15] = {0x820A8DA8u, 0x820A8D90u, 0x820A8D88u, 0x820A8F00u, 0x820A8D78u,
                                       0x820A8D08u, 0x820A8DE0u, 0x820A8D00u, 0x820A8CF8u, 0x820A8D88u,
                                       0x820A8ED0u, 0x820A8CE0u, 0x820A8CC0u, 0x820A8CB0u, 0x820A8DA8u};

// The head has 16 offsets for 15 lists, because entry 4 repeats entry 0's offset of 32. From entry
// 5 on, an entry therefore names the list one below its own number: entry 5 holds 112 = 32 + 16 +
// 24 + 8 + 32, the start of list 4 counted from zero. The head's source is 0 because its bytes are
// built in the temporary at 0x84A43528, whose guard word follows at 0x84A43548.
UnitCase AltCase() {
  std::vector<uint32_t> sizes = {32};
  sizes.insert(sizes.end(), std::begin(kAltSizes), std::end(kAltSizes));
  const std::vector<uint32_t> at = Packed(0x84A433A0u, sizes);
  UnitCase c{"second-version reach boxes",
             {addr::ReachBoxesAlt_Init, addr_b::ReachBoxesAlt_Init, &guest::ReachBoxesAlt_Init},
             {},
             {},
             {{0x83B3D7E4u, at}},
             {{at[0], 32, 0, Words({32, 48, 72, 80, 32, 112, 128, 240, 256, 264, 272, 280, 304, 328, 360, 376}),
               0x84A43528u}},
             {{0x84A433A0u, 0x84A4354Cu - 0x84A433A0u}},
             {{0x84A43548u, 1}}};
  // at[0] is the head, so list k sits at at[k + 1]. Image A's sources are used here for both
  // images; the test for image B's own places brings in the other set.
  for (uint32_t k = 0; k < 15; ++k) c.pieces.push_back({at[k + 1], kAltSizes[k], kAltSourcesA[k]});
  return c;
}

std::vector<UnitCase> Cases() {
  std::vector<UnitCase> cases = {AltCase()};
  // The third table is 31 bytes long, so this pool ends at 0x84A43E5F, one byte before the next
  // unit's pool at 0x84A43E60.
  cases.push_back({"lookup tables A",
                   {addr::LookupTablesA_Init, addr_b::LookupTablesA_Init, &guest::LookupTablesA_Init},
                   {},
                   {},
                   {{0x83B3D8A4u, {0x84A43940u, 0x84A43A40u, 0x84A43E40u}}},
                   {{0x84A43940u, 256, 0x820A91B8u}, {0x84A43A40u, 1024, 0x820A8DB8u}, {0x84A43E40u, 31, 0x820A8D98u}},
                   {{0x84A43940u, 0x84A43E5Fu - 0x84A43940u}},
                   {}});
  {
    // The pool packs these without padding, 3,348 bytes in all, so the second 34-byte table starts
    // at 0x84A44B02, which is not a multiple of 4. The sources are padded: the two 34-byte blocks
    // lie 36 bytes apart.
    const std::vector<uint32_t> sizes = {1056, 1056, 544, 544, 34, 34, 64, 8, 8};
    const uint32_t sources[9] = {0x820A9BB0u, 0x820A9790u, 0x820A9570u, 0x820A9350u, 0x820A932Cu,
                                 0x820A9308u, 0x820A92C8u, 0x820A92C0u, 0x820A92B8u};
    const std::vector<uint32_t> at = Packed(0x84A43E60u, sizes);
    UnitCase c{"lookup tables B",
               {addr::LookupTablesB_Init, addr_b::LookupTablesB_Init, &guest::LookupTablesB_Init},
               {},
               {kDataInitHookPoint},
               {{0x83B3D8B0u, at}},
               {},
               {{0x84A43E60u, 0x84A44B74u - 0x84A43E60u}},
               {}};
    for (uint32_t k = 0; k < 9; ++k) c.pieces.push_back({at[k], sizes[k], sources[k]});
    cases.push_back(c);
  }
  // Pool order is the reverse of source order: each strip's source lies 192 bytes below the one
  // before it, while the destinations rise by 192.
  cases.push_back({"cell strips",
                   {addr::CellStrips_Init, addr_b::CellStrips_Init, &guest::CellStrips_Init},
                   {},
                   {kDataInitHookPoint},
                   {{0x83B3D8D4u, {0x84A44B78u, 0x84A44C38u, 0x84A44CF8u}}},
                   {{0x84A44B78u, 192, 0x820AA150u}, {0x84A44C38u, 192, 0x820AA090u}, {0x84A44CF8u, 192, 0x820A9FD0u}},
                   {{0x84A44B78u, 576}},
                   {}});
  // The pointer routine appears both as a routine to install and as the first expected call, ahead
  // of the hook point. The three blocks, 64 + 160 + 352 bytes, fill the 576-byte pool exactly.
  cases.push_back({"triple data blocks",
                   {addr::TripleDataBlocks_Init, addr_b::TripleDataBlocks_Init, &guest::TripleDataBlocks_Init},
                   {{addr::TripleDataBlocks_InitPointers, addr_b::TripleDataBlocks_InitPointers,
                     &guest::TripleDataBlocks_InitPointers}},
                   {addr::TripleDataBlocks_InitPointers, kDataInitHookPoint},
                   {{0x83B3E914u, {0x84A51340u, 0x84A51380u, 0x84A51420u}}},
                   {{0x84A51340u, 64, 0x820B22B0u}, {0x84A51380u, 160, 0x820B2210u}, {0x84A51420u, 352, 0x820B20B0u}},
                   {{0x84A51340u, 576}},
                   {}});
  cases.push_back({"single data block",
                   {addr::SingleDataBlock_Init, addr_b::SingleDataBlock_Init, &guest::SingleDataBlock_Init},
                   {{addr::SingleDataBlock_InitPointers, addr_b::SingleDataBlock_InitPointers,
                     &guest::SingleDataBlock_InitPointers}},
                   {addr::SingleDataBlock_InitPointers, kDataInitHookPoint},
                   {{0x83B3EDCCu, {0x84A58560u}}},
                   {{0x84A58560u, 32, 0x820B9008u}},
                   {{0x84A58560u, 32}},
                   {}});
  return cases;
}

class Group2SmallUnitsTest : public data_tables_test::UnitTest {};

TEST_F(Group2SmallUnitsTest, EachUnitStoresItsTableAndCopiesItsPiecesInPoolOrder) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    // The cases are rebuilt inside the image scope but give image A's addresses both times, so a
    // single description serves both images.
    for (const UnitCase& c : Cases()) {
      SCOPED_TRACE(c.name + (image == guest::Image::Base013 ? " (image A)" : " (image B)"));
      RunCase(c);
    }
  }
}

// Image B keeps the second version's reach-box lists at places of their own; lists 1 and 15 (and 3 and 10)
// still share their bytes.
TEST_F(Group2SmallUnitsTest, ImageBReachBoxListsComeFromTheirOwnPlaces) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  const UnitCase c = AltCase();
  Prepare(c);
  for (uint32_t k = 0; k < 15; ++k) {
    // The low half of each byte is the list number and the high half is 4 plus the position modulo
    // 8, so a copy from the wrong list or a shifted one shows up. The largest value is 0x40 + 14 +
    // 112 = 0xBE, which fits a byte. Where two lists share a source, the later fill wins; the
    // check below reads the source as it then stands, so it still holds. These addresses are
    // already image B's and do not go through In().
    for (uint32_t i = 0; i < kAltSizes[k]; ++i) PutU8(kAltSourcesB[k] + i, uint8_t(0x40 + k + 16 * (i & 7)));
  }
  Build(c);
  const uint32_t pool = In(0x84A433A0u);
  EXPECT_EQ(U32(In(0x83B3D7E4u)), pool);
  for (uint32_t id = 0; id < 16; ++id) {
    // Undoes the repeated head entry: id 4 reads list 0, ids 0 to 3 their own number, and later
    // ids one less, so id 15 reads list 14.
    const uint32_t list = id == 4 ? 0 : (id < 4 ? id : id - 1);
    const uint32_t at = pool + U16(pool + 2 * id);
    EXPECT_EQ(Bytes(at, kAltSizes[list]), Bytes(kAltSourcesB[list], kAltSizes[list])) << id;
  }
}

// The two rule sets' fillers store the same shape of table at their own pools: a 32-byte head, then 15 lists.
TEST_F(Group2SmallUnitsTest, RuleSetFillersStoreTheirTables) {
  // The head's size and then the 15 lists' sizes, 464 bytes in all. The last list starts at 464 -
  // 16 = 448 = 0x1C0, which puts it at 0x84A43550 + 0x1C0 = 0x84A43710 for the first filler.
  const std::vector<uint32_t> sizes = {32, 40, 32, 8, 32, 16, 120, 16, 8, 8, 8, 24, 40, 40, 24, 16};
  struct Filler {
    uint32_t a, b;
    vela::PPCFunc* fn;
    uint32_t table, pool, last;
  };
  // The two pointer tables touch: 0x83B3D824 + 64 is 0x83B3D864. A filler that wrote one pointer
  // too many would damage the other's table.
  const Filler fillers[] = {
      {addr::ReachBoxesRule0_InitPointers, addr_b::ReachBoxesRule0_InitPointers,
       &guest::ReachBoxesRule0_InitPointers, 0x83B3D824u, 0x84A43550u, 0x84A43710u},
      {addr::ReachBoxesRule1_InitPointers, addr_b::ReachBoxesRule1_InitPointers,
       &guest::ReachBoxesRule1_InitPointers, 0x83B3D864u, 0x84A43748u, 0x84A43908u},
  };
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    for (const Filler& f : fillers) {
      const bool b = image != guest::Image::Base013;
      Install(b ? f.b : f.a, f.fn);
      // A new snapshot for each filler keeps the first one's writes from being counted against the
      // second.
      const auto before = Snapshot();
      CallGuest(b ? f.b : f.a);
      const std::vector<uint32_t> at = Packed(f.pool, sizes);
      for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(U32(In(f.table) + 4 * k), In(at[k])) << k;
      EXPECT_EQ(at[15], f.last);
      EXPECT_EQ(at[15] + 16 - f.pool, 464u);
      for (const auto& change : before.Changes()) {
        // Only the 16 pointers may change. The fillers store addresses and copy nothing, so even a
        // write to the pool or the stack fails here.
        EXPECT_TRUE(change.address >= In(f.table) && change.address < In(f.table) + 64) << std::hex << change.address;
      }
    }
  }
}

}  // namespace group2_small_units_test
