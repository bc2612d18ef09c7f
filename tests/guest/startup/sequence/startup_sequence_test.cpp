// The game's start-up sequence: its calls in their order with their arguments, the logo words, the phase and
// presentation words, the side records and the boot loop, in both images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/startup/sequence/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
using pugil::testing::kBothImages;

// Callees at their image A places; the synthetic image B keeps those the lists do not place there too (the
// master initialiser, the sound table loader, the fighter art start-up, the online lobby start-up, the start-up box
// and the voice creation stand at their own image B places).
constexpr uint32_t kSetPresentInterval = 0x823B47A8u, kOverlayPass = 0x823EBB28u;
constexpr uint32_t kRenderClear = 0x823F44D8u, kSetLoadingRoutine = 0x823F2E50u, kSetInputCodes = 0x823D3138u;
constexpr uint32_t kStaticInit = 0x823E2B00u, kLoadGameFile = 0x823E1DF8u, kLapSeconds = 0x823F1B28u;
constexpr uint32_t kAudioInit = 0x823D4858u, kOnlineInit = 0x823C5280u, kSelectLanguage = 0x823BBC50u;
constexpr uint32_t kFrontEnd = 0x823BBB40u, kRootScene = 0x823BC7A0u, kSoundBanks = 0x82376188u;
constexpr uint32_t kSoundLoadAll = 0x823D5D18u, kUsersInit = 0x823D83B0u;
constexpr uint32_t kUserRecordInit = 0x823D5FA8u, kArtDefinitions = 0x8217D750u, kFighterArt = 0x8217C788u;
constexpr uint32_t kBootFrame = 0x823ED138u, kGetCount = 0x82173990u, kRelease = 0x82173948u;

// Holds the addresses that differ between the two images; what stays in place is a plain constant.
// Both tables are filled by position and every field has the same type, so a swapped or inserted
// field compiles without complaint and sends a test to the wrong address.
struct Places {
  uint32_t self, boot_frame, lap, present_interval, overlay, get_count, release, static_init, sound_load_all;
  uint32_t startup_box, logo_a, logo_b, logo_a_file, logo_b_file, hold_timer, fade_timer, phase, boot_done;
  uint32_t side0, side1, settings, records, fighter_art, online_init, startup_box_init, create_voices;
};
constexpr Places kImageA = {0x823ED320u, kBootFrame,  kLapSeconds,   kSetPresentInterval, kOverlayPass, kGetCount,
                            kRelease,    kStaticInit, kSoundLoadAll, 0x83E38460u,         0x83BE5AA4u,  0x83BE5AA8u,
                            0x8200D55Cu, 0x8200D540u,
                            0x83E37FA8u, 0x83E37FB8u, 0x83E37F6Cu, 0x83E37F66u, 0x83CD62F0u, 0x83CD638Cu,
                            0x83C31DD8u, 0x83C2E6F8u, kFighterArt, kOnlineInit, 0x823EE478u, 0x823D4AF0u};
// The distance from image A is not constant: the lap routine moves by 0x770, the boot frame by
// 0x6F0 and the logo words by 0x80. No entry can be worked out from another by one offset.
constexpr Places kImageB = {0x823EDA10u, 0x823ED828u, 0x823F2298u, 0x823B47D8u, 0x823EC218u, 0x821739B0u,
                            0x82173968u, 0x823E31D8u, 0x823D63D8u, 0x83E38980u, 0x83BE5B24u, 0x83BE5B28u,
                            0x8200D5B4u, 0x8200D598u,
                            0x83E384C0u, 0x83E384D0u, 0x83E38484u, 0x83E3847Eu, 0x83CD6808u, 0x83CD68A4u,
                            0x83C322F0u, 0x83C2EA70u, 0x8217C7A8u, 0x823C5898u, 0x823EEBD8u, 0x823D51C0u};

// Made-up image addresses, different for each logo, so the release checks can tell which of the
// two was let go.
constexpr uint32_t kLogoA = 0x50000000u, kLogoB = 0x51000000u;

