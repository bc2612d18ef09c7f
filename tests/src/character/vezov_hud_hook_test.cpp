/*
 * Runs the HUD icon hook against guest memory laid out by the fixture, with the game's child
 * lookup, texture and text routines replaced by small lambdas. Selecting an extra fighter on a
 * side and calling Update stands for one frame: the hook runs the game's own routine, then may
 * swap the element's icon cell and rewrite the side's name texts. The hook's state outlives a
 * frame, so the tests call Update repeatedly to see a swap kept, undone or given up. That state
 * also outlives a test, which is why it is forgotten on both sides of each one.
 */
#include "src/character/vezov_hud_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_selection.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/temp_folder.h"
#include "tests/src/support/vezov_asset_builder.h"
#include "tests/support/guest_fixture.h"

namespace character_vezov_hud_hook_test {

namespace {

namespace c = pugil::character;

const c::VezovHudImage& kImage = c::Base013VezovHud::kImage;
constexpr uint32_t kResource = 0x41000000u;
constexpr uint32_t kDaskElement1 = 0x40100000u;  // Dask's element of side 1
constexpr uint32_t kTavorElement0 = 0x40200000u;
// Both elements start with this cell pointer at +0x180, so comparing against it tells whether a
// swap is in place.
constexpr uint32_t kGameCell = 0x40300000u;
constexpr uint32_t kTexts = 0x40400000u;

// The game's routine must run once per Update even when the hook itself has nothing to do.
int g_body_calls = 0;
void Body(vela::PPCContext&, uint8_t*) { ++g_body_calls; }

class VezovHudHookTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    c::ForgetVezovHud();
    pugil::ForgetVezovAssets();
    pugil::ResetVezovSelection();
    g_body_calls = 0;
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
    // Only Savage Dask's icon is written. Dark Tavor's is absent from the same folder, which is
    // what the missing-icon test relies on.
    pugil::testing::WriteFile(folder_.path() / "savage_dask_hud_icon.bin", pugil::testing::HudIconFile());
    pugil::SetSavageDaskAssetFolder(folder_.path());
    pugil::SetDarkTavorArtFolder(folder_.path());
    PutU32(kImage.hud_active_word, 1);
    PutU8(kImage.hud_active_byte, 1);
    for (uint32_t element : {kDaskElement1, kTavorElement0}) {
      PutU32(element + 0x14, 3);
      PutU32(element + 0x180, kGameCell);
    }
    for (int side = 0; side < 2; ++side) {
      // Text objects are 0x100 apart, six to a side: entry 2 of side 1 gets kTexts + 0x100 * 8 =
      // 0x40400800.
      for (uint32_t i = 0; i < 6; ++i) PutU32(kImage.name_texts[side] + 4 * i, kTexts + 0x100 * (6 * side + i));
    }
    // The hash arrives in r4, and any hash but these two finds no element.
    Stub(kImage.find_child, [](vela::PPCContext& ctx, uint8_t*) {
      const uint32_t hash = uint32_t(ctx.r4.u64);
      ctx.r3.u64 = hash == 0x35EC6679u ? kDaskElement1 : hash == 0x36684FECu ? kTavorElement0 : 0;
    });
    Stub(kImage.texture_create, [](vela::PPCContext& ctx, uint8_t* m) {
      vela::Store32(m, kResource, 0x54);
      vela::Store32(m, kResource + 0x18, 65536);
      ctx.r3.u64 = kResource;
    });
    // r4 points at a word that holds the description's address, hence the two loads. The four
    // bytes are kept for the test to compare.
    Stub(kImage.texture_from_image, [this](vela::PPCContext& ctx, uint8_t* m) {
      const uint32_t description = vela::Load32(m, uint32_t(ctx.r4.u64));
      description_head_ = {vela::Load8(m, description), vela::Load8(m, description + 4),
                           vela::Load8(m, description + 5), vela::Load8(m, description + 6)};
    });
    // Records the text object with its string, so a test can tell which side was written and how
    // often.
    Stub(kImage.set_text, [this](vela::PPCContext& ctx, uint8_t* m) {
      texts_.push_back({uint32_t(ctx.r3.u64), vela::LoadCString(m, uint32_t(ctx.r4.u64), 64)});
      EXPECT_EQ(ctx.r5.u64, 1u);
    });
  }
  void TearDown() override {
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
    c::ForgetVezovHud();
    pugil::ForgetVezovAssets();
    pugil::SetSavageDaskAssetFolder({});
    pugil::SetDarkTavorArtFolder({});
    pugil::ResetVezovSelection();
    // The global pointer is cleared before the kernel state it points to is destroyed.
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    GuestTest::TearDown();
  }
  void Update() { c::IconCell(ctx(), base(), kImage, &Body); }
  std::vector<std::string> TextsOf(int side) const {
    std::vector<std::string> out;
    for (const auto& [object, text] : texts_) {
      // Side 1 covers 0x40400600 up to, but not including, 0x40400C00.
      if (object >= kTexts + 0x600 * uint32_t(side) && object < kTexts + 0x600 * uint32_t(side + 1)) out.push_back(text);
    }
    return out;
  }
  pugil::testing::TempFolder folder_;
  std::unique_ptr<vela::system::KernelState> kernel_;
  std::vector<uint8_t> description_head_;
  std::vector<std::pair<uint32_t, std::string>> texts_;
};

