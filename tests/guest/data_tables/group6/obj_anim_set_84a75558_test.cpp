// The object animation set at 0x84A75558 and its five frame-extras pools, built on synthetic read-only data
// and data section; the pools in both images.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
using pugil::testing::ImageScope;
using data_tables_test::RecordRow;
using data_tables_test::SetRow;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// Builds three records packed upward in the pool while their sources step downward. The step is
// the record size plus padding, and shift is the distance from a base source to its Title Update
// source. For R4, the 18-byte records start at 0x84A75E1C, 0x84A75E2E and 0x84A75E40, and their
// sources at 0x820CD3A0, 0x820CD38C and 0x820CD378.
std::vector<RecordRow> Descending(uint32_t pool, uint32_t size, uint32_t source, uint32_t step, uint32_t shift) {
  std::vector<RecordRow> out;
  for (uint32_t i = 0; i < 3; ++i) out.push_back({pool + size * i, size, source - step * i, source + shift - step * i});
  return out;
}
// Each row holds the pool address, the size, the base source and the Title Update source.
const std::vector<RecordRow> kR1 = Descending(0x84A75A10u, 126, 0x820CD730u, 128, 0x1C0);
// The second source must be listed per record, because the shift varies: record 0 moves up by
// 0x1C0, record 6 by 0x80, and record 5 moves down by 0x8B0. Records 22 to 25 reuse the sources of
// records 7, 6, 4 and 5, yet each has its own address and receives its own copy.
const std::vector<RecordRow> kR2 = {
    {0x84A75B90u, 12, 0x820CD620u, 0x820CD7E0u},
    {0x84A75B9Cu, 12, 0x820CD614u, 0x820CD7D4u},
    {0x84A75BA8u, 12, 0x820CD608u, 0x820CD7C8u},
    {0x84A75BB4u, 12, 0x820CD5FCu, 0x820CD7BCu},
    {0x84A75BC0u, 8, 0x820CD4BCu, 0x820CD66Cu},
    {0x84A75BC8u, 8, 0x820CE064u, 0x820CD7B4u},
    {0x84A75BD0u, 8, 0x820CD5F4u, 0x820CD674u},
    {0x84A75BD8u, 8, 0x820CE038u, 0x820CD7ACu},
    {0x84A75BE0u, 8, 0x820CD5ECu, 0x820CD7A4u},
    {0x84A75BE8u, 8, 0x820CD5E4u, 0x820CD79Cu},
    {0x84A75BF0u, 24, 0x820CD5CCu, 0x820CD784u},
    {0x84A75C08u, 24, 0x820CD5B4u, 0x820CD76Cu},
    {0x84A75C20u, 24, 0x820CD59Cu, 0x820CD754u},
    {0x84A75C38u, 24, 0x820CD584u, 0x820CD73Cu},
    {0x84A75C50u, 24, 0x820CD56Cu, 0x820CD724u},
    {0x84A75C68u, 8, 0x820CD564u, 0x820CD71Cu},
    {0x84A75C70u, 8, 0x820CD55Cu, 0x820CD714u},
    {0x84A75C78u, 38, 0x820CD534u, 0x820CD6ECu},
    {0x84A75C9Eu, 38, 0x820CD50Cu, 0x820CD6C4u},
    {0x84A75CC4u, 38, 0x820CD4E4u, 0x820CD69Cu},
    {0x84A75CEAu, 14, 0x820CD4D4u, 0x820CD68Cu},
    {0x84A75CF8u, 14, 0x820CD4C4u, 0x820CD67Cu},
    {0x84A75D06u, 8, 0x820CE038u, 0x820CD7ACu},
    {0x84A75D0Eu, 8, 0x820CD5F4u, 0x820CD674u},
    {0x84A75D16u, 8, 0x820CD4BCu, 0x820CD66Cu},
    {0x84A75D1Eu, 8, 0x820CE064u, 0x820CD7B4u},
    {0x84A75D26u, 8, 0x820CD4B4u, 0x820CD664u},
    {0x84A75D2Eu, 8, 0x820CD4ACu, 0x820CD65Cu},
};
// Every source here moves up by 0x1B0 in the Title Update. Record 14 breaks the falling run of
// base sources: it reads from 0x820CE074, while its neighbours read from 0x820CD3E8 and
// 0x820CD3DC.
const std::vector<RecordRow> kR3 = {
    {0x84A75D38u, 14, 0x820CD49Cu, 0x820CD64Cu},
    {0x84A75D46u, 14, 0x820CD48Cu, 0x820CD63Cu},
    {0x84A75D54u, 14, 0x820CD47Cu, 0x820CD62Cu},
    {0x84A75D62u, 14, 0x820CD46Cu, 0x820CD61Cu},
    {0x84A75D70u, 14, 0x820CD45Cu, 0x820CD60Cu},
    {0x84A75D7Eu, 14, 0x820CD44Cu, 0x820CD5FCu},
    {0x84A75D8Cu, 14, 0x820CD43Cu, 0x820CD5ECu},
    {0x84A75D9Au, 14, 0x820CD42Cu, 0x820CD5DCu},
    {0x84A75DA8u, 14, 0x820CD41Cu, 0x820CD5CCu},
    {0x84A75DB6u, 10, 0x820CD410u, 0x820CD5C0u},
    {0x84A75DC0u, 10, 0x820CD404u, 0x820CD5B4u},
    {0x84A75DCAu, 10, 0x820CD3F8u, 0x820CD5A8u},
    {0x84A75DD4u, 8, 0x820CD3F0u, 0x820CD5A0u},
    {0x84A75DDCu, 8, 0x820CD3E8u, 0x820CD598u},
    {0x84A75DE4u, 8, 0x820CE074u, 0x820CE224u},
    {0x84A75DECu, 10, 0x820CD3DCu, 0x820CD58Cu},
    {0x84A75DF6u, 10, 0x820CD3D0u, 0x820CD580u},
    {0x84A75E00u, 10, 0x820CD3C4u, 0x820CD574u},
    {0x84A75E0Au, 8, 0x820CD3BCu, 0x820CD56Cu},
    {0x84A75E12u, 8, 0x820CD3B4u, 0x820CD564u},
};
const std::vector<RecordRow> kR4 = Descending(0x84A75E1Cu, 18, 0x820CD3A0u, 20, 0x1B0);
const std::vector<RecordRow> kR5 = Descending(0x84A75E58u, 182, 0x820CD2C0u, 184, 0x1B0);