// p_ selects the address table, while frames_ and references_ are counters that the stubs change
// as the sequence runs. Prepare does not reset the counters, so a test that runs the sequence
// twice must do so.
class StartupSequenceTest : public GuestTest {
 protected:
  // A separate step rather than SetUp, because the table depends on the active image, which a test
  // may choose with ImageScope after the fixture is built.
  void Prepare() {
    p_ = guest::ActiveImage() == guest::Image::Base013 ? &kImageA : &kImageB;
    // Being static, the rules stay in place after Prepare returns, so the pointer handed to
    // SetCodeRelocations remains valid.
    static const std::vector<guest::CodeRelocation> kKept = [] {
      std::vector<guest::CodeRelocation> rules;
      for (uint32_t a : {kRenderClear, kSetLoadingRoutine, kSetInputCodes, kLoadGameFile,
                         kAudioInit, kSelectLanguage, kFrontEnd, kRootScene, kSoundBanks,
                         kUsersInit, kUserRecordInit, kArtDefinitions}) {
        // Covers one four-byte instruction at the routine's entry and shifts it by 0, which keeps
        // the address the same in image B.
        rules.push_back({a, a + 4, 0});
      }
      // The addresses above are not in rising order (0x823E1DF8 comes before 0x823D4858), so the
      // rules are ordered by their start here.
      std::sort(rules.begin(), rules.end(), [](const auto& x, const auto& y) { return x.start < y.start; });
      return rules;
    }();
    guest::SetCodeRelocations({kKept.data(), uint32_t(kKept.size())});
    Install(p_->self, &guest::Game_RunStartup);
    for (uint32_t a : {p_->startup_box_init, kRenderClear, kSetLoadingRoutine, kSetInputCodes, p_->static_init,
                       kAudioInit, p_->online_init, kSelectLanguage, kFrontEnd, kRootScene, kSoundBanks,
                       p_->sound_load_all, p_->create_voices, kUsersInit, kUserRecordInit, kArtDefinitions,
                       p_->fighter_art, p_->lap, p_->present_interval, p_->overlay, p_->release}) {
      Stub(a);
    }
    // Tells the logos apart by the address of the file name in r3; a name that is neither gets 0,
    // the answer for no image.
    Stub(kLoadGameFile, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == p_->logo_a_file ? kLogoA : c.r3.u32 == p_->logo_b_file ? kLogoB : 0;
    });
    // Lowers the count itself, since the release stub does nothing: successive calls answer 3, 2,
    // 1 and then stay at 0 without wrapping.
    Stub(p_->get_count, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = references_ > 0 ? references_-- : 0; });
    // Plays the last logo frame by setting the byte that ends the boot loop. The match is exact,
    // so a frames_ already past the target would never set it and the loop would not end.
    Stub(p_->boot_frame, [this](vela::PPCContext&, uint8_t* b) {
      if (++frames_ == frames_to_finish_) vela::Store8(b, p_->boot_done, 1);
    });
    // Guest constants the sequence reads: the first two must turn up as the overlay's float
    // arguments and the third as the clear's.
    PutFloat(0x82000EA0u, 1280.0f);
    PutFloat(0x82000E9Cu, 720.0f);
    PutFloat(0x82000A30u, 1.0f);
    // Starts at 1 so that the 0 expected at the end proves the sequence wrote it.
    PutU32(0x83A2130Cu, 1);
    ClearCalls();
  }
  // Kept apart from Prepare so that a test can replace stubs or set words between the two.
  void Run() {
    ctx().r1.u64 = kStackTop;
    CallGuest(p_->self);
  }
  size_t Count(uint32_t a) const { return CallsTo(a).size(); }

  const Places* p_ = &kImageA;
  int frames_ = 0;
  int frames_to_finish_ = 3;
  uint32_t references_ = 3;
};

