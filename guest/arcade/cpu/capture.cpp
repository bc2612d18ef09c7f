// The CPU player's follow-up capture, which loads an attack and keeps the special-move attack behind it for
// later, and the commands that choose how the player answers an opponent's threat.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade_cpu_capture_detail {

namespace cpu = arcade::cpu;

constexpr uint32_t kCaptured = 0x288, kCapturedCommand = 0x28A;  // +0x28A..+0x28E
constexpr uint32_t kThreatResponse = 0x273;
constexpr uint8_t kLongType = 10, kShortType = 12;
constexpr uint8_t kSpecialKind = 0x50;

// The script bytes read so far, so that a failed check can put the read position back on the first.
class Reader {
 public:
  Reader(Caller& call, uint8_t* base) : call_(call), base_(base) {}
  uint8_t Next() {
    call_(addr::Cpu_FetchScriptByte);
    ++read_;
    return uint8_t(Arc(base_).DL(0));
  }
  void PutBack() {
    const uint32_t pc = Arc(base_).A(1);
    vela::Store16(base_, pc, uint16_t(vela::Load16(base_, pc) - read_));
  }

 private:
  Caller& call_;
  uint8_t* base_;
  uint16_t read_ = 0;
};

bool Capture(Reader& r, uint8_t* base, uint32_t player) {
  const uint8_t type = r.Next();
  if (type != kLongType && type != kShortType) return false;
  vela::Store8(base, player + cpu::kType, type);
  const uint8_t opcode = r.Next();
  vela::Store8(base, player + cpu::kOpcode, opcode);
  const uint8_t kind = opcode & 0xF0u;
  if (opcode >= 0x80 || kind == 0xC0 || kind == 0x40) return false;
  if (type == kLongType && kind == kSpecialKind) return false;
  vela::Store8(base, player + cpu::kArg1, r.Next());
  if (type == kLongType) {
    vela::Store8(base, player + cpu::kArg2, r.Next());
    vela::Store8(base, player + cpu::kArg3, r.Next());
  }
  const uint8_t follow_type = r.Next();
  if (follow_type != kLongType) return false;
  const uint8_t follow_opcode = r.Next();
  if ((follow_opcode & 0xF0u) != kSpecialKind) return false;
  vela::Store8(base, player + kCapturedCommand, follow_type);
  vela::Store8(base, player + kCapturedCommand + 1, follow_opcode);
  for (uint32_t i = 2; i < 5; ++i) vela::Store8(base, player + kCapturedCommand + i, r.Next());
  vela::Store8(base, player + kCaptured, 1);
  return true;
}

void SetThreatResponse(vela::PPCContext& ctx, uint8_t* base, uint8_t mode) {
  Arc arc(base);
  vela::Store8(base, arc.A(6) + kThreatResponse, mode);
  TailA(ctx, base, addr::Player_ScriptCmdSetByte276);
}

}  // namespace arcade_cpu_capture_detail

// An attack followed by a special-move attack: the first becomes the current command and the fetch ends;
// anything else is read again as ordinary commands.
PPC_FUNC(Cpu_CaptureFollowUp) {
  using namespace arcade_cpu_capture_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Cpu_CaptureFollowUp);
  Arc arc(base);
  Reader reader(call, base);
  if (Capture(reader, base, arc.A(6))) return;
  reader.PutBack();
  call.Tail(addr::Cpu_NextCommand);
}

PPC_FUNC(Cpu_SetThreatResponse1) { arcade_cpu_capture_detail::SetThreatResponse(ctx, base, 1); }
PPC_FUNC(Cpu_SetThreatResponse0) { arcade_cpu_capture_detail::SetThreatResponse(ctx, base, 0); }
PPC_FUNC(Cpu_SetThreatResponse2) { arcade_cpu_capture_detail::SetThreatResponse(ctx, base, 2); }

}  // namespace guest
