/*
 * Checks who may use the hidden boss and the two extra fighters, and how the current picks are
 * stored. The first fixture varies flags, package readiness, the gameplay file, the network role
 * and the online byte, then asks for the capabilities of a mode: 0 and 1 are decided locally, 3
 * online. The second covers the pick state itself, its one-bit-per-side encoding and the flat
 * block that the rollback engine saves and loads. All of this state is global, so both fixtures
 * restore it after each test.
 */
#include "src/character/vezov_selection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "src/character/vezov_asset_cache.h"
#include "src/launcher/gameplay_page.h"
#include "src/netplay_hook/fight_runtime.h"
#include "src/netplay_hook/guest_simulation.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"
#include "tests/src/support/vezov_asset_builder.h"

namespace character_vezov_selection_test {

namespace {

namespace t = pugil::testing;

// Stands in for the online service. The source is registered as a plain function pointer, so the
// value it returns has to be a global.
uint8_t g_service_byte = 0;
uint8_t ServiceByte() { return g_service_byte; }

// Flags at their defaults, no package ready, the gameplay file in a temporary folder when a case asks for it.
class VezovCapabilitiesTest : public ::testing::Test {
 protected:
  // Cached assets are dropped and the folder redirected for each case, so a gameplay file from
  // another test cannot count. The temporary folder starts without one.
  void SetUp() override {
    pugil::ForgetVezovAssets();
    pugil::SetSavageDaskAssetFolder(temp_.path());
    pugil::SetOnlineCapabilitySource(&ServiceByte);
    g_service_byte = 0;
  }
  // The source is set back to null and the secret unlocked so that later tests in the process do
  // not get their capabilities from this fixture.
  void TearDown() override {
    for (const char* flag : {"pugil_enable_gorrath", "pugil_enable_vezov_fighters"}) {
      vela::cvar::SetFlagByName(flag, "false");
    }
    vela::cvar::SetFlagByName("pugil_netplay_role", "off");
    pugil::VezovFilesReady().dark_tavor.store(false);
    pugil::VezovFilesReady().savage_dask.store(false);
    pugil::netplay::ProcessSecretLock().locked = false;
    pugil::SetOnlineCapabilitySource(nullptr);
    pugil::ForgetVezovAssets();
    pugil::SetSavageDaskAssetFolder({});
  }
  void GameplayFilePresent() const { t::WriteFile(temp_.path() / "savage_dask_gameplay.bin", t::GameplayFile()); }
  // Sets only the readiness flags. Savage Dask needs GameplayFilePresent as well.
  static void ReadyBoth() {
    pugil::VezovFilesReady().dark_tavor.store(true);
    pugil::VezovFilesReady().savage_dask.store(true);
  }

  t::TempDir temp_;
};

struct DeveloperCase {
  std::optional<std::string> developer;
  const char* role;
  bool expected;
};

// Both conditions must hold. An unset variable or 0 counts as off, while 1 and yes count as on.
// The role is compared exactly, so a capital letter or a trailing space is enough to fail.
TEST_F(VezovCapabilitiesTest, DeveloperRoleNeedsTheVariableAndAnExactRole) {
  const DeveloperCase cases[] = {
      {std::nullopt, "host", false}, {"0", "host", false}, {"", "join", false},   {"1", "off", false},
      {"1", "Host", false},          {"1", "host ", false}, {"1", "host", true}, {"yes", "join", true},
  };
  for (const DeveloperCase& c : cases) {
    // The variable is set for one pass of the loop and is put back when env goes out of scope.
    const t::ScopedEnv env("PUGIL_DEVELOPER", c.developer);
    vela::cvar::SetFlagByName("pugil_netplay_role", c.role);
    EXPECT_EQ(pugil::IsDeveloperNetplayRole(), c.expected) << c.developer.value_or("(unset)") << " " << c.role;
  }
}

// Files alone grant nothing, and neither does a flag alone: a fighter needs his flag and his
// package. The boss has a flag of his own.
TEST_F(VezovCapabilitiesTest, LocalPlayFollowsTheFlagsAndThePackages) {
  GameplayFilePresent();
  ReadyBoth();
  auto caps = pugil::VezovCapabilities(0);
  EXPECT_FALSE(caps.hidden_boss || caps.dark_tavor || caps.savage_dask);  // every flag off

  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "TRUE");  // parses as false
  EXPECT_FALSE(pugil::VezovCapabilities(0).dark_tavor);
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
  // Unlike TRUE above, yes is accepted as true.
  vela::cvar::SetFlagByName("pugil_enable_gorrath", "yes");
  caps = pugil::VezovCapabilities(0);
  EXPECT_TRUE(caps.hidden_boss && caps.dark_tavor && caps.savage_dask);