// Rows follow pool order, and each row's first number is its index. A list row gives the target
// items and their halfword offsets from the list's own address. A script row gives the pool and
// record of its first frame, then the later frames as two values, pool and record, and last the
// item its continue address leads to, or -1 for none. Its size is eight bytes per frame plus four
// for a continue address: S4 has three frames, so 3 * 8 + 4 = 28. In these rows a last frame with
// bit 0x8000 set goes with a continue address.
const std::vector<SetRow> kItems = {
    {0, 0x84A75558u, 16, 0x84A760C0u, true, {6, 7, 9, 11, 13, 15, 16, 18}, {0x0084, 0x00A0, 0x0108, 0x0158, 0x0190, 0x01D8, 0x01F4, 0x0244}, 0, 0, {}, -1},
    {1, 0x84A75568u, 16, 0x84A760B0u, true, {6, 8, 10, 12, 14, 15, 17, 19}, {0x0074, 0x00DC, 0x012C, 0x0164, 0x01A4, 0x01C8, 0x0218, 0x0258}, 0, 0, {}, -1},
    {2, 0x84A75578u, 22, 0x84A76098u, true, {20, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41}, {0x025C, 0x02E4, 0x030C, 0x0334, 0x035C, 0x038C, 0x03B4, 0x03F4, 0x041C, 0x0444, 0x046C}, 0, 0, {}, -1},
    {3, 0x84A7558Eu, 22, 0x84A76080u, true, {21, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42}, {0x02B2, 0x02E2, 0x030A, 0x0332, 0x0362, 0x038A, 0x03C2, 0x03F2, 0x041A, 0x0442, 0x046A}, 0, 0, {}, -1},
    {4, 0x84A755A4u, 28, 0x83B43314u, false, {}, {}, 5, 0, {{12, 0x0000, 5, 1}, {12, 0x8000, 5, 2}}, 4},
    {5, 0x84A755C0u, 28, 0x83B432F8u, false, {}, {}, 1, 0, {{12, 0x0000, 1, 1}, {12, 0x8000, 1, 2}}, 5},
    {6, 0x84A755DCu, 28, 0x83B432DCu, false, {}, {}, 4, 0, {{8, 0x0000, 4, 1}, {8, 0x8000, 4, 2}}, 6},
    {7, 0x84A755F8u, 76, 0x83B43290u, false, {}, {}, 3, 0, {{10, 0x0000, 3, 1}, {40, 0x0000, 3, 2}, {10, 0x0000, 3, 0}, {10, 0x0000, 3, 1}, {10, 0x0000, 3, 2}, {10, 0x0000, 3, 0}, {10, 0x0000, 3, 1}, {120, 0x8000, 3, 2}}, 7},
    {8, 0x84A75644u, 28, 0x83B43270u, false, {}, {}, 3, 0, {{12, 0x0000, 3, 1}, {12, 0x8000, 3, 2}}, 8},
    {9, 0x84A75660u, 52, 0x83B4323Cu, false, {}, {}, 3, 3, {{8, 0x0000, 3, 4}, {6, 0x0000, 3, 5}, {8, 0x0000, 3, 3}, {60, 0x0000, 3, 4}, {8, 0x8000, 3, 5}}, 9},
    {10, 0x84A75694u, 28, 0x83B43220u, false, {}, {}, 3, 3, {{10, 0x0000, 3, 4}, {10, 0x8000, 3, 5}}, 10},
    {11, 0x84A756B0u, 28, 0x83B43204u, false, {}, {}, 3, 6, {{8, 0x0000, 3, 7}, {8, 0x8000, 3, 8}}, 11},
    {12, 0x84A756CCu, 28, 0x83B431E8u, false, {}, {}, 3, 6, {{8, 0x0000, 3, 7}, {8, 0x8000, 3, 8}}, 12},
    {13, 0x84A756E8u, 36, 0x83B431C4u, false, {}, {}, 3, 9, {{13, 0x0000, 3, 10}, {13, 0x0000, 3, 11}, {13, 0x8000, 3, 10}}, 13},
    {14, 0x84A7570Cu, 36, 0x83B431A0u, false, {}, {}, 3, 9, {{10, 0x0000, 3, 10}, {10, 0x0000, 3, 11}, {10, 0x8000, 3, 10}}, 14},
    {15, 0x84A75730u, 28, 0x83B43184u, false, {}, {}, 3, 12, {{8, 0x0000, 3, 13}, {8, 0x8000, 3, 14}}, 15},
    {16, 0x84A7574Cu, 52, 0x83B43150u, false, {}, {}, 3, 15, {{40, 0x0000, 3, 16}, {8, 0x0000, 3, 17}, {22, 0x0000, 3, 15}, {22, 0x0000, 3, 16}, {8, 0x8000, 3, 17}}, 16},
    {17, 0x84A75780u, 28, 0x83B43134u, false, {}, {}, 3, 15, {{8, 0x0000, 3, 16}, {8, 0x8000, 3, 17}}, 17},
    {18, 0x84A7579Cu, 36, 0x83B43110u, false, {}, {}, 3, 18, {{8, 0x0000, 3, 19}, {18, 0x0000, 3, 18}, {8, 0x8000, 3, 19}}, 18},
    {19, 0x84A757C0u, 20, 0x83B430FCu, false, {}, {}, 3, 18, {{13, 0x8000, 3, 19}}, 19},
    {20, 0x84A757D4u, 108, 0x83B43090u, false, {}, {}, 2, 0, {{8, 0x0000, 2, 0}, {15, 0x0000, 2, 1}, {8, 0x0000, 2, 0}, {8, 0x0000, 2, 1}, {8, 0x0000, 2, 2}, {8, 0x0000, 2, 3}, {8, 0x0000, 2, 1}, {8, 0x0000, 2, 0}, {8, 0x0000, 2, 1}, {8, 0x0000, 2, 0}, {18, 0x0000, 2, 0}, {8, 0x8000, 2, 0}}, 20},
    {21, 0x84A75840u, 8, 0x83B43088u, false, {}, {}, 2, 2, {}, -1},
    {22, 0x84A75848u, 20, 0x83B43074u, false, {}, {}, 2, 3, {{6, 0x8000, 2, 2}}, 22},
    {23, 0x84A7585Cu, 20, 0x83B43060u, false, {}, {}, 2, 4, {{12, 0x8000, 2, 5}}, 23},
    {24, 0x84A75870u, 20, 0x83B4304Cu, false, {}, {}, 2, 4, {{8, 0x8000, 2, 5}}, 24},
    {25, 0x84A75884u, 20, 0x83B43038u, false, {}, {}, 2, 6, {{10, 0x8000, 2, 7}}, 25},
    {26, 0x84A75898u, 20, 0x83B43024u, false, {}, {}, 2, 6, {{7, 0x8000, 2, 7}}, 26},
    {27, 0x84A758ACu, 20, 0x83B43010u, false, {}, {}, 2, 8, {{10, 0x8000, 2, 9}}, 27},
    {28, 0x84A758C0u, 20, 0x83B42FFCu, false, {}, {}, 2, 8, {{7, 0x8000, 2, 9}}, 28},
    {29, 0x84A758D4u, 28, 0x83B42FE0u, false, {}, {}, 2, 10, {{10, 0x0000, 2, 11}, {10, 0x8000, 2, 12}}, 29},
    {30, 0x84A758F0u, 20, 0x83B42FCCu, false, {}, {}, 2, 13, {{17, 0x8002, 2, 14}}, 30},
    {31, 0x84A75904u, 20, 0x83B42FB8u, false, {}, {}, 2, 15, {{18, 0x8000, 2, 16}}, 31},
    {32, 0x84A75918u, 20, 0x83B42FA4u, false, {}, {}, 2, 15, {{6, 0x8000, 2, 16}}, 32},
    {33, 0x84A7592Cu, 36, 0x83B42F80u, false, {}, {}, 2, 18, {{12, 0x0000, 2, 17}, {12, 0x0000, 2, 19}, {12, 0x8000, 2, 17}}, 33},
    {34, 0x84A75950u, 28, 0x83B42F64u, false, {}, {}, 2, 17, {{7, 0x0000, 2, 18}, {7, 0x8000, 2, 19}}, 34},
    {35, 0x84A7596Cu, 20, 0x83B42F50u, false, {}, {}, 2, 20, {{12, 0x8000, 2, 21}}, 35},
    {36, 0x84A75980u, 20, 0x83B42F3Cu, false, {}, {}, 2, 20, {{8, 0x8000, 2, 21}}, 36},
    {37, 0x84A75994u, 20, 0x83B42F28u, false, {}, {}, 2, 22, {{8, 0x8000, 2, 23}}, 37},
    {38, 0x84A759A8u, 20, 0x83B42F14u, false, {}, {}, 2, 22, {{7, 0x8000, 2, 23}}, 38},
    {39, 0x84A759BCu, 20, 0x83B42F00u, false, {}, {}, 2, 24, {{16, 0x8000, 2, 25}}, 39},
    {40, 0x84A759D0u, 20, 0x83B42EECu, false, {}, {}, 2, 24, {{7, 0x8000, 2, 25}}, 40},
    {41, 0x84A759E4u, 20, 0x83B42ED8u, false, {}, {}, 2, 26, {{16, 0x8000, 2, 27}}, 41},
    {42, 0x84A759F8u, 20, 0x83B42EC4u, false, {}, {}, 2, 26, {{7, 0x8000, 2, 27}}, 42},
};

