/*
 * Runs the hooks for sound loading, sound requests, name calls and super moves against guest
 * memory laid out by the fixture, once for each of two game images. LoadSounds fills the flag and
 * record tables and marks a bank ready; the request hook then swaps a sound id for a clip's id
 * before the replaced body runs. Body keeps the id it receives, so Play reports what would have
 * been played. Pending voices and the remembered name call live in the global VezovAudio state, so
 * a test's steps depend on their order.
 */
#include "src/character/vezov_audio_hook.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "guest/core/arc.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_selection.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/temp_folder.h"
#include "tests/src/support/vezov_asset_builder.h"
#include "tests/support/case_names.h"
#include "tests/support/guest_fixture.h"

namespace character_vezov_audio_hook_test {

namespace {

namespace c = pugil::character;
namespace t = pugil::testing;

// The order matters: SetUp compares the parameter with entry 1 to choose the active guest image,
// so a swap would pair each address table with the wrong image.
constexpr const c::VezovAudioImage* kImages[] = {&c::Base013VezovAudio::kImage,
                                                 &c::TitleUpdate023VezovAudio::kImage};
constexpr uint32_t kWorkRam = 0x40000000u;

// Lambdas without captures stand in for guest bodies and cannot reach the fixture, so the image
// under test is also kept here.
const c::VezovAudioImage* g_image = nullptr;
int g_body_calls = 0;
uint32_t g_played = 0;
void Body(vela::PPCContext& ctx, uint8_t*) {
  ++g_body_calls;
  g_played = uint32_t(ctx.r5.u64);
}

// Both voice banks in a temporary folder, the flag on, every sound id free, side 0 Dark Tavor and side 1 Savage
// Dask on their carriers.
class VezovAudioHookTest : public t::GuestTest, public ::testing::WithParamInterface<const c::VezovAudioImage*> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    guest::SetActiveImage(GetParam() == kImages[1] ? guest::Image::TitleUpdate023 : guest::Image::Base013);
    kernel_ = std::make_unique<vela::system::KernelState>(&t::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    g_body_calls = 0;
    g_image = GetParam();
    c::VezovAudio() = {};
    pugil::ForgetVezovAssets();
    pugil::SetDarkTavorVoiceFolder(temp_.path());
    pugil::SetSavageDaskVoiceFolder(temp_.path());
    std::vector<t::ClipRecord> dark = t::AllClips(6);
    dark[5] = {6, 24000, 48000};
    t::WriteFile(temp_.path() / "dark_tavor_audio.bin", t::VoiceBankFile("PUGLDTV1", dark));
    t::WriteFile(temp_.path() / "savage_dask_audio.bin", t::VoiceBankFile("PUGLSDV1", t::AllClips(8)));
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
    // Ids 200 to 300 get the all-ones word that marks a free id, and the others hold their own
    // number. A flag word copied from a carrier's sound can thus be recognised by its value.
    for (uint32_t id = 0; id < 512; ++id) PutU32(image().flag_table + 4 * id, id < 200 || id > 300 ? id : 0xFFFFFFFFu);
    PutU32(image().work_ram_pointer, kWorkRam);
    PutU8(kWorkRam + 0x700, 1);
    PutU8(kWorkRam + 0xB00, 1);
    PutU8(kWorkRam + 0xB00 + 0x39D, 4);
    pugil::ResetVezovSelection();
    pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
    pugil::SetVezovSide(1, pugil::kVariantSavageDask);
    saved_level_ = vela::Logger("core").level();
    vela::Logger("core").set_level(spdlog::level::info);
  }
  // The flag, selection, folders and audio state outlive the fixture, so they are put back for the
  // next test. The global kernel pointer is cleared before its object is destroyed.
  void TearDown() override {
    vela::Logger("core").set_level(saved_level_);
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
    pugil::ResetVezovSelection();
    pugil::ForgetVezovAssets();
    pugil::SetDarkTavorVoiceFolder({});
    pugil::SetSavageDaskVoiceFolder({});
    c::VezovAudio() = {};
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    guest::SetActiveImage(guest::Image::Base013);
    GuestTest::TearDown();
  }
  const c::VezovAudioImage& image() const { return *GetParam(); }
  void Load() {
    ctx().r3.u64 = 0;
    c::LoadSounds(ctx(), base(), image(), &Body);
  }
  // Returns the id that reached Body in r5; an id equal to the argument means that the hook left
  // the request alone.
  uint32_t Play(uint32_t id, uint32_t r3 = 1) {
    ctx().r3.u64 = r3;
    ctx().r5.u64 = id;
    c::VezovSoundHookA(ctx(), base(), image(), &Body);
    return g_played;
  }