TEST_F(StartupSequenceTest, RunsEveryStepInOrder) {
  for (const guest::Image image : kBothImages) {
    ImageScope scope(image);
    // Needed for the second image: frames_ would otherwise go on from 3 to 4 and miss the target,
    // and references_ would have been counted down already.
    frames_ = 0;
    references_ = 3;
    Prepare();
    PutU32(p_->phase, 0);
    Run();
    const Places& p = *p_;
    // The whole record is compared, so an additional call fails the test just as a missing or
    // misplaced one does.
    std::vector<uint32_t> expected = {p.startup_box_init, p.present_interval, p.overlay, kRenderClear,
                                      kSetLoadingRoutine, kSetInputCodes, p.static_init, kLoadGameFile, p.lap,
                                      p.lap, kLoadGameFile, kAudioInit, p.online_init, kSelectLanguage, kFrontEnd,
                                      kRootScene, kSoundBanks, p.sound_load_all, p.create_voices, kUsersInit,
                                      kUserRecordInit, kUserRecordInit, kUserRecordInit, kUserRecordInit,
                                      kArtDefinitions, p.fighter_art, p.boot_frame, p.boot_frame, p.boot_frame};
    // Logo B is released until its last reference is gone: counts 3 and 2 release, 1 ends, and one more.
    for (uint32_t v : {p.get_count, p.release, p.get_count, p.release, p.get_count, p.release}) expected.push_back(v);
    std::vector<uint32_t> seen;
    for (const auto& c : Calls()) seen.push_back(c.target);
    EXPECT_EQ(seen, expected);

    EXPECT_EQ(CallsTo(p.startup_box_init)[0].r3(), p.startup_box);
    EXPECT_EQ(CallsTo(p.present_interval)[0].r3(), 0u);
    EXPECT_EQ(CallsTo(p.overlay)[0].f[0], 1280.0);
    EXPECT_EQ(CallsTo(p.overlay)[0].f[1], 720.0);
    const auto clear = CallsTo(kRenderClear)[0];
    EXPECT_EQ(clear.r3(), 5u);
    EXPECT_EQ(clear.r4(), 0xFF000000u);
    EXPECT_EQ(clear.r5(), 0u);
    EXPECT_EQ(clear.f[0], 1.0);
    EXPECT_EQ(CallsTo(kSetLoadingRoutine)[0].r3(), p.boot_frame);
    EXPECT_EQ(CallsTo(kLoadGameFile)[0].r3(), p.logo_a_file);
    EXPECT_EQ(CallsTo(kLoadGameFile)[1].r3(), p.logo_b_file);
    // The two laps differ only in the timer they are given: first the hold timer, then the fade
    // timer.
    EXPECT_EQ(CallsTo(p.lap)[0].r3(), p.hold_timer);
    EXPECT_EQ(CallsTo(p.lap)[1].r3(), p.fade_timer);
    EXPECT_EQ(CallsTo(kRootScene)[0].r3(), 1u);
    EXPECT_EQ(CallsTo(p.create_voices)[0].r3(), 0x160u);
    const auto users = CallsTo(kUserRecordInit);
    // User records are 3140 bytes apart and settings 100 bytes apart, so user 3 gets records +
    // 9420 and settings + 300.
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(users[i].r3(), p.records + 3140 * i);
      EXPECT_EQ(users[i].r4(), i);
      EXPECT_EQ(users[i].r5(), 100u);
      EXPECT_EQ(users[i].r6(), p.settings + 100 * i);
    }
    for (const auto& r : CallsTo(p.release)) EXPECT_EQ(r.r3(), kLogoB);

    EXPECT_EQ(U32(p.logo_a), kLogoA);  // the boot logos release logo A themselves
    EXPECT_EQ(U32(p.logo_b), 0u);
    EXPECT_EQ(U32(p.phase), 3u);
    EXPECT_EQ(U32(0x83A2130Cu), 0u);
    EXPECT_EQ(U32(p.side0), 2u);
    EXPECT_EQ(U32(p.side1), 2u);
  }
}

TEST_F(StartupSequenceTest, PhaseCountsOnAndLogosAlreadyDoneShowNoFrame) {
  Prepare();
  PutU32(p_->phase, 5);
  PutU8(p_->boot_done, 1);  // the skip-intro option ended the logos during the loads
  uint32_t phase_after_step = 0;
  // Replaces the plain stub from Prepare, so it must come after it. It samples the phase in
  // mid-sequence, where 5 has become 6; the final value alone would not show that step.
  Stub(kSoundBanks, [&](vela::PPCContext&, uint8_t* b) { phase_after_step = vela::Load32(b, p_->phase); });
  Run();
  EXPECT_EQ(phase_after_step, 6u);
  // kBootFrame is the image A address, so this check relies on image A being the active one.
  EXPECT_EQ(Count(kBootFrame), 0u);
  // The run that began at 0 also ends at 3, so the last phase is a fixed value and not a count
  // from the start.
  EXPECT_EQ(U32(p_->phase), 3u);
}

TEST_F(StartupSequenceTest, LogoBWithoutAnImageIsNotReleased) {
  Prepare();
  // Both loads now answer 0, so there is no image whose references could be counted or released.
  Stub(kLoadGameFile, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  frames_to_finish_ = 1;
  Run();
  // Neither count can be negative, so a sum of 0 means that neither routine was called.
  EXPECT_EQ(Count(kGetCount) + Count(kRelease), 0u);
  EXPECT_EQ(U32(p_->logo_a), 0u);
  EXPECT_EQ(U32(p_->logo_b), 0u);
  // The boot loop still shows its frame without any logo image; its end depends on the done byte
  // alone.
  EXPECT_EQ(Count(kBootFrame), 1u);
}

}  // namespace