constexpr uint32_t kSetTable = 0x83B42E18u;
// A frame's pool number indexes this vector, so the order must stay set, R1, R2, R3, R4, R5. S4's
// frames name pool 5 and therefore resolve through 0x83B42D34.
const std::vector<uint32_t> kPoolTables = {kSetTable, 0x83B42E0Cu, 0x83B42D9Cu, 0x83B42D4Cu, 0x83B42D40u, 0x83B42D34u};

// Ties a pool's builder to its pointer table and its expected records. The two addresses are those
// of the base image, and records points at one of the vectors above, which it does not own.
struct Pool {
  uint32_t builder;
  uint32_t table;
  const std::vector<RecordRow>* records;
};
// In the order the set's builder calls them: R5 first.
const Pool kPools[] = {{addr::FrameExtras84A75E58_Build, 0x83B42D34u, &kR5},
                       {addr::FrameExtras84A75E1C_Build, 0x83B42D40u, &kR4},
                       {addr::FrameExtras84A75D38_Build, 0x83B42D4Cu, &kR3},
                       {addr::FrameExtras84A75B90_Build, 0x83B42D9Cu, &kR2},
                       {addr::FrameExtras84A75A10_Build, 0x83B42E0Cu, &kR1}};

class ObjAnimSet84A75558Test : public data_tables_test::StartupTablesTest {
 protected:
  // Sets up routines and memory for one image. It is not done in SetUp because the image has to be
  // chosen first: the two-image test opens its ImageScope and then calls this.
  void Prepare(guest::Image image) {
    if (image == guest::Image::Base013) {
      InstallTable(guest::routine_lists::data_tables_group6);
    } else {
      // For the Title Update only the routines of the five pools are installed, each at its own
      // address in that image. The set's builder is not among them, so the test that calls it
      // prepares the base image.
      Install(addr_b::FrameExtras84A75E58_FillPointers, &guest::FrameExtras84A75E58_FillPointers);
      Install(addr_b::FrameExtras84A75E1C_FillPointers, &guest::FrameExtras84A75E1C_FillPointers);
      Install(addr_b::FrameExtras84A75D38_FillPointers, &guest::FrameExtras84A75D38_FillPointers);
      Install(addr_b::FrameExtras84A75B90_FillPointers, &guest::FrameExtras84A75B90_FillPointers);
      Install(addr_b::FrameExtras84A75A10_FillPointers, &guest::FrameExtras84A75A10_FillPointers);
      Install(addr_b::FrameExtras84A75E58_Build, &guest::FrameExtras84A75E58_Build);
      Install(addr_b::FrameExtras84A75E1C_Build, &guest::FrameExtras84A75E1C_Build);
      Install(addr_b::FrameExtras84A75D38_Build, &guest::FrameExtras84A75D38_Build);
      Install(addr_b::FrameExtras84A75B90_Build, &guest::FrameExtras84A75B90_Build);
      Install(addr_b::FrameExtras84A75A10_Build, &guest::FrameExtras84A75A10_Build);
    }
    // The hook, sink and memcpy addresses are passed in base form for both images.
    StartupTablesTest::Prepare(addr::DataInitHookPoint, addr::DebugOutputSink, addr::Console_memcpy);
    PutScriptHeads(kItems);
  }

