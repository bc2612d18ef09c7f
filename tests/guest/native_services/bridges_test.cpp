// The presentation bridges: the colour scheme by stage and scheme, the art slot copies, the presentation
// set-up from the settings, and the data item history.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/native_services/native_services_test_support.h"
#include "tests/support/case_names.h"

namespace bridges_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

using native_services_test::kWorkRam;
constexpr uint32_t kArtColour = 0x83BEDE48u, kCopyA = 0x83BE8700u, kCopyB = 0x83BE8704u;
constexpr uint32_t kHistory = 0x83C1A2CCu;
constexpr uint32_t kStackLow = GuestTest::kStackTop - 0x1000u;

class BridgesTest : public native_services_test::NativeServicesTest {
 protected:
  void SetUp() override {
    NativeServicesTest::SetUp();
    Stub(addr::PaletteGroups_Assign);
    Stub(addr::FighterArt_Init);
    Stub(addr::ScreenPosition_Apply);
    // A recognisable colour word, so that a copy into either of the two destination cells shows at
    // once.
    PutU32(kArtColour, 0xC0FFEE00u);
  }
};

// The word at +0x56 is left unset here. In that state the colour is copied for each scheme tried
// and the palette routine is not called at all.
TEST_F(BridgesTest, NoArtLimitCopiesTheColourAndMakesNoColourCall) {
  for (const int32_t scheme : {0, 1, 4}) {
    PutU32(kCopyA, 0);
    Call(addr::FighterArt_ApplyState, {uint64_t(scheme)});
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(U32(kCopyA), 0xC0FFEE00u);
    EXPECT_EQ(U32(kCopyB), 0xC0FFEE00u);
  }
}

// The expected argument is the guest address of a colour entry; zero is free to stand for a scheme
// that makes no call.
struct SchemeCase {
  int32_t scheme;
  uint8_t alt_stage;
  uint32_t triple;  // 0: no call
};
void PrintTo(const SchemeCase& c, std::ostream* os) {
  *os << "scheme " << c.scheme << " alternative stage " << int(c.alt_stage);
}

class SchemeTest : public BridgesTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeTest, PicksTheColourEntry) {
  const SchemeCase& c = GetParam();
  PutU16(kWorkRam + 0x56, 5);
  // The level is the word shifted right by four: 0x0030 gives 3, against a limit of 5. The colour
  // copy is therefore skipped, which the snapshot at the end confirms.
  PutU16(kWorkRam + 0x54, 0x0030);  // level 3: not above the limit
  // Scheme 0 uses this stage number as an index into entries of three bytes: stage 20 lies at 20 *
  // 3 = 60 past the table's start.
  PutU16(kWorkRam + 0x480, 20);
  PutU8(kWorkRam + 0x496, c.alt_stage);
  const auto before = Snapshot();
  Call(addr::FighterArt_ApplyState, {uint64_t(int64_t(c.scheme))});
  if (c.triple == 0) {
    EXPECT_TRUE(Calls().empty());
  } else {
    ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::PaletteGroups_Assign});
    EXPECT_EQ(Calls()[0].r3(), c.triple);
  }
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty());
}

// The alternative stage replaces stage 20 by entry 7, at 7 * 3 = 21. Schemes 1 and 3 share one
// fixed entry, 2 and 4 have their own, and 5 and -1 lie outside the range and pick nothing.
INSTANTIATE_TEST_SUITE_P(Schemes, SchemeTest,
                         ::testing::Values(SchemeCase{0, 0, 0x83A36DF0u + 60}, SchemeCase{0, 1, 0x83A36DF0u + 21},
                                           SchemeCase{1, 0, 0x83A36E30u}, SchemeCase{2, 0, 0x83A36E2Cu},
                                           SchemeCase{3, 0, 0x83A36E30u}, SchemeCase{4, 0, 0x83C1A2DCu},
                                           SchemeCase{5, 0, 0}, SchemeCase{-1, 0, 0}), ::pugil::testing::CaseName());

TEST_F(BridgesTest, ALevelAboveTheLimitCopiesTheColourToo) {
  // The limit is now 2 and the level still 3, so the colour is copied. Unlike the case without a
  // limit, the palette call follows as well.
  PutU16(kWorkRam + 0x56, 2);
  PutU16(kWorkRam + 0x54, 0x0030);
  Call(addr::FighterArt_ApplyState, {1});
  EXPECT_EQ(U32(kCopyA), 0xC0FFEE00u);
  EXPECT_EQ(CallsTo(addr::PaletteGroups_Assign).size(), 1u);
}

TEST_F(BridgesTest, ArtSlotsGoToBothTablesAndStartTheArtOnce) {
  // Each slot gets a different value, so slots copied out of order would be noticed.
  for (uint32_t i = 0; i < 8; ++i) PutU32(0x83BEDEA0u + 4 * i, 0x100 + i);
  const auto before = Snapshot();
  Call(addr::FighterArt_CopyPaletteSlots);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(U32(0x83BE8B40u + 4 * i), 0x100 + i);
    EXPECT_EQ(U32(0x83BE8D40u + 4 * i), 0x100 + i);
  }
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::FighterArt_Init});
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {0x83BE8B40u, 32}, {0x83BE8D40u, 32}}).empty());
  // A nonzero word here tells the copy routine that the art has been started, so the second call
  // must not reach FighterArt_Init again.
  PutU32(0x83BE5A2Cu, 1);
  Call(addr::FighterArt_CopyPaletteSlots);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(BridgesTest, PresentationSetUpTakesTheTwoSettingsBytes) {
  // The two bytes differ so that swapped arguments would fail: the first goes into r3 and the
  // second into r4.
  PutU8(0x83CD5171u, 7);
  PutU8(0x83CD5172u, 12);
  Call(addr::FighterPresentation_SetupFromSettings);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::ScreenPosition_Apply});
  EXPECT_EQ(Calls()[0].r3(), 7u);
  EXPECT_EQ(Calls()[0].r4(), 12u);
}

TEST_F(BridgesTest, HistoryKeepsTheLastEightIdsNewestFirst) {
  // Nine ids go into eight slots, so id 1 drops off the end: slot 0 holds 9 and slot 7 holds 2.
  for (uint32_t id = 1; id <= 9; ++id) Call(addr::DataItem_PushHistory, {id});
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U16(kHistory + 2 * i), 9 - i) << i;
  const auto before = Snapshot();
  // The id is judged by its low 16 bits as a signed number. 0xFFFF8000 and 0x8001 are both
  // negative that way, and neither moves the history.
  Call(addr::DataItem_PushHistory, {0xFFFF8000u});
  Call(addr::DataItem_PushHistory, {0x8001u});  // negative as a 16-bit id
  EXPECT_TRUE(before.Changes().empty());
  // 0x10005 is narrowed to 5 and accepted, although 5 is already in the list. The push removes no
  // duplicate: everything moves down one slot and only the 2 falls off, which leaves 3 in the last
  // slot.
  Call(addr::DataItem_PushHistory, {0x10005u});
  EXPECT_EQ(U16(kHistory), 5);
  EXPECT_EQ(U16(kHistory + 2), 9);
  EXPECT_EQ(U16(kHistory + 14), 3);
}

}  // namespace bridges_test
