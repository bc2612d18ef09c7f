// The CPU player's script reader: a fetch reads the current level's byte-code script on from its read
// position, runs control commands (bytes 0x80 and above) until an action command (bytes below 0x80) has been
// loaded, and conditional commands skip whole commands forward to their marker byte.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_cpu_reader_detail {

namespace cpu = arcade::cpu;

// Per level: the player offsets of the level's script pointer and of its read position.
constexpr uint32_t kLevelScripts = 0x83A2522Cu;  // four levels
constexpr uint32_t kLoaders = 0x83A2523Cu, kLoaderEntries = 8;         // by action type
constexpr uint32_t kControlRoutines = 0x83A25350u;                      // by command & 0x7F
constexpr uint32_t kScriptEnders = 0x83A253F8u;                         // words by command & 0x7F
constexpr uint32_t kActionSkippers = 0x83A25304u, kActionSkipperEntries = 8;
constexpr uint32_t kControlSkippers = 0x83A25260u;
constexpr uint8_t kLastType = 14;
constexpr uint8_t kControl = 0x80;

// A scan covers at most the 16-bit range of a read position; a marker that does not come within it is not there.
constexpr uint32_t kScanLimit = 0x10000;

uint8_t Fetch(Caller& call, uint8_t* base) {
  call(addr::Cpu_FetchScriptByte);
  return Arc(base).DB(0);
}

void Scan(Caller& call, int times) {
  for (int i = 0; i < times; ++i) call(addr::Cpu_ScanByte);
}

}  // namespace arcade_cpu_reader_detail

// A0 = the current level's script, A1 = the address of its read position word, D0.w = the position, D1.w =
// the offset of the script pointer. A level byte that names none of the four levels reads the words its index names.
PPC_FUNC(Cpu_SelectScript) {
  using namespace arcade_cpu_reader_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint8_t level = vela::Load8(base, player + cpu::kLevel);
  const uint32_t entry = 2u * level;  // a level naming none of the four reads the words there
  arc.SetDL(0, 0);
  arc.SetDW(0, uint16_t(entry));
  const uint16_t pointer = vela::Load16(base, GA(kLevelScripts) + entry);
  const uint16_t pc = vela::Load16(base, GA(kLevelScripts) + entry + 2);
  arc.SetDW(1, pointer);
  arc.SetA(0, vela::Load32(base, player + pointer));
  arc.SetA(1, player + pc);
  arc.SetDW(0, vela::Load16(base, player + pc));
}

// D0.w = the script byte at the read position (zero-extended), and the position moves on.
PPC_FUNC(Cpu_FetchScriptByte) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_FetchScriptByte);
  Arc arc(base);
  call(addr::Cpu_SelectScript);
  const uint32_t pc_word = arc.A(1);
  const int16_t pc = int16_t(vela::Load16(base, pc_word));
  arc.SetDW(0, vela::Load8(base, arc.A(0) + uint32_t(int32_t(pc))));
  vela::Store16(base, pc_word, uint16_t(pc + 1));
}

PPC_FUNC(Cpu_EndScript) {
  vela::Store8(base, Arc(base).A(6) + arcade::cpu::kFetchOutcome, arcade::cpu::kEndedScript);
}

// One fetch: the per-fetch flags cleared, and the scripts reloaded first when the situation has changed.
PPC_FUNC(Cpu_FetchCommand) {
  namespace cpu = arcade::cpu;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_FetchCommand);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  vela::Store8(base, player + cpu::kFetchOutcome, 0);
  vela::Store8(base, player + cpu::kFlag217, 0);
  vela::Store8(base, player + cpu::kFlag1A1, 0);
  const uint16_t situation = vela::Load16(base, player + cpu::kSituation);
  if (vela::Load16(base, player + cpu::kLoadedSituation) != situation) {
    vela::Store16(base, player + cpu::kLoadedSituation, situation);
    vela::Store8(base, player + cpu::kKeepLevel0Pc, 0);
    call.Tail(addr::Cpu_ReloadScriptsAndGoOn);
    return;
  }
  call.Tail(addr::Cpu_NextCommand);
}

// The next command byte (an odd byte is passed over, once) runs as a control or an action command.
PPC_FUNC(Cpu_NextCommand) {
  using namespace arcade_cpu_reader_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_NextCommand);
  Arc arc(base);
  uint8_t command = Fetch(call, base);
  if (int8_t(command) % 2 != 0) command = Fetch(call, base);
  arcade::SetResultFlags(arc, command, arcade::Size::Byte);
  call.Tail(command >= kControl ? addr::Cpu_RunControlCommand : addr::Cpu_LoadActionCommand);
}

// D0.w = the command byte: its type (bytes past 14 act as 14) goes to +0x204 and its loader reads the operands.
PPC_FUNC(Cpu_LoadActionCommand) {
  using namespace arcade_cpu_reader_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_LoadActionCommand);
  Arc arc(base);
  const int16_t byte = arc.DWs(0);
  const uint8_t type = byte < 0 ? 0 : (byte <= kLastType ? uint8_t(byte) : kLastType);
  arc.SetDB(0, type);
  vela::Store8(base, arc.A(6) + cpu::kType, type);
  arc.SetDW(0, type);
  cpu::DispatchBounded(call, base, kLoaders, kLoaderEntries, type);
}

