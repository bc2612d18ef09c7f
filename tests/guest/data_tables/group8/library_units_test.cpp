// The frame library's layout and the units of places 203 to 205 on synthetic memory: the library set's list
// and three sequences over its copy of the library, the parameter unit's calls, and the pair unit's list
// and two sequences; the guard bits and second runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/data_tables/group12/block_pools.h"
#include "guest/data_tables/group8/frame_library.h"
#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/group8/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::ImageScope;
using data_tables_test::StartupUnitTest;
namespace addr = guest::addr;
namespace library = guest::frame_library;

// Checks the frame library's block offsets and sizes, then runs the start-up units that build
// lists and frame sequences around such blocks. Routines that a unit calls are mostly stubbed: a
// stubbed filler writes a known address table, and the unit then builds its templates and
// temporaries and copies them to those addresses. The tests compare the order of calls, the
// copies, the finished objects and the ranges written. A guard word keeps a bit for each built
// object, so a second run copies again without building. One test repeats the pair unit under the
// Title Update's address mapping.
TEST(FrameLibraryLayoutTest, BlockRangesAndSizes) {
  // The offset one past the last block, number 130, is the size of the whole library.
  EXPECT_EQ(library::BlockOffset(131), 8792u);
  // Sample offsets at which later blocks depend on the sum of the sizes before them. Block 71
  // starts at 0x17B2 and is 466 bytes long, so block 72 starts at 0x1984.
  const std::map<uint32_t, uint32_t> ranges = {{11, 0x0CA8}, {37, 0x1036}, {45, 0x10E6},  {70, 0x1754},
                                               {71, 0x17B2}, {79, 0x19CE}, {115, 0x20D6}, {124, 0x2142}};
  for (const auto& [block, offset] : ranges) EXPECT_EQ(library::BlockOffset(block), offset) << block;
  std::map<uint32_t, uint32_t> counts;
  for (uint32_t k = 0; k < 131; ++k) ++counts[library::BlockSize(k)];
  // These two are blocks 53 and 72, checked by number below. They matter because the library copy
  // treats them differently from the rest.
  EXPECT_EQ(counts[2], 2u);
  EXPECT_EQ(counts[12], 39u);
  EXPECT_EQ(counts[50], 37u);
  EXPECT_EQ(counts[626], 3u);
  EXPECT_EQ(library::BlockSize(53), 2u);
  EXPECT_EQ(library::BlockSize(72), 2u);
  EXPECT_EQ(library::BlockSize(45), 682u);
  EXPECT_EQ(library::BlockSize(71), 466u);
}

class LibraryCopyTest : public StartupUnitTest {};

