// The body push-apart: when the two players' body boxes overlap, one or both are moved along x until the
// bodies only touch. Standing players share the move (the slower one takes the odd pixel); a player flying
// after a hit is pushed off the other at a screen edge, or the two share a move limited to 8 pixels.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_push_apart_detail {

using namespace arcade::hits;
namespace wr = arcade::work_ram;

// Work RAM fields.
constexpr uint32_t kGateA = 0x4E5, kGateB = 0x3C9, kGateClosed = 0x494, kOverlapMarker = 0x6D0;
// Player fields.
constexpr uint32_t kActive = 0x000, kPushWord = 0x13C, kEdge = 0x148, kEdgeFallback = 0x15B;
constexpr uint32_t kSideMarker = 0x160, kAirborne = 0x181, kSpeed = 0x1C4;
constexpr uint8_t kEdgeTowardIncreasingX = 1;
constexpr int16_t kLimit = -8;

// `HitScratch`: the caller's A6 while the wrapper runs the push.
constexpr uint32_t kSavedA6 = 0x83C132C4u;

void MoveX(uint8_t* base, uint32_t player, int32_t by) {
  vela::Store16(base, player + kObjX, uint16_t(vela::Load16(base, player + kObjX) + uint32_t(by)));
}

// Player 1 gets side marker 1 and player 2 marker 0, or the other way round.
void MarkSides(uint8_t* base, uint32_t p1, uint32_t p2, bool player1_marked) {
  vela::Store8(base, p1 + kSideMarker, player1_marked ? 1 : 0);
  vela::Store8(base, p2 + kSideMarker, player1_marked ? 0 : 1);
}
bool LowByteNegative(int32_t v) { return int8_t(uint8_t(v)) < 0; }

uint8_t EdgeValue(uint8_t* base, uint32_t player) {
  const uint8_t edge = vela::Load8(base, player + kEdge);
  return edge != 0 ? edge : vela::Load8(base, player + kEdgeFallback);
}

// The magnitude of the horizontal speed in pixels, as an unsigned word.
uint16_t SpeedMagnitude(uint8_t* base, uint32_t player) {
  const int16_t speed = int16_t(uint16_t(vela::Load32(base, player + kSpeed) >> 8));
  return speed < 0 ? uint16_t(-int32_t(speed)) : uint16_t(speed);
}

// The whole penetration shared; the slower player takes the odd pixel, none when the speeds are equal.
void FullPush(uint8_t* base, uint32_t p1, uint32_t p2, int16_t p) {
  const int32_t half = p / 2, odd = p - 2 * half;
  const uint16_t s1 = SpeedMagnitude(base, p1), s2 = SpeedMagnitude(base, p2);
  MoveX(base, p1, -half);
  MoveX(base, p2, half);
  if (s1 == s2) {
    MarkSides(base, p1, p2, true);
    return;
  }
  MoveX(base, s2 < s1 ? p1 : p2, s2 < s1 ? -odd : odd);
  MarkSides(base, p1, p2, LowByteNegative(half));
}

// The limited penetration shared, halved by an arithmetic shift.
void HalfPush(uint8_t* base, uint32_t p1, uint32_t p2, int16_t limited) {
  const int32_t half = limited >> 1;
  MoveX(base, p2, half);
  MoveX(base, p1, -half);
  MarkSides(base, p1, p2, LowByteNegative(half));
}

// One player pushed off the other, toward increasing x for edge value 1, else toward decreasing x.
void PushPlayer1(uint8_t* base, uint32_t p1, uint32_t p2, int16_t p, int16_t limited, uint8_t edge) {
  const int32_t by = limited < 0 ? -limited : limited;
  MoveX(base, p1, edge == kEdgeTowardIncreasingX ? by : -by);
  MarkSides(base, p1, p2, !LowByteNegative(p));
}
void PushPlayer2(uint8_t* base, uint32_t p1, uint32_t p2, int16_t limited, uint8_t edge) {
  const int32_t magnitude = limited < 0 ? -limited : limited;
  const int32_t by = edge == kEdgeTowardIncreasingX ? magnitude : -magnitude;
  MoveX(base, p2, by);
  MarkSides(base, p1, p2, LowByteNegative(by));
}

}  // namespace arcade_push_apart_detail

// Leaves A6 = player 1 and A2 = player 2.
PPC_FUNC(Players_PushApart) {
  using namespace arcade_push_apart_detail;
  Caller call(ctx, base, addr::Players_PushApart);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  if (vela::Load8(base, ram + kGateA) == 0 && vela::Load8(base, ram + kGateB) == 0 &&
      vela::Load8(base, ram + kGateClosed) != 0)
    return;
  vela::Store16(base, ram + kOverlapMarker, 0);
  const uint32_t p1 = ram + wr::kPlayerSide0, p2 = ram + wr::kPlayerSide1;
  if (vela::Load8(base, p1 + kActive) == 0 || vela::Load8(base, p2 + kActive) == 0) return;
  arc.SetA(2, p1);
  call(addr::Obj_LookupBodyBox);
  if (arc.FR() == 0) return;
  arc.SetA(3, arc.A(4));
  arc.SetA(2, p2);
  call(addr::Obj_LookupBodyBox);
  if (arc.FR() == 0) return;
  arc.SetA(6, p1);
  call(addr::Box_TestOverlap);
  if (arc.FR() == 0) return;
  const int16_t p = arc.DWs(2);
  if (p != 0) vela::Store16(base, ram + kOverlapMarker, 1);
  // Only a push toward player 2's side is limited.
  const int16_t limited = p < kLimit ? kLimit : p;

  const uint8_t air1 = vela::Load8(base, p1 + kAirborne), air2 = vela::Load8(base, p2 + kAirborne);
  if (air1 == 0 && air2 == 0) {
    FullPush(base, p1, p2, p);
    return;
  }
  const uint8_t e1 = EdgeValue(base, p1), e2 = EdgeValue(base, p2);
  if (e1 != 0 && e2 != 0) {
    if (e1 != e2) return;
    if (vela::Load16(base, p1 + kObjY) < vela::Load16(base, p2 + kObjY)) {
      PushPlayer2(base, p1, p2, limited, e1);
    } else {
      PushPlayer1(base, p1, p2, p, limited, e1);
    }
  } else if (e2 != 0) {
    PushPlayer1(base, p1, p2, p, limited, e2);
  } else if (e1 != 0) {
    PushPlayer2(base, p1, p2, limited, e1);
  } else if ((air1 & air2) != 0 && vela::Load16(base, p1 + kPushWord) != 0 &&
             vela::Load16(base, p2 + kPushWord) != 0) {
    FullPush(base, p1, p2, p);
  } else {
    HalfPush(base, p1, p2, limited);
  }
}

// The push run from a state entry, with the caller's A6 kept across it.
PPC_FUNC(Arcade_CallHelperSavingA6) {
  using namespace arcade_push_apart_detail;
  Caller call(ctx, base, addr::Arcade_CallHelperSavingA6);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  vela::Store32(base, GA(kSavedA6), arc.A(6));
  call(addr::Players_PushApart);
  arc.SetA(6, vela::Load32(base, GA(kSavedA6)));
}

}  // namespace guest