  // Losing one fighter's package leaves the other available. Mode 1 follows the same local rules
  // as mode 0.
  pugil::VezovFilesReady().savage_dask.store(false);
  caps = pugil::VezovCapabilities(1);
  EXPECT_TRUE(caps.dark_tavor);
  EXPECT_FALSE(caps.savage_dask);
}

// The ready flag, the local flag and a service byte with every capability bit set are all in
// place, and he is still refused locally and online, because only the file is absent. Dark Tavor
// does not depend on it.
TEST_F(VezovCapabilitiesTest, SavageDaskNeedsHisGameplayFileInEveryMode) {
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
  ReadyBoth();
  g_service_byte = 7;
  EXPECT_TRUE(pugil::VezovCapabilities(0).dark_tavor);
  EXPECT_FALSE(pugil::VezovCapabilities(0).savage_dask);
  EXPECT_FALSE(pugil::VezovCapabilities(3).savage_dask);
}

// In the byte, bit 0 is the boss and bits 1 and 2 are the extra fighters, so 6 (4 + 2) grants both
// fighters without the boss although his local flag is on. The readiness flags are not set here
// either, so online play does not depend on them.
TEST_F(VezovCapabilitiesTest, OnlinePlayTakesTheLockedByteElseTheServicesAndIgnoresTheLocalFlags) {
  GameplayFilePresent();
  vela::cvar::SetFlagByName("pugil_enable_gorrath", "true");
  g_service_byte = 6;
  auto caps = pugil::VezovCapabilities(3);
  EXPECT_FALSE(caps.hidden_boss);
  EXPECT_TRUE(caps.dark_tavor && caps.savage_dask);

  // Once locked, the stored bits replace the service byte: 1 grants the boss alone, though the
  // service still says 6. The bits are filled in before the lock makes them count.
  pugil::netplay::ProcessSecretLock().bits = 1;
  pugil::netplay::ProcessSecretLock().locked = true;
  caps = pugil::VezovCapabilities(3);
  EXPECT_TRUE(caps.hidden_boss);
  EXPECT_FALSE(caps.dark_tavor || caps.savage_dask);
}

// Everything else is granted, so the role is the only thing that can turn the extra fighters off.
// It does so in local play and online, even with all three bits in the service byte.
TEST_F(VezovCapabilitiesTest, DeveloperRoleTurnsTheExtraFightersOffButNotTheBoss) {
  GameplayFilePresent();
  ReadyBoth();
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
  vela::cvar::SetFlagByName("pugil_enable_gorrath", "true");
  vela::cvar::SetFlagByName("pugil_netplay_role", "join");
  const t::ScopedEnv env("PUGIL_DEVELOPER", std::string("1"));
  auto caps = pugil::VezovCapabilities(0);
  EXPECT_TRUE(caps.hidden_boss);
  EXPECT_FALSE(caps.dark_tavor || caps.savage_dask);
  g_service_byte = 7;
  caps = pugil::VezovCapabilities(3);
  EXPECT_TRUE(caps.hidden_boss);
  EXPECT_FALSE(caps.dark_tavor || caps.savage_dask);
}

class VezovSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override { pugil::ResetVezovSelection(); }
  void TearDown() override { pugil::ResetVezovSelection(); }
};

