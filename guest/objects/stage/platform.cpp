// Platforms: pool objects the players cannot walk through and can stand on. The contact test pushes a player
// out of the platform's box sideways or puts the player on its top surface; the occupancy handlers keep who
// stands on the platform in +0x90 and announce every change with a small type 0x9D object.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/stage/object.h"
#include "guest/objects/stage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects_stage_platform_detail {

using objects_stage::Byte;
using objects_stage::SetByte;

// Platform fields.
constexpr uint32_t kX = 0x08, kY = 0x0C, kOccupancy = 0x90;
// The player's own half width is added to 72, so a player with half width 16 touches the platform
// up to 88 from its centre.
constexpr uint16_t kHalfWidth = 72, kTopHeight = 48, kLiftReach = 32;
constexpr uint32_t kSubTable = 0x83A34C90, kSubStates = 2;

// Player fields.
constexpr uint32_t kPlayerHalfWidth = 0x1C2, kNoLanding = 0x1C8, kPushMark = 0x5B, kStanding = 0x72;
constexpr uint32_t kSide = 0x381;
constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;

// The companion objects that stay on the ground under the players.
constexpr uint32_t kCompanion0 = 0x1100, kCompanion1 = 0x1200, kOnScreen = 0x01;
constexpr uint16_t kGroundY = 40;

// Occupancy and events.
enum Occupancy : uint8_t { kNobody = 0, kPlayer1On = 1, kPlayer2On = 2, kBothOn = 3 };
// The event goes to +0x21 of the announcing object and tells what changed, while the occupancy
// byte tells who is on now.
enum Event : uint8_t { kBoarded = 2, kJoined = 3, kOneLeft = 4, kOnlyLeft = 5, kBothLeft = 6 };
constexpr uint8_t kEventType = 0x9D;

uint16_t Word(uint8_t* base, uint32_t at) { return vela::Load16(base, at); }

// The contact test for one player (A3 set to it); true when the player stands on the platform.
bool Test(Caller& call, Arc& arc, uint32_t player_offset) {
  // The test is not a plain query: it may move the player and rewrites its standing and push
  // bytes, so leaving out a call also leaves out that player's collision for the step.
  arc.SetA(3, arc.A(5) + player_offset);
  call(addr::Platform_TestPlayer);
  return arc.DL(0) != 0;
}

// The occupancy is stored before an object is asked for. If none can be had, the announcement is
// lost but the platform's state is still right.
void Announce(Caller& call, uint8_t* base, Arc& arc, uint8_t occupancy, uint8_t event) {
  SetByte(base, arc, kOccupancy, occupancy);
  const uint32_t object = objects::TakeObject(call, base, arc, kEventType, objects::TakenWhen::FR);
  if (object == 0) return;
  vela::Store8(base, object + 0x21, event);
}

// One player on the platform; the other may join.
void WatchOne(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t on, uint32_t other) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The other player is tested first. If that player has boarded, the one already on is not tested
  // in this call.
  if (Test(call, arc, other)) {
    Announce(call, base, arc, kBothOn, kJoined);
    return;
  }
  if (!Test(call, arc, on)) Announce(call, base, arc, kNobody, kOnlyLeft);
}

// A platform that tracks one player only.
void WatchOnly(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t player, uint8_t occupancy) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // Platform_CheckLeave takes its player from A3, so A3 must be set before the branch.
  arc.SetA(3, arc.A(5) + player);
  if (Byte(base, arc, kOccupancy) != 0) {
    call(addr::Platform_CheckLeave);
    return;
  }
  if (Test(call, arc, player)) Announce(call, base, arc, occupancy, kBoarded);
}

}  // namespace objects_stage_platform_detail

