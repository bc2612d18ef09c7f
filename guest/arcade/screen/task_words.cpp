// The task routines that choose what to run by the D0 word of their own request, and the empty routines the
// arcade program keeps as fixed entry points of its sequences.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::screen::task_word_detail {

constexpr uint32_t kCurrentTask = 0x83A2DA2Cu;
constexpr uint32_t kRequestWord = 0x18;
constexpr uint32_t kTableA = 0x83A2ACF8u, kTableB = 0x83A2AD4Cu;  // routine addresses, two bytes per word step

// A6 = the current task record and D0.w = its request word; the routine the table gives for that word runs
// with both.
void Dispatch(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t table, bool clears_d0) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  Arc arc(base);
  if (clears_d0) arc.SetDL(0, 0);
  const uint32_t record = vela::Load32(base, GA(kCurrentTask));
  arc.SetA(6, record);
  const int16_t word = int16_t(vela::Load16(base, record + kRequestWord));
  arc.SetDW(0, uint16_t(word));
  call.At(vela::Load32(base, GA(table) + uint32_t(2 * int32_t(word))));
}

}  // namespace arcade::screen::task_word_detail

PPC_FUNC(Task_DispatchWordA) {
  using namespace arcade::screen::task_word_detail;
  Dispatch(ctx, base, addr::Task_DispatchWordA, kTableA, true);
}

PPC_FUNC(Task_DispatchWordB) {
  using namespace arcade::screen::task_word_detail;
  Dispatch(ctx, base, addr::Task_DispatchWordB, kTableB, false);
}

PPC_FUNC(Task_RunEmptyByWord) {
  using namespace arcade::screen::task_word_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Task_RunEmptyByWord);
  Arc arc(base);
  const uint32_t record = vela::Load32(base, GA(kCurrentTask));
  arc.SetA(6, record);
  arc.SetDW(0, vela::Load16(base, record + kRequestWord));
  call(addr::Arcade_NoOpD);
  call(addr::Task_EndCurrent);
}

PPC_FUNC(Arcade_NoOpB) {
  (void)ctx;
  (void)base;
}

PPC_FUNC(Arcade_NoOp) {
  (void)ctx;
  (void)base;
}

PPC_FUNC(Arcade_NoOpC) {
  (void)ctx;
  (void)base;
}

PPC_FUNC(Arcade_NoOpD) {
  (void)ctx;
  (void)base;
}
}  // namespace guest
