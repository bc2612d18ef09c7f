// The screen transition tasks: a palette fade or the dim overlay is requested, the task waits in the frame
// pump until the fade is done or the overlay has changed, then wipes video memory and ends, clearing the
// wait byte its requester watches. Every routine here is a list of steps run in order by one engine.
#include <cstdint>
#include <initializer_list>

#include "guest/arcade/screen/palette.h"
#include "guest/arcade/screen/routines.h"
#include "guest/arcade/screen/typing.h"
#include "guest/arcade/screen/video_regions.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::screen::transition_detail {

using namespace arcade::screen;

constexpr uint32_t kTaskDelay = 0x1B;
constexpr uint32_t kRamDisplayControl = 0x4E, kRamScroll314 = 0x314, kRamScroll316 = 0x316;

enum class Op {
  kQueueFade,      // TaskQueue_Push of fade sequence `arg` with the task's delay
  kStartFade,      // Task_Request of the same, started at once
  kZeroMask,       // done mask of level block `arg` = 0
  kWaitMask,       // frames until the done mask of block `arg` is all ones
  kWaitOverlayOn,  // frames until the overlay word is non-zero
  kWaitOverlayOff,
  kClearText,
  kClearRegion2,
  kClearRegion3,
  kResetSprites,      // D0 = 0, the two scroll words 0, the whole sprite table cleared with marks
  kResetKeepPlayers,  // the same with the clear that keeps the players' entries
  kOneFrame,  // one frame; `arg` 1 sets D0.w = 1 first
  kClearBlocks,
  kFinalWait,  // one frame with r3 = the task's delay + `arg`
  kToggle,     // display control word ^= `arg`
  kDone,       // wait byte = 0
  kEnd,        // Task_EndCurrent
  kTail,       // branch to the shared tail `arg` (an index into kTails)
};

struct Step {
  Op op;
  uint32_t arg = 0;
};

enum Tail : uint32_t { kToDelayEnd, kToClearRegions, kToClearLayers, kToClearAll, kToClearText };
constexpr uint32_t kTails[] = {addr::Task_WaitOverlayOffThenDelay, addr::Transition_ClearRegionsAndSprites,
                               addr::Transition_ClearLayers, addr::Transition_WaitOverlayThenClearAll,
                               addr::Transition_WaitOverlayThenClearText};

uint8_t Delay(const uint8_t* base) { return vela::Load8(base, CurrentTask(base) + kTaskDelay); }

void Request(Caller& call, uint8_t* base, uint32_t routine, uint16_t sequence) {
  Arc arc(base);
  arc.SetDW(0, sequence);
  arc.SetDL(1, Delay(base));
  call(routine);
}

void Frame(Caller& call, uint32_t frames) { call(addr::Arcade_FramePump, {frames}); }

template <typename Done>
void WaitFrames(Caller& call, Done done) {
  do Frame(call, 1);
  while (!done());
}

void ResetSprites(Caller& call, uint8_t* base, uint32_t clear) {
  Arc arc(base);
  arc.SetDL(0, 0);
  vela::Store16(base, arc.A(5) + kRamScroll314, 0);
  vela::Store16(base, arc.A(5) + kRamScroll316, 0);
  call(clear);
}

void Run(vela::PPCContext& ctx, uint8_t* base, uint32_t self, std::initializer_list<Step> steps) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const auto mask = [&](uint32_t block) { return ram + kRamDoneMasks + 4 * block; };
  for (const Step& s : steps) {
    switch (s.op) {
      case Op::kQueueFade:
        Request(call, base, addr::TaskQueue_Push, uint16_t(s.arg));
        break;
      case Op::kStartFade:
        Request(call, base, addr::Task_Request, uint16_t(s.arg));
        break;
      case Op::kZeroMask:
        vela::Store32(base, mask(s.arg), 0);
        break;
      case Op::kWaitMask:
        WaitFrames(call, [&] { return vela::Load32(base, mask(s.arg)) == 0xFFFFFFFFu; });
        break;
      case Op::kWaitOverlayOn:
        WaitFrames(call, [&] { return vela::Load16(base, ram + kRamOverlayOn) != 0; });
        break;
      case Op::kWaitOverlayOff:
        WaitFrames(call, [&] { return vela::Load16(base, ram + kRamOverlayOn) == 0; });
        break;
      case Op::kClearText:
        FillRegion(call, base, addr::VideoRam_FillLongs, kTextLayerWord, 0x1FFF, kBlankCode);
        break;
      case Op::kClearRegion2:
        FillRegion(call, base, addr::VideoRam_FillLongs, kRegion2Word, 0x0FFF, 0);
        break;
      case Op::kClearRegion3:
        FillRegion(call, base, addr::VideoRam_FillLongs, kRegion3Word, 0x0FFF, 0);
        break;
      case Op::kResetSprites:
        ResetSprites(call, base, addr::Sprite_ClearTableMarked);
        break;
      case Op::kResetKeepPlayers:
        ResetSprites(call, base, addr::Sprite_ClearTableKeepPlayers);
        break;
      case Op::kOneFrame:
        if (s.arg != 0) arc.SetDW(0, 1);
        Frame(call, 1);
        break;
      case Op::kClearBlocks:
        call(addr::VideoRam_ClearFourBlocks);
        break;
      case Op::kFinalWait:
        Frame(call, uint32_t(Delay(base)) + s.arg);
        break;
      case Op::kToggle:
        vela::Store16(base, ram + kRamDisplayControl,
                      uint16_t(vela::Load16(base, ram + kRamDisplayControl) ^ s.arg));
        break;
      case Op::kDone:
        vela::Store8(base, ram + kRamWait, 0);
        break;
      case Op::kEnd:
        call(addr::Task_EndCurrent);
        break;
      case Op::kTail:
        call.Tail(kTails[s.arg]);
        return;
    }
  }
}

}  // namespace arcade::screen::transition_detail

