// The object animation set at 0x84A78B10, the tables of the set at 0x84A76FF8 and the frame pools of the sets
// at 0x84A75258 and 0x84A77568, built on synthetic read-only data and data section.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "tests/guest/data_tables/group6/set_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
using pugil::testing::ImageScope;
using data_tables_test::RecordRow;
using data_tables_test::SetRow;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// Adds nothing to the group's fixture; it gives these tests a suite name of their own.
class SmallSetsTest : public data_tables_test::Group6Test {
 protected:
};

// A row holds the pool address, the size, the base template and the title update template. The
// pool addresses run on without gaps, for example 0x84A78B30 + 234 = 0x84A78C1A, but the templates
// are scattered and move by differing amounts between the images, so both are written out.
const std::vector<RecordRow> kSetDBlocks = {
    {0x84A78B30u, 234, 0x820DDF00u, 0x820D49C0u}, {0x84A78C1Au, 30, 0x820D4344u, 0x820CEC08u},
    {0x84A78C38u, 80, 0x820CEA18u, 0x820DE800u},  {0x84A78C88u, 80, 0x820DDEB0u, 0x820DDE60u},
    {0x84A78CD8u, 72, 0x820DDE68u, 0x820CEBC0u},  {0x84A78D20u, 26, 0x820DDE48u, 0x820CEBA4u},
    {0x84A78D3Au, 26, 0x820DE538u, 0x820DE7E4u},  {0x84A78D54u, 12, 0x820DDE3Cu, 0x820DDE50u},
    {0x84A78D60u, 50, 0x820D4310u, 0x820DE7B0u},
};

