// Common services of the arcade program: the start of a super move, the work-RAM timer, the waits on the
// frame pump, the random byte, the two-digit decimal subtraction and the glue that reaches an empty platform
// call.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_common_detail {

namespace wr = arcade::work_ram;

constexpr uint32_t kTimerReload = 0x83A354B0u;  // w
constexpr uint32_t kSuperFlag = 0x2AD;          // player byte
constexpr uint32_t kFlashOwner = 0x28;          // flash record word: the player's work-RAM offset
constexpr uint32_t kSuperEventLevel = 5;
constexpr uint32_t kSuperSounds = 0x00C900CAu;  // 202 for the first side, 201 for the second
constexpr uint32_t kSuperEffectRule = 47;
constexpr uint32_t kSuperEffectSide0 = 7, kSuperEffectSide1 = 8;
constexpr uint32_t kTaskRun12 = 12;
// The random byte's call-site arguments.
constexpr uint32_t kRandomSite = 0x82007658u, kRandomLine = 1074;

uint32_t ToDecimal(uint8_t b) { return 10u * (b >> 4) + (b & 0x0Fu); }

}  // namespace arcade_common_detail

// A6 = the player: its flash record goes active, the meter empties, the super sound plays and, where the rules
// allow, the side's screen effect starts. A4 = the flash record.
PPC_FUNC(Player_StartSuperMove) {
  using namespace arcade_common_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Player_StartSuperMove);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint8_t side = vela::Load8(base, player + wr::player::kSideIndex);
  call(addr::EventFlag_Raise, {side, kSuperEventLevel});
  arcade::SetResultFlags(arc, side, arcade::Size::Byte);
  const uint32_t flash = GA(wr::kFlashRecords[side != 0 ? 1 : 0]);
  arc.SetA(4, flash);
  vela::Store8(base, flash + wr::object::kActive, 1);
  vela::Store8(base, player + kSuperFlag, 1);
  vela::Store16(base, flash + kFlashOwner, wr::OffsetOf(player));
  vela::Store8(base, player + wr::player::kSuperMeter, 0);
  arc.SetDL(1, kSuperSounds);
  call(addr::SoundCmd_PlayObjectSound);
  const uint32_t allowed = call(addr::RuleFlags_TestBit, {kSuperEffectRule});
  if (allowed != 0 && vela::Load8(base, arc.A(5) + wr::global::kSuperMoveTest) == 0)
    call(addr::ScreenEffect_Start, {side != 0 ? kSuperEffectSide1 : kSuperEffectSide0});
}

// The work-RAM timer +0x31A starts from the executable's reload word unless it is already running.
PPC_FUNC(Arcade_StartTimer31A) {
  using namespace arcade_common_detail;
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint8_t running = vela::Load8(base, ram + wr::global::kTimerStarted);
  arcade::SetResultFlags(arc, running, arcade::Size::Byte);
  if (running != 0) return;
  vela::Store16(base, ram + wr::global::kTimer, vela::Load16(base, GA(kTimerReload)));
  vela::Store8(base, ram + wr::global::kTimerStarted, 1);
}

PPC_FUNC(Arcade_RequestTimer31A) {
  Arc arc(base);
  vela::Store8(base, arc.A(5) + arcade::work_ram::global::kTimerRequested, 1);
  TailA(ctx, base, addr::Arcade_StartTimer31A);
}

// The frame pump runs (at least once) until the fight frame has answered the fade handshake and cleared
// +0x667. Each pass is a whole displayed frame, so the wait lasts as long as the handshake does.
PPC_FUNC(Arcade_WaitWhileFlag667) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Arcade_WaitWhileFlag667);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  do {
    arc.SetDW(0, 1);
    call(addr::Arcade_RunFramePump);
  } while (vela::Load8(base, ram + arcade::work_ram::global::kTaskRunning) != 0);
  vela::Store8(base, ram + arcade::work_ram::global::kWaitFlag404, 0);
}

// Task 12 with the parameter D0.w, and the wait until it has finished.
PPC_FUNC(Task_Run12AndWait) {
  using namespace arcade_common_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Task_Run12AndWait);
  Arc arc(base);
  vela::Store8(base, arc.A(5) + wr::global::kTaskRunning, 1);
  arc.SetDW(1, arc.DW(0));
  arc.SetDW(0, uint16_t(kTaskRun12));
  call(addr::TaskQueue_Push);
  call.Tail(addr::Arcade_WaitWhileFlag667);
}

// D0.b = r3 = the next random byte (D0's other bits kept).
PPC_FUNC(Arcade_RandomByte) {
  using namespace arcade_common_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Arcade_RandomByte);
  Arc arc(base);
  const uint8_t value = uint8_t(call(addr::ArcadeRandom_NextByte, {GA(kRandomSite), kRandomLine}));
  arc.SetDB(0, value);
  ctx.r3.u64 = value;
}

// *r4 = *r4 - *r3 - FX in two decimal digits; FX the borrow out. Both bytes are read before the write, so
// source and destination may be the same byte.
PPC_FUNC(Arcade_SubtractDecimalBytes) {
  using namespace arcade_common_detail;
  Arc arc(base);
  const uint32_t source = ctx.r3.u32, destination = ctx.r4.u32;
  const int32_t s = int32_t(ToDecimal(vela::Load8(base, source)));
  const int32_t d = int32_t(ToDecimal(vela::Load8(base, destination)));
  int32_t r = d - (s + int32_t(arc.FX() != 0 ? 1 : 0));
  if (r < 0) {
    arc.SetFX(1);
    arc.SetFR(-1);
    arc.SetFA(-1);
    r += 100;
  } else {
    arc.SetFX(0);
    arc.SetFA(0);
    arc.SetFR(r != 0 ? 1 : 0);
  }
  // Digits above 9 are taken at their value; the byte keeps the low 8 bits of what they give.
  vela::Store8(base, destination, uint8_t((r / 10) * 16 + r % 10));
}

PPC_FUNC(Native_StubCall) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Native_StubCall);
  call(addr::Stub_ReturnZero);
}

}  // namespace guest
