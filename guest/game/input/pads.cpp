// The game layer's controller helpers. The platform layer fills one 156-byte pad record per controller port;
// each frame the two fight sides get a copy of the record of the port that controls them, held directions
// turn into repeated presses, and the menus ask which user pressed start, join, accept or any button.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/input/routines.h"
#include "guest/game/input/side_pads.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_input_detail {

constexpr uint32_t kPortRecords = 0x83CD6560u;  // four pad records, by controller port
constexpr uint32_t kSideRecords = 0x83CD62F0u;  // two pad records, by side
constexpr uint32_t kPadRecordBytes = 156;
constexpr uint32_t kSidePorts = 0x83A37C08u;  // two words, -1 = none
constexpr uint32_t kControllerMissing = 0x83C27BA0u;
constexpr uint32_t kModeHandler = 0x83C1A820u;
constexpr uint32_t kActiveUser = 0x83A38770u;
constexpr uint32_t kInputObject = 0x8480BD30u;
constexpr uint32_t kRepeatFast = 0x83E09DB0u;

// Pad record fields.
constexpr uint32_t kStateNow = 8, kStateBefore = 12, kNewlyPressed = 16, kRepeated = 28, kHeldFrames = 30;
constexpr uint32_t kDirections = 0xF;

constexpr uint32_t kControllerMissingError = 19, kControllerMissingLevel = 100;
constexpr uint32_t kStartCode = 130, kAcceptCode = 131;
constexpr uint32_t kCodesPerUser = 16, kUsers = 4;
// Bit 0x4 of the input object's layout word swaps the two face buttons of join and accept.
constexpr uint32_t kSwappedLayout = 0x4;
constexpr uint32_t kAnyButtonCodes[] = {132, 133, 134, 135, 130, 136, 137, 139, 140, 4219, 4220, 4227, 4228};

uint32_t Side(uint32_t s) { return GA(kSideRecords) + kPadRecordBytes * s; }

// The first user 0..3 for whom the code the rule gives (plus 16 per user) is down, else -1.
template <typename CodeOf>
uint32_t FirstUserDown(Caller& call, CodeOf code_of) {
  for (uint32_t u = 0; u < kUsers; ++u)
    if (call(addr::Input_IsButtonDown, {code_of(u) + kCodesPerUser * u}) != 0) return u;
  return 0xFFFFFFFFu;
}

}  // namespace game_input_detail

// An assigned port whose controller is missing: the flag that blocks input is set and, while a mode runs,
// the popup raised and the active user changed. With latches, that happens on the first tick of a
// disconnection only, and the active user becomes none; without, on every tick, making the port's user active.
void game_input::UpdateSidePads(vela::PPCContext& ctx, uint8_t* base, const game_input::SidePadWatch& watch) {
  namespace d = game_input_detail;
  Caller call(ctx, base, addr::Input_UpdateSidePads);
  StackFrame<0x60> frame(ctx, base);
  vela::Store8(base, GA(d::kControllerMissing), 0);
  for (uint32_t s = 0; s < 2; ++s) {
    const int32_t port = guest_values::SignedWord(base, d::kSidePorts + 4 * s);
    const auto mode_runs = [&] { return guest_values::Word(base, d::kModeHandler) != 0; };
    if (port == -1) {
      const int32_t user = guest_values::SignedWord(base, d::kActiveUser);
      if (user == -1) {
        vela::GuestFill(base, d::Side(s), 0, d::kPadRecordBytes);
      } else if (call(addr::Input_GetController, {uint32_t(user)}) == 0) {
        vela::Store8(base, GA(d::kControllerMissing), 1);
        if (mode_runs()) call(addr::SetError, {d::kControllerMissingError, d::kControllerMissingLevel});
      }
    } else if (port >= 0) {
      const bool latched = watch.latches != 0;
      const uint32_t latch = watch.latches + uint32_t(port);
      if (call(addr::Input_GetController, {uint32_t(port)}) != 0) {
        if (latched) vela::Store8(base, latch, 0);
      } else if (!latched) {
        vela::Store8(base, GA(d::kControllerMissing), 1);
        if (mode_runs()) {
          call(addr::SetError, {d::kControllerMissingError, d::kControllerMissingLevel});
          call(addr::ActiveUser_Set, {uint32_t(port) + 1});
        }
      } else if (vela::Load8(base, latch) == 0) {
        vela::Store8(base, GA(d::kControllerMissing), 1);
        if (mode_runs()) {
          vela::Store8(base, latch, 1);
          call(addr::SetError, {d::kControllerMissingError, d::kControllerMissingLevel});
          call(addr::ActiveUser_Set, {0});
        }
      }
      vela::GuestCopy(base, d::Side(s), GA(d::kPortRecords) + d::kPadRecordBytes * uint32_t(port), d::kPadRecordBytes);
    }
  }
}