TEST_F(SmallSetsTest, SetAt84A78B10HoldsItsListAndLoopingFrame) {
  // Gives the staged frame's first word a known value that must turn up at 0x84A78B14 after the
  // build. It is set before the snapshot so that it does not count as a change made by the
  // builder.
  PutU32(0x83B448F8u, 0x00080000u);
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A78B10_Build);
  std::vector<ExpectedCopy> copies;
  for (const RecordRow& b : kSetDBlocks) copies.push_back({b.address, b.source, b.size});
  copies.push_back({0x84A78B14u, 0x83B448F8u, 28});  // S0's four bytes go one at a time
  ExpectCopies(1, copies);
  // These nine words end at 0x83B448F0, where the two item addresses follow. The 28 staged bytes
  // of the frame come next, from 0x83B448F8 to 0x83B44914, so one range covers them all in the
  // change check.
  for (size_t i = 0; i < kSetDBlocks.size(); ++i) EXPECT_EQ(U32(0x83B448CCu + 4 * uint32_t(i)), kSetDBlocks[i].address) << i;
  EXPECT_EQ(kSetDBlocks.back().address + 50, 0x84A78D92u);
  EXPECT_EQ(U32(0x83B448F0u), 0x84A78B10u);
  EXPECT_EQ(U32(0x83B448F4u), 0x84A78B14u);
  EXPECT_EQ(U16(0x84A78B10u), 0x0004u);  // S1 minus S0
  EXPECT_EQ(U16(0x84A78B12u), 0u);       // the constant second value
  // The four bytes are staged at the pool's end, two bytes after the last block stops at
  // 0x84A78D92.
  EXPECT_EQ(Bytes(0x84A78B10u, 4), Bytes(0x84A78D94u, 4));
  // The builder also writes into the staged frame, so the two sides are compared after the build
  // and not with the snapshot.
  EXPECT_EQ(Bytes(0x84A78B14u, 28), Bytes(0x83B448F8u, 28));
  EXPECT_EQ(U32(0x84A78B14u), 0x00080000u);
  // The frame's second word leads to the first block. Its last word, at 0x84A78B2C, leads back to
  // the frame's own start, which closes the loop.
  EXPECT_EQ(U32(0x84A78B18u), 0x84A78B30u);
  EXPECT_EQ(Bytes(0x84A78B1Cu, 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(U32(0x84A78B2Cu), 0x84A78B14u);
  EXPECT_EQ(U32(0x84A78D98u), 3u);
  const auto changes = ChangesOutsideA(before, {{0x83B448CCu, 0x83B44914u}, {0x84A78B10u, 0x84A78D9Cu}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

  const auto pool = Bytes(0x84A78B10u, 0x84A78D9Cu - 0x84A78B10u);
  // Clears both 16-bit values of the first item. The second build has to bring back the 4 for the
  // saved pool to match.
  PutU32(0x84A78B10u, 0);
  ClearCalls();
  Build(addr::ObjAnimSet84A78B10_Build);
  ExpectCopies(1, copies);
  EXPECT_EQ(Bytes(0x84A78B10u, 0x84A78D9Cu - 0x84A78B10u), pool);
}

TEST(SmallSetsImage, SetAt84A78B10TitleUpdateSources) {
  ImageScope scope(guest::Image::TitleUpdate023);
  for (const RecordRow& b : kSetDBlocks) {
    EXPECT_EQ(guest::GA(b.source), b.source_b) << std::hex << b.source;
    // Checking the last byte as well as the first shows that a block moves as one piece; a block
    // of 234 bytes is tested at offsets 0 and 233.
    EXPECT_EQ(guest::GA(b.source + b.size - 1), b.source_b + b.size - 1) << std::hex << b.source;
  }
  EXPECT_EQ(guest::GA(0x84A78D98u), 0x84A792B8u);
}

TEST_F(SmallSetsTest, TablesOfTheSetAt84A76FF8) {
  // One snapshot serves the three routines below, so the change check at the end covers their
  // writes together.
  const auto before = Snapshot();
  CallGuest(addr::ObjAnimSet84A76FF8_FillPointers);
  const uint32_t items[] = {0x84A76FF8u, 0x84A77070u, 0x84A7708Cu, 0x84A77094u, 0x84A7709Cu, 0x84A770B0u,
                            0x84A770B4u, 0x84A770B8u, 0x84A77118u, 0x84A77134u, 0x84A77194u, 0x84A771B0u,
                            0x84A771F8u, 0x84A77214u, 0x84A7723Eu, 0x84A77268u, 0x84A77292u};
  for (uint32_t k = 0; k < 17; ++k) EXPECT_EQ(U32(0x83B439FCu + 4 * k), items[k]) << k;
  EXPECT_EQ(items[16] + 42, 0x84A772BCu);
  CallGuest(addr::FrameData84A772C0_FillPointers);
  const uint32_t blocks[] = {0x84A772C0u, 0x84A7732Eu, 0x84A7734Eu, 0x84A77360u, 0x84A77362u, 0x84A77364u, 0x84A773BAu};
  // The first seven addresses are irregular and are listed; the other sixteen go up by 12 from
  // 0x84A77410. Entry 22 is 0x84A77410 + 180 = 0x84A774C4, and its 12 bytes end where the extra
  // blocks begin.
  for (uint32_t i = 0; i < 23; ++i) EXPECT_EQ(U32(0x83B439A0u + 4 * i), i < 7 ? blocks[i] : 0x84A77410u + 12 * (i - 7)) << i;
  EXPECT_EQ(U32(0x83B439A0u + 4 * 22) + 12, 0x84A774D0u);
  // This has to stand before the build: the two fillers only store addresses and make no recorded
  // call, while the build makes three copies.
  EXPECT_TRUE(Calls().empty());
  Build(addr::FrameExtras84A774D0_Build);
  ExpectCopies(0, {{0x84A774D0u, 0x820CE158u, 42}, {0x84A774FAu, 0x820CE12Cu, 42}, {0x84A77524u, 0x820CE100u, 42}});
  EXPECT_EQ(U32(0x83B43994u), 0x84A774D0u);
  EXPECT_EQ(U32(0x83B43998u), 0x84A774FAu);
  EXPECT_EQ(U32(0x83B4399Cu), 0x84A77524u);
  // The three tables lie back to back: 3 words from 0x83B43994, 23 from 0x83B439A0 and 17 from
  // 0x83B439FC, ending at 0x83B43A40. The 126 bytes of the pool are the three blocks of 42.
  const auto changes = ChangesOutsideA(before, {{0x83B43994u, 0x83B43A40u}, {0x84A774D0u, 0x84A7754Eu}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST(SmallSetsImage, SetAt84A76FF8TitleUpdateSources) {
  ImageScope scope(guest::Image::TitleUpdate023);
  EXPECT_EQ(guest::GA(0x820CE158u), 0x820CE314u);
  EXPECT_EQ(guest::GA(0x820CE12Cu), 0x820CE2E8u);
  EXPECT_EQ(guest::GA(0x820CE100u), 0x820CE2BCu);
  EXPECT_EQ(guest::GA(0x820CE158u + 41), 0x820CE314u + 41);
}

TEST_F(SmallSetsTest, FrameDataOfTheSetAt84A75258) {
  // Addresses are found by adding up the sizes, so one wrong size shifts the blocks after it; the
  // spot checks below pin the sum at several places. A source of 0 marks the 2-byte blocks 0 and
  // 17, for which no memory copy is expected. Some templates serve twice, such as 0x820CFC90 for
  // blocks 9 and 14.
  const std::vector<RecordRow> blocks = [] {
    const uint32_t sources[28] = {0,           0x820DF2B0u, 0x820CD108u, 0x820CD0C0u, 0x820CD078u, 0x820CD060u, 0x820CD054u,
                                  0x820CD048u, 0x820CCBD4u, 0x820CFC90u, 0x820CCBC8u, 0x820CFCA8u, 0x820CFC9Cu, 0x820CD03Cu,
                                  0x820CFC90u, 0x820CCBC8u, 0x820CFCA8u, 0,           0x820CD030u, 0x820CFC84u, 0x820DF2A4u,
                                  0x820CFC78u, 0x820CCBBCu, 0x820DF298u, 0x820CD020u, 0x820CFC68u, 0x820DF28Cu, 0x820CD014u};
    const uint32_t sizes[28] = {2, 70, 70, 70, 70, 18, 12, 12, 12, 12, 12, 12, 12, 12,
                                12, 12, 12, 2, 12, 12, 12, 12, 12, 12, 14, 14, 12, 12};
    std::vector<RecordRow> out;
    uint32_t at = 0x84A75320u;
    for (uint32_t i = 0; i < 28; ++i) {
      out.push_back({at, sizes[i], sources[i], 0});
      at += sizes[i];
    }
    return out;
  }();
  EXPECT_EQ(blocks[5].address, 0x84A7543Au);
  EXPECT_EQ(blocks[17].address, 0x84A754D0u);
  EXPECT_EQ(blocks[24].address, 0x84A7551Au);
  EXPECT_EQ(blocks[26].address, 0x84A75536u);
  EXPECT_EQ(blocks[27].address + 12, 0x84A7554Eu);
  for (int call = 0; call < 2; ++call) {
    ClearCalls();
    const auto before = Snapshot();
    Build(addr::FrameData84A75320_Build);
    std::vector<ExpectedCopy> copies;
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(U32(0x83B42BFCu + 4 * uint32_t(i)), blocks[i].address) << i;
      if (blocks[i].source != 0) copies.push_back({blocks[i].address, blocks[i].source, blocks[i].size});
    }
    ExpectCopies(0, copies);
    // The 2-byte blocks are missing from the copy list, so their bytes are compared directly with
    // the shared template.
    EXPECT_EQ(Bytes(0x84A75320u, 2), Bytes(0x820BCE48u, 2));
    EXPECT_EQ(Bytes(0x84A754D0u, 2), Bytes(0x820BCE48u, 2));
    const auto changes = ChangesOutsideA(before, {{0x83B42BFCu, 0x83B42C6Cu}, {0x84A75320u, 0x84A7554Eu}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    // Spoils the first 2-byte block so that the second pass has to write it again.
    PutU16(0x84A75320u, 0xFFFF);
  }
}

// X0 to X21 and Y0 to Y3 of the set at 0x84A77568.
std::vector<RecordRow> PoolX() {
  // A run gives the block count, the block size, the first template and the distance down to the
  // next template. That distance is the size rounded up to four bytes, so blocks of 10 have
  // templates 12 apart and blocks of 22 have them 24 apart.
  const uint32_t runs[][4] = {{7, 12, 0x820CE600u, 12}, {3, 24, 0x820CE5A0u, 24}, {4, 10, 0x820CE564u, 12}, {8, 22, 0x820CE528u, 24}};
  std::vector<RecordRow> out;
  uint32_t at = 0x84A77808u;
  for (const auto& r : runs) {
    for (uint32_t i = 0; i < r[0]; ++i) {
      // The second block of the third run is at 0x84A778AE and takes its template from 0x820CE564
      // - 12 = 0x820CE558. The title update's template is 0x258 higher.
      out.push_back({at, r[1], r[2] - r[3] * i, r[2] - r[3] * i + 0x258});
      at += r[1];
    }
  }
  return out;
}
std::vector<RecordRow> PoolY() {
  std::vector<RecordRow> out;
  // Blocks touch each other at 102 bytes, while their templates are 104 apart and go downward.
  for (uint32_t i = 0; i < 4; ++i) out.push_back({0x84A77980u + 102 * i, 102, 0x820CE418u - 104 * i, 0x820CE418u - 104 * i + 0x258});
  return out;
}

TEST_F(SmallSetsTest, FrameExtrasOfTheSetAt84A77568InBothImages) {
  const auto x = PoolX();
  EXPECT_EQ(x[7].address, 0x84A7785Cu);
  EXPECT_EQ(x[10].address, 0x84A778A4u);
  EXPECT_EQ(x[14].address, 0x84A778CCu);
  EXPECT_EQ(x.back().address + 22, 0x84A7797Cu);
  EXPECT_EQ(PoolY().back().address + 102, 0x84A77B18u);
  // The builder's base address is used to call it in both images; the two addresses ending in _b
  // only say where the functions are installed for the title update.
  const struct {
    uint32_t builder, builder_b, filler_b;
    vela::PPCFunc* build;
    vela::PPCFunc* fill;
    uint32_t table;
    std::vector<RecordRow> records;
  } pools[] = {{addr::FrameExtras84A77980_Build, addr_b::FrameExtras84A77980_Build, addr_b::FrameExtras84A77980_FillPointers,
                &guest::FrameExtras84A77980_Build, &guest::FrameExtras84A77980_FillPointers, 0x83B43C58u, PoolY()},
               {addr::FrameExtras84A77808_Build, addr_b::FrameExtras84A77808_Build, addr_b::FrameExtras84A77808_FillPointers,
                &guest::FrameExtras84A77808_Build, &guest::FrameExtras84A77808_FillPointers, 0x83B43C68u, x}};
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    // The group's routine list is installed for the base image alone. For the title update the
    // loop below puts in just the builder and the filler of each pool.
    if (image == guest::Image::Base013) InstallTable(guest::routine_lists::data_tables_group6);
    Prepare(addr::DataInitHookPoint, addr::DebugOutputSink, addr::Console_memcpy);
    for (const auto& p : pools) {
      if (image != guest::Image::Base013) {
        Install(p.builder_b, p.build);
        Install(p.filler_b, p.fill);
      }
      ClearCalls();
      const auto before = Snapshot();
      Build(p.builder);
      const auto calls = Calls();
      // Stops the test on a wrong count, because the loop uses the call's index to read the
      // records.
      ASSERT_EQ(calls.size(), p.records.size());
      for (size_t i = 0; i < calls.size(); ++i) {
        const RecordRow& r = p.records[i];
        EXPECT_EQ(calls[i].r3(), In(r.address)) << i;
        // The template is compared with the address written out for this image, while the pool and
        // table addresses go through In.
        EXPECT_EQ(calls[i].r4(), image == guest::Image::Base013 ? r.source : r.source_b) << i;
        EXPECT_EQ(calls[i].r5(), r.size) << i;
        EXPECT_EQ(U32(In(p.table) + 4 * uint32_t(i)), In(r.address)) << i;
        EXPECT_EQ(Bytes(In(r.address), r.size), Bytes(calls[i].r4(), r.size)) << i;
      }
      const RecordRow& last = p.records.back();
      const auto changes = ChangesOutsideA(before, {{p.table, p.table + 4 * uint32_t(p.records.size())},
                                                   {p.records.front().address, last.address + last.size}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
  }
}

}  // namespace