// A library copy: its filler first, 129 copies from the list's sources, the two 2-byte blocks a byte at a
// time.
TEST_F(LibraryCopyTest, CopiesAllBlocksInOrder) {
  const library::LibraryCopy& copy = library::kLibraryCopies[0];
  // The stubbed filler only records its call, so the copies' target addresses are checked against
  // the pool address and the block offsets, not against a filled table.
  Stub(copy.filler);
  StubMemoryCopy(addr::Console_memcpy);
  LayReadOnly();
  std::vector<uint32_t> templates;
  // The library uses the sources of the block pool's list by position: block k is copied from
  // entry k. Reordering that list would change what the library holds.
  for (const auto& block : guest::data_tables::seventh::BlockPoolBlocks()) templates.push_back(block.source);
  const auto before = Snapshot();
  library::CopyLibrary(ctx(), base(), copy);
  // One filler call and 129 copies: 131 blocks less the two that are stored without a copy call.
  ASSERT_EQ(Calls().size(), 1u + 129u);
  EXPECT_EQ(Calls()[0].target, copy.filler);
  const auto copies = CopiesTo(addr::Console_memcpy);
  size_t c = 0;
  for (uint32_t k = 0; k < 131; ++k) {
    const uint32_t at = copy.pool + library::BlockOffset(k);
    // These blocks have no recorded copy, so the copy index must not advance. From block 54 on it
    // is one behind the block number, from block 73 on two behind, and block 130 is copy 128.
    if (k == 53 || k == 72) {
      ExpectCopy(at, 0x820BCE48u, 2);
      continue;
    }
    EXPECT_EQ(copies[c++], (CopyCall{at, templates[k], library::BlockSize(k)})) << k;
    ExpectCopy(at, templates[k], library::BlockSize(k));
  }
  // Beside the pool only its 640-byte frame below the caller's stack pointer.
  const auto changes = before.ChangesOutside({{copy.pool, 8792}, {kStackTop - 0x100 - 640, 640}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// Runs the real unit with its filler and library copy replaced by stubs that fill the two address
// tables. The library's blocks themselves are therefore not written in these tests, only their
// addresses are.
class LibAnimSet1Test : public StartupUnitTest {
 protected:
  // The list, then the three sequences, back to back: 8, 28, 292 and 100 bytes. A sequence takes
  // 24 bytes a frame and 4 for its closing address, so twelve frames make 292.
  static constexpr uint32_t kT[4] = {0x84A79510u, 0x84A79518u, 0x84A79534u, 0x84A79658u};
  static uint32_t L(uint32_t k) { return 0x84A796C0u + library::BlockOffset(k); }
  void SetUp() override {
    StartupUnitTest::SetUp();
    InstallTable(guest::routine_lists::data_tables_group5);
    InstallTable(guest::routine_lists::data_tables_group8);
    StubServices(addr::DataInitHookPoint, addr::Console_memcpy);
    StubFiller(addr::LibAnimSet1_FillTable, 0x83B44DD8u, {kT[0], kT[1], kT[2], kT[3]});
    std::vector<uint32_t> blocks;
    for (uint32_t k = 0; k < 131; ++k) blocks.push_back(L(k));
    StubFiller(addr::LibAnimSet1_CopyLibrary, 0x83B44BCCu, blocks);
    // Templates of sequences 0, 1 and 2, in the order of the items. In memory they lie the other
    // way round.
    PutPresets({0x83B44F74u, 0x83B44E50u, 0x83B44DE8u});
  }
};

TEST_F(LibAnimSet1Test, BuildsItsListAndThreeSequences) {
  const auto before = Snapshot();
  CallGuest(addr::LibAnimSet1_Init);
  // The list and the sequences are copied last, after the library copy has filled the block table
  // that the frames take their addresses from.
  EXPECT_EQ(CallTargets(),
            (std::vector<uint32_t>{addr::LibAnimSet1_FillTable, addr::DataInitHookPoint, addr::DataInitHookPoint,
                                   addr::LibAnimSet1_CopyLibrary, addr::Console_memcpy, addr::Console_memcpy,
                                   addr::Console_memcpy, addr::Console_memcpy}));
  EXPECT_EQ(
      CopiesTo(addr::Console_memcpy),
      (std::vector<CopyCall>{
          {kT[0], 0x84A7B918u, 8}, {kT[1], 0x83B44F74u, 28}, {kT[2], 0x83B44E50u, 292}, {kT[3], 0x83B44DE8u, 100}}));
  // 0x84A796C0 plus the offset 0x17B2. This guards the helper itself, since the frames below are
  // expected through it.
  EXPECT_EQ(L(71), 0x84A7AE72u);
  EXPECT_EQ(L(72), 0x84A7B044u);
  // Four bits for four built objects, the list and its three sequences. The word follows the
  // list's 8-byte temporary.
  EXPECT_EQ(U32(0x84A7B920u), 0xFu);
  // Offsets of the sequences from the start of the list: 0x84A79658 less 0x84A79510 is 0x148. A
  // zero closes the list.
  ExpectHalves(kT[0], {0x0008, 0x0024, 0x0148, 0x0000});
  ExpectFrames(kT[1], 0x83B44F74u, 24, {{L(71)}}, kT[1]);
  // Four blocks make up twelve frames, so the same addresses recur. The last frame carries 0x8000,
  // and the closing address leads back to the start of the sequence.
  ExpectFrames(kT[2], 0x83B44E50u, 24,
               {{L(72)},
                {L(73), 2},
                {L(74), 2},
                {L(73), 2},
                {L(72), 90},
                {L(73), 2},
                {L(74), 2},
                {L(73), 2},
                {L(72), 40},
                {L(73), 2},
                {L(74), 2},
                {L(73), 2, 0x8000}},
               kT[2]);
  ExpectFrames(kT[3], 0x83B44DE8u, 24, {{L(75)}, {L(76), 8}, {L(77), 8}, {L(78), 8, 0x8000}}, kT[3]);
  // Neither the word between two templates nor the 4 bytes after the items are written.
  const auto changes = before.ChangesOutside({{0x83B44BCCu, 0x83B44E4Cu - 0x83B44BCCu},
                                              {0x83B44E50u, 0x83B44F90u - 0x83B44E50u},
                                              {0x84A79510u, 0x84A796BCu - 0x84A79510u},
                                              {0x84A7B918u, 12}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(LibAnimSet1Test, ASecondRunCopiesWithoutWriting) {
  CallGuest(addr::LibAnimSet1_Init);
  // A changed byte in a temporary or a template shows what the second run does: it reaches the
  // item only if the copy is repeated, and survives only if the build is skipped.
  PutU8(0x84A7B918u + 6, 0x77);  // the list's closing entry in its temporary
  PutU8(0x83B44E50u + 4, 0x66);  // sequence 1's first block address in its template
  ClearCalls();
  CallGuest(addr::LibAnimSet1_Init);
  EXPECT_EQ(U8(kT[0] + 6), 0x77);
  EXPECT_EQ(U8(kT[2] + 4), 0x66);
  EXPECT_EQ(U32(0x84A7B920u), 0xFu);
}

class PoolObjParamsTest : public StartupUnitTest {};

// The three routines are stubbed, so a change in memory could come only from the unit's own code.
TEST_F(PoolObjParamsTest, CallsItsFillerTheHookPointAndItsBlockBuilderAndWritesNothing) {
  InstallTable(guest::routine_lists::data_tables_group5);
  InstallTable(guest::routine_lists::data_tables_group8);
  StubServices(addr::DataInitHookPoint, addr::Console_memcpy);
  Stub(addr::PoolObjParams_FillTable);
  Stub(addr::PoolObjParams_CopyBlock);
  const auto before = Snapshot();
  CallGuest(addr::PoolObjParams_Init);
  // The unit makes three calls, so the link register must hold the test's return address again at
  // the end.
  EXPECT_EQ(ctx().lr, kTestReturn);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{addr::PoolObjParams_FillTable, addr::DataInitHookPoint,
                                                  addr::PoolObjParams_CopyBlock}));
  EXPECT_TRUE(before.Changes().empty());
}

// The block filler stays the real routine, called through the stubbed block builder. It therefore
// fills its table but does not appear among the recorded calls.
class PoolObjAnimPairTest : public StartupUnitTest {
 protected:
  void SetUp() override {
    StartupUnitTest::SetUp();
    InstallTable(guest::routine_lists::data_tables_group5);
    InstallTable(guest::routine_lists::data_tables_group8);
    StubServices(addr::DataInitHookPoint, addr::Console_memcpy);
    StubFiller(addr::PoolObjAnimPair_FillTable, 0x83B44FC0u, {0x84A7BB50u, 0x84A7BB54u, 0x84A7BB70u});
    // The block builder calls the unit's block filler first, as the real one does.
    Stub(addr::PoolObjAnimPair_CopyBlocks,
         [](vela::PPCContext& c, uint8_t* m) { vela::Call(c, m, addr::PoolObjAnimPair_FillBlockTable, kTestReturn); });
    PutPresets({0x83B44FE8u, 0x83B44FCCu});
  }
};

TEST_F(PoolObjAnimPairTest, BuildsTheListByteByByteAndTwoLoopingSequences) {
  const auto before = Snapshot();
  CallGuest(addr::PoolObjAnimPair_Init);
  // Three items but two copy calls: the 4-byte list is stored a byte at a time, so only the
  // sequences go through the copy routine.
  EXPECT_EQ(CallTargets(),
            (std::vector<uint32_t>{addr::PoolObjAnimPair_FillTable, addr::DataInitHookPoint,
                                   addr::PoolObjAnimPair_CopyBlocks, addr::Console_memcpy, addr::Console_memcpy}));
  EXPECT_EQ(CopiesTo(addr::Console_memcpy),
            (std::vector<CopyCall>{{0x84A7BB54u, 0x83B44FE8u, 28}, {0x84A7BB70u, 0x83B44FCCu, 28}}));
  EXPECT_EQ(U32(0x84A7BD00u), 0x7u);
  // The sequences start 4 and 0x20 bytes after the list. The same two values must stand in the
  // temporary, from which the list is copied.
  ExpectHalves(0x84A7BB50u, {0x0004, 0x0020});
  ExpectHalves(0x84A7BCFCu, {0x0004, 0x0020});
  ExpectFrames(0x84A7BB54u, 0x83B44FE8u, 24, {{0x84A7BB90u}}, 0x84A7BB54u);
  ExpectFrames(0x84A7BB70u, 0x83B44FCCu, 24, {{0x84A7BBA4u}}, 0x84A7BB70u);
  // The first range holds the block table, the item table and both templates, the second the 4 +
  // 28 + 28 bytes of the items, the third the temporary and the guard word.
  const auto changes =
      before.ChangesOutside({{0x83B44F98u, 0x83B45004u - 0x83B44F98u}, {0x84A7BB50u, 60}, {0x84A7BCFCu, 8}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // A second run copies the list's temporary again, byte by byte.
  PutU8(0x84A7BCFDu, 0x99);
  CallGuest(addr::PoolObjAnimPair_Init);
  EXPECT_EQ(U8(0x84A7BB51u), 0x99);
  EXPECT_EQ(U16(0x84A7BCFEu), 0x0020);
}

}  // namespace

namespace {

// The Title Update runs the pair unit with its initialised data 0x80 and its zero-initialised objects 0x520
// bytes higher; the synthetic image B keeps the unit's routines 0x758 bytes further on.
TEST_F(PoolObjAnimPairTest, TheTitleUpdateBuildsTheSameObjectsAtItsOwnAddresses) {
  // Address translation depends on the selected image, so this comes before the first translated
  // address is computed.
  ImageScope scope(guest::Image::TitleUpdate023);
  static const guest::CodeRelocation kMoved[] = {{0x836BC000u, 0x836BD000u, 0x758}};
  guest::SetCodeRelocations({kMoved, 1});
  // The unit's code lies inside the moved range, so 0x758 is added. The lines below check the two
  // data shifts: 0x83B44FC0 + 0x80 and 0x84A7BB50 + 0x520.
  EXPECT_EQ(guest::GA(addr::PoolObjAnimPair_Init), 0x836BCA48u);
  EXPECT_EQ(guest::GA(0x83B44FC0u), 0x83B45040u);
  EXPECT_EQ(guest::GA(0x83B44FCCu), 0x83B4504Cu);
  EXPECT_EQ(guest::GA(0x83B44FE8u), 0x83B45068u);
  EXPECT_EQ(guest::GA(0x84A7BB50u), 0x84A7C070u);
  EXPECT_EQ(guest::GA(0x84A7BD00u), 0x84A7C220u);
  // The same host function is installed at the translated address, so it has to translate the
  // addresses it uses itself.
  Install(guest::GA(addr::PoolObjAnimPair_Init), &guest::PoolObjAnimPair_Init);
  Install(guest::GA(addr::PoolObjAnimPair_FillBlockTable), &guest::PoolObjAnimPair_FillBlockTable);
  StubServices(addr::DataInitHookPoint, addr::Console_memcpy);
  // The filler and preset helpers and the list and frame checks take base addresses here, while
  // plain reads, installs, calls and change ranges take translated ones. Mixing them up would look
  // at the wrong memory.
  StubFiller(addr::PoolObjAnimPair_FillTable, 0x83B44FC0u, {0x84A7BB50u, 0x84A7BB54u, 0x84A7BB70u});
  Stub(guest::GA(addr::PoolObjAnimPair_CopyBlocks), [](vela::PPCContext& c, uint8_t* m) {
    vela::Call(c, m, guest::GA(addr::PoolObjAnimPair_FillBlockTable), kTestReturn);
  });
  PutPresets({0x83B44FE8u, 0x83B44FCCu});
  const auto before = Snapshot();
  CallGuest(guest::GA(addr::PoolObjAnimPair_Init));
  // The same number of calls as in the base image: filler, hook point, block builder and two
  // copies.
  EXPECT_EQ(Calls().size(), 5u);
  EXPECT_EQ(U32(0x84A7C220u), 0x7u);
  ExpectHalves(0x84A7BB50u, {0x0004, 0x0020});
  ExpectFrames(0x84A7BB54u, 0x83B44FE8u, 24, {{0x84A7BB90u}}, 0x84A7BB54u);
  ExpectFrames(0x84A7BB70u, 0x83B44FCCu, 24, {{0x84A7BBA4u}}, 0x84A7BB70u);
  EXPECT_EQ(U32(0x84A7C074u + 4), 0x84A7C0B0u);  // sequence 0 shows block F0 of the Title Update's pool
  EXPECT_EQ(CopiesTo(addr::Console_memcpy),
            (std::vector<CopyCall>{{0x84A7C074u, 0x83B45068u, 28}, {0x84A7C090u, 0x83B4504Cu, 28}}));
  // The ranges of the base image's test, the first moved by 0x80 and the others by 0x520. A store
  // to an untranslated address would fall outside them.
  const auto changes = before.ChangesOutside(
      {{0x83B45018u, 0x83B45084u - 0x83B45018u}, {0x84A7C070u, 60}, {0x84A7C21Cu, 8}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace
