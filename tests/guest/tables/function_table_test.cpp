#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "guest/console/d3d/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/arcade/fight/routines.h"
#include "guest/arcade/flow/routines.h"
#include "guest/console/routines.h"
#include "guest/core/tables.h"
#include "guest/startup/boot/routines.h"
#include "guest/ui_scripts/files/routines.h"
#include "guest/startup/main/routines.h"
#include "guest/startup/netplay/routines.h"
#include "guest/tu023/fight/routines.h"
#include "guest/tu023/interface/routines.h"
#include "guest/tu023/lobby/routines.h"
#include "guest/tu023/partner/routines.h"
#include "guest/tu023/records/routines.h"
#include "guest/tu023/routines.h"
#include "guest/tu023/slot_records/routines.h"
#include "guest/tu023/specials/routines.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/image.h"
#include "src/skip_intro_hook.h"
#include "tests/guest/startup/boot/boot_fixture.h"

namespace {

// The routine a table places at a guest address, or null.
vela::PPCFunc* EntryAt(const vela::FunctionTableEntry* t, uint64_t a) {
  for (; t->guest_address || t->host_routine; ++t) {
    if (t->guest_address == a) return t->host_routine;
  }
  return nullptr;
}

struct ImageCase {
  const char* name;
  const vela::PPCImageInfo* info;
  uint32_t count;
  uint32_t code_size;
};

class FunctionTableTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(FunctionTableTest, DescriptionHoldsTheImageValues) {
  const auto& c = GetParam();
  EXPECT_EQ(c.info->code_base, 0x82170000u);
  EXPECT_EQ(c.info->code_size, c.code_size);
  EXPECT_EQ(c.info->image_base, 0x82000000u);
  EXPECT_EQ(c.info->image_size, 0x02C10000u);
  EXPECT_EQ(c.info->use_guest_heap, 0);
  EXPECT_EQ(c.info->post_setup_callback, nullptr);
  EXPECT_EQ(c.info->reserved, 0u);
  for (uint8_t b : c.info->padding) EXPECT_EQ(b, 0);
}

TEST_P(FunctionTableTest, EntriesAreSortedUniqueInsideTheCodeAndTerminated) {
  const auto& c = GetParam();
  const vela::FunctionTableEntry* table = c.info->function_table;
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(vela::CountFunctionTableEntries(table), c.count);
  for (uint32_t i = 0; i < c.count; ++i) {
    EXPECT_NE(table[i].host_routine, nullptr);
    if (table[i].guest_address >= vela::kImportSlotBase && table[i].guest_address < vela::kImportSlotLimit) {
      continue;  // an import whose thunk address is not known, in its slot past the code
    }
    EXPECT_GE(table[i].guest_address, c.info->code_base);
    EXPECT_LT(table[i].guest_address, uint64_t(c.info->code_base) + c.info->code_size);
    if (i) {
      EXPECT_LT(table[i - 1].guest_address, table[i].guest_address);
    }
  }
  EXPECT_EQ(table[c.count].guest_address, 0u);
  EXPECT_EQ(table[c.count].host_routine, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Images, FunctionTableTest,
    ::testing::Values(ImageCase{"base013", &guest::kBase013Image, guest::kBase013FunctionCount, 0x018AC244u},
                      ImageCase{"tu023", &guest::kTitleUpdate023Image, guest::kTitleUpdate023FunctionCount,
                                0x018ACA2Cu}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionTableContents, ImportsWithoutKnownThunksHaveSlotsPastTheCodeInBothImages) {
  static_assert(vela::kImportSlotBase >= 0x82170000u + 0x018ACA2Cu, "past both images' code");
  for (const auto* table : {guest::kBase013FunctionTable, guest::kTitleUpdate023FunctionTable}) {
    EXPECT_EQ(EntryAt(table, guest::addr::XGetVideoMode), &guest::thunks::XGetVideoMode);
    EXPECT_EQ(EntryAt(table, guest::addr::XNotifyGetNext), &guest::thunks::XNotifyGetNext);
  }
  EXPECT_GE(guest::addr::XGetVideoMode, vela::kImportSlotBase);
  EXPECT_LT(guest::addr::XNotifyGetNext, vela::kImportSlotLimit);
}

TEST(FunctionTableContents, ConsoleRuntimeStandInsStandAtTheirAddresses) {
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x839FF460u), &guest::Console_memcpy);
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x839FF3C0u), &guest::Console_memset);
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x839C3A48u), &guest::Console_memset_2);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, 0x839FFBC0u), &guest::Console_memcpy);
}

