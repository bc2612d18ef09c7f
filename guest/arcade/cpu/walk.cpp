// The CPU player's walk commands: a target x a distance ahead of or behind the player, or a spot at a distance
// from the opponent; each frame the walk ends on arrival within 4 of the target, while work RAM +0x6D0 is set,
// or when the player is blocked on the side it walks to.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade_cpu_walk_detail {

namespace cpu = arcade::cpu;
namespace wr = arcade::work_ram;

constexpr uint32_t kTarget = 0x222, kTargetOffset = 0x226;  // w
constexpr uint32_t kFlag212 = 0x212;
constexpr uint32_t kDistances = 0x83A2546Cu;        // 16 bytes by opcode & 0x0F
constexpr uint32_t kRandomDistances = 0x83A25610u;  // rows of 32 signed bytes by opcode & 0x0F
constexpr uint32_t kRandomIndexes = 0x83A25710u;    // rows of 32 bytes by opcode & 0x3F
constexpr uint32_t kIndexedDistances = 0x83A2550Cu; // words by index & 0x7F

uint8_t Random(Caller& call) { return uint8_t(call(addr::Arcade_RandomByte)); }

void Begin(uint8_t* base, uint32_t player) {
  arcade::NextState(base, player + cpu::kSubStep);
  vela::Store8(base, player + kFlag212, 0);
  vela::Store8(base, player + cpu::kFlag213, 0);
}

// Steps 2 to 4 of a walk's frame: the command ends through `end` when work RAM +0x6D0 is set or the player is
// blocked on the side it walks to; otherwise the level-2 switch check.
void EndOrGoOn(Caller& call, uint8_t* base, uint32_t end) {
  Arc arc(base);
  const uint32_t player = arc.A(6);
  if (vela::Load16(base, arc.A(5) + wr::global::kCpuWalkEnd) != 0) {
    call.Tail(end);
    return;
  }
  uint8_t blocked = vela::Load8(base, player + wr::player::kWallContact);
  if (blocked == 0) blocked = vela::Load8(base, player + wr::player::kBlockContact);
  arc.SetDB(0, blocked);
  if (blocked != 0 && uint8_t(blocked - 1) == vela::Load8(base, player + cpu::kDirection)) {
    call.Tail(end);
    return;
  }
  call(addr::Cpu_TestLevel2Switch);
  if (arc.FR() != 0) call.Tail(addr::Cpu_SwitchToLevel2);
}

}  // namespace arcade_cpu_walk_detail

// The target is the player's x plus or minus a distance of the tables; bit 7 of the opcode the direction
// (mirrored by the facing byte).
PPC_FUNC(Cpu_BeginWalkByTable) {
  using namespace arcade_cpu_walk_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_BeginWalkByTable);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  Begin(base, player);
  const uint8_t op = vela::Load8(base, player + cpu::kOpcode);
  uint8_t direction = (op & 0x80u) ? 1 : 0;
  if (vela::Load8(base, player + wr::object::kFacing) != 0) direction ^= 1u;
  vela::Store8(base, player + cpu::kDirection, direction);
  uint16_t distance = 0;
  if (op & 0x40u) {
    const uint32_t entry = GA(kRandomDistances) + (op & 0x0Fu) * 32u + (Random(call) & 0x1Fu);
    distance = uint16_t(int16_t(int8_t(vela::Load8(base, entry))));
  } else {
    distance = vela::Load8(base, GA(kDistances) + (op & 0x0Fu));
  }
  if (direction == 0) distance = uint16_t(-distance);
  arc.SetDW(0, distance);
  vela::Store16(base, player + kTarget, uint16_t(distance + vela::Load16(base, player + wr::object::kX)));
  call.Tail(addr::Cpu_WalkStep);
}

// The spot at an offset from the opponent: from the argument, or from the distance tables.
PPC_FUNC(Cpu_BeginWalkToOpponent) {
  using namespace arcade_cpu_walk_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_BeginWalkToOpponent);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  Begin(base, player);
  const uint8_t op = vela::Load8(base, player + cpu::kOpcode);
  const uint8_t arg = vela::Load8(base, player + cpu::kArg1);
  arc.SetDL(0, arg);
  uint16_t offset = 0;
  if (arg != 0) {
    offset = (op & 0x80u) ? uint16_t(-arg) : arg;
    if (op & 0x01u) {
      arcade::NextState(base, player + cpu::kSubStep);
      vela::Store16(base, player + kTargetOffset, offset);
      call.Tail(addr::Player_ActionApproachTargetX);
      return;
    }
  } else {
    uint8_t index = op;
    if (op & 0x40u) {
      index = vela::Load8(base, GA(kRandomIndexes) + (op & 0x3Fu) * 32u + (Random(call) & 0x1Fu));
      if (op & 0x80u) index |= 0x80u;
    }
    arc.SetDB(2, index);
    offset = vela::Load16(base, GA(kIndexedDistances) + 2u * (index & 0x7Fu));
    if (index & 0x80u) offset = uint16_t(-offset);
  }
  arc.SetDW(0, offset);
  vela::Store16(base, player + kTargetOffset, offset);
  call(addr::Cpu_AimAtOpponentSpot);
  vela::Store8(base, player + cpu::kDirection, arc.DB(0));
  call.Tail(addr::Cpu_WalkToOpponentStep);
}

PPC_FUNC(Cpu_WalkToOpponentStep) {
  using namespace arcade_cpu_walk_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_WalkToOpponentStep);
  Arc arc(base);
  call(addr::Cpu_AimAtOpponentSpot);
  vela::Store8(base, arc.A(6) + cpu::kDirection, arc.DB(0));
  call(addr::Player_TestAtTargetX);
  call.Tail(arc.FR() != 0 ? addr::Cpu_EndCommandThunk : addr::Cpu_WalkUnlessBlocked);
}

PPC_FUNC(Cpu_WalkStep) {
  using namespace arcade_cpu_walk_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_WalkStep);
  call(addr::Player_TestAtTargetX);
  if (Arc(base).FR() != 0) {
    call.Tail(addr::Cpu_EndCommand);
    return;
  }
  EndOrGoOn(call, base, addr::Cpu_EndCommand);
}

PPC_FUNC(Cpu_WalkUnlessBlocked) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_WalkUnlessBlocked);
  arcade_cpu_walk_detail::EndOrGoOn(call, base, addr::Cpu_EndCommandThunk);
}

}  // namespace guest
