// The CPU player's attack commands: the current command becomes an attack request on the player record, the
// button group +0x186 and strength +0x187 that the pad decoder fills for a human player, and the CPU's own
// request flags.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade_cpu_attack_detail {

namespace cpu = arcade::cpu;
namespace wr = arcade::work_ram;

constexpr uint32_t kOption146 = 0x146, kOption14A = 0x14A, kOption148 = 0x148, kOption14D = 0x14D;
constexpr uint32_t kSpecialArg149 = 0x149, kSpecialArg168 = 0x168;
constexpr uint32_t kRequestKindField = 0x188, kNearLeftEdge = 0x1AF, kOpponentFrameFlag = 0x212;
constexpr uint32_t kCount221 = 0x221, kArg2B2 = 0x2B2, kSuperReady = 0x2B6;
constexpr uint32_t kCaptured = 0x288, kScriptWorkByte = 0x216;
// The command record of the record attack.
constexpr uint32_t kRecOpcode = 0x227, kRecArg2 = 0x228, kRecArg1 = 0x22A, kRecPlaced = 0x22B, kRecArg3 = 0x238;
constexpr uint32_t kRecordChances = 0x83B3D09Cu;  // pointer
constexpr uint16_t kLeftEdgeLimit = 0x280;
constexpr uint8_t kRecordKind = 4;

void Set(uint8_t* base, uint32_t at, uint8_t v) { vela::Store8(base, at, v); }
uint8_t Get(const uint8_t* base, uint32_t at) { return vela::Load8(base, at); }

void SetNearLeftEdge(uint8_t* base, uint32_t player) {
  Set(base, player + kNearLeftEdge, 0);
  if (vela::Load16(base, player + wr::object::kX) <= kLeftEdgeLimit) Set(base, player + kNearLeftEdge, 1);
}

// The start both opcode decoders share; `group` is the button group.
void CommonStart(uint8_t* base, uint32_t player, uint8_t group) {
  Arc arc(base);
  Set(base, player + kArg2B2, 0);
  Set(base, player + cpu::kAttackRequest, 1);
  SetNearLeftEdge(base, player);
  if (Get(base, player + cpu::kLevel) != 4 && Get(base, player + kCaptured) == 0 &&
      Get(base, player + kScriptWorkByte) != 0) {
    const uint32_t frame = vela::Load32(base, wr::Opponent(base, arc.A(5), player) + wr::object::kFrame);
    Set(base, player + kOpponentFrameFlag, Get(base, frame + 0x12) != 0 ? 1 : 0);
  }
  Set(base, player + wr::player::kButtonGroup, group);
  Set(base, player + kOption146, 0);
  Set(base, player + kOption14A, 0);
  Set(base, player + kOption148, 0);
}

// The opcode ranges both decoders share; false for a special move of the first decoder.
bool DecodeCommon(uint8_t* base, uint32_t player, uint8_t op, bool group2) {
  Arc arc(base);
  const uint8_t arg = Get(base, player + cpu::kArg1);
  if (op < 0x40) {
    Set(base, player + wr::player::kStrength, op);
  } else if (op < 0x50 || (group2 && op < 0x80)) {
    Set(base, player + wr::player::kStrength, op & 0x0Fu);
    if (group2) {
      Set(base, player + kCount221, arg);
      arc.SetDB(0, uint8_t(arg - 1));
    } else {
      Set(base, player + kCount221, uint8_t(arg - 1));
    }
    Set(base, player + kOption14A, 1);
  } else if (op < 0x80) {
    return false;
  } else if (op < 0xC0) {
    Set(base, player + kOption146, 1);
    Set(base, player + wr::player::kStrength, op & 0x7Fu);
  } else {
    Set(base, player + wr::player::kStrength, op & 0x0Fu);
    Set(base, player + kArg2B2, arg);
    Set(base, player + kOption146, 1);
  }
  return true;
}

}  // namespace arcade_cpu_attack_detail

// Group 0, with the special-move range 0x50..0x7F: a special move whose projectile is still out gives way to
// the fallback opcode in +0x206.
PPC_FUNC(Cpu_SetAttackFromOpcode) {
  using namespace arcade_cpu_attack_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SetAttackFromOpcode);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  CommonStart(base, player, 0);
  const uint8_t op = Get(base, player + cpu::kOpcode);
  if (DecodeCommon(base, player, op, false)) return;
  Set(base, player + wr::player::kButtonGroup, op & 0x0Fu);
  Set(base, player + wr::player::kStrength, Get(base, player + cpu::kArg1));
  Set(base, player + kSpecialArg149, Get(base, player + cpu::kArg2));
  Set(base, player + kSpecialArg168, Get(base, player + cpu::kArg3));
  Set(base, player + kOption148, 2);
  arc.SetDL(0, 0);
  call(addr::Player_AttackButtonAllowed);
  if (arc.FR() == 0) return;
  Set(base, player + wr::player::kButtonGroup, 0);
  const uint8_t fallback = Get(base, player + cpu::kArg1);
  Set(base, player + cpu::kOpcode, fallback);
  Set(base, player + cpu::kArg2, 0);
  // A fallback that is the opcode just given up would be given up again, for ever: the request stays dropped.
  if (fallback == op) return;
  call.Tail(addr::Cpu_SetAttackFromOpcode);
}

PPC_FUNC(Cpu_BeginAttackGroup2) {
  using namespace arcade_cpu_attack_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arcade::NextState(base, player + cpu::kSubStep);
  Set(base, player + kSuperReady, 0);
  CommonStart(base, player, 2);
  DecodeCommon(base, player, Get(base, player + cpu::kOpcode), true);
}

// The command kept in a record of its own; a request of kind 4 when its opcode's high nibble is set (and,
// with bit 4 of its first argument, a per-fighter chance allows it).
PPC_FUNC(Cpu_BeginAttackFromRecord) {
  using namespace arcade_cpu_attack_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_BeginAttackFromRecord);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arcade::NextState(base, player + cpu::kSubStep);
  Set(base, player + cpu::kFlag213, 1);
  for (const uint32_t f : {kOpponentFrameFlag, kOption148, kOption14D, kOption146, kRecPlaced}) Set(base, player + f, 0);
  const uint8_t opcode = Get(base, player + cpu::kOpcode);
  const uint8_t arg1 = Get(base, player + cpu::kArg1);
  Set(base, player + kRecOpcode, opcode);
  Set(base, player + kRecArg1, arg1);
  vela::Store16(base, player + kRecArg2, Get(base, player + cpu::kArg2));
  vela::Store16(base, player + kRecArg3, Get(base, player + cpu::kArg3));
  SetNearLeftEdge(base, player);
  arc.SetDB(5, opcode & 0xF0u);
  Set(base, player + kRecOpcode, opcode & 0x0Fu);
  if ((opcode & 0xF0u) == 0) return;
  if (arg1 & 0x10u) {
    arc.SetA(0, vela::Load32(base, GA(kRecordChances)));
    call(addr::Player_ScriptRandomBit);
    if (arc.FR() == 0) return;
  }
  if (arg1 & 0x80u) Set(base, player + kOption146, 1);
  Set(base, player + kRecPlaced, 1);
  Set(base, player + kRequestKindField, kRecordKind);
  arc.SetDB(6, arc.DB(6) & 0x0Fu);
  Set(base, player + wr::player::kStrength, arg1 & 0x0Fu);
  if (opcode & 0x80u) Set(base, player + kOption14D, 1);
  Set(base, player + wr::player::kButtonGroup, (opcode & 0x20u) ? 2 : 0);
}

}  // namespace guest
