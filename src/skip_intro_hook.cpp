/*
 * Ends the start-up logos early by driving the guest's own reference-count routines through the
 * emulated registers. Two thin table entries hand one shared function the addresses of their image
 * and the translated step to run afterwards. That step runs on both paths, so the game's own code
 * still does the closing.
 */
#include "src/skip_intro_hook.h"

#include "guest/startup/boot/routines.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil {

namespace {

constexpr const char* kSource = "src/skip_intro_hook";
constexpr int kLogLine = 42;

// The flag is read at each call: turning it on while the presentation runs ends it at the next step.
bool SkipIntroOn() { return vela::cvar::ParseBool(vela::cvar::GetFlagByName("pugil_skip_intro")); }

}  // namespace

void BootLogoStep(vela::PPCContext& ctx, uint8_t* base, const SkipIntroImage& image, vela::PPCFunc* replaced) {
  const uint32_t counter = vela::Load32(base, image.step_counter);
  // Storing 2 in the counter below makes this test fail on later steps, so the resource is
  // released once only.
  if (counter <= 1 && vela::Load8(base, image.finished_mark) == 0 && SkipIntroOn()) {
    const uint64_t saved_lr = ctx.lr;
    const uint32_t resource = vela::Load32(base, image.resource);
    if (resource != 0) {
      // One release per reference, the last one destroying the resource.
      int32_t count = 0;
      // The count is read before each release: with two references the passes read 2 and then 1,
      // and the loop ends after the second release.
      do {
        ctx.r3.u64 = resource;
        vela::Call(ctx, base, image.get_count, image.hook_address + 4);
        count = static_cast<int32_t>(ctx.r3.u32);
        ctx.r3.u64 = resource;
        vela::Call(ctx, base, image.release, image.hook_address + 4);
      } while (count >= 2);
      vela::Store32(base, image.resource, 0);
    }
    vela::Store32(base, image.step_counter, 2);
    // The replaced step must see its own caller's return address, not one left by the guest calls
    // above.
    ctx.lr = saved_lr;
    spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"));
    if (core && core->should_log(spdlog::level::info)) {
      core->log(spdlog::source_loc{kSource, kLogLine, "(anonymous namespace)::BootLogoStep"}, spdlog::level::info,
                "skip intro: startup presentation bypassed guest={}", image.label);
    }
  }
  replaced(ctx, base);
}

PPC_FUNC(BootLogoStep_base013) { BootLogoStep(ctx, base, kSkipIntroBase013, &guest::BootLogo_Update); }

PPC_FUNC(BootLogoStep_tu023) { BootLogoStep(ctx, base, kSkipIntroTu023, &guest::BootLogo_Update); }

}  // namespace pugil