// D0 = the control command byte. A command that ends an interrupting script ends it at levels 4 and 6.
PPC_FUNC(Cpu_RunControlCommand) {
  using namespace arcade_cpu_reader_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_RunControlCommand);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint16_t index = arc.DW(0) & 0x7Fu;
  arc.SetDW(0, index);
  const int16_t ends = int16_t(vela::Load16(base, GA(kScriptEnders) + index));
  arc.SetFA(0);
  arc.SetFR(ends);
  const uint8_t level = vela::Load8(base, player + cpu::kLevel);
  if (ends != 0 && level == 4) {
    call.Tail(addr::Cpu_EndScript);
    return;
  }
  if (ends != 0 && level == 6) {
    vela::Store8(base, player + cpu::kLevel6Request, 0);
    vela::Store8(base, player + cpu::kLevel6Ended, 1);
    call.Tail(addr::Cpu_EndScript);
    return;
  }
  arcade::DispatchAt(call, base, kControlRoutines, int32_t(index) * 2);
}

// D3.b = the marker: the current level's read position moves just behind the next command byte equal to it,
// stepping over whole commands. With no marker ahead in the script the position stays where it was.
PPC_FUNC(Cpu_SkipToMarker) {
  using namespace arcade_cpu_reader_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SkipToMarker);
  Arc arc(base);
  call(addr::Cpu_SelectScript);
  arc.SetDW(2, arc.DW(0));
  for (uint32_t i = 0; i < kScanLimit; ++i) {
    call(addr::Cpu_ScanByte);
    if (arc.DB(0) == arc.DB(3)) {
      vela::Store16(base, arc.A(1), arc.DW(2));
      return;
    }
    call(addr::Cpu_SkipCommand);
  }
}

// D0 = the byte at A0 + D2.w (zero-extended); D2.w += 1.
PPC_FUNC(Cpu_ScanByte) {
  Arc arc(base);
  const int16_t at = arc.DWs(2);
  arc.SetDL(0, vela::Load8(base, arc.A(0) + uint32_t(int32_t(at))));
  arc.SetDW(2, uint16_t(at + 1));
}

// D0.b = a command byte met by the scan: its operands are stepped over. Action bytes past 14 are skipped as
// type 14, as the reader loads them; an odd byte, which the reader passes over, has no operands.
PPC_FUNC(Cpu_SkipCommand) {
  using namespace arcade_cpu_reader_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SkipCommand);
  Arc arc(base);
  const uint8_t command = arc.DB(0);
  if (vela::Load8(base, arc.A(6) + cpu::kLevel) >= 4 && command == kControl) {
    call.Tail(addr::Cpu_SkipNoOperands);
    return;
  }
  if (command >= kControl) {
    call.Tail(addr::Cpu_SkipControlCommand);
    return;
  }
  if (command & 1u) return;
  const uint8_t type = command <= kLastType ? command : kLastType;
  cpu::DispatchBounded(call, base, kActionSkippers, kActionSkipperEntries, type);
}

PPC_FUNC(Cpu_SkipControlCommand) {
  using namespace arcade_cpu_reader_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SkipControlCommand);
  Arc arc(base);
  const uint16_t index = arc.DW(0) & 0x7Fu;
  arc.SetDW(0, index);
  arcade::DispatchAt(call, base, kControlSkippers, int32_t(index) * 2);
}

// The operand skippers.
PPC_FUNC(Cpu_SkipOperands1) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SkipOperands1);
  arcade_cpu_reader_detail::Scan(call, 1);
}
PPC_FUNC(Cpu_SkipOperands2) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SkipOperands2);
  arcade_cpu_reader_detail::Scan(call, 2);
}
PPC_FUNC(Cpu_SkipOperands3) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SkipOperands3);
  arcade_cpu_reader_detail::Scan(call, 3);
}
PPC_FUNC(Cpu_SkipOperands4) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SkipOperands4);
  arcade_cpu_reader_detail::Scan(call, 4);
}
PPC_FUNC(Cpu_SkipNoOperands) {}

// The opcode, and its extra byte when the opcode's high nibble is 0xC.
PPC_FUNC(Cpu_SkipOpcodeAndExtra) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SkipOpcodeAndExtra);
  Arc arc(base);
  call(addr::Cpu_ScanByte);
  if ((arc.DB(0) & 0xF0u) == 0xC0u) call(addr::Cpu_ScanByte);
}

// The test's kind byte, a second byte for kind 8, then its value.
PPC_FUNC(Cpu_SkipTestOperands) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_SkipTestOperands);
  Arc arc(base);
  call(addr::Cpu_ScanByte);
  if (arc.DB(0) == 8) call(addr::Cpu_ScanByte);
  call(addr::Cpu_ScanByte);
}

}  // namespace guest
