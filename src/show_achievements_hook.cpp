#include "src/show_achievements_hook.h"

#include <atomic>

#include "guest/console/kernel/routines.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"
#include "src/achievements_overlay.h"

namespace pugil {

namespace {

constexpr uint32_t kLiR4Zero = 0x38800000u;        // addi r4, 0, 0
constexpr uint32_t kBranchMask = 0xFC000003u;      // primary opcode, AA, LK
constexpr uint32_t kRelativeBranch = 0x48000000u;  // opcode 18, AA = 0, LK = 0

enum CodeCheck : int { kUnchecked = 0, kMatches = 1, kDiffers = 2 };

// One code check per image: the hook of each image remembers what it found at its own address.
template <guest::Image I>
struct ShowAchievementsUiHook {
  static constexpr uint32_t kAddress = I == guest::Image::Base013 ? kShowAchievementsBase013 : kShowAchievementsTu023;
  static inline std::atomic<int> check{kUnchecked};

  static bool CodeMatches(uint8_t* base) {
    int state = check.load(std::memory_order_acquire);
    if (state == kUnchecked) {
      // The code does not change while the game runs, so two threads checking at once find the same.
      state = IsShowAchievementsWrapper(vela::Load32(base, kAddress), vela::Load32(base, kAddress + 4)) ? kMatches
                                                                                                         : kDiffers;
      check.store(state, std::memory_order_release);
    }
    return state == kMatches;
  }

  static void Run(vela::PPCContext& ctx, uint8_t* base) {
    if (CodeMatches(base) && CallShowAchievementsCallback()) {
      ctx.r3.u64 = 0;  // the opener only posts to the UI thread; the guest goes on at once
      return;
    }
    guest::XamUi_ShowAchievements(ctx, base);
  }
};

}  // namespace

bool IsShowAchievementsWrapper(uint32_t first, uint32_t second) {
  return first == kLiR4Zero && (second & kBranchMask) == kRelativeBranch;
}

PPC_FUNC(ShowAchievementsUiHook_base013) { ShowAchievementsUiHook<guest::Image::Base013>::Run(ctx, base); }

PPC_FUNC(ShowAchievementsUiHook_tu023) { ShowAchievementsUiHook<guest::Image::TitleUpdate023>::Run(ctx, base); }

void ResetShowAchievementsCodeCheck() {
  ShowAchievementsUiHook<guest::Image::Base013>::check.store(kUnchecked);
  ShowAchievementsUiHook<guest::Image::TitleUpdate023>::check.store(kUnchecked);
}

}  // namespace pugil
