// The netplay hooks' entries in the two images' function tables, and the fight runtime of each image.
#include "guest/startup/additive_random/routines.h"
#include "src/guest_hooks.h"
#include "src/netplay_hook/determinism_check.h"
#include "src/netplay_hook/match_start.h"
#include "src/netplay_hook/netplay_hooks.h"
#include "src/netplay_hook/netplay_traits.h"
#include "src/netplay_hook/session_adapter.h"
#include "src/port_flags.h"

namespace pugil::netplay {

// The random routine's trace hook stands in the generated function tables in front of the translated routine.
PPC_FUNC(NetplayTraceCallerHook_base013) { NetplayTraceCaller(ctx, base, &guest::AdditiveRandom_Next); }
// Both images' entries wrap the same translated routine, so only the entry names differ.
PPC_FUNC(NetplayTraceCallerHook_tu023) { NetplayTraceCaller(ctx, base, &guest::AdditiveRandom_Next); }

namespace {

// One instance per image: the addresses come from `Traits` as template arguments, so each image
// gets its own runtime, entry functions and determinism image.
template <class Traits>
struct NetplayHooks {
  static constexpr DeterminismImage kDeterminism = DeterminismImageOf<Traits>();

  // Built on the first call and wired before the reference is returned, so no caller sees the
  // runtime without its determinism offer.
  static FightRuntime& Runtime() {
    static FightRuntime runtime(TakeoverImageOf<Traits>());
    // The static's initializer assigns the callback once; later calls skip it.
    static const bool wired = [] {
      // Steps that no match takes over may become samples of the developer determinism test.
      runtime.offer_to_determinism_test = [](vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* body) {
        // The step body must run either way: inside a sample when one is wanted, otherwise
        // directly with the guest's own context.
        if (WantsSample(base, kDeterminism, DeveloperMode(), cvars::pugil_netplay_determinism_test)) {
          RunDeterminismSample(ctx, base, kDeterminism, &CallTableRoutine<Traits::kNetplayCallback>, body);
        } else {
          body(ctx, base);
        }
      };
      return true;
    }();
    (void)wired;
    return runtime;
  }

  static void FightFrameEntry(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
    Runtime().Takeover(ctx, base, replaced, &CallTableRoutine<Traits::kNetplayCallback>);
  }
  static void FrameTail(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
    Runtime().FrameTail(ctx, base, replaced);
  }
  static void NetSync(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
    Runtime().NetSyncStart(ctx, base, replaced);
  }

  static void Place(uint8_t* base) {
    // Creates the runtime before the first table entry changes, so the entries placed below find
    // it already built and wired.
    Runtime();
    GuestHook<&FightFrameEntry, Traits::kLogicStep>::Place(base);
    GuestHook<&NetplayResimSkip, Traits::kPresentationGate>::Place(base);
    GuestHook<&FrameTail, Traits::kOnlineFlagGetter>::Place(base);
    GuestHook<&FightLoopNesting, Traits::kFramePump>::Place(base);
    GuestHook<&NetplayTraceCount, Traits::kSideSetup>::Place(base);
    GuestHook<&NetSync, Traits::kNetSyncStart>::Place(base);
  }
};

}  // namespace

// Any value but TitleUpdate023 selects base013, the same choice RegisterNetplayHooks makes, so the
// runtime returned is the one that image's placed hooks drive.
FightRuntime& FightRuntimeOf(NetplayImage image) {
  return image == NetplayImage::TitleUpdate023 ? NetplayHooks<TitleUpdate023Netplay>::Runtime()
                                               : NetplayHooks<Base013Netplay>::Runtime();
}

void RegisterNetplayHooks(uint8_t* base, NetplayImage image) {
  if (image == NetplayImage::TitleUpdate023) {
    NetplayHooks<TitleUpdate023Netplay>::Place(base);
  } else {
    NetplayHooks<Base013Netplay>::Place(base);
  }
}

}  // namespace pugil::netplay
