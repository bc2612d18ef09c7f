// The CPU player's reach test: would the opponent lie inside a given reach box of the player now, and can it
// be reached at all. It loads the box and compares; it changes nothing else.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade_cpu_reach_detail {

namespace wr = arcade::work_ram;

// The player's reach box.
constexpr uint32_t kBoxX = 0x64, kBoxY = 0x66, kBoxHalfWidth = 0x68, kBoxHalfHeight = 0x6A;
// The opponent's catch zone.
constexpr uint32_t kZoneHalfWidth = wr::player::kCatchHalfWidth, kZoneY = wr::player::kCatchY;
constexpr uint32_t kZoneShifted = 0x2A7, kZoneShift = 0x2AA;
// Conditions.
constexpr uint32_t kBusy191 = 0x191, kPause49 = 0x49, kFlag124 = 0x124, kFlag143 = 0x143, kFlag1BF = 0x1BF;
constexpr uint32_t kFlag1A1 = 0x1A1;
constexpr uint8_t kStateOut = 20, kStateDown = 14;

int16_t Word(const uint8_t* base, uint32_t at) { return int16_t(vela::Load16(base, at)); }

// The player is in its standing reach: nothing pauses it and its reach words agree.
bool Ready(const uint8_t* base, uint32_t p) {
  if (vela::Load8(base, p + kPause49) != 0) return false;
  const int16_t a = Word(base, p + wr::player::kReachWordA);
  return a >= 0 && a == Word(base, p + wr::player::kReachWordB);
}

bool OpponentReachable(uint8_t* base, uint32_t o) {
  if (!Ready(base, o)) return false;
  if (vela::Load8(base, o + wr::object::kActive) == 0) return false;
  const uint8_t state = vela::Load8(base, o + wr::object::kState);
  if (state == kStateOut) return false;
  if (vela::Load8(base, o + kFlag124) == 0 && state == kStateDown) return false;
  if (vela::Load8(base, o + wr::player::kAirborne) != 0) return false;
  if (vela::Load8(base, o + kFlag143) != 0) return false;
  const uint32_t frame = vela::Load32(base, o + wr::object::kFrame);
  Arc(base).SetA(2, frame);
  if (vela::Load8(base, frame + 8) == 0 && vela::Load8(base, frame + 9) == 0 && vela::Load8(base, frame + 0xA) == 0)
    return false;
  if (vela::Load8(base, o + kFlag1BF) != 0) return false;
  return vela::Load8(base, o + kFlag1A1) == 0;
}

bool Inside(uint8_t* base, uint32_t p, uint32_t o) {
  Arc arc(base);
  uint16_t box_x = vela::Load16(base, p + kBoxX);
  if (vela::Load8(base, p + wr::object::kFacing) != 0) box_x = uint16_t(-box_x);
  uint16_t d5 = uint16_t(box_x + vela::Load16(base, p + wr::object::kX));
  uint16_t zone_x = vela::Load16(base, o + wr::object::kX);
  if (vela::Load8(base, o + kZoneShifted) != 0) {
    uint16_t shift = vela::Load16(base, o + kZoneShift);
    if (vela::Load8(base, o + wr::object::kFacing) == 0) shift = uint16_t(-shift);
    zone_x = uint16_t(zone_x + shift);
  }
  arc.SetDW(0, zone_x);
  uint16_t d4 = uint16_t(vela::Load16(base, p + kBoxHalfWidth) + vela::Load16(base, o + kZoneHalfWidth));
  d5 = uint16_t(d5 - zone_x + d4);
  d4 = uint16_t(d4 * 2);
  arc.SetDW(5, d5);
  arc.SetDW(4, d4);
  if (d5 > d4) return false;
  const uint16_t d3 = uint16_t(vela::Load16(base, o + wr::object::kY) + vela::Load16(base, o + kZoneY));
  arc.SetDW(3, d3);
  uint16_t half = vela::Load16(base, p + kBoxHalfHeight);
  const uint16_t d6 = uint16_t(vela::Load16(base, p + wr::object::kY) + vela::Load16(base, p + kBoxY) - d3 + half);
  half = uint16_t(half * 2);
  arc.SetDW(6, d6);
  arc.SetDW(4, half);
  return d6 <= half;
}

}  // namespace arcade_cpu_reach_detail

// D0.b = the reach-box record: D0 = FR = 1 when the opponent is inside the box and can be reached.
PPC_FUNC(Cpu_ReachTestOpponent) {
  using namespace arcade_cpu_reach_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_ReachTestOpponent);
  Arc arc(base);
  call(addr::ReachBox_Load);
  const uint32_t player = arc.A(6);
  bool reachable = false;
  if (vela::Load8(base, player + kBusy191) == 0 && Ready(base, player)) {
    const uint32_t opponent = wr::Opponent(base, arc.A(5), player);
    arc.SetA(3, opponent);
    reachable = OpponentReachable(base, opponent) && Inside(base, player, opponent);
  }
  arcade::ReturnCondition(arc, 0, reachable);
}

}  // namespace guest