  // Reorders rows of address, size, source into copies of destination, source, size. It takes the
  // base source only, so the result does not fit the Title Update.
  static std::vector<ExpectedCopy> PoolCopies(const std::vector<RecordRow>& records) {
    std::vector<ExpectedCopy> out;
    for (const RecordRow& r : records) out.push_back({r.address, r.source, r.size});
    return out;
  }
};

// Runs each pool builder alone, twice per image, and checks its copy calls one by one against the
// records. Expected addresses are written in base form and pass through In to reach the active
// image, while the sources come from the row, which lists both.
TEST_F(ObjAnimSet84A75558Test, FrameExtrasPoolsInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    Prepare(image);
    for (const Pool& p : kPools) {
      for (int call = 0; call < 2; ++call) {
        ClearCalls();
        // On the second call the snapshot already contains the 0xFFFF written at the end of the
        // first, so the repair shows up as a change inside the allowed range.
        const auto before = Snapshot();
        Build(p.builder);
        const auto calls = Calls();
        // This must be an ASSERT: the loop below indexes the records by call number and would run
        // past their end if there were extra calls.
        ASSERT_EQ(calls.size(), p.records->size());
        for (size_t i = 0; i < calls.size(); ++i) {
          const RecordRow& r = (*p.records)[i];
          EXPECT_EQ(calls[i].target, In(addr::Console_memcpy));
          EXPECT_EQ(calls[i].r3(), In(r.address)) << i;
          // Picks the literal source for the image instead of translating the base one, so the
          // expectation does not depend on the address map.
          EXPECT_EQ(calls[i].r4(), image == guest::Image::Base013 ? r.source : r.source_b) << std::hex << r.source;
          EXPECT_EQ(calls[i].r5(), r.size) << i;
          // The destination is compared with the memory the call actually read from.
          EXPECT_EQ(Bytes(In(r.address), r.size), Bytes(calls[i].r4(), r.size)) << i;
          // Pointer i leads to record i, in the same order as the copies.
          EXPECT_EQ(U32(In(p.table) + 4 * uint32_t(i)), In(r.address)) << i;
        }
        const RecordRow& last = p.records->back();
        // One range is enough for the records because they lie back to back in each pool. Unlike
        // the reads above, these ranges are passed in base form, without In.
        const auto changes = ChangesOutsideA(before, {{p.table, p.table + 4 * uint32_t(p.records->size())},
                                                     {p.records->front().address, last.address + last.size}});
        EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
        PutU16(In(p.records->front().address), 0xFFFF);  // restored by the next call
      }
    }
    // Records that share one source receive the same bytes.
    EXPECT_EQ(Bytes(In(0x84A75D06u), 8), Bytes(In(0x84A75BD8u), 8));  // R2.22 and R2.7
    EXPECT_EQ(Bytes(In(0x84A75D0Eu), 8), Bytes(In(0x84A75BD0u), 8));  // R2.23 and R2.6
    EXPECT_EQ(Bytes(In(0x84A75D16u), 8), Bytes(In(0x84A75BC0u), 8));  // R2.24 and R2.4
    EXPECT_EQ(Bytes(In(0x84A75D1Eu), 8), Bytes(In(0x84A75BC8u), 8));  // R2.25 and R2.5
  }
}

