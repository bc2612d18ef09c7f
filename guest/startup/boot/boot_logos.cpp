// The two boot logos: each fades in from black, holds and fades out to black; then the front end takes over.
// Drawn once per paced start-up frame, and by the screen frame while the presentation word is 1.
#include "guest/platform/services/routines.h"
#include "guest/startup/boot/boot_common.h"
#include "guest/startup/boot/routines.h"

namespace guest {

void boot::FullyRelease(Caller& call, uint8_t* base, uint32_t word) {
  const uint32_t resource = vela::Load32(base, word);
  if (resource == 0) return;
  while (int32_t(call.At(RefCountedGetCount(), {resource})) > 1) call.At(RefCountedRelease(), {resource});
  call.At(RefCountedRelease(), {resource});
  vela::Store32(base, word, 0);
}

namespace boot_logos_detail {

using namespace boot;

constexpr uint32_t kFadingIn = 0;
constexpr uint32_t kFadingOut = 1;
constexpr uint32_t kHolding = 2;

constexpr uint32_t kLogoA = 0;
constexpr uint32_t kLogoB = 1;
constexpr uint32_t kFinishing = 2;

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr int32_t kNoUser = -1;

struct Logos {
  vela::PPCContext& ctx;
  uint8_t* base;
  uint32_t self;  // image A address

  void Call(uint32_t target) { CallResolved(ctx, base, target, self); }

  float ElapsedSeconds(uint32_t timer) {
    ctx.r3.u64 = timer;
    Call(GA(addr::Timer_ElapsedSeconds));
    return GetF(ctx.f1);
  }
  void Restart(uint32_t timer) {
    ctx.r3.u64 = timer;
    Call(GA(addr::Timer_LapSeconds));
  }

  uint32_t Phase() const { return vela::Load32(base, FadePhase()); }
  void SetPhase(uint32_t phase) { vela::Store32(base, FadePhase(), phase); }
  void NextState() { vela::Store32(base, BootLogoState(), vela::Load32(base, BootLogoState()) + 1); }

  // Release until one reference is left, release that one too, and forget the resource.
  void FullyRelease(uint32_t word) {
    Caller call(ctx, base, self);
    boot::FullyRelease(call, base, word);
  }

  // The logo's image full screen, then the black overlay of the fade over it.
  void Draw(uint32_t resource, uint32_t overlay) {
    ctx.r3.u64 = resource;
    Call(GA(kSubObjectAt4));
    Call(RenderBindTexture0());
    const float left = LoadF(base, LowerClampF());
    const float width = LoadF(base, kLogoWidthF);
    const float height = LoadF(base, kLogoHeightF);
    auto quad = [&](uint32_t colour) {
      ctx.r7.u64 = colour;
      SetF(ctx.f1, left);
      SetF(ctx.f2, left);
      SetF(ctx.f3, width);
      SetF(ctx.f4, height);
    };
    quad(kOpaqueWhite);
    ctx.r8.u64 = 0;
    Call(SpriteQuadBuildScaled());
    quad(overlay);
    Call(GA(kSpriteQuadBuild));
  }

  // A logo ends by itself after its hold time, or when a user presses a button.
  bool EndRequested() {
    if (ElapsedSeconds(HoldTimer()) > LoadF(base, kLogoHoldF)) return true;
    Call(GA(kInputFindPressingUser));
    if (static_cast<int32_t>(ctx.r3.u32) != kNoUser) return true;
    Call(GA(kInputFindAcceptingUser));
    return static_cast<int32_t>(ctx.r3.u32) != kNoUser;
  }

  void SetView() {
    const float left = LoadF(base, LowerClampF());
    SetF(ctx.f1, left);
    SetF(ctx.f2, LoadF(base, kScreenWidthF));
    if (vela::Load8(base, WidescreenFlag()) != 0) {
      SetF(ctx.f3, left);
      SetF(ctx.f4, LoadF(base, kScreenHeightF));
    } else {
      SetF(ctx.f3, LoadF(base, kNarrowTopF));
      SetF(ctx.f4, LoadF(base, NarrowBottomF()));
    }
    SetF(ctx.f5, LoadF(base, kUnitF));
    SetF(ctx.f6, LoadF(base, kFarF));
    Call(RenderSetOrthoView());
  }