#define TRANSITION(Name, ...)                                                  \
  PPC_FUNC(Name) {                                                             \
    using namespace arcade::screen::transition_detail;                         \
    Run(ctx, base, addr::Name, {__VA_ARGS__});                                 \
  }

// The shared tails.
TRANSITION(Transition_ClearRegionsAndSprites, {Op::kClearRegion2}, {Op::kClearRegion3}, {Op::kResetSprites},
           {Op::kOneFrame}, {Op::kClearBlocks}, {Op::kFinalWait, 4}, {Op::kDone}, {Op::kEnd})
TRANSITION(Transition_WaitOverlayThenClearAll, {Op::kWaitOverlayOn}, {Op::kClearText}, {Op::kClearRegion2},
           {Op::kClearRegion3}, {Op::kResetKeepPlayers}, {Op::kOneFrame}, {Op::kClearBlocks},
           {Op::kFinalWait, 4}, {Op::kDone}, {Op::kEnd})
TRANSITION(Transition_WaitOverlayThenClearText, {Op::kWaitOverlayOn}, {Op::kClearText}, {Op::kTail, kToClearRegions})
TRANSITION(Transition_ClearLayers, {Op::kClearText}, {Op::kClearRegion2}, {Op::kClearRegion3}, {Op::kEnd})

// The clears without a task end.
TRANSITION(TextLayer_Clear, {Op::kClearText})
TRANSITION(Transition_ResetSprites, {Op::kResetSprites})

// The task routines.
TRANSITION(Task_ClearTextLayer, {Op::kClearText}, {Op::kEnd})
TRANSITION(Task_ClearRegion2AndBlocks, {Op::kClearRegion2}, {Op::kOneFrame, 1}, {Op::kClearBlocks}, {Op::kEnd})
TRANSITION(Task_ClearRegion3, {Op::kClearRegion3}, {Op::kEnd})
TRANSITION(Task_ToggleWord4E10, {Op::kToggle, 0x0010}, {Op::kEnd})
TRANSITION(Task_ToggleWord4E20, {Op::kToggle, 0x0020}, {Op::kEnd})
TRANSITION(Task_ToggleWord4E30, {Op::kToggle, 0x0030}, {Op::kEnd})
TRANSITION(Task_WaitOverlayOffThenDelay, {Op::kWaitOverlayOff}, {Op::kFinalWait, 0}, {Op::kDone}, {Op::kEnd})
TRANSITION(Task_Fade0AThenResetSprites, {Op::kQueueFade, 0x0A}, {Op::kWaitMask, 0}, {Op::kResetSprites}, {Op::kEnd})
TRANSITION(Task_Fade0CThenClearText, {Op::kQueueFade, 0x0C}, {Op::kWaitMask, 1}, {Op::kClearText}, {Op::kDone},
           {Op::kEnd})
TRANSITION(Task_Fade0EThenClearRegion2, {Op::kQueueFade, 0x0E}, {Op::kWaitMask, 2}, {Op::kClearRegion2},
           {Op::kDone}, {Op::kEnd})
TRANSITION(Task_Fade10ThenClearRegion3, {Op::kQueueFade, 0x10}, {Op::kWaitMask, 3}, {Op::kClearRegion3},
           {Op::kDone}, {Op::kEnd})
TRANSITION(Task_Fade02ThenWaitOverlayOff, {Op::kQueueFade, 0x02}, {Op::kTail, kToDelayEnd})
TRANSITION(Task_Fade3EThenWaitOverlayOff, {Op::kQueueFade, 0x3E}, {Op::kTail, kToDelayEnd})
TRANSITION(Task_Fade00ThenClearRegions, {Op::kQueueFade, 0x00}, {Op::kWaitOverlayOn}, {Op::kTail, kToClearRegions})
TRANSITION(Task_Fade1EThenClearLayers, {Op::kQueueFade, 0x1E}, {Op::kWaitMask, 3}, {Op::kTail, kToClearLayers})
TRANSITION(Task_Fade2AThenClearRegions, {Op::kQueueFade, 0x2A}, {Op::kWaitMask, 3}, {Op::kTail, kToClearRegions})
// The three fades start at once, on masks cleared first, so the wait cannot end on an earlier fade's mask.
TRANSITION(Task_FadeBlocks023ThenClear, {Op::kZeroMask, 0}, {Op::kZeroMask, 2}, {Op::kZeroMask, 3},
           {Op::kStartFade, 0x0A}, {Op::kStartFade, 0x0E}, {Op::kStartFade, 0x10}, {Op::kWaitMask, 3},
           {Op::kTail, kToClearRegions})
TRANSITION(Task_Fade1AThenClearAll, {Op::kQueueFade, 0x1A}, {Op::kTail, kToClearAll})
TRANSITION(Task_Fade3AThenClearAll, {Op::kQueueFade, 0x3A}, {Op::kTail, kToClearAll})
TRANSITION(Task_Fade00ThenClearText, {Op::kQueueFade, 0x00}, {Op::kTail, kToClearText})
TRANSITION(Task_Fade40ThenClearText, {Op::kQueueFade, 0x40}, {Op::kTail, kToClearText})

#undef TRANSITION

}  // namespace guest
