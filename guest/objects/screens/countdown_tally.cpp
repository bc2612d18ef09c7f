// Two small state chains of the post-match screens, each ending by setting work RAM byte +0x497: the
// countdown tally, which every 10 steps lowers the two-digit decimal counter +0x580 by one, redraws it,
// credits each active player and ticks; and the side check, which records the players' scores and marks the
// sides until both are marked.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/screens/routines.h"
#include "guest/objects/screens/screen_objects.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace countdown_detail {
inline constexpr uint32_t kState = 0x02, kTicks = 0x1A, kMarks = 0x80;
// Work RAM (A5).
inline constexpr uint32_t kFrameCounter = 0x1C, kNoBonus = 0x393, kBackground = 0x480, kDone = 0x497;
// One byte holds two decimal digits, one per nibble, so 0x25 means 25 and plain binary subtraction
// would go wrong when it borrows from the tens.
inline constexpr uint32_t kCounter = 0x580;
inline constexpr uint32_t kPlayers[] = {0x700, 0xB00};
// Players' fields.
inline constexpr uint32_t kActive = 0x00, kScore = 0x154, kScoreCopy = 0x15C, kSideIndex = 0x381;

inline constexpr uint8_t kTickSteps = 10;
inline constexpr uint16_t kSkippingBackground = 30, kScoreEntry = 8;
inline constexpr uint32_t kTickSound = 0x44, kWaitSound = 0x45, kSoundD2 = 0x1000;

// Both chains end here: the state moves on and the work RAM says the chain has finished.
inline void Finish(uint8_t* base, uint32_t object, uint32_t ram) {
  arcade::NextState(base, object + kState);
  vela::Store8(base, ram + kDone, 1);
}

inline constexpr objects::Dispatcher kDispatchers[] = {{addr::CurObj_DispatchByte2_3954, {0x02, 0x83A33954u, 4}}};
}  // namespace countdown_detail

PUGIL_OBJECT_DISPATCHER(countdown_detail::kDispatchers, CurObj_DispatchByte2_3954, 0)

PPC_FUNC(CountdownTally_Begin) {
  using namespace countdown_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  arcade::NextState(base, object + kState);
  // The state has already moved on once above, so Finish moves it a second time and passes over
  // the state that would have come next. The background test below ends the chain in the same way.
  if (vela::Load8(base, ram + kNoBonus) != 0) {
    Finish(base, object, ram);
    return;
  }
  vela::Store8(base, object + kTicks, kTickSteps);
  if (vela::Load16(base, ram + kBackground) == kSkippingBackground) Finish(base, object, ram);
}

PPC_FUNC(CountdownTally_Run) {
  using namespace countdown_detail;
  Caller call(ctx, base, addr::CountdownTally_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  if (!screens::CountDownByte(base, object + kTicks)) return;
  vela::Store8(base, object + kTicks, kTickSteps);
  const uint8_t counter = vela::Load8(base, ram + kCounter);
  // Zero is tested before the subtraction, so the final 0 stands for one more period: a counter of
  // 0x02 ticks to 0x01 and 0x00, and the third expiry ends the chain with no score or sound. The
  // test also keeps the subtraction from borrowing below 00.
  if (counter == 0) {
    Finish(base, object, ram);
    return;
  }
  arc.SetDB(0, counter);
  arc.SetDB(1, 1);
  // The decimal subtraction also takes away the extend flag, so a 1 left in it would lower the
  // counter by two.
  arc.SetFX(0);
  // The callee gets guest addresses of bytes, and a register's low byte is the last of its four
  // big-endian bytes, hence + 3. The source goes first and the destination second: with 0x10 in D0
  // and 1 in D1, D0 ends as 0x09.
  const uint32_t d0_byte = GA(ArcDAddress(0)) + 3, d1_byte = GA(ArcDAddress(1)) + 3;
  call(addr::Arcade_SubtractDecimalBytes, {d1_byte, d0_byte});
  vela::Store8(base, ram + kCounter, arc.DB(0));
  call(addr::RoundClock_DrawOrFixedCodes);
  for (uint32_t side = 0; side < 2; ++side) {
    if (vela::Load8(base, ram + kPlayers[side] + kActive) == 0) continue;
    arc.SetDL(1, side);
    arc.SetDW(0, kScoreEntry);
    call(addr::Score_Add);
  }
  screens::RequestSound(call, base, {kTickSound}, {kSoundD2}, {0});
}

PPC_FUNC(SideCheck_Init) {
  using namespace countdown_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  arcade::NextState(base, object + kState);
  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t player = ram + kPlayers[side];
    // An active byte of 1 gives a mark of 0, still to be set, while 0 gives 1, so an absent side
    // counts as marked from the start and cannot hold up SideCheck_Wait.
    vela::Store8(base, object + kMarks + side, vela::Load8(base, player + kActive) ^ 1);
  }
  for (const uint32_t side : kPlayers)
    vela::Store32(base, ram + side + kScoreCopy, vela::Load32(base, ram + side + kScore));
}

PPC_FUNC(SideCheck_MarkSide) {
  using namespace countdown_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  // The byte at +0x381 of the player in A4 chooses the mark, not the caller's loop index; any
  // non-zero value selects the second one.
  const uint32_t mark = object + kMarks + (vela::Load8(base, arc.A(4) + kSideIndex) != 0 ? 1 : 0);
  arc.SetA(3, mark);
  vela::Store8(base, mark, 1);
}

PPC_FUNC(SideCheck_Wait) {
  using namespace countdown_detail;
  Caller call(ctx, base, addr::SideCheck_Wait);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t player = ram + kPlayers[side];
    if (vela::Load8(base, object + kMarks + side) != 0 || vela::Load8(base, player + kActive) == 0) continue;
    arc.SetA(4, player);
    call(addr::SideCheck_MarkSide);
  }
  if ((vela::Load8(base, ram + kFrameCounter) & 3) == 0)
    screens::RequestSound(call, base, {kWaitSound}, {kSoundD2}, {0});
  // Marks of 1 and 1 give 1, while 1 and 0 give 0. The test follows the loop, so marks set in this
  // pass can end the chain at once.
  if ((vela::Load8(base, object + kMarks) & vela::Load8(base, object + kMarks + 1)) != 0) Finish(base, object, ram);
}

}  // namespace guest
