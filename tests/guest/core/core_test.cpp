#include <gtest/gtest.h>

#include "guest/console/kernel/routines.h"
#include "guest/console/routines.h"
#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

class ArcTest : public GuestTest {};

TEST_F(ArcTest, RegistersLieAtTheirFixedAddresses) {
  auto a = arc();
  a.SetDL(0, 0x11111111u);
  a.SetDL(7, 0x77777777u);
  a.SetA(0, 0xA0A0A0A0u);
  a.SetA(6, 0x82A00000u);
  a.SetFA(-1);
  a.SetFX(1);
  a.SetFR(0x1234);
  EXPECT_EQ(U32(0x83CD52CCu), 0x11111111u);
  EXPECT_EQ(U32(0x83CD52B0u), 0x77777777u);
  EXPECT_EQ(U32(0x83CD52F0u), 0xA0A0A0A0u);
  EXPECT_EQ(U32(0x83CD52D8u), 0x82A00000u);
  EXPECT_EQ(U32(0x83CD52A0u), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x83CD52A4u), 1u);
  EXPECT_EQ(U32(0x83CD52A8u), 0x1234u);
}

TEST_F(ArcTest, WordAndByteViewsKeepTheOtherBits) {
  auto a = arc();
  a.SetDL(1, 0xAABBCCDDu);
  a.SetDB(1, 0x11);
  EXPECT_EQ(a.DL(1), 0xAABBCC11u);
  a.SetDW(1, 0x2233);
  EXPECT_EQ(a.DL(1), 0xAABB2233u);
  EXPECT_EQ(U16(0x83CD52CAu), 0x2233) << "D1.w is the long's address + 2";
  EXPECT_EQ(U8(0x83CD52CBu), 0x33) << "D1.b is the long's address + 3";
  EXPECT_EQ(a.DWs(1), 0x2233);
  a.SetDB(1, 0x80);
  EXPECT_EQ(a.DBs(1), -128);
  EXPECT_EQ(a.DL(0), 0u) << "neighbours untouched";
  EXPECT_EQ(a.DL(2), 0u);
}

class ImageAddressTest : public GuestTest {};

TEST_F(ImageAddressTest, ImageAKeepsEveryAddress) {
  EXPECT_EQ(guest::GA(0x839FF460u), 0x839FF460u);
  EXPECT_EQ(guest::GA(0x83B3D2E0u), 0x83B3D2E0u);
}

TEST_F(ImageAddressTest, ImageBMovesRoutinesByTheirListedAddresses) {
  ImageScope scope(guest::Image::TitleUpdate023);
  EXPECT_EQ(guest::GA(guest::addr::Console_memcpy), guest::addr_b::Console_memcpy);
  EXPECT_EQ(guest::GA(0x83CD0000u), 0x83CD0000u) << "an address no rule names stays";
}

TEST_F(ImageAddressTest, ImageBMovesDataByRangeRules) {
  static const guest::DataRelocation rules[] = {
      {0x83B3D000u, 0x83B3E000u, 0x80}, {0x84A00000u, 0x84C00000u, 0x520}, {0x85000000u, 0x85000010u, -0x10}};
  guest::SetDataRelocations({rules, 3});
  ImageScope scope(guest::Image::TitleUpdate023);
  EXPECT_EQ(guest::GA(0x83B3D2E0u), 0x83B3D360u);
  EXPECT_EQ(guest::GA(0x83B3D000u), 0x83B3D080u) << "range start is inside";
  EXPECT_EQ(guest::GA(0x83B3E000u), 0x83B3E000u) << "range end is outside";
  EXPECT_EQ(guest::GA(0x84B41948u), 0x84B41E68u);
  EXPECT_EQ(guest::GA(0x85000004u), 0x84FFFFF4u);
  {
    ImageScope back(guest::Image::Base013);
    EXPECT_EQ(guest::GA(0x83B3D2E0u), 0x83B3D2E0u);
  }
  EXPECT_EQ(guest::ActiveImage(), guest::Image::TitleUpdate023) << "scopes restore the image before them";
}