TEST(FunctionTableContents, HooksStandInFrontOfTheRoutinesTheyReplace) {
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x839A14B8u), &pugil::GpuFenceWaitHook_base013);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, 0x839A1C10u), &pugil::GpuFenceWaitHook_tu023);
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x83A1BB74u), &pugil::VdSwapHook);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, 0x83A1C35Cu), &pugil::VdSwapHook);
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x839C3D20u), &pugil::ShowAchievementsUiHook_base013);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, 0x839C4480u), &pugil::ShowAchievementsUiHook_tu023);
}

// The rollback path of image B: the netplay callback, its snapshot routines, the logic step and the frame
// pump stand at image B's places, where the netplay hooks find them, and not at image A's.
TEST(FunctionTableContents, TheNetplayPathStandsAtItsImageBPlaces) {
  const struct {
    uint32_t a, b;
    vela::PPCFunc* fn;
  } routines[] = {{0x823E90C0u, 0x823E97F8u, &guest::NetplayCallback},
                  {0x8223DDB8u, 0x8223DEE0u, &guest::Arcade_LogicStep},
                  {0x82252B90u, 0x82252BD8u, &guest::FramePump_Run},
                  {0x823E2B00u, 0x823E31D8u, &guest::StaticInitRunner}};
  for (const auto& r : routines) {
    EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, r.a), r.fn) << std::hex << r.a;
    EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, r.b), r.fn) << std::hex << r.b;
    EXPECT_NE(EntryAt(guest::kTitleUpdate023FunctionTable, r.a), r.fn) << std::hex << r.a;
  }
  // The snapshot routines stand at image A's places; image B keeps its own save and restore at theirs.
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x823E55F8u), &guest::NetplaySnapshot_Save);
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x823E7358u), &guest::NetplaySnapshot_Load);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, 0x823E5CD0u), &guest::tu023::NetplayState_Save);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, 0x823E7A60u), &guest::tu023::GameState_Restore);
}

// Every routine of the Title Update's own list stands in image B's table at its address, in place of the
// release routine there, and nowhere in image A's.
TEST(FunctionTableContents, TheTitleUpdatesOwnRoutinesStandInImageBOnly) {
  int listed = 0;
  std::vector<vela::FunctionTableEntry> own;
  for (const vela::FunctionTableEntry* list :
       {guest::routine_lists::tu023_image_b, guest::routine_lists::tu023_lobby_image_b,
        guest::routine_lists::tu023_fight_image_b, guest::routine_lists::tu023_interface_image_b,
        guest::routine_lists::tu023_partner_image_b, guest::routine_lists::tu023_records_image_b,
        guest::routine_lists::tu023_slot_records_image_b, guest::routine_lists::tu023_specials_image_b}) {
    for (const vela::FunctionTableEntry* e = list; e->host_routine; ++e) own.push_back(*e);
  }
  for (const vela::FunctionTableEntry* e = own.data(); e != own.data() + own.size(); ++e, ++listed) {
    EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, e->guest_address), e->host_routine)
        << std::hex << e->guest_address;
    for (const vela::FunctionTableEntry* a = guest::kBase013FunctionTable; a->guest_address || a->host_routine;
         ++a) {
      EXPECT_NE(a->host_routine, e->host_routine) << std::hex << "image A holds it at " << a->guest_address;
    }
  }
  EXPECT_GT(listed, 0);
}

TEST(FunctionTableContents, GameTextHookStandsInFrontOfTheWholeFileReader) {
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x8247E4B0u), &pugil::ReadTextTable_base013);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, 0x8247EFE0u), &pugil::ReadTextTable_tu023);
}

