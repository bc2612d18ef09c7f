// The arcade program's start-up services: the data-file entry, the start of the board's platform services
// with its retry rule, and the per-side timing bytes of a fight.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/states/routines.h"

namespace guest {

namespace startup_services_detail {

// Serves the program's start and the set-up of a fight: loading a data file, starting platform
// services with a limited number of attempts, and filling per-side timing bytes from small tables.
// The two PPC_FUNC entries take their arguments from the guest registers in ctx, while the timing
// routine works on guest memory alone.
struct TimingPair {
  uint32_t bytes, table;  // the two side bytes at bytes and bytes + 1, a 16-byte table
};
inline constexpr TimingPair kTimingPairs[] = {
    {0x83CA6C94u, 0x83A296D4u}, {0x83CA6C90u, 0x83A296C4u}, {0x83CA6C8Cu, 0x83A296B4u}};
inline constexpr uint32_t kTimingRow = 0x504;  // work RAM word
inline constexpr uint8_t kOnlineMode = 3;

inline constexpr uint32_t kAttempts = 8;
inline constexpr int32_t kReportedResults[] = {-23, -33, -5};

}  // namespace startup_services_detail

PPC_FUNC(ArcadeData_LoadFile) {
  Caller call(ctx, base, addr::ArcadeData_LoadFile);
  StackFrame<0x60> frame(ctx, base);
  // The low byte of r3 is widened with its sign, so 0xFF is passed on as 0xFFFFFFFF.
  call(addr::ArcadeData_ReloadGroup, {uint32_t(int32_t(int8_t(uint8_t(ctx.r3.u32))))});
}

namespace startup_services_detail {

void MatchSetSideTimingBytes(uint8_t* base) {
  const fighters::Player p(base);
  // The byte at +1 is the low half of the big-endian word. The mask keeps the row within the
  // 16-byte tables: 0x23 gives row 3.
  const uint32_t row = p.Ram8(kTimingRow + 1) & 0x0F;
  const bool online = vela::Load8(base, GA(fighters::kGameModeByte)) == kOnlineMode;
  for (const auto& pair : kTimingPairs) {
    // Online play adds 1 to the table value, and both sides receive the same result.
    const uint8_t value = uint8_t(vela::Load8(base, GA(pair.table) + row) + (online ? 1 : 0));
    vela::Store8(base, GA(pair.bytes + 1), value);
    vela::Store8(base, GA(pair.bytes), value);
  }
}

}  // namespace startup_services_detail

PPC_FUNC(Arcade_StartPlatformServices) {
  using namespace startup_services_detail;
  Caller call(ctx, base, addr::Arcade_StartPlatformServices);
  StackFrame<0x70> frame(ctx, base);
  // Saved first because the calls below reuse r3 to r5.
  const uint32_t mode = ctx.r3.u32, second = ctx.r4.u32, third = ctx.r5.u32;
  call(addr::DebugOutputSink);
  call(addr::Stub_Args2, {0x8CD80000u, 0x00280000u});
  call(addr::Stub_Args1, {0x00180000u});
  call(addr::Stub_Args3, {mode, second, third});
  call(addr::DebugOutputSink);
  call(addr::Stub_Args3, {0, 0x83C07218u, 0x83BFB1F8u});
  call(addr::DebugOutputSink);
  call(addr::Stub_ReturnZero);
  const auto report = [&] {
    call(addr::ArcadeData_DebugTrace);
    call(addr::DebugOutputSink);
  };
  for (uint32_t attempt = 0; attempt < kAttempts; ++attempt) {
    const int32_t result = int32_t(call(addr::Stub_Args4Ret0, {8, 0x83BF9E80u, 1024, 0x83BEEE40u}));
    // Success ends the routine without a report. A listed result is reported and tried again,
    // other failures are retried silently, and eight failures lead to the closing report.
    if (result == 0) return;
    for (int32_t reported : kReportedResults) {
      if (result == reported) report();
    }
  }
  report();
}

PUGIL_FIGHTER_LEAF(Match_SetSideTimingBytes, startup_services_detail::MatchSetSideTimingBytes)

}  // namespace guest
