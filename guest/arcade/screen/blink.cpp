// Delayed-call timer B: a text that blinks, drawn and erased in turn every 25 frames by flipping bit 7 of its
// number before each drawing.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade::screen::blink_detail {

constexpr uint32_t kCurrentTask = 0x83A2DA2Cu;
constexpr uint32_t kTimerBRecord = 0x83C1330Cu;  // long
constexpr uint32_t kTimerBActive = 0x83C13314u;  // byte
constexpr uint32_t kDrawTable = 0x83A2ACA4u;     // routine addresses by draw index
constexpr uint32_t kCount = 0x04, kNumber = 0x19, kRequestHigh = 0x1A, kRequestLow = 0x1B, kKeepAlive = 0x1C,
                   kDrawIndex = 0x1D, kHighCopy = 0x1E, kNumberCopy = 0x1F;
constexpr uint32_t kReload = 24;  // one firing every 25 ticks

uint32_t Record(const uint8_t* base) { return vela::Load32(base, GA(kTimerBRecord)); }

}  // namespace arcade::screen::blink_detail

PPC_FUNC(BlinkTimer_Draw) {
  using namespace arcade::screen::blink_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::BlinkTimer_Draw);
  Arc arc(base);
  const uint32_t task = vela::Load32(base, GA(kCurrentTask));
  const uint8_t index = vela::Load8(base, task + kDrawIndex);
  arc.SetDB(0, index);
  const uint32_t routine = vela::Load32(base, GA(kDrawTable) + uint32_t(4 * int32_t(int8_t(index))));
  arc.SetA(1, routine);
  arc.SetDB(0, vela::Load8(base, task + kNumber));
  call.At(routine);
}

PPC_FUNC(BlinkTimer_Start) {
  using namespace arcade::screen::blink_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::BlinkTimer_Start);
  const uint32_t record = vela::Load32(base, GA(kCurrentTask));
  vela::Store32(base, GA(kTimerBRecord), record);
  vela::Store8(base, GA(kTimerBActive), 1);
  Arc(base).SetA(6, record);
  vela::Store8(base, record + kKeepAlive, 1);
  vela::Store8(base, record + kHighCopy, vela::Load8(base, record + kRequestHigh));
  vela::Store8(base, record + kDrawIndex, vela::Load8(base, record + kRequestLow));
  vela::Store8(base, record + kNumberCopy, vela::Load8(base, record + kNumber));
  call(addr::BlinkTimer_Draw);
  vela::Store32(base, Record(base) + kCount, kReload);
}

PPC_FUNC(BlinkTimer_Fire) {
  using namespace arcade::screen::blink_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::BlinkTimer_Fire);
  const uint32_t number = Record(base) + kNumber;
  vela::Store8(base, number, uint8_t(vela::Load8(base, number) ^ 0x80));
  call(addr::BlinkTimer_Draw);
  vela::Store32(base, Record(base) + kCount, kReload);
}

// The task routine: the blink starts and the task stays alive.
PPC_FUNC(Task_StartBlink) {
  using namespace arcade::screen::blink_detail;
  Caller call(ctx, base, addr::Task_StartBlink);
  call.Tail(addr::BlinkTimer_Start);
}

// Called from the native frame code while timer B runs.
PPC_FUNC(DelayTimerB_Tick) {
  using namespace arcade::screen::blink_detail;
  Caller call(ctx, base, addr::DelayTimerB_Tick);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t count = Record(base) + kCount;
  const uint32_t left = vela::Load32(base, count);
  if (left != 0) {
    vela::Store32(base, count, left - 1);
    return;
  }
  call(addr::BlinkTimer_Fire);
}

}  // namespace guest