  // Black with the opacity of the fade: opaque at the start of a fade-in, clear while holding.
  uint32_t OverlayColour() {
    const float unit = LoadF(base, kUnitF);
    float a = ElapsedSeconds(FadeTimer()) / unit;
    const float lower = LoadF(base, LowerClampF());
    if (a < lower) a = lower;
    if (a > unit) a = unit;
    uint32_t alpha = static_cast<uint32_t>(TruncToS64(a * LoadF(base, kAlphaScaleF)));
    const uint32_t phase = Phase();
    if (phase == kFadingIn || phase == kHolding) alpha = 255u - alpha;
    return alpha << 24;
  }

  void Update() {
    SetView();
    const uint32_t overlay = OverlayColour();

    if (ElapsedSeconds(FadeTimer()) > LoadF(base, kUnitF)) {
      if (Phase() == kFadingOut) {
        SetPhase(kFadingIn);
        Restart(FadeTimer());
        Restart(HoldTimer());
        NextState();
      } else {
        SetPhase(kHolding);
      }
    }

    const uint32_t state = vela::Load32(base, BootLogoState());
    if (state == kLogoA) {
      const uint32_t logo = vela::Load32(base, LogoA());
      const bool may_end =
          static_cast<int32_t>(vela::Load32(base, StartupPhase())) > 0 || vela::Load8(base, FrontEndReady()) != 0;
      if (logo != 0) {
        Draw(logo, overlay);
        // Only a holding logo A begins its fade-out; an end during a fade is ignored.
        if (may_end && EndRequested() && Phase() == kHolding) {
          SetPhase(kFadingOut);
          Restart(FadeTimer());
        }
      } else if (may_end) {
        // Logo A's file held no image (before its load the word is 0 too, but the front end is not loaded
        // then): there is nothing to show, so logo B follows at once instead of the boot waiting for ever.
        SetPhase(kFadingIn);
        Restart(FadeTimer());
        Restart(HoldTimer());
        NextState();
      }
    } else if (state == kLogoB) {
      const uint32_t logo = vela::Load32(base, LogoB());
      if (logo != 0) {
        FullyRelease(LogoA());
        Draw(logo, overlay);
        // Logo B needs the front end itself and its minimum time; then it ends in any fade phase.
        if (ElapsedSeconds(HoldTimer()) > LoadF(base, kLogoBMinimumF) && vela::Load8(base, FrontEndReady()) != 0 &&
            EndRequested()) {
          Restart(HoldTimer());
          NextState();
          if (Phase() == kHolding) {
            SetPhase(kFadingOut);
            Restart(FadeTimer());
          }
        }
      } else if (vela::Load8(base, FrontEndReady()) != 0) {
        // Logo B's file held no image: the logos finish with the next frame instead of never.
        FullyRelease(LogoA());
        Restart(HoldTimer());
        NextState();
      }
    } else if (state == kFinishing) {
      FullyRelease(LogoB());
      ctx.r3.u64 = UiFrameRun();
      Call(GA(kLoadingFrameSetRoutine));
      vela::Store8(base, BootDone(), 1);
      if (vela::Load8(base, FrontEndEntered()) == 0) {
        vela::Store32(base, kPresentationWord, 0);
        ctx.r3.u64 = 1;
        Call(DisplaySetPresentInterval());
        Call(ErrorPopupShow());  // enters the front end
      }
    } else {
      vela::Store8(base, BootDone(), 1);
      Restart(FadeTimer());
      Restart(HoldTimer());
    }

    // Presents wait for the display during fades and not while a logo holds.
    if (vela::Load8(base, BootDone()) == 0) {
      ctx.r3.u64 = Phase() == kHolding ? 0 : 1;
      Call(DisplaySetPresentInterval());
    }
  }
};

}  // namespace boot_logos_detail

PPC_FUNC(BootLogo_Update) {
  StackFrame<0x70> frame(ctx, base);
  boot_logos_detail::Logos{ctx, base, addr::BootLogo_Update}.Update();
}

}  // namespace guest
