// The CPU player's 16 reaction slots: their flags with the saved copy, their timers, the latch that decides a
// switch to level 6 for the polled slot, the per-fighter chance roll of a slot, the fighter's reaction box,
// and the two per-kind action flag tables.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade_cpu_reactions_detail {

namespace cpu = arcade::cpu;
namespace wr = arcade::work_ram;

constexpr uint32_t kFlags = 0x170, kSaved = 0x260, kTimers = 0x241, kSlots = 16;
constexpr uint32_t kPolledSlot = 0x16E, kRunningSlot = 0x27D;
constexpr uint32_t kReactionBox = 0x251;
constexpr uint32_t kBoxRows = 0x83B3D2F0u;     // pointer: 4-byte rows by fighter
constexpr uint32_t kChanceBlocks = 0x83B3D37Cu;  // pointer: 2048-byte blocks by fighter, 128-byte rows by slot
constexpr uint32_t kActionFlagsA = 0x83A25810u, kActionFlagsB = 0x83A25870u;  // 96 kinds each

// FR = the kind's byte of a 96-byte table; a kind past the table reads the byte after it, as the game does.
void TestActionFlag(uint8_t* base, uint32_t table) {
  Arc arc(base);
  const uint8_t kind = vela::Load8(base, arc.A(6) + cpu::kRequestKind);
  const uint8_t flag = vela::Load8(base, GA(table) + kind);
  arcade::SetResultFlags(arc, flag, arcade::Size::Byte);
}

}  // namespace arcade_cpu_reactions_detail

// The saved flags come back; a slot that is off again has its timer cleared.
PPC_FUNC(Cpu_RestoreReactionFlags) {
  using namespace arcade_cpu_reactions_detail;
  const uint32_t player = Arc(base).A(6);
  for (uint32_t n = 0; n < kSlots; ++n) {
    const uint8_t flag = vela::Load8(base, player + kSaved + n);
    vela::Store8(base, player + kFlags + n, flag);
    if (flag == 0) vela::Store8(base, player + kTimers + n, 0);
  }
}

PPC_FUNC(Cpu_TickReactionTimers) {
  using namespace arcade_cpu_reactions_detail;
  Arc arc(base);
  const uint32_t timers = arc.A(6) + kTimers;
  arc.SetA(1, timers);
  for (uint32_t n = kSlots; n-- > 0;) {
    const uint8_t t = vela::Load8(base, timers + n);
    if (t != 0) vela::Store8(base, timers + n, uint8_t(t - 1));
  }
  arc.SetDW(0, 0xFFFF);
}

// D0 = FR = 1 to enter level 6, 2 to restart it with the polled slot, 0 when nothing is to switch.
PPC_FUNC(Cpu_LatchFlag16F) {
  using namespace arcade_cpu_reactions_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  uint32_t answer = 0;
  if (vela::Load8(base, player + cpu::kLevel6Ended) == 0 && vela::Load8(base, player + cpu::kLevel6Request) == 0) {
    if (vela::Load8(base, player + cpu::kLevel) != 6) {
      answer = 1;
    } else if (vela::Load8(base, player + kPolledSlot) != vela::Load8(base, player + kRunningSlot)) {
      answer = 2;
    }
    if (answer != 0) vela::Store8(base, player + cpu::kLevel6Request, 1);
  }
  arcade::ReturnAnswer(arc, 0, answer);
}

// D0.b = the slot: FR non-zero when a random bit of the fighter's chance mask for the slot and level is set.
PPC_FUNC(Cpu_RollFighterChance) {
  using namespace arcade_cpu_reactions_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_RollFighterChance);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  // The offset is formed in 16 bits, as the game's data expects (the extra fighter's block lies before the
  // table's pointer).
  const int16_t offset = int16_t(uint16_t(cpu::FighterIndex(base, player) * 2048u + uint32_t(int32_t(arc.DBs(0))) * 128u));
  const uint32_t row = vela::Load32(base, GA(kChanceBlocks)) + uint32_t(int32_t(offset));
  arc.SetA(0, row);
  const uint32_t mask = vela::Load32(base, row + 4u * vela::Load16(base, player + wr::player::kLevel));
  arc.SetDL(2, mask);
  const uint32_t bit = call(addr::Arcade_RandomByte) & 0x1Fu;
  arc.SetFA(0);
  arc.SetFR(int32_t(mask & (1u << bit)));
}

PPC_FUNC(Cpu_LoadReactionBox) {
  using namespace arcade_cpu_reactions_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint8_t index = cpu::FighterIndex(base, player);
  arc.SetDL(0, index);
  const uint32_t rows = vela::Load32(base, GA(kBoxRows));
  arc.SetA(0, rows);
  for (uint32_t i = 0; i < 4; ++i) vela::Store8(base, player + kReactionBox + i, vela::Load8(base, rows + 4u * index + i));
}

PPC_FUNC(Cpu_TestActionFlagA) {
  using namespace arcade_cpu_reactions_detail;
  Arc arc(base);
  arc.SetDL(1, vela::Load8(base, arc.A(6) + cpu::kRequestKind));
  arc.SetA(1, GA(kActionFlagsA));
  TestActionFlag(base, kActionFlagsA);
}

PPC_FUNC(Cpu_TestActionFlagB) {
  using namespace arcade_cpu_reactions_detail;
  Arc arc(base);
  arc.SetDL(0, vela::Load8(base, arc.A(6) + cpu::kRequestKind));
  arc.SetA(3, GA(kActionFlagsB));
  TestActionFlag(base, kActionFlagsB);
}

}  // namespace guest
