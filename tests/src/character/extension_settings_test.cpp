// From the launcher's setting through the port's flag to the guest hook: each extension on and off by the player's
// choice, with the game's behaviour in both states.
#include <gtest/gtest.h>

#include "guest/core/arc.h"
#include "src/character/gorrath_bug_fixes.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_select_hook.h"
#include "src/character/vezov_selection.h"
#include "src/launcher/gameplay_page.h"
#include "src/settings.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/temp_folder.h"
#include "tests/src/support/vezov_asset_builder.h"
#include "tests/support/guest_fixture.h"

namespace character_extension_settings_test {

namespace {

namespace c = pugil::character;

constexpr uint32_t kPlayer = 0x40000700u;

// Keeps the settings store and the asset file in a temporary folder, and presets the state the
// hooks read so that the setting under test decides the outcome.
class ExtensionSettingsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    store_.Initialize(folder_.path() / "settings.toml", folder_.path() / "pugil_hd_port.toml");
    store_.RecordStartValues();
    pugil::ForgetVezovAssets();
    pugil::SetSavageDaskAssetFolder(folder_.path());
    pugil::testing::WriteFile(folder_.path() / "savage_dask_gameplay.bin", pugil::testing::GameplayFile());
    // Both files are marked ready by hand. Without this a refusal could come from missing files
    // instead of from the setting being off.
    pugil::VezovFilesReady().dark_tavor.store(true);
    pugil::VezovFilesReady().savage_dask.store(true);
    pugil::ResetVezovSelection();
    c::ResetVezovSelectHookState();
    // Clears the last reported state, so a value seen in a test was written by a hook call in that
    // test.
    c::GorrathFixes() = {};
    PutU8(kPlayer + 0x381, 0);
    arc().SetA(4, kPlayer);
  }
  void TearDown() override {
    // The ready marks, the selection and the fix state are reached through global accessors and
    // outlive the fixture, so they are put back for the tests that follow.
    pugil::VezovFilesReady().dark_tavor.store(false);
    pugil::VezovFilesReady().savage_dask.store(false);
    pugil::ForgetVezovAssets();
    pugil::SetSavageDaskAssetFolder({});
    pugil::ResetVezovSelection();
    c::GorrathFixes() = {};
    GuestTest::TearDown();
  }
  // Both calls are needed: the first changes the stored value, the second carries it to the flags
  // that the hooks consult.
  void Choose(const char* key, bool on) {
    store_.Set(key, on ? "true" : "false");
    pugil::ApplyPlayerSettings(store_);
  }
  // A right press at slot 9 on the select screen.
  uint8_t PressRightAtNine() {
    const c::VezovSelectImage& image = c::Base013VezovSelect::kImage;
    PutU8(image.cursor_slot, 9);
    arc().SetDB(6, 1);
    ctx().r3.u64 = 0;
    // The game's own handler is replaced by an empty function, so a changed selection can come
    // from the hook alone.
    c::VezovSelectInputHook(ctx(), base(), image, [](vela::PPCContext&, uint8_t*) {});
    return pugil::VezovVariantCode(0);
  }
  uint8_t PressUpFromTopRow() {
    const c::VezovSelectImage& image = c::Base013VezovSelect::kImage;
    PutU8(image.cursor_slot, 14);
    arc().SetDB(6, 8);
    // With an empty handler the cursor stays at 14 unless the hook moves it, so the returned slot
    // tells the two cases apart.
    ctx().r3.u64 = 0;
    c::VezovSelectInputHook(ctx(), base(), image, [](vela::PPCContext&, uint8_t*) {});
    return U8(image.cursor_slot);
  }

  // Members are destroyed in reverse order: the store goes first, then the folder that holds its
  // files, and the flag guard last.
  pugil::testing::FlagValuesGuard flags_;
  pugil::testing::TempFolder folder_;
  pugil::GameSettings store_;
};

TEST_F(ExtensionSettingsTest, TheExtraFightersAreSelectableOnlyWithTheirSetting) {
  // Off is tried first, while the selection is still the fresh one from SetUp. A pick made earlier
  // in the test could hide a hook that ignores the setting.
  Choose("pugil_enable_vezov_fighters", false);
  EXPECT_EQ(PressRightAtNine(), pugil::kVariantNone);
  Choose("pugil_enable_vezov_fighters", true);
  EXPECT_EQ(PressRightAtNine(), pugil::kVariantDarkTavor);
}

TEST_F(ExtensionSettingsTest, TheHiddenBossIsReachedOnlyWithHisSetting) {
  Choose("pugil_enable_gorrath", false);
  EXPECT_EQ(PressUpFromTopRow(), 14);
  Choose("pugil_enable_gorrath", true);
  EXPECT_EQ(PressUpFromTopRow(), 0x20);
}

TEST_F(ExtensionSettingsTest, TheBossFixesFollowTheirSetting) {
  const c::GorrathFixImage& image = c::Base013GorrathFixes::kImage;
  // Rejected is the useful answer here: it shows that the hook saw the flag and looked for the
  // frames. The later Off then has to replace that value, so it cannot be left over from SetUp.
  Choose("pugil_gorrath_bug_fixes", true);
  c::GorrathBugFixesHook(ctx(), base(), image, [](vela::PPCContext&, uint8_t*) {});
  EXPECT_EQ(c::GorrathFixes().last_reported, c::kGorrathFixesRejected);  // no frames block in this memory
  Choose("pugil_gorrath_bug_fixes", false);
  c::GorrathBugFixesHook(ctx(), base(), image, [](vela::PPCContext&, uint8_t*) {});
  EXPECT_EQ(c::GorrathFixes().last_reported, c::kGorrathFixesOff);
}

}  // namespace

}  // namespace character_extension_settings_test