// Takes the platform in A6 and the player in A3. D0 and the player's standing byte come back as 1
// when the player is on top and 0 otherwise.
PPC_FUNC(Platform_TestPlayer) {
  using namespace objects_stage_platform_detail;
  Caller call(ctx, base, addr::Platform_TestPlayer);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t self = arc.A(6), player = arc.A(3);
  // Cleared first, so a mark of 1 (pushed right) or 2 (pushed left) comes from this call.
  vela::Store8(base, player + kPushMark, 0);
  const auto clear = [&] {
    vela::Store8(base, player + kStanding, 0);
    arc.SetFA(0);
    arc.SetDL(0, 0);
    arc.SetFR(0);
  };
  const uint16_t dx = uint16_t(Word(base, self + kX) - Word(base, player + kX));
  const uint16_t w = uint16_t(Word(base, player + kPlayerHalfWidth) + kHalfWidth);
  // One unsigned comparison tests both sides, edges included. With w = 88, dx = -88 gives 0 and dx
  // = 88 gives 176, which both pass; dx = -89 wraps to 65535 and fails.
  if (uint16_t(dx + w) > uint16_t(2 * w)) return clear();
  // The shift that puts the player exactly on the nearer edge. With dx = 20 and w = 88 it is -68,
  // and the new distance is 88. A player at the very centre goes left.
  const uint16_t push = int16_t(dx) >= 0 ? uint16_t(dx - w) : uint16_t(dx + w);
  // This comes before the height check, so being within the platform's width is enough, even for a
  // player above it.
  if (push != 0) call(addr::Platform_HideCompanion);
  const uint16_t top = uint16_t(Word(base, self + kY) + kTopHeight);
  const uint16_t depth = uint16_t(top - Word(base, player + kY));
  // For a top that is not negative, a negative depth means the player is above it. With top 88, a
  // player at 100 has depth -12 and is not touched; one at 88 has depth 0 and goes on.
  if ((int16_t(top) < 0) != (int16_t(depth) < 0)) return clear();
  const uint16_t reach = int16_t(push) < 0 ? uint16_t(-push) : push;
  // The shorter way out wins. At depth 10, a reach of 68 puts the player on top, while a reach of
  // 8 pushes sideways. A positive long at +0x1C8 rules out landing.
  const bool stand = depth <= reach && depth <= kLiftReach && int32_t(vela::Load32(base, player + kNoLanding)) <= 0;
  if (stand) {
    // Placing the player exactly at the top makes the depth 0 on the next test, so a player who
    // does not move stays on.
    vela::Store16(base, player + kY, top);
    vela::Store8(base, player + kStanding, 1);
    arc.SetDL(0, 1);
    arc.SetFR(1);
    return;
  }
  vela::Store16(base, player + kX, uint16_t(Word(base, player + kX) + push));
  if (int16_t(push) > 0) vela::Store8(base, player + kPushMark, 1);
  if (int16_t(push) < 0) vela::Store8(base, player + kPushMark, 2);
  clear();
}

// A player pushed off a platform in the air no longer has the companion under it shown.
PPC_FUNC(Platform_HideCompanion) {
  using namespace objects_stage_platform_detail;
  Arc arc(base);
  const uint32_t player = arc.A(3);
  // At ground height the companion keeps its on-screen byte.
  if (Word(base, player + kY) == kGroundY) return;
  const uint32_t companion = vela::Load8(base, player + kSide) == 0 ? kCompanion0 : kCompanion1;
  vela::Store8(base, arc.A(5) + companion + kOnScreen, 0);
}

PPC_FUNC(Platform_CheckLeave) {
  using namespace objects_stage_platform_detail;
  Caller call(ctx, base, addr::Platform_CheckLeave);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::Platform_TestPlayer);
  if (arc.DL(0) == 0) Announce(call, base, arc, kNobody, kOnlyLeft);
}

// Player 1 has precedence. If both land in the same step, player 2 is not tested in this call.
PPC_FUNC(Platform_WaitBoard) {
  using namespace objects_stage_platform_detail;
  Caller call(ctx, base, addr::Platform_WaitBoard);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (Test(call, arc, kPlayer1)) {
    Announce(call, base, arc, kPlayer1On, kBoarded);
  } else if (Test(call, arc, kPlayer2)) {
    Announce(call, base, arc, kPlayer2On, kBoarded);
  }
}

PPC_FUNC(Platform_WatchP1On) {
  using namespace objects_stage_platform_detail;
  WatchOne(ctx, base, addr::Platform_WatchP1On, kPlayer1, kPlayer2);
}

PPC_FUNC(Platform_WatchP2On) {
  using namespace objects_stage_platform_detail;
  WatchOne(ctx, base, addr::Platform_WatchP2On, kPlayer2, kPlayer1);
}

PPC_FUNC(Platform_WatchBothOn) {
  using namespace objects_stage_platform_detail;
  Caller call(ctx, base, addr::Platform_WatchBothOn);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // Both results are taken before they are combined; a direct && would skip player 2's test, and
  // its push or landing, whenever player 1 is off.
  const bool one = Test(call, arc, kPlayer1);
  const bool two = Test(call, arc, kPlayer2);
  if (one && two) return;
  if (one) return Announce(call, base, arc, kPlayer1On, kOneLeft);
  if (two) return Announce(call, base, arc, kPlayer2On, kOneLeft);
  Announce(call, base, arc, kNobody, kBothLeft);
}

PPC_FUNC(Platform_WatchP1Only) {
  using namespace objects_stage_platform_detail;
  WatchOnly(ctx, base, addr::Platform_WatchP1Only, kPlayer1, kPlayer1On);
}

PPC_FUNC(Platform_WatchP2Only) {
  using namespace objects_stage_platform_detail;
  WatchOnly(ctx, base, addr::Platform_WatchP2Only, kPlayer2, kPlayer2On);
}

// Runs the two-state machine kept in +0x04, separate from the occupancy byte.
PPC_FUNC(Platform_DispatchSub4) {
  using namespace objects_stage_platform_detail;
  Caller call(ctx, base, addr::Platform_DispatchSub4);
  StackFrame<0x60> frame(ctx, base);
  objects::Dispatch(call, base, {0x04, kSubTable, kSubStates});
  call(addr::DebugOutputSink);
}

}  // namespace guest