// Each side has one bit per fighter, and setting a side replaces its earlier bit. Side 1 goes from
// 0x2 (Dark Tavor) to 0x8 (Savage Dask); adding Dark Tavor on side 0 gives 0x9, and clearing side
// 1 leaves 0x1.
TEST_F(VezovSelectionTest, SettingASideKeepsOneBitAndItsValue) {
  auto& state = pugil::VezovSelection();
  pugil::SetVezovSide(1, pugil::kVariantDarkTavor);
  EXPECT_EQ(state.variant_flags.load(), 0x2);
  pugil::SetVezovSide(1, pugil::kVariantSavageDask);
  EXPECT_EQ(state.variant_flags.load(), 0x8);
  EXPECT_EQ(pugil::VezovVariantCode(1), pugil::kVariantSavageDask);
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  EXPECT_EQ(state.variant_flags.load(), 0x9);
  pugil::ClearVezovSide(1);
  EXPECT_EQ(state.variant_flags.load(), 0x1);
  EXPECT_EQ(pugil::VezovVariantCode(1), pugil::kVariantNone);
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantDarkTavor);
}

// Block layout: byte 0 holds the pick bits, bytes 1 and 2 the column and layout of side 0, the
// pair from byte 3 those of side 1, and the 160-byte per-side area starts at byte 5, so its last
// byte is 164. Here the pick bits are 4 + 2 = 6, and column -1 is stored as 0xFF and must come
// back as -1.
TEST_F(VezovSelectionTest, RollbackBlockRoundTripsAndRebuildsTheSides) {
  auto& state = pugil::VezovSelection();
  pugil::SetVezovSide(0, pugil::kVariantSavageDask);
  pugil::SetVezovSide(1, pugil::kVariantDarkTavor);
  state.selection = {3, -1};
  state.switches = {1, 0};
  state.per_side_block[0] = 0xAA;
  state.per_side_block[159] = 0xBB;
  std::vector<uint8_t> block(pugil::kVezovSelectionBlockSize);
  pugil::SaveVezovSelection(block.data());
  EXPECT_EQ(block[0], 0x6);
  EXPECT_EQ(block[1], 3);
  EXPECT_EQ(block[2], 1);
  EXPECT_EQ(block[3], 0xFF);
  EXPECT_EQ(block[5], 0xAA);
  EXPECT_EQ(block[164], 0xBB);

  // The reset makes sure that the values checked next come from the block and not from what was
  // still in memory.
  pugil::ResetVezovSelection();
  pugil::LoadVezovSelection(block.data());
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantSavageDask);
  EXPECT_EQ(pugil::VezovVariantCode(1), pugil::kVariantDarkTavor);
  EXPECT_EQ(state.selection[1], -1);
  EXPECT_EQ(state.switches[0], 1);
  EXPECT_EQ(state.per_side_block[159], 0xBB);

  // Value 5 is 1 + 4, which SetVezovSide would not produce. Loading reduces it to one fighter, so
  // the flags read back as 0x1 and not 0x5.
  block[0] = 5;  // both of side 0's bits: Dark Tavor
  block[2] = 2;  // a layout byte other than 1 loads false
  pugil::LoadVezovSelection(block.data());
  EXPECT_EQ(state.variant_flags.load(), 0x1);
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantDarkTavor);
  EXPECT_EQ(pugil::VezovVariantCode(1), pugil::kVariantNone);
  EXPECT_EQ(state.switches[0], 0);
}

// Both sides of a rollback have to agree on the state size, so the extension adds exactly its 165
// bytes: 5 of header and 160 of per-side data.
TEST_F(VezovSelectionTest, TheBlockIsTheRollbackEnginesStateExtension) {
  // Start-up registers it; other tests empty the slot, so register it again here.
  auto& slot = pugil::netplay::SnapshotExtensionSlot();
  // The slot is shared by the whole process, so its earlier content is kept and put back at the
  // end.
  const pugil::netplay::SnapshotExtension saved = slot;
  slot = {};
  EXPECT_TRUE(pugil::RegisterVezovSelectionSnapshot());
  EXPECT_EQ(slot.size, pugil::kVezovSelectionBlockSize);
  EXPECT_EQ(slot.save, &pugil::SaveVezovSelection);
  EXPECT_EQ(slot.load, &pugil::LoadVezovSelection);
  EXPECT_EQ(pugil::netplay::ExpectedStateSize(), pugil::netplay::kBaseStateSize + 165);
  slot = saved;
}

}  // namespace

}  // namespace character_vezov_selection_test