// Runs the whole set builder on fresh memory, then again on a damaged pool, to separate the work
// done once from the work done on every call.
TEST_F(ObjAnimSet84A75558Test, OneCallFillsTheFivePoolsAndStagesEveryItem) {
  Prepare(guest::Image::Base013);
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A75558_Build);
  std::vector<ExpectedCopy> copies;
  // Copies are expected in call order: 57 pool records from R5 down to R1, then the 43 items, 100
  // in all. Reordering kPools would therefore change what this test expects.
  for (const Pool& p : kPools) {
    const auto pool = PoolCopies(*p.records);
    copies.insert(copies.end(), pool.begin(), pool.end());
  }
  // An item is copied from its staged record, which lies in the data section for a script and
  // behind the pools for a list.
  for (const SetRow& r : kItems) copies.push_back({r.address, r.staged, r.size});
  ExpectCopies(1, copies);
  ExpectSet(kSetTable, kItems, kPoolTables);
  // There is one guard bit per item. The first 32 items fill this word, and the other 11 set the
  // low bits of the word at 0x84A7607C, giving 0x7FF.
  EXPECT_EQ(U32(0x84A760D0u), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x84A7607Cu), 0x7FFu);
  // The items end four bytes before R1 starts at 0x84A75A10.
  EXPECT_EQ(kItems.back().address + kItems.back().size, 0x84A75A0Cu);
  // The first range runs from R5's pointer table to the end of S4's staged script, the second from
  // S0 to the end of the upper guard word.
  const auto changes = ChangesOutsideA(before, {{0x83B42D34u, 0x83B43330u}, {0x84A75558u, 0x84A760D4u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // Lists S0 and S1 agree on variants 0 and 5 only.
  for (uint32_t v = 0; v < 8; ++v) {
    // Offsets count from each list's own start, so equal targets have different offsets and only
    // the sums can be compared. For variant 0 the sums are 0x84A75558 + 0x84 and 0x84A75568 +
    // 0x74, both 0x84A755DC, which is S6.
    const uint32_t a = 0x84A75558u + U16(0x84A75558u + 2 * v), b = 0x84A75568u + U16(0x84A75568u + 2 * v);
    EXPECT_EQ(a == b, v == 0 || v == 5) << v;
  }
  // S21 has no continue address: the eight bytes after its frame are S22's first frame.
  EXPECT_EQ(U32(kSetTable + 4 * 21) + 8, U32(kSetTable + 4 * 22));

  // A second call stages nothing and restores the pool.
  const auto pool = Bytes(0x84A75558u, 0x84A760D4u - 0x84A75558u);
  // Clears the second word of S4's first frame, which only a fresh copy from the staged script can
  // bring back.
  PutU32(0x84A755A4u + 4, 0);
  ClearCalls();
  // Taken after the damage, so the repaired word is reported as a change, but at an address
  // outside both forbidden ranges.
  const auto second = Snapshot();
  Build(addr::ObjAnimSet84A75558_Build);
  ExpectCopies(1, copies);
  for (const auto& c : second.Changes()) {
    // This range holds the staged scripts, from S42's at the bottom to S4's at the top.
    EXPECT_FALSE(c.address >= 0x83B42EC4u && c.address < 0x83B43330u) << std::hex << c.address;
    // This range holds the four list sources with a guard word on either side.
    EXPECT_FALSE(c.address >= 0x84A7607Cu && c.address < 0x84A760D4u) << std::hex << c.address;
  }
  // The comparison spans items, pools, list sources and guard words, so it also proves that the
  // cleared word is back.
  EXPECT_EQ(Bytes(0x84A75558u, 0x84A760D4u - 0x84A75558u), pool);
}

}  // namespace
