// The table switches of the player states and the attack programs: a selector byte into D0.b, a table
// offset formed from it, and the routine whose address the table of the game's data holds there. A switch
// makes no bounds check: an offset past the table's room takes its code address from the data there.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/fight/dispatch.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::fighters {

// How the switch forms the table offset from the selector byte in D0.b.
enum class Selector : uint8_t {
  Byte,       // the byte sign-extended, times 2; D0 keeps the rest it held
  Word,       // D0.w doubled in place (its high byte is what D0 held there); the offset is D0.w, signed
  WordTwice,  // D0.w doubled twice in place: every value, odd or even, has its own entry
  WordKept,   // D0.w, signed, times 2 (its high byte is what D0 held there); D0 itself is left as loaded
  WordDoubledKept,  // D0.w doubled in place, then times 2: every value has its own entry; D0 keeps the double
  ByteTimesFour,    // the byte sign-extended, times 4: every value has its own entry; D0 keeps the rest it held
};

// D0.b = `state`, then the routine whose address the table holds at the offset the selector forms (with
// `even_entry`, bit 0 of the entry's address cleared first).
inline void DispatchState(Caller& call, uint8_t* base, arcade::StateTable table, uint8_t state,
                          Selector selector = Selector::Byte, bool even_entry = false) {
  Arc arc(base);
  arc.SetDB(0, state);
  int32_t offset = arcade::ByteSelectorOffset(arc);
  if (selector == Selector::ByteTimesFour) {
    offset *= 2;
  } else if (selector == Selector::WordKept || selector == Selector::WordDoubledKept) {
    if (selector == Selector::WordDoubledKept) arc.SetDW(0, uint16_t(arc.DW(0) << 1));
    offset = arcade::WordSelectorOffset(arc);
  } else if (selector != Selector::Byte) {
    arc.SetDW(0, uint16_t(arc.DW(0) << 1));
    if (selector == Selector::WordTwice) arc.SetDW(0, uint16_t(arc.DW(0) << 1));
    offset = arc.DWs(0);
  }
  uint32_t entry = GA(table.address) + uint32_t(offset);
  if (even_entry) entry &= ~1u;
  call.At(vela::Load32(base, entry));
}

// A one-line switch on a byte of the player record.
struct SwitchTable {
  uint32_t index;    // the player byte
  uint32_t address;  // image A
  uint32_t room;     // entries up to the next datum (the layout's; the switch does not stop there)
  Selector selector = Selector::Word;
  bool clear_d0 = false;    // D0 cleared before the byte goes in
  bool even_entry = false;  // bit 0 of the entry's address cleared
};
inline void DispatchState(Caller& call, uint8_t* base, const SwitchTable& s) {
  if (s.clear_d0) Arc(base).SetDL(0, 0);
  DispatchState(call, base, {s.address, s.room}, Player(base).U8(s.index), s.selector, s.even_entry);
}

// A switch routine whose whole body is its switch: its own address and its table.
struct SwitchRoutine {
  uint32_t self;
  SwitchTable table;
};
inline void RunSwitchMember(Caller& call, uint8_t* base, const SwitchRoutine& routine) {
  DispatchState(call, base, routine.table);
}

// A flag byte of the player record before a switch: FA cleared; the flag set hands the frame to `routine`,
// otherwise the state of the table runs.
struct FlagOrStates {
  uint32_t flag, routine;
  SwitchTable states;
};
inline void RunFlagOrStates(Caller& call, uint8_t* base, const FlagOrStates& f) {
  Arc(base).SetFA(0);
  if (Player(base).U8(f.flag) != 0) {
    call(f.routine);
    return;
  }
  DispatchState(call, base, f.states);
}

}  // namespace guest::fighters
