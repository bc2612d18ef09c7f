#include <gtest/gtest.h>

#include <cstdint>

#include "guest/core/tables.h"
#include "src/achievements_overlay.h"
#include "src/show_achievements_hook.h"
#include "tests/support/guest_fixture.h"

namespace pugil {
namespace {

constexpr uint32_t kLiR4Zero = 0x38800000u;
constexpr uint32_t kBranchForward = 0x48057E54u;  // b +0x57E54, towards the import thunks after the code
constexpr uint32_t kUserIndex = 2;
constexpr uint64_t kR4Before = 0xDEADu;

uint32_t HookedAddress(guest::Image image) {
  return image == guest::Image::Base013 ? kShowAchievementsBase013 : kShowAchievementsTu023;
}

const char* Label(guest::Image image) { return image == guest::Image::Base013 ? "base013" : "tu023"; }

class ShowAchievementsHookTest : public testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ResetShowAchievementsCodeCheck();
    SetShowAchievementsCallback(nullptr);
  }
  void TearDown() override {
    SetShowAchievementsCallback(nullptr);
    ResetShowAchievementsCodeCheck();
    GuestTest::TearDown();
  }

  void UseCallback() {
    SetShowAchievementsCallback([this] { ++opened_; });
  }

  // Calls the hooked address of the active image through that image's function table, as the game does.
  void CallHooked(guest::Image image) {
    InstallTable(image == guest::Image::Base013 ? guest::kBase013FunctionTable
                                                : guest::kTitleUpdate023FunctionTable);
    ctx().r3.u64 = kUserIndex;
    ctx().r4.u64 = kR4Before;
    CallGuest(HookedAddress(image));
  }

  int opened_ = 0;
};

TEST_F(ShowAchievementsHookTest, TheGamesWrapperOpensTheOverlayAndAnswersSuccessInEachImage) {
  for (guest::Image image : testing::kBothImages) {
    SCOPED_TRACE(Label(image));
    testing::ImageScope scope(image);
    opened_ = 0;
    PutWords(HookedAddress(image), {kLiR4Zero, kBranchForward});
    UseCallback();
    const testing::MemorySnapshot before = Snapshot();
    CallHooked(image);
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(ctx().r3.u64, 0u);
    EXPECT_EQ(ctx().r4.u64, kR4Before) << "the console's call ran as well";
    EXPECT_TRUE(before.Changes().empty()) << testing::DescribeChanges(before.Changes());
  }
}

TEST_F(ShowAchievementsHookTest, AnyUnconditionalRelativeBranchAfterTheLoadPasses) {
  for (uint32_t branch : {kBranchForward, 0x4BFFFF00u /* backwards */, 0x48000004u /* next word */}) {
    SCOPED_TRACE(::testing::Message() << std::hex << branch);
    ResetShowAchievementsCodeCheck();
    opened_ = 0;
    PutWords(kShowAchievementsBase013, {kLiR4Zero, branch});
    UseCallback();
    CallHooked(guest::Image::Base013);
    EXPECT_EQ(opened_, 1);
  }
}

struct OtherCode {
  const char* name;
  uint32_t first;
  uint32_t second;
};

TEST_F(ShowAchievementsHookTest, OtherCodeAtTheHookedAddressGetsTheConsolesCall) {
  const OtherCode cases[] = {
      {"li r4,1", 0x38800001u, kBranchForward},
      {"li r3,0", 0x38600000u, kBranchForward},
      {"bl (with link)", kLiR4Zero, 0x48057E55u},
      {"ba (absolute)", kLiR4Zero, 0x48057E56u},
      {"conditional branch", kLiR4Zero, 0x41820010u},
      {"blr", kLiR4Zero, 0x4E800020u},
      {"order swapped", kBranchForward, kLiR4Zero},
      {"no code", 0u, 0u},
  };
  for (guest::Image image : testing::kBothImages) {
    testing::ImageScope scope(image);
    for (const OtherCode& c : cases) {
      SCOPED_TRACE(::testing::Message() << Label(image) << ": " << c.name);
      ResetShowAchievementsCodeCheck();
      opened_ = 0;
      PutWords(HookedAddress(image), {c.first, c.second});
      UseCallback();
      CallHooked(image);
      EXPECT_EQ(opened_, 0);
      EXPECT_EQ(ctx().r3.u64, 0u);
      EXPECT_EQ(ctx().r4.u64, 0u) << "the console's call did not run";
    }
  }
}

TEST_F(ShowAchievementsHookTest, WithoutAnOpenerTheConsolesCallRuns) {
  for (guest::Image image : testing::kBothImages) {
    SCOPED_TRACE(Label(image));
    testing::ImageScope scope(image);
    PutWords(HookedAddress(image), {kLiR4Zero, kBranchForward});
    CallHooked(image);
    EXPECT_EQ(ctx().r3.u64, 0u);
    EXPECT_EQ(ctx().r4.u64, 0u);
    // An opener set later is used: the code check passed and is kept.
    UseCallback();
    CallHooked(image);
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(ctx().r4.u64, kR4Before);
    opened_ = 0;
    SetShowAchievementsCallback(nullptr);
  }
}

TEST_F(ShowAchievementsHookTest, EachImageChecksItsOwnCodeOnceAndKeepsTheResult) {
  UseCallback();
  PutWords(kShowAchievementsBase013, {kLiR4Zero, kBranchForward});
  {
    testing::ImageScope scope(guest::Image::Base013);
    CallHooked(guest::Image::Base013);
    EXPECT_EQ(opened_, 1);
    // Code changed after the first call does not change the answer.
    PutWords(kShowAchievementsBase013, {0u, 0u});
    CallHooked(guest::Image::Base013);
    EXPECT_EQ(opened_, 2);
  }
  {
    // Image B's address holds other code: its own check fails, whatever image A found.
    testing::ImageScope scope(guest::Image::TitleUpdate023);
    PutWords(kShowAchievementsTu023, {0x38800001u, kBranchForward});
    CallHooked(guest::Image::TitleUpdate023);
    EXPECT_EQ(opened_, 2);
    EXPECT_EQ(ctx().r4.u64, 0u);
    PutWords(kShowAchievementsTu023, {kLiR4Zero, kBranchForward});
    CallHooked(guest::Image::TitleUpdate023);
    EXPECT_EQ(opened_, 2) << "a failed check is kept too";
  }
}

}  // namespace
}  // namespace pugil
