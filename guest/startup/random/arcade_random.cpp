// The arcade program's random generator service. Both routines advance the arcade generator once; in an
// online match the value the program sees is the match's shared generator's instead, so both consoles draw
// the same numbers (and the rollback engine's re-simulated steps draw them again from restored memory).
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/random/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_random_detail {

constexpr uint32_t kState = 0x83C33940u;     // 31 words and the index word
constexpr uint32_t kLastValue = 0x83C3393Cu;  // just before the state: the 132 bytes are the whole generator
constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint8_t kOnlineMode = 3;
constexpr uint32_t kTagText = 0x8200D094u;  // the call-site tag handed to the top-byte service
constexpr uint32_t kTagLine = 3514;

void SetLast(uint8_t* base, uint32_t value) { vela::Store32(base, GA(kLastValue), value); }

void Draw(Caller& call, uint8_t* base) { SetLast(base, call(addr::AdditiveRandom_Next, {GA(kState)})); }

// Online, the shared generator's value replaces the drawn one; with no match running it is 1.
void SubstituteOnline(Caller& call, uint8_t* base) {
  if (vela::Load8(base, GA(kGameMode)) != kOnlineMode) return;
  if (uint8_t(call(addr::NetMatch_IsRunning)) != 0) {
    SetLast(base, call(addr::NetRandom_Next));
  } else {
    SetLast(base, 1);
  }
}

}  // namespace arcade_random_detail

PPC_FUNC(ArcadeRandom_Seed) {
  using namespace arcade_random_detail;
  Caller call(ctx, base, addr::ArcadeRandom_Seed);
  StackFrame<0x60> frame(ctx, base);
  call(addr::AdditiveRandom_Seed, {GA(kState), ctx.r3.u32});
  Draw(call, base);
  SubstituteOnline(call, base);
}

PPC_FUNC(ArcadeRandom_NextByte) {
  using namespace arcade_random_detail;
  Caller call(ctx, base, addr::ArcadeRandom_NextByte);
  StackFrame<0x60> frame(ctx, base);
  Draw(call, base);
  SubstituteOnline(call, base);
  const uint8_t byte = uint8_t(call(addr::ArcadeRandom_TopByte, {GA(kTagText), kTagLine}));
  Arc(base).SetDB(0, byte);
  ctx.r3.u64 = byte;
}

}  // namespace guest