  t::TempDir temp_;
  t::LogLines log_;
  std::unique_ptr<vela::system::KernelState> kernel_;
  spdlog::level::level_enum saved_level_ = spdlog::level::info;
};

TEST_P(VezovAudioHookTest, LoadSoundsInstallsBothTablesWithTheirRecords) {
  Load();
  EXPECT_EQ(g_body_calls, 1);
  EXPECT_TRUE(c::VezovAudio().voices_ready[0]);
  EXPECT_TRUE(c::VezovAudio().voices_ready[1]);
  EXPECT_EQ(c::VezovAudio().special_length[0], 124);  // 48,000 samples at 24,000 Hz
  EXPECT_EQ(U32(image().flag_table + 4 * 227), 97u);  // the carrier's flag word
  EXPECT_EQ(U32(image().flag_table + 4 * 222), 465u);
  // Records take 28 bytes per id: format pointer at 0, sample pointer at 4, the id itself at 16
  // and the name pointer at 24.
  const uint32_t record = image().record_table + 28 * 225;  // clip 1 of Dark Tavor
  EXPECT_EQ(U32(record + 8), 6u);
  EXPECT_EQ(U32(record + 16), 225u);
  EXPECT_EQ(String(U32(record + 24)), "DarkTavorSound");
  const uint32_t format = U32(record);
  EXPECT_EQ(U16(format), 1);
  EXPECT_EQ(U32(format + 4), 22050u);
  EXPECT_EQ(U32(format + 8), 44100u);
  EXPECT_EQ(U16(U32(record + 4)), 100);  // the first sample, big-endian
  EXPECT_EQ(String(U32(image().record_table + 28 * 208 + 24)), "SavDaskSound");
  EXPECT_EQ(log_.Count("audio unavailable"), 0);
}

TEST_P(VezovAudioHookTest, WithTheFlagOffNothingIsInstalledOrRemapped) {
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  const t::MemorySnapshot before = Snapshot();
  Load();
  EXPECT_TRUE(before.Changes().empty());
  EXPECT_FALSE(c::VezovAudio().voices_ready[0]);
  EXPECT_EQ(Play(96), 96u);
}

TEST_P(VezovAudioHookTest, ATakenIdOrAMissingBankFallsBackToTheCarrierWithAWarning) {
  // One occupied id is enough to refuse the whole Dark Tavor bank, which is why 96 stays 96 below.
  PutU32(image().flag_table + 4 * 230, 5);
  pugil::testing::WriteFile(temp_.path() / "savage_dask_audio.bin", std::string("broken"));
  Load();
  EXPECT_FALSE(c::VezovAudio().voices_ready[0]);
  EXPECT_FALSE(c::VezovAudio().voices_ready[1]);
  EXPECT_EQ(log_.Count("Dark Tavor audio unavailable, Tavor voices are used"), 1);
  EXPECT_EQ(log_.Count("Savage Dask audio unavailable, Dask voices are used"), 1);
  EXPECT_EQ(Play(96), 96u);
  EXPECT_EQ(Play(101), 101u);
}

TEST_P(VezovAudioHookTest, RequestsOfTheExtraFightersSidesPlayTheirClips) {
  Load();
  struct Case {
    uint32_t id;
    uint32_t expected;
  };
  // Side 0's ids 96 to 98 move up by 128 and side 1's 315 to 317 move down by 101, but 319 gives
  // 221, so no single offset fits. 105 and 464 pass unchanged here because they need a remembered
  // name call or an armed special voice.
  for (const Case& k : {Case{96, 224}, Case{98, 226}, Case{97, 225}, Case{310, 310}, Case{316, 215},
                        Case{317, 216}, Case{319, 221}, Case{101, 101}, Case{315, 214}, Case{100, 232},
                        Case{105, 105}, Case{464, 464}, Case{50, 50}}) {
    EXPECT_EQ(Play(k.id), k.expected) << k.id;
  }
  EXPECT_EQ(Play(96, 2), 96u);  // a request whose r3 is not 1 passes unchanged
  c::VezovAudio().dark_tavor_pending[0] = 1;
  EXPECT_EQ(Play(97), 227u);
  EXPECT_EQ(Play(97), 225u);
  c::VezovAudio().savage_dask_pending[1] = 2;
  EXPECT_EQ(Play(316), 219u);
  EXPECT_EQ(c::VezovAudio().savage_dask_pending[1], 0);
}

TEST_P(VezovAudioHookTest, NameCallsFollowTheRememberedSide) {
  Load();
  guest::Arc(base()).SetA(5, kWorkRam);
  PutU8(kWorkRam + 0x54C, 1);
  // Writing starts at slot 255 and the lambda leaves the index at 1, so slots 255 and 0 are the
  // new ones. A plain count from 255 up to 1 would visit neither and miss name call 105.
  PutU16(image().ring_write, 255);
  PutU16(image().ring_records + 16 * 255 + 2, 105);
  PutU16(image().ring_records + 2, 7);
  ctx().r3.u64 = 0;
  // The select flow queues two requests, wrapping round the ring.
  c::VezovSoundHookB(ctx(), base(), image(),
                     [](vela::PPCContext&, uint8_t* m) { vela::Store16(m, g_image->ring_write, 1); });
  EXPECT_EQ(c::VezovAudio().name_call_index, 255);
  EXPECT_EQ(c::VezovAudio().name_call_side, 1);
  // The remembered side applies when the read index stands at the remembered slot, and it is
  // forgotten after that one use.
  PutU16(image().ring_read, 255);
  EXPECT_EQ(Play(105), 221u);
  EXPECT_EQ(c::VezovAudio().name_call_index, -1);
  EXPECT_EQ(Play(105), 105u);  // side 0 plays no Savage Dask
  EXPECT_EQ(Play(100), 232u);  // no match: side 0's Dark Tavor
}

TEST_P(VezovAudioHookTest, TheSuperMoveArmsTheSpecialVoiceAndItsLength) {
  Load();
  constexpr uint32_t kObject = 0x40200000u;
  guest::Arc arc(base());
  arc.SetA(5, kWorkRam);
  arc.SetA(6, kObject);
  PutU8(kWorkRam + 0x584, 1);  // side 0
  PutU8(kObject + 0x21, 0);
  // The body stores 40 first and the hook then replaces it with the special clip's 124 from Load.
  // The same call arms one special voice, which the first 464 uses up.
  c::VezovSoundHookC(ctx(), base(), image(),
                     [](vela::PPCContext&, uint8_t* m) { vela::Store8(m, kObject + 0x82, 40); });
  EXPECT_EQ(U8(kObject + 0x82), 124);
  EXPECT_EQ(Play(464), 234u);
  EXPECT_EQ(Play(464), 464u);
  PutU8(kObject + 0x21, 4);  // Savage Dask's kind on side 0, who plays Dark Tavor
  c::VezovSoundHookC(ctx(), base(), image(),
                     [](vela::PPCContext&, uint8_t* m) { vela::Store8(m, kObject + 0x82, 24); });
  EXPECT_EQ(U8(kObject + 0x82), 24);
  EXPECT_EQ(Play(465), 465u);
}

INSTANTIATE_TEST_SUITE_P(BothImages, VezovAudioHookTest, ::testing::ValuesIn(kImages),
                         ::pugil::testing::BothImagesName());

// Two seconds at 60 frames per second are 120, and 4 more make 124. Ten seconds would give 604 and
// are held at 127, the largest signed byte; a single sample still counts as one frame, giving 5.
TEST(VezovSpecialVoiceLengthTest, FramesOfTheClipCappedAndOffset) {
  EXPECT_EQ(c::SpecialVoiceLength(48000, 24000), 124);
  EXPECT_EQ(c::SpecialVoiceLength(480000, 48000), 127);
  EXPECT_EQ(c::SpecialVoiceLength(1, 48000), 5);
}

}  // namespace

}  // namespace character_vezov_audio_hook_test