TEST(FunctionTableContents, InfiniteTimeHookStandsInFrontOfTheFightTimer) {
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x8224ED58u), &pugil::InfiniteTimeHook_base013);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, 0x8224EDA0u), &pugil::InfiniteTimeHook_tu023);
}

TEST(FunctionTableContents, SkipIntroHookStandsInFrontOfTheBootLogos) {
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x823ECB08u), &pugil::BootLogoStep_base013);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, 0x823ED1F8u), &pugil::BootLogoStep_tu023);
  // Each image has its own instance, and the paced frame beside it.
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x823ED1F8u), nullptr);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, 0x823ECB08u), nullptr);
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, 0x823ED138u), &guest::BootFrame_Step);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, 0x823ED828u), &guest::BootFrame_Step);
  EXPECT_EQ(guest::StartupPresentationStep, &guest::BootLogo_Update);
}

// The table's entry at the boot-logo step, with skip-intro on, in front of the real step: the first frame
// ends the logos without drawing one.
class SkipIntroBootLogosTest : public boot_test::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    if (!vela::cvar::GetFlagInfo("pugil_skip_intro")) {
      flag_ = std::make_unique<vela::cvar::FlagRegistrar>(
          vela::cvar::BoolFlag("pugil_skip_intro", &flag_value_, false, "Skip the intro", "PUGIL"));
    }
    ASSERT_TRUE(vela::cvar::SetFlagByName("pugil_skip_intro", "true"));
  }
  void TearDown() override {
    vela::cvar::ResetToDefault("pugil_skip_intro");
    flag_.reset();
    BootTest::TearDown();
  }

  std::unique_ptr<vela::cvar::FlagRegistrar> flag_;
  bool flag_value_ = false;
};

TEST_F(SkipIntroBootLogosTest, FirstFrameReleasesLogoAAndFinishes) {
  using namespace boot_test;
  for (guest::Image image : pugil::testing::kBothImages) {
    SCOPED_TRACE(int(image));
    pugil::testing::ImageScope scope(image);
    Prepare();
    const vela::FunctionTableEntry* table =
        image == guest::Image::Base013 ? guest::kBase013FunctionTable : guest::kTitleUpdate023FunctionTable;
    vela::PPCFunc* entry = EntryAt(table, p().boot_logo);
    ASSERT_NE(entry, nullptr);
    Install(p().boot_logo, entry);

    PutU32(p().state, 0);
    PutU32(p().fade_phase, 0);
    PutU8(p().boot_done, 0);
    PutU8(p().front_end_entered, 0);
    PutU32(kPresentationWord, 1);
    PutLogo(p().logo_a, kResourceA, 2);
    PutLogo(p().logo_b, kResourceB, 1);
    SetSeconds(p().fade_timer, 0.25);
    CallGuest(p().boot_logo);

    // Logo A: every reference released by the hook; logo B by the finishing state.
    EXPECT_EQ(U32(p().logo_a), 0u);
    EXPECT_EQ(U32(p().logo_b), 0u);
    EXPECT_EQ(U32(kResourceA + kCountOffset), 0u);
    EXPECT_EQ(U32(kResourceB + kCountOffset), 0u);
    EXPECT_EQ(U32(p().state), 2u);
    EXPECT_EQ(U8(p().boot_done), 1u);
    EXPECT_EQ(CallsTo(At(kSetLoadingRoutine)).at(0).r3(), p().ui_frame_run);
    EXPECT_EQ(Count(p().error_popup), 1u);
    EXPECT_EQ(U32(kPresentationWord), 0u);
    EXPECT_EQ(Count(p().bind_texture) + Count(p().quad_scaled) + Count(At(kSpriteQuad)), 0u);

    // Later frames find the logos over: the hook leaves them alone.
    ClearCalls();
    CallGuest(p().boot_logo);
    EXPECT_EQ(Count(p().get_count) + Count(p().release), 0u);
    EXPECT_EQ(U32(p().state), 2u);
  }
}

}  // namespace
