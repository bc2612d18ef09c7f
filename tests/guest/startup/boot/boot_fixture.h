// Test support for the boot logos and the start-up's paced frame: the globals and constants of both images,
// and recording stubs for every routine they call, with the timers' results laid out per timer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "guest/startup/boot/routines.h"
#include "tests/support/guest_fixture.h"

namespace boot_test {

// Where one image keeps what the two routines touch.
struct Places {
  // Globals.
  uint32_t pacing_timer, pacing_guard, frame_timer, loading_word, system_ui, fade_phase, state, boot_done,
      startup_phase, front_end_ready, front_end_entered, widescreen, fade_timer, hold_timer, logo_a, logo_b;
  // Floats that move in the Title Update.
  uint32_t lower_f, narrow_bottom_f;
  // Routines.
  uint32_t boot_logo, boot_frame, get_mode_flag, bind_texture, ortho_view, overlay_pass, error_popup, present_interval,
      quad_scaled, get_count, release, ui_frame_run, timer_start, elapsed_seconds, lap_seconds;
};

inline constexpr Places kImageA = {
    0x83E381B8u, 0x83E381C8u, 0x83E38128u, 0x83E3A038u, 0x83E37F7Fu, 0x83E37FA4u, 0x83E381B0u, 0x83E37F66u, 0x83E37F6Cu,
    0x83E37F58u, 0x83E37F57u, 0x83C1A828u, 0x83E37FB8u, 0x83E37FA8u, 0x83BE5AA4u, 0x83BE5AA8u, 0x82000AA0u, 0x8200D53Cu,
    0x823ECB08u, 0x823ED138u, 0x823F3E38u, 0x823F8550u, 0x823F5118u, 0x823EBB28u, 0x823EB708u, 0x823B47A8u, 0x82175E48u,
    0x82173990u, 0x82173948u, 0x823ECAA8u, 0x823F1A00u, 0x823F1A60u, 0x823F1B28u};

inline constexpr Places kImageB = {
    0x83E386D0u, 0x83E386E0u, 0x83E38640u, 0x83E3A558u, 0x83E38497u, 0x83E384BCu, 0x83E386C8u, 0x83E3847Eu, 0x83E38484u,
    0x83E38470u, 0x83E3846Fu, 0x83C1A8A8u, 0x83E384D0u, 0x83E384C0u, 0x83BE5B24u, 0x83BE5B28u, 0x82059EB4u, 0x8200D594u,
    0x823ED1F8u, 0x823ED828u, 0x823F45A8u, 0x823F8CC0u, 0x823F5888u, 0x823EC218u, 0x823EBDF8u, 0x823B47D8u, 0x82175E68u,
    0x821739B0u, 0x82173968u, 0x823ED198u, 0x823F2170u, 0x823F21D0u, 0x823F2298u};

// Routines whose Title Update place the image chooser gives (image A addresses).
inline constexpr uint32_t kElapsedMilliseconds = 0x823F1AB8u;
inline constexpr uint32_t kLapMilliseconds = 0x823F1B80u;
inline constexpr uint32_t kSleep = 0x839C4028u;
inline constexpr uint32_t kBeginFrame = 0x823F6DB0u;
inline constexpr uint32_t kRenderClear = 0x823F44D8u;
inline constexpr uint32_t kPresent = 0x823F73C8u;
inline constexpr uint32_t kRunFrameCallbacks = 0x823F1E18u;
inline constexpr uint32_t kNotificationPump = 0x823F1688u;
inline constexpr uint32_t kSetLoadingRoutine = 0x823F2E50u;
inline constexpr uint32_t kSpriteQuad = 0x82175C78u;
inline constexpr uint32_t kSubObjectAt4 = 0x82173998u;
inline constexpr uint32_t kFindPressingUser = 0x823D3548u;
inline constexpr uint32_t kFindAcceptingUser = 0x823D3F08u;

// Floats of the executable's data, the same in both images.
inline constexpr uint32_t kUnitF = 0x82000A30u;
inline constexpr uint32_t kDtLimitF = 0x82000D08u;
inline constexpr uint32_t kWidthF = 0x82000EA0u;
inline constexpr uint32_t kHeightF = 0x82000E9Cu;
inline constexpr uint32_t kFarF = 0x82000E98u;
inline constexpr uint32_t kNarrowTopF = 0x82006444u;
inline constexpr uint32_t kLogoWidthF = 0x82004B24u;
inline constexpr uint32_t kLogoHeightF = 0x82000E94u;
inline constexpr uint32_t kAlphaScaleF = 0x82004BB0u;
inline constexpr uint32_t kLogoHoldF = 0x82000CF4u;
inline constexpr uint32_t kLogoBMinimumF = 0x82004E80u;
inline constexpr uint32_t kPresentationWord = 0x83A2130Cu;

// The values laid out for them (exact in single precision).
inline constexpr float kLower = 0.0009765625f;
inline constexpr float kUnit = 1.0f;
inline constexpr float kDtLimit = 0.125f;
inline constexpr float kWidth = 1280.0f;
inline constexpr float kHeight = 720.0f;
inline constexpr float kFar = 100.0f;
inline constexpr float kNarrowTop = 90.0f;
inline constexpr float kNarrowBottom = 630.0f;
inline constexpr float kLogoWidth = 1152.0f;
inline constexpr float kLogoHeight = 648.0f;
inline constexpr float kAlphaScale = 255.0f;
inline constexpr float kLogoHold = 5.0f;
inline constexpr float kLogoBMinimum = 2.0f;

inline constexpr uint32_t kResourceA = 0x40010000u;
inline constexpr uint32_t kResourceB = 0x40020000u;
inline constexpr uint32_t kCountOffset = 88;
inline constexpr int32_t kNoUser = -1;

// The view arguments one call of the orthographic view routine received.
struct View {
  float f[6];
};

class BootTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    Prepare();
  }

  // Lays out the constants and stubs the callees for the active image; tests that change the image call it
  // again inside their ImageScope.
  void Prepare() {
    p_ = guest::ActiveImage() == guest::Image::Base013 ? &kImageA : &kImageB;
    // The lists do not know where image B keeps these callees; a call to one would miss there. This synthetic
    // image B keeps them at their image A places, which the test says with one code rule each.
    static const std::vector<guest::CodeRelocation> kKeptInPlace = [] {
      std::vector<guest::CodeRelocation> rules;
      for (uint32_t a : {kElapsedMilliseconds, kLapMilliseconds, kSleep, kBeginFrame, kRenderClear, kPresent,
                         kRunFrameCallbacks, kNotificationPump, kSetLoadingRoutine, kSpriteQuad, kSubObjectAt4,
                         kFindPressingUser, kFindAcceptingUser}) {
        rules.push_back({a, a + 4, 0});
      }
      std::sort(rules.begin(), rules.end(), [](const auto& x, const auto& y) { return x.start < y.start; });
      return rules;
    }();
    guest::SetCodeRelocations({kKeptInPlace.data(), uint32_t(kKeptInPlace.size())});
    ClearCalls();
    views_.clear();
    // The other image's places of the moving floats hold values no routine should see.
    const Places& other = p_ == &kImageA ? kImageB : kImageA;
    PutFloat(other.lower_f, -123.0f);
    PutFloat(other.narrow_bottom_f, -321.0f);
    PutFloat(p().lower_f, kLower);
    PutFloat(kUnitF, kUnit);
    PutFloat(kDtLimitF, kDtLimit);
    PutFloat(kWidthF, kWidth);
    PutFloat(kHeightF, kHeight);
    PutFloat(kFarF, kFar);
    PutFloat(kNarrowTopF, kNarrowTop);
    PutFloat(p().narrow_bottom_f, kNarrowBottom);
    PutFloat(kLogoWidthF, kLogoWidth);
    PutFloat(kLogoHeightF, kLogoHeight);
    PutFloat(kAlphaScaleF, kAlphaScale);
    PutFloat(kLogoHoldF, kLogoHold);
    PutFloat(kLogoBMinimumF, kLogoBMinimum);

    // Timers run on the test's clock: elapsed = now - the timer's start; a lap answers that and restarts it.
    Stub(p().timer_start);
    Stub(p().elapsed_seconds, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = double(Elapsed(c.r3.u32)); });
    Stub(p().lap_seconds, [this](vela::PPCContext& c, uint8_t*) {
      c.f1.f64 = double(Elapsed(c.r3.u32));
      starts_[c.r3.u32] = now_;
    });
    Stub(At(kElapsedMilliseconds), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = milliseconds_[c.r3.u32]; });
    Stub(At(kLapMilliseconds), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5A5A5A5Au; });
    Stub(At(kSleep));

    // Display and drawing.
    Stub(p().get_mode_flag, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = mode_flag_; });
    Stub(At(kBeginFrame));
    Stub(At(kRenderClear));
    Stub(p().overlay_pass);
    Stub(At(kPresent));
    Stub(At(kRunFrameCallbacks));
    Stub(At(kNotificationPump));
    Stub(p().ortho_view, [this](vela::PPCContext& c, uint8_t*) {
      views_.push_back(
          {{float(c.f1.f64), float(c.f2.f64), float(c.f3.f64), float(c.f4.f64), float(c.f5.f64), float(c.f6.f64)}});
    });
    Stub(At(kSubObjectAt4), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 4u; });
    Stub(p().bind_texture);
    Stub(p().quad_scaled, [this](vela::PPCContext& c, uint8_t*) { quad_r8_.push_back(c.r8.u32); });
    Stub(At(kSpriteQuad));

    // Resources count their references at +88; the last release destroys them.
    Stub(p().get_count, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, c.r3.u32 + kCountOffset); });
    Stub(p().release, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t count = vela::Load32(b, c.r3.u32 + kCountOffset);
      vela::Store32(b, c.r3.u32 + kCountOffset, count - 1);
      c.r3.u64 = count <= 1 ? 1 : 0;
    });

    // Input, front end and presents.
    Stub(At(kFindPressingUser), [this](vela::PPCContext& c, uint8_t*) { c.r3.s64 = pressing_; });
    Stub(At(kFindAcceptingUser), [this](vela::PPCContext& c, uint8_t*) { c.r3.s64 = accepting_; });
    Stub(At(kSetLoadingRoutine));
    Stub(p().present_interval);
    Stub(p().error_popup);
  }

  const Places& p() const { return *p_; }
  // A callee's place in the running image where the routine lists decide it.
  static uint32_t At(uint32_t a) { return guest::GA(a); }

  // Lets `s` seconds have passed on `timer` by now.
  void SetSeconds(uint32_t timer, double s) { starts_[timer] = now_ - s; }
  float Elapsed(uint32_t timer) { return float(now_ - starts_[timer]); }
  void Advance(double s) { now_ += s; }
  void SetMilliseconds(uint32_t timer, uint64_t ms) { milliseconds_[timer] = ms; }

  // A logo resource with `count` references.
  void PutLogo(uint32_t word, uint32_t resource, uint32_t count) {
    PutU32(word, resource);
    PutU32(resource + kCountOffset, count);
  }

  // The recorded calls to `target` and, for checking call order, the targets of all recorded calls.
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  size_t Count(uint32_t target) const { return CallsTo(target).size(); }
  // How often a timer query went to `timer`.
  size_t TimerCalls(uint32_t routine, uint32_t timer) const {
    size_t n = 0;
    for (const auto& c : CallsTo(routine)) n += c.r3() == timer;
    return n;
  }

  double now_ = 0;
  std::map<uint32_t, double> starts_;
  std::map<uint32_t, uint64_t> milliseconds_;
  uint32_t mode_flag_ = 0;
  int64_t pressing_ = kNoUser;
  int64_t accepting_ = kNoUser;
  std::vector<View> views_;
  std::vector<uint32_t> quad_r8_;

 private:
  const Places* p_ = &kImageA;
};

}  // namespace boot_test