PPC_FUNC(Input_UpdateSidePads) { game_input::UpdateSidePads(ctx, base, game_input::kReleaseSidePads); }

PPC_FUNC(Input_RepeatHeldDirections) {
  namespace d = game_input_detail;
  const uint32_t limit = guest_values::Byte(base, d::kRepeatFast) != 0 ? 8 : 16;
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t r = d::Side(s);
    const uint32_t now = vela::Load32(base, r + d::kStateNow) & d::kDirections;
    uint16_t held = 0;
    if (now == (vela::Load32(base, r + d::kStateBefore) & d::kDirections))
      held = uint16_t(vela::Load16(base, r + d::kHeldFrames) + 1);
    if (held > limit) {
      vela::Store16(base, r + d::kRepeated, uint16_t(now));
      vela::Store32(base, r + d::kNewlyPressed, vela::Load32(base, r + d::kNewlyPressed) | now);
      held = 0;
    }
    vela::Store16(base, r + d::kHeldFrames, held);
  }
}

PPC_FUNC(Input_FindPressingUser) {
  namespace d = game_input_detail;
  Caller call(ctx, base, addr::Input_FindPressingUser);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = S(int32_t(d::FirstUserDown(call, [](uint32_t) { return d::kStartCode; })));
}

PPC_FUNC(Input_FindUserPressingAny) {
  namespace d = game_input_detail;
  Caller call(ctx, base, addr::Input_FindUserPressingAny);
  StackFrame<0x60> frame(ctx, base);
  for (uint32_t u = 0; u < d::kUsers; ++u) {
    for (uint32_t code : d::kAnyButtonCodes) {
      if (call(addr::Input_IsButtonDown, {code + d::kCodesPerUser * u}) != 0) {
        ctx.r3.u64 = u;
        return;
      }
    }
  }
  ctx.r3.u64 = S(-1);
}

PPC_FUNC(UIInput_GetObject) { ctx.r3.u64 = guest_values::Word(base, game_input_detail::kInputObject); }

// Join is the face button that accept is not: 136, or 137 with the swapped layout.
PPC_FUNC(Input_FindUserPressingJoin) {
  namespace d = game_input_detail;
  Caller call(ctx, base, addr::Input_FindUserPressingJoin);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = guest_values::Word(base, d::kInputObject);
  if (object == 0) {
    ctx.r3.u64 = S(-1);
    return;
  }
  const auto join_code = [&](uint32_t) {
    return (vela::Load32(base, object + 4) & d::kSwappedLayout) != 0 ? 137u : 136u;
  };
  ctx.r3.u64 = S(int32_t(d::FirstUserDown(call, join_code)));
}

PPC_FUNC(Input_FindUserPressingAccept) {
  namespace d = game_input_detail;
  Caller call(ctx, base, addr::Input_FindUserPressingAccept);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = guest_values::Word(base, d::kInputObject);
  if (object != 0) {
    for (uint32_t u = 0; u < d::kUsers; ++u) {
      const uint32_t accept = (vela::Load32(base, object + 4) & d::kSwappedLayout) != 0 ? 136u : 137u;
      if (call(addr::Input_IsButtonDown, {accept + d::kCodesPerUser * u}) != 0 ||
          call(addr::Input_IsButtonDown, {d::kAcceptCode + d::kCodesPerUser * u}) != 0) {
        ctx.r3.u64 = u;
        return;
      }
    }
  }
  ctx.r3.u64 = S(-1);
}

}  // namespace guest
