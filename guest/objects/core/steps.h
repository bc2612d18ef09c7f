// The small steps the object types take in the same way: a routine that only calls another, a sound request
// between the register save and restore, a new object taken from the pool, a countdown, a
// start from a frame or list that game data names.
#pragma once

#include <cstdint>
#include <optional>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::objects {

// The routine `self` calls `target` with the registers as it received them, and returns. The areas differ in
// the frame they open (`FrameSize`), which a callee sees in its stack pointer.
template <uint32_t FrameSize>
void CallOnly(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t target) {
  Caller call(ctx, base, self);
  StackFrame<FrameSize> frame(ctx, base);
  call(target);
}

// One register of a sound request: given whole (the long) or as its low word.
struct SoundRegister {
  uint32_t value;
  bool whole = true;
};

// A sound request as the arcade program makes it: the registers saved, D1 to D3 set (D3 left as it is when
// not given), the request, the registers restored.
inline void RequestSound(Caller& call, Arc& arc, SoundRegister d1, SoundRegister d2,
                         std::optional<SoundRegister> d3) {
  call(addr::SaveArcadeRegisters);
  const auto set = [&arc](int n, const SoundRegister& r) {
    if (r.whole) {
      arc.SetDL(n, r.value);
    } else {
      arc.SetDW(n, uint16_t(r.value));
    }
  };
  set(1, d1);
  set(2, d2);
  if (d3) set(3, *d3);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

// A0 = the frame or list whose address the long at `pointer` (game data) holds, then `start`.
inline void StartFrom(Caller& call, Arc& arc, uint8_t* base, uint32_t pointer, uint32_t start) {
  arc.SetA(0, vela::Load32(base, GA(pointer)));
  call(start);
}

// How a caller reads the allocator's answer: D0 (the whole long) non-zero, or FR non-zero.
enum class TakenWhen { D0, FR };

// The allocator `allocator` (A4 = the object), and the new object marked active (+0x00 = 1) with its type
// (+0x20); 0 when the pool was empty, the registers then as the allocator left them.
inline uint32_t TakeObject(Caller& call, uint8_t* base, const Arc& arc, uint8_t type,
                           TakenWhen taken = TakenWhen::D0, uint32_t allocator = addr::Obj_Alloc) {
  call(allocator);
  if ((taken == TakenWhen::D0 ? int32_t(arc.DL(0)) : arc.FR()) == 0) return 0;
  const uint32_t object = arc.A(4);
  vela::Store8(base, object + 0x00, 1);
  vela::Store8(base, object + 0x20, type);
  return object;
}

// The flags a countdown leaves: `Counter` the counter rule (FA = old ^ new, FR = new), `Subtract` those of
// the subtraction (FA = old, FR = new); both sign-extended from the counter's size.
enum class CountFlags { Counter, Subtract };

// The byte or word at `at` lowered by one (a countdown started at 0 runs 256 or 65,536 steps), with the
// flags of `rule`: the new value.
inline uint32_t CountDown(Arc& arc, uint8_t* base, uint32_t at, arcade::Size size, CountFlags rule) {
  const bool word = size == arcade::Size::Word;
  const uint32_t old_value = word ? vela::Load16(base, at) : vela::Load8(base, at);
  const uint32_t new_value = (old_value - 1) & (word ? 0xFFFFu : 0xFFu);
  if (word) {
    vela::Store16(base, at, uint16_t(new_value));
  } else {
    vela::Store8(base, at, uint8_t(new_value));
  }
  if (rule == CountFlags::Counter) {
    arcade::SetCounterFlags(arc, old_value, new_value, size, false);
  } else {
    arc.SetFA(arcade::SignExtend(old_value, size));
    arc.SetFR(arcade::SignExtend(new_value, size));
  }
  return new_value;
}

}  // namespace guest::objects