TEST_F(VezovHudHookTest, SavageDaskOnSideOneTakesHisIconAndNameUntilPlainDaskComesBack) {
  pugil::SetVezovSide(1, pugil::kVariantSavageDask);
  // Selecting the variant is not the whole setup: the HUD must also show fighter 4, the base
  // fighter, on that side.
  PutU32(kImage.shown_fighter[1], 4);
  Update();
  EXPECT_EQ(g_body_calls, 1);
  const c::HudIconTexture& icon = c::VezovHud(0).icons[1];
  ASSERT_NE(icon.cell, 0u);
  // Two steps lead to the texture: the element points at the hook's cell, and the cell's first
  // word points at the resource.
  EXPECT_EQ(U32(kDaskElement1 + 0x180), icon.cell);
  EXPECT_EQ(U32(icon.cell), kResource);
  EXPECT_EQ(U8(kResource + 0x68), 2);
  EXPECT_EQ(description_head_, (std::vector<uint8_t>{0, 1, 0, 7}));
  EXPECT_EQ(TextsOf(1), std::vector<std::string>(6, "Savage Dask"));
  EXPECT_TRUE(TextsOf(0).empty());
  const auto create = CallsTo(kImage.texture_create);
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(std::vector<uint64_t>(create[0].r, create[0].r + 6),
            (std::vector<uint64_t>{128, 128, 22, 0, 0, 0x82000A1Cu}));
  // Every frame keeps the swap; the texture is made once.
  Update();
  EXPECT_EQ(CallsTo(kImage.texture_create).size(), 1u);
  // The next fight has plain Dask there: the element gets its own cell back.
  pugil::ClearVezovSide(1);
  Update();
  EXPECT_EQ(U32(kDaskElement1 + 0x180), kGameCell);
  // Drops the calls made so far, so that the next Update is shown to make none once the cell is
  // restored.
  ClearCalls();
  Update();
  EXPECT_TRUE(Calls().empty()) << "nothing left to undo";
}

TEST_F(VezovHudHookTest, TurningTheFlagOffUndoesTheSwapAndAnInactiveHudDoesNothing) {
  pugil::SetVezovSide(1, pugil::kVariantSavageDask);
  PutU32(kImage.shown_fighter[1], 4);
  // Clearing the byte alone, with the active word still 1, is enough to make the HUD count as
  // inactive.
  PutU8(kImage.hud_active_byte, 0);
  const auto before = Snapshot();
  Update();
  EXPECT_EQ(g_body_calls, 1);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty());
  PutU8(kImage.hud_active_byte, 1);
  Update();
  EXPECT_NE(U32(kDaskElement1 + 0x180), kGameCell);
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  // The swap is already in place when the flag goes off, so the hook still has to do its undo work
  // while disabled.
  Update();
  EXPECT_EQ(U32(kDaskElement1 + 0x180), kGameCell);
}

TEST_F(VezovHudHookTest, AMissingIconLeavesTavorsButStillWritesTheNameAndWarnsOnce) {
  pugil::testing::LogLines log;
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  PutU32(kImage.shown_fighter[0], 0);
  // Offset 8 is entry 2 of side 0. Five usable entries remain, so two Updates write the name 5 * 2
  // = 10 times.
  PutU32(kImage.name_texts[0] + 8, 0x20);  // an unusable text word is skipped
  Update();
  Update();
  EXPECT_EQ(U32(kTavorElement0 + 0x180), kGameCell);
  // The failure is remembered, so the second Update neither creates a texture nor logs the warning
  // again.
  EXPECT_TRUE(c::VezovHud(0).icons[0].failed);
  EXPECT_TRUE(CallsTo(kImage.texture_create).empty());
  EXPECT_EQ(TextsOf(0), std::vector<std::string>(10, "Dark Tavor"));
  const auto lines = log.Texts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Dark Tavor HUD icon unavailable"), 1);
}

}  // namespace

}  // namespace character_vezov_hud_hook_test