TEST_F(ImageAddressTest, ImageBCodeFollowsPairsThenCodeRulesElseMisses) {
  static const guest::CodeRelocation rules[] = {{0x82200000u, 0x82300000u, 0x40}, {0x82300000u, 0x82300100u, -0x20}};
  guest::SetCodeRelocations({rules, 2});
  ImageScope scope(guest::Image::TitleUpdate023);
  struct Case {
    uint32_t a, b;
    const char* why;
  };
  const Case cases[] = {
      {guest::addr::Console_memcpy, guest::addr_b::Console_memcpy, "a listed pair"},
      {0x82200000u, 0x82200040u, "first address of a rule"},
      {0x822FFFFCu, 0x8230003Cu, "last address of a rule"},
      {0x82300010u, 0x822FFFF0u, "a rule that moves code down"},
      {0x82300100u, guest::kNoImageBAddress, "past every rule: no routine"},
      {guest::addr::Console_ReleaseSemaphore, guest::kNoImageBAddress, "listed without an image B address"},
  };
  for (const auto& c : cases) EXPECT_EQ(guest::GA(c.a), c.b) << c.why;
  EXPECT_EQ(guest::ImageBCodeMisses(), 2u);
  EXPECT_EQ(guest::GA(0x83CD0000u), 0x83CD0000u) << "data outside the code is not a miss";
  EXPECT_EQ(guest::ImageBCodeMisses(), 2u);
  EXPECT_EQ(guest::CodeAddressInImage(0x82300100u), 0x82300100u) << "a return address never misses";
}

TEST_F(ImageAddressTest, TheListsCodeRulesAreSortedAndApart) {
  const auto rules = guest::GetCodeRelocations();
  for (uint32_t i = 0; i < rules.count; ++i) {
    EXPECT_LT(rules.rules[i].start, rules.rules[i].end);
    if (i) EXPECT_LE(rules.rules[i - 1].end, rules.rules[i].start);
  }
}

TEST_F(ImageAddressTest, ArcadeAccessorFollowsTheImage) {
  static const guest::DataRelocation rules[] = {{0x83CD5000u, 0x83CD6000u, 0x100}};
  guest::SetDataRelocations({rules, 1});
  ImageScope scope(guest::Image::TitleUpdate023);
  arc().SetDL(0, 5);
  EXPECT_EQ(U32(0x83CD53CCu), 5u);
  EXPECT_EQ(U32(0x83CD52CCu), 0u);
}

class FixtureTest : public GuestTest {};

TEST_F(FixtureTest, StubsRecordArgumentsAndCanAnswer) {
  Stub(0x82300000u, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 42; });
  arc().SetDL(0, 0xD0D0u);
  arc().SetA(6, 0x82A00000u);
  ctx().r3.u64 = 1;
  ctx().r4.u64 = 2;
  ctx().f1.f64 = 0.5;
  vela::Call(ctx(), base(), 0x82300000u, 0x82100004u);
  ASSERT_EQ(Calls().size(), 1u);
  const auto& call = Calls()[0];
  EXPECT_EQ(call.target, 0x82300000u);
  EXPECT_EQ(call.lr, 0x82100004u);
  EXPECT_EQ(call.r3(), 1u);
  EXPECT_EQ(call.r4(), 2u);
  EXPECT_EQ(call.f[0], 0.5);
  EXPECT_EQ(call.d[0], 0xD0D0u);
  EXPECT_EQ(call.a[6], 0x82A00000u);
  EXPECT_EQ(ctx().r3.u32, 42u);
}

TEST_F(FixtureTest, SnapshotListsEveryChangedByte) {
  PutU32(0x82000000u, 0x01020304u);
  auto snap = Snapshot();
  PutU8(0x82000001u, 0x22);          // a page that held data before
  PutU16(0x90000FFFu, 0xABCD);       // a fresh page, across a page boundary
  PutU8(0xE0000000u, 1);             // the moved high region
  PutU8(0x82000002u, 0x03);          // written with the same value: no change
  auto changes = snap.Changes();
  ASSERT_EQ(changes.size(), 4u) << pugil::testing::DescribeChanges(changes);
  EXPECT_EQ(changes[0].address, 0x82000001u);
  EXPECT_EQ(changes[0].before, 0x02);
  EXPECT_EQ(changes[0].after, 0x22);
  EXPECT_EQ(changes[1].address, 0x90000FFFu);
  EXPECT_EQ(changes[2].address, 0x90001000u);
  EXPECT_EQ(changes[3].address, 0xE0000000u);
  EXPECT_EQ(snap.ChangesOutside({{0x82000000u, 4}, {0x90000000u, 0x2000}}).size(), 1u);
}

TEST_F(FixtureTest, EachTestStartsWithZeroedMemory) {
  EXPECT_EQ(U32(0x82000000u), 0u);
  EXPECT_EQ(U32(0x90000FFFu), 0u);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
