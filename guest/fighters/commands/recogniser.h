// The command recogniser of the special-move files. A command is followed by a tracker: an even state byte
// of the player record, a timer byte, and one routine per state reached through the command's jump table
// of the game's data. Every routine of a tracker is one of a few kinds that differ only in data, so a file
// writes its commands as constant records and registers each routine in one line:
//
//   PUGIL_COMMAND_WINDOW(F1_Move2ReloadWindow, f1_commands::kMove2Window)      window loader
//   PUGIL_COMMAND_FIRST(F1_Move2FirstStick, f1_commands::kMove2First)          state 0: the first direction
//   PUGIL_COMMAND_STEP(F1_Move2Stick5, f1_commands::kMove2Stick5)              a direction inside the window
//   PUGIL_COMMAND_LAST(F1_Move2LastStick, f1_commands::kMove2Last)             the last direction, then buttons
//   PUGIL_COMMAND_BUTTONS(F1_Move2ButtonWindow, f1_commands::kMove2Buttons)    the button window
//   PUGIL_COMMAND_DETECTOR(F1_TrackMove2Command, f1_commands::kMove2Detector)  the tracker stub
//   PUGIL_COMMAND_CHECKS(F1_RunCommandChecks, f1_commands::kChecks)            the file's check list
//   PUGIL_COMMAND_DECISION(F1_Move4Decide, f1_commands::kMove4Decision)        completion: strength, latch
//   PUGIL_COMMAND_START(F1_Move4Start, f1_commands::kMove4Start)               the entry into the move
//   PUGIL_COMMAND_RESUME(F1_Move4Resume, f1_commands::kMove4Resume)            the latched start
//
// A timer is counted down by 1 before it is tested, and only the result 0 ends a wait (a timer of 0 becomes
// 255). A step compares the stick value for equality: a diagonal does not match one of its directions.
#pragma once

#include <array>
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/fighters/commands/routines.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::fighters::commands {

// The game's data the recogniser reads.
inline constexpr uint32_t kSimpleInputFlags = 0x83E37F64u;  // one byte per side: the shortened commands
inline constexpr uint32_t kWindowBonus = 0x83CA6C94u;       // one byte per side, added to a drawn window
inline constexpr uint8_t kSimpleWindow = 8;                 // every window of simple mode
inline constexpr uint8_t kButtonWindow = 12;                // the button window after the last direction
inline constexpr uint16_t kStickBits = 0x000F;
inline constexpr uint16_t kPunches = 0x0070, kKicks = 0x0700;

// A byte of the player record set to a value.
struct Set {
  uint32_t byte;  // 0: none
  uint8_t value;
};

// The player's stick value: the low four bits of the stick word.
inline uint8_t StickValue(const Player& p) { return uint8_t(p.U16(field::kStickInput) & kStickBits); }
// Whether the player's side uses the shortened commands.
inline bool SimpleMode(uint8_t* base, const Player& p) {
  return vela::Load8(base, GA(kSimpleInputFlags) + p.U8(field::kSideIndex)) != 0;
}
inline bool AlternativeRules(uint8_t* base) { return vela::Load8(base, GA(kRuleSetByte)) != 0; }

// A window loader: the frames left for the next direction, into the command's timer byte.
struct Window {
  uint32_t self;
  uint32_t timer;            // the player byte
  uint32_t table;            // 32 base windows of the game's data, one drawn per load
  uint8_t rule_set = 0;      // the window under the alternative rule set; 0 when the loader does not test it
  uint8_t extra = 0;         // added to the drawn window after it is stored
  uint8_t simple = kSimpleWindow;
  bool reads_simple = true;    // the side's simple mode gives `simple`
  bool draws_always = false;   // the random byte is drawn under the alternative rules too
};
inline void LoadWindow(Caller& call, uint8_t* base, const Window& w) {
  const Player p(base);
  Arc arc(base);
  uint8_t window = w.simple;
  if (!(w.reads_simple && SimpleMode(base, p))) {
    if (w.rule_set != 0 && AlternativeRules(base)) {
      if (w.draws_always) {
        call(addr::Arcade_RandomByte);
        arc.SetDW(0, arc.DW(0) & 0x001F);
      }
      window = w.rule_set;
    } else {
      call(addr::Arcade_RandomByte);
      const uint16_t index = arc.DW(0) & 0x001F;
      arc.SetDW(0, index);
      window = uint8_t(vela::Load8(base, GA(w.table) + index) +
                       vela::Load8(base, GA(kWindowBonus) + p.U8(field::kSideIndex)));
      if (w.extra != 0) {
        p.Set8(w.timer, window);
        window = uint8_t(window + w.extra);
      }
    }
  }
  p.Set8(w.timer, window);
}

// What the routines of one tracker share.
struct Command {
  uint32_t state;           // the player byte: 0 idle, +2 per matched direction
  uint32_t timer;           // the player byte the window loader fills
  uint32_t clear;           // the routine that puts the state back to 0
  uint32_t window;          // the window loader
  uint32_t last;            // the last-direction routine
  uint8_t last_state;       // its state (the simple-mode jump from state 0)
  uint16_t buttons;         // the button group of the command's last input
  uint16_t rule_set_buttons;  // the group under the alternative rule set (0: the same)
  uint32_t decide;          // the start decision of the completed command
};

// The timer counted down; true when the wait ended (the result is 0).
inline bool TimedOut(const Player& p, const Command& c) {
  const uint8_t left = uint8_t(p.U8(c.timer) - 1);
  p.Set8(c.timer, left);
  return left == 0;
}
// The command's last input: a new press of a button of its group or, failing that, a new release of one;
// the start decision gets the bits found in D0.w.
// True when the start decision was called.
inline bool TestButtons(Caller& call, uint8_t* base, uint16_t mask, uint32_t decide) {
  Arc arc(base);
  arc.SetDW(1, mask);
  call(addr::Player_TestNewPress);
  if (arc.FR() == 0) {
    arc.SetDW(1, mask);
    call(addr::Player_TestNewRelease);
    if (arc.FR() == 0) return false;
  }
  call(decide);
  return true;
}
inline void TestButtons(Caller& call, uint8_t* base, const Command& c) {
  const uint16_t mask = (c.rule_set_buttons != 0 && AlternativeRules(base)) ? c.rule_set_buttons : c.buttons;
  TestButtons(call, base, mask, c.decide);
}

// State 0: the first direction (in simple mode, straight on to the last direction).
struct FirstStep {
  uint32_t self;
  const Command& command;
  uint8_t value;
};
inline void RunFirstStep(Caller& call, uint8_t* base, const FirstStep& s) {
  const Player p(base);
  const Command& c = s.command;
  if (SimpleMode(base, p)) {
    p.Set8(c.state, uint8_t(p.U8(c.state) + c.last_state));
    call(c.last);
  } else if (StickValue(p) == s.value) {
    p.Set8(c.state, uint8_t(p.U8(c.state) + 2));
    call(c.window);
  } else {
    call(c.clear);
  }
}

// A direction inside the window (the trackers jump over these in simple mode).
struct Step {
  uint32_t self;
  const Command& command;
  uint8_t value;
  bool sink_on_wait = false;  // a frame without the direction calls the debug sink
};
inline void RunStep(Caller& call, uint8_t* base, const Step& s) {
  const Player p(base);
  const Command& c = s.command;
  if (TimedOut(p, c)) {
    call(c.clear);
  } else if (StickValue(p) == s.value) {
    p.Set8(c.state, uint8_t(p.U8(c.state) + 2));
    call(c.window);
  } else if (s.sink_on_wait) {
    call(addr::DebugOutputSink);
  }
}

// The last direction: it opens the button window and tests the buttons in the same frame. In simple mode
// the timer is not counted here, so the state waits without limit.
struct LastStep {
  uint32_t self;
  const Command& command;
  uint8_t value;
  uint8_t simple_value;
  bool sink_on_miss = false;  // a frame without the direction calls the debug sink
};
inline void RunLastStep(Caller& call, uint8_t* base, const LastStep& s) {
  const Player p(base);
  const Command& c = s.command;
  const bool simple = SimpleMode(base, p);
  if (!simple && TimedOut(p, c)) {
    call(c.clear);
    return;
  }
  if (StickValue(p) != (simple ? s.simple_value : s.value)) {
    if (s.sink_on_miss) call(addr::DebugOutputSink);
    return;
  }
  p.Set8(c.state, uint8_t(p.U8(c.state) + 2));
  p.Set8(c.timer, kButtonWindow);
  TestButtons(call, base, c);
}

// The button window: a closed window ends the try (in simple mode it goes back to the last direction,
// which runs at once).
struct ButtonStep {
  uint32_t self;
  const Command& command;
};
inline void RunButtonStep(Caller& call, uint8_t* base, const ButtonStep& s) {
  const Player p(base);
  const Command& c = s.command;
  if (TimedOut(p, c)) {
    if (SimpleMode(base, p)) {
      p.Set8(c.state, c.last_state);
      call(c.last);
    } else {
      call(c.clear);
    }
    return;
  }
  TestButtons(call, base, c);
}

// A tracker stub: D0 cleared, the state byte into D0.b, and the routine of the command's jump table for
// that state; a gated stub first asks whether the player's version flag is set and then only calls the
// debug sink.
enum class Gate : uint8_t {
  None,
  Version,      // the version flag asked; when set, the debug sink and nothing more
  VersionByte,  // the version byte read first, then the flag asked; when either is set, nothing
  Byte,         // the version byte read; when set, nothing
};
struct Detector {
  uint32_t self;
  uint32_t state;  // the player byte
  uint32_t table;  // image A
  uint32_t room;   // the states the byte takes
  Gate gate = Gate::None;
};
inline void RunDetector(Caller& call, uint8_t* base, const Detector& d) {
  if ((d.gate == Gate::VersionByte || d.gate == Gate::Byte) && Player(base).U8(field::kVersion) != 0) return;
  if (d.gate == Gate::Version || d.gate == Gate::VersionByte) {
    call(addr::Player_HasFlag3B6);
    if (Arc(base).FR() != 0) {
      if (d.gate == Gate::Version) call(addr::DebugOutputSink);
      return;
    }
  }
  DispatchState(call, base, SwitchTable{d.state, d.table, d.room, Selector::Byte, true});
}

// A check list: the pending latch of this run cleared, then the stubs in their fixed order.
inline constexpr std::size_t kMaxDetectors = 8;
struct CheckList {
  uint32_t self;
  std::array<uint32_t, kMaxDetectors> detectors;  // the stubs, in order; 0 ends the list
};
inline void RunCheckList(Caller& call, uint8_t* base, const CheckList& list) {
  Player(base).Set8(field::kPendingLatch, 0);
  for (uint32_t detector : list.detectors) {
    if (detector == 0) break;
    call(detector);
  }
}

// Completion: the start decision of a completed command. The buttons that completed it are in D0.w.
enum class Strength : uint8_t {
  Lightest,   // 0, 2 or 4 by the lightest button of the group found
  Heaviest,   // always 4, whichever button completed the command
  NoShotKick, // as Lightest, but under the alternative rules the lightest kick gives 0 and marks the move
};
inline constexpr uint8_t kSpecialMoveState = 12;
// The buttons of strengths 1 and 2 of the group whose strength-0 button is `lightest`: a new press of one
// cancels a guarded simple-mode start near the opponent.
inline constexpr uint16_t HeavierButtons(uint16_t lightest) { return uint16_t(lightest * 6); }
struct Decision {
  uint32_t self;
  uint8_t move;                  // the special-move number, also latched
  uint32_t timer;                // the command's window byte
  uint32_t candidate, committed; // the strength bytes
  Strength strength;
  uint16_t lightest;             // the button of strength 0
  uint32_t thresholds;           // words by strength; their low byte is the least window left (0: fixed)
  uint8_t fixed_threshold;       // the least window left without a table
  uint8_t rule_set_threshold;    // under the alternative rules (0: the same as otherwise)
  bool simple_guard;             // simple mode: a punch pressed near the opponent cancels the start
  bool own_object;               // refused while the move's object lives (+0x1D4)
  uint32_t no_shot_flags;        // one byte per side, set by Strength::NoShotKick (0: none)
  uint32_t rule_check;           // FR = 0: the move may start now
  uint32_t start;                // the starter
  uint32_t air = 0;              // the air start, run instead while the in-move byte is set (0: none)
  std::array<uint32_t, 2> clears = {};  // bytes cleared at the start (0: none)
  uint32_t move_byte = field::kSpecialMove;  // where the move number goes at the start (0: the entry writes it)
  bool reads_simple = true;      // the side's simple mode skips the least window left
};
inline uint8_t StrengthOf(uint16_t buttons, uint16_t lightest) {
  if (buttons & lightest) return 0;
  if (buttons & uint16_t(lightest << 1)) return 2;
  return 4;
}
inline void Decide(Caller& call, uint8_t* base, const Decision& d) {
  const Player p(base);
  Arc arc(base);
  const bool simple = d.reads_simple && SimpleMode(base, p);
  if (d.simple_guard && simple) {
    const uint32_t buttons = arc.DL(0);
    arc.SetDW(1, HeavierButtons(d.lightest));
    call(addr::Player_TestNewPress);
    if (arc.FR() != 0) {
      arc.SetDL(0, 0);
      call(addr::Player_ReachCheckIfAllowed);
      if (arc.FR() != 0) return;
    }
    arc.SetDL(0, buttons);
  }
  const uint16_t buttons = arc.DW(0);
  uint8_t strength = 4;
  if (d.strength == Strength::NoShotKick) {
    const uint32_t flag = GA(d.no_shot_flags) + p.U8(field::kSideIndex);
    if (AlternativeRules(base) && (buttons & 0x0100) != 0) {
      vela::Store8(base, flag, 1);
      strength = 0;
    } else {
      vela::Store8(base, flag, 0);
      strength = StrengthOf(buttons, d.lightest);
    }
  } else if (d.strength == Strength::Lightest) {
    strength = StrengthOf(buttons, d.lightest);
  }
  arc.SetDL(1, strength);
  if (!simple) {
    uint8_t threshold = d.fixed_threshold;
    if (d.rule_set_threshold != 0 && AlternativeRules(base)) {
      threshold = d.rule_set_threshold;
    } else if (d.thresholds != 0) {
      threshold = vela::Load8(base, GA(d.thresholds) + strength + 1);
    }
    if (p.U8(d.timer) < threshold) return;
  }
  if (d.own_object && p.U16(field::kOwnedObjectA) != 0) return;
  if (d.candidate != 0) p.Set8(d.candidate, strength);
  if (d.air != 0 && p.U8(field::kAirborne) != 0) {
    call(d.air);
    return;
  }
  const bool first_latch = p.U8(field::kPendingLatch) == 0;
  if (first_latch) {
    p.Set8(field::kPendingMove, d.move);
    p.Set8(field::kPendingStrength, strength);
  }
  call(d.rule_check);
  if (arc.FR() != 0) {
    if (p.U8(field::kPendingLatch) == 0 && p.U8(field::kFrameFlag169) != 0) p.Set8(field::kPendingLatch, 1);
    return;
  }
  for (uint32_t byte : d.clears) {
    if (byte != 0) p.Set8(byte, 0);
  }
  if (d.move_byte != 0) p.Set8(d.move_byte, d.move);
  if (d.committed != 0) p.Copy8(d.committed, d.candidate);
  call(d.start);
}

// The air start of a move: high enough and allowed, it starts with its version byte set; nothing is
// latched.
struct AirDecision {
  uint32_t self;
  uint8_t move;
  uint32_t candidate, committed;
  uint32_t version;      // set to 1
  uint32_t cleared;      // cleared
  uint16_t min_height;   // the height word, unsigned
  uint32_t rule_check;
  uint32_t start;
};
inline void DecideAir(Caller& call, uint8_t* base, const AirDecision& d) {
  const Player p(base);
  if (p.U16(field::kY) < d.min_height) return;
  call(d.rule_check);
  if (Arc(base).FR() != 0) return;
  p.Set8(d.version, 1);
  p.Set8(field::kSpecialMove, d.move);
  p.Copy8(d.committed, d.candidate);
  p.Set8(d.cleared, 0);
  call(d.start);
}

// The pending start: with the buffer flag set and the rule check allowing it, the latched move through the
// file's table of latched starts, by its number. The answer is the latched start's, or 0.
struct PendingStart {
  uint32_t self;
  uint8_t meter_move;        // the move whose rule check asks for a full meter
  uint32_t meter_check, rule_check;
  uint32_t table;            // image A: one latched start per move number
  uint32_t room;
  uint32_t move_byte = field::kSpecialMove;
  bool meter_check_needs_version_zero = false;  // the meter's check only for a player of the first version
};
inline void StartPending(Caller& call, uint8_t* base, const PendingStart& s) {
  const Player p(base);
  Arc arc(base);
  const auto nothing = [&] {
    arc.SetFA(0);
    arc.SetDL(0, 0);
    arc.SetFR(0);
  };
  arc.SetFA(0);
  if (p.U8(field::kFrameFlag169) == 0) {
    nothing();
    return;
  }
  const bool meter = p.U8(field::kPendingMove) == s.meter_move &&
                     !(s.meter_check_needs_version_zero && p.U8(field::kVersion) != 0);
  call(meter ? s.meter_check : s.rule_check);
  if (arc.FR() != 0) {
    nothing();
    return;
  }
  p.Copy8(s.move_byte, field::kPendingMove);
  DispatchState(call, base, SwitchTable{s.move_byte, s.table, s.room, Selector::Byte, true});
}

// The entry: the player into the special-move state, the command's tracker ended, the start counted.
struct Starter {
  uint32_t self;
  uint32_t tracker;            // the command's state byte
  uint8_t meter;               // the super meter gained (0: none)
  bool meter_first;            // the meter before the event counter
  uint32_t no_meter_flags = 0; // one byte per side: a marked start gains no meter (0: none)
  uint32_t meter_plus = 0;     // a byte added to the meter gain (0: none)
  std::array<uint32_t, 2> clears = {};  // further bytes cleared (0: none)
  Set move = {};               // the move number written (byte 0: none)
  uint32_t committed = 0, candidate = 0;  // the strength committed from the candidate (0: none)
};
inline void Start(Caller& call, uint8_t* base, const Starter& s) {
  const Player p(base);
  Arc arc(base);
  p.Set8(field::kState, kSpecialMoveState);
  p.Set8(s.tracker, 0);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  for (uint32_t byte : s.clears) {
    if (byte != 0) p.Set8(byte, 0);
  }
  if (s.move.byte != 0) p.Set8(s.move.byte, s.move.value);
  if (s.committed != 0) p.Copy8(s.committed, s.candidate);
  p.Set8(field::kSpecialStarted, 1);
  const uint32_t count = arc.A(5) + ram::kStartCount;
  vela::Store16(base, count, uint16_t(vela::Load16(base, count) + 1));
  const bool meter = s.meter != 0 &&
                     (s.no_meter_flags == 0 || vela::Load8(base, GA(s.no_meter_flags) + p.U8(field::kSideIndex)) == 0);
  const auto gain = [&] {
    if (!meter) return;
    arc.SetDL(0, uint8_t(s.meter + (s.meter_plus != 0 ? p.U8(s.meter_plus) : 0)));
    call(addr::Player_AddSuperMeter);
  };
  if (s.meter_first) gain();
  call(addr::Match_BumpEventCounter);
  if (!s.meter_first) gain();
  arc.SetFA(0);
  arc.SetDL(0, 1);
  arc.SetFR(1);
}

// The latched start: the latched strength committed, then the starter.
struct Resume {
  uint32_t self;
  uint32_t committed;
  uint32_t start;
  std::array<uint32_t, 2> clears = {};  // bytes cleared with it (0: none)
};
inline void RunResume(Caller& call, uint8_t* base, const Resume& r) {
  const Player p(base);
  p.Copy8(r.committed, field::kPendingStrength);
  for (uint32_t byte : r.clears) {
    if (byte != 0) p.Set8(byte, 0);
  }
  call(r.start);
}

// Charge commands: a direction held for a hold count, let go, then a direction and a button in windows.

// The hold count from the byte that a pointer long of the game's data addresses, chosen by the rule set
// and the version; the direction window cleared with it.
struct ChargeLoad {
  uint32_t self;
  uint32_t hold;                     // the player byte
  uint32_t window;                   // cleared with it (0: left alone)
  std::array<uint32_t, 3> pointers;  // first rule set and version 0, first rule set and other version, other
  bool clear_d0 = true;
};
inline void LoadCharge([[maybe_unused]] Caller& call, uint8_t* base, const ChargeLoad& c) {
  const Player p(base);
  Arc arc(base);
  if (c.clear_d0) arc.SetDL(0, 0);
  const uint32_t pointer = AlternativeRules(base)              ? c.pointers[2]
                           : p.U8(field::kVersion) != 0 ? c.pointers[1]
                                                        : c.pointers[0];
  arc.SetA(0, vela::Load32(base, GA(pointer)));
  p.Set8(c.hold, vela::Load8(base, arc.A(0)));
  if (c.window != 0) p.Set8(c.window, 0);
}

// One frame of the charge: the bit let go starts the count again, the count run out moves on.
struct ChargeHold {
  uint32_t self;
  uint32_t state, hold;  // the player bytes
  uint16_t bit;          // of the stick word
  uint32_t load;         // the hold count's loader
};
inline void HoldCharge(Caller& call, uint8_t* base, const ChargeHold& h) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  arc.SetDW(0, p.U16(field::kStickInput) & h.bit);
  arc.SetFR(int16_t(arc.DW(0)));
  if (arc.DW(0) == 0) {
    call(h.load);
    return;
  }
  const uint8_t left = uint8_t(p.U8(h.hold) - 1);
  p.Set8(h.hold, left);
  if (left == 0) p.Set8(h.state, uint8_t(p.U8(h.state) + 2));
}

// The charge let go: the next step, with its direction window drawn here or by an advance routine. The
// wait has no time limit.
struct ChargeRelease {
  uint32_t self;
  uint32_t state;
  uint32_t word;       // the player word the bit is read from (stick or buttons held)
  uint16_t bit;
  uint32_t window;     // drawn here into this byte from `table` ...
  uint32_t table;
  uint32_t advance;    // ... or by this routine (0: drawn here); a held bit then calls the debug sink
};
inline void WaitRelease(Caller& call, uint8_t* base, const ChargeRelease& r) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(0, p.U16(r.word) & r.bit);
  if (arc.DW(0) != 0) {
    if (r.advance != 0) call(addr::DebugOutputSink);
    return;
  }
  if (r.advance != 0) {
    call(r.advance);
    return;
  }
  p.Set8(r.state, uint8_t(p.U8(r.state) + 2));
  call(addr::Arcade_RandomByte);
  const uint16_t index = arc.DW(0) & 0x001F;
  arc.SetDW(0, index);
  p.Set8(r.window, uint8_t(vela::Load8(base, GA(r.table) + index) +
                           vela::Load8(base, GA(kWindowBonus) + p.U8(field::kSideIndex))));
}

// A step's state advanced and the next count loaded.
struct Advance {
  uint32_t self;
  uint32_t state;
  uint32_t load;
};
inline void RunAdvance(Caller& call, uint8_t* base, const Advance& a) {
  const Player p(base);
  p.Set8(a.state, uint8_t(p.U8(a.state) + 2));
  call(a.load);
}

// A direction inside a counted window, matched on one bit or on the whole stick value, read from the stick
// or the buttons-held word. A step that goes on runs `advance`, or (a last step) advances itself, opens
// its button window with up to two bytes and tests the buttons in the same frame.
struct WindowStep {
  uint32_t self;
  uint32_t state, timer, clear;
  uint32_t word;       // the player word the direction is read from
  uint16_t mask;
  uint16_t value;      // the masked word equal to it (0: any bit of the mask)
  uint32_t advance;    // the next step's routine (0: a last step)
  std::array<Set, 2> opens = {};
  uint16_t buttons = 0;
  uint32_t decide = 0;
};
inline void RunWindowStep(Caller& call, uint8_t* base, const WindowStep& s) {
  const Player p(base);
  Arc arc(base);
  const uint8_t left = uint8_t(p.U8(s.timer) - 1);
  p.Set8(s.timer, left);
  if (left == 0) {
    call(s.clear);
    return;
  }
  arc.SetDW(0, p.U16(s.word) & s.mask);
  const bool match = s.value == 0 ? arc.DW(0) != 0 : arc.DW(0) == s.value;
  if (s.advance != 0) {
    call(match ? s.advance : addr::DebugOutputSink);
    return;
  }
  if (!match) return;
  p.Set8(s.state, uint8_t(p.U8(s.state) + 2));
  for (const Set& o : s.opens) {
    if (o.byte != 0) p.Set8(o.byte, o.value);
  }
  TestButtons(call, base, s.buttons, s.decide);
}

// A button window counted down before the test, or tested first and then counted by its own routine.
struct ButtonWindow {
  uint32_t self;
  uint32_t timer;    // counted here (0: `counter` counts it after a failed test)
  uint32_t clear;    // the routine that ends the try (0: `state` cleared here)
  uint32_t counter;
  uint16_t buttons;
  uint32_t decide;
  uint32_t state = 0;
};
inline void RunButtonWindow(Caller& call, uint8_t* base, const ButtonWindow& w) {
  const Player p(base);
  if (w.timer != 0) {
    const uint8_t left = uint8_t(p.U8(w.timer) - 1);
    p.Set8(w.timer, left);
    if (left == 0) {
      if (w.clear != 0) {
        call(w.clear);
      } else {
        p.Set8(w.state, 0);
      }
      return;
    }
  }
  if (!TestButtons(call, base, w.buttons, w.decide) && w.timer == 0) call(w.counter);
}

// A button window counted in a pair: frames, then what remains in steps of 2; run out, the command ends.
struct PairWindow {
  uint32_t self;
  uint32_t frames, remaining;
  uint32_t reset;
};
inline void CountPair(Caller& call, uint8_t* base, const PairWindow& w) {
  const Player p(base);
  const uint8_t frames = uint8_t(p.U8(w.frames) - 1);
  p.Set8(w.frames, frames);
  if (frames != 0) return;
  const uint8_t remaining = uint8_t(p.U8(w.remaining) - 2);
  p.Set8(w.remaining, remaining);
  if (remaining == 0) {
    call(w.reset);
  } else {
    p.Set8(w.frames, 2);
  }
}

// Files whose last direction takes the button before it advances: a direction is matched on the masked
// stick word (one value, or any bit of the mask when the value is 0), possibly another under the
// alternative rules; a first step has no window. The last direction runs the completion when a button of
// its group comes in that frame, and only otherwise advances into the button window.
struct Match {
  uint16_t mask = kStickBits;
  uint16_t value = 0;  // 0: any bit of the mask
};
inline bool Matches(const Player& p, Match m) {
  const uint16_t got = p.U16(field::kStickInput) & m.mask;
  return m.value == 0 ? got != 0 : got == m.value;
}
struct Direction {
  uint32_t self;
  uint32_t state;
  uint32_t timer;             // counted down first (0: a first step, without a window)
  uint32_t clear;             // the routine that ends the try (0: the state byte cleared here)
  Match match;
  Match rule_set_match;       // under the alternative rules (mask 0: the same)
  uint8_t jump;               // the state's advance ...
  uint8_t rule_set_jump;      // ... under the alternative rules
  uint32_t window;            // the loader, called after the state advanced here
  uint32_t advance;           // the routine that advances by 2 and loads (0: none)
  bool sink_on_miss = false;  // a frame without the direction calls the debug sink
  uint16_t buttons = 0;       // a last direction: its group (0: not the last)
  uint32_t complete = 0;      // and its completion
  uint32_t button_timer = 0;  // the button window's byte (0: the direction window's)
};
inline void RunDirection(Caller& call, uint8_t* base, const Direction& d) {
  const Player p(base);
  if (d.timer != 0) {
    const uint8_t left = uint8_t(p.U8(d.timer) - 1);
    p.Set8(d.timer, left);
    if (left == 0) {
      if (d.clear != 0) {
        call(d.clear);
      } else {
        p.Set8(d.state, 0);
      }
      return;
    }
  }
  const bool rules = d.rule_set_match.mask != 0 && AlternativeRules(base);
  if (!Matches(p, rules ? d.rule_set_match : d.match)) {
    if (d.sink_on_miss) call(addr::DebugOutputSink);
    return;
  }
  if (d.buttons != 0) {
    if (TestButtons(call, base, d.buttons, d.complete)) return;
    p.Set8(d.state, uint8_t(p.U8(d.state) + 2));
    p.Set8(d.button_timer != 0 ? d.button_timer : d.timer, kButtonWindow);
    return;
  }
  const uint8_t jump = rules ? d.rule_set_jump : d.jump;
  if (d.advance != 0 && jump == 2) {
    call(d.advance);
    return;
  }
  p.Set8(d.state, uint8_t(p.U8(d.state) + jump));
  call(d.window);
}

// The entry of a file that hands the running hit freeze over to the move: the move's delay takes the
// freeze, which is cleared; the start reports D0 = FR = -1.
struct FreezeStarter {
  uint32_t self;
  uint8_t move;                // into the move byte
  uint32_t move_byte;
  uint32_t strength, from;     // the move's strength byte and its source (0: D0.b)
  uint32_t delay;              // takes the hit freeze
  uint32_t contact;            // cleared (0: left)
  std::array<uint32_t, 2> steps;  // the command bytes cleared (0: none)
  bool counts;                 // the work RAM start count
  uint8_t meter;               // the super meter gained (0: none)
};
inline void StartFrozen(Caller& call, uint8_t* base, const FreezeStarter& s) {
  const Player p(base);
  Arc arc(base);
  p.Set8(s.strength, s.from != 0 ? p.U8(s.from) : arc.DB(0));
  p.Set8(field::kState, kSpecialMoveState);
  p.Copy8(s.delay, field::kStartDelay);
  if (s.contact != 0) p.Set8(s.contact, 0);
  p.Set8(field::kStartDelay, 0);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  for (uint32_t step : s.steps) {
    if (step != 0) p.Set8(step, 0);
  }
  p.Set8(field::kSpecialStarted, 1);
  p.Set8(s.move_byte, s.move);
  if (s.counts) {
    const uint32_t count = arc.A(5) + ram::kStartCount;
    vela::Store16(base, count, uint16_t(vela::Load16(base, count) + 1));
  }
  if (s.meter != 0) {
    arc.SetDL(0, s.meter);
    call(addr::Player_AddSuperMeter);
  }
  arc.SetFA(0);
  arc.SetDL(0, 0xFFFFFFFFu);
  arc.SetFR(-1);
}

// A refused start keeps its move pending: the latch of this run set when a pending move exists. The
// answer is always D0 = 0 with the zero flags.
inline void LatchPending(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(field::kPendingLatch) == 0 && p.U8(field::kFrameFlag169) != 0) p.Set8(field::kPendingLatch, 1);
  arc.SetFA(0);
  arc.SetDL(0, 0);
  arc.SetFR(0);
}

// A button combination pressed, or released, together while the stick holds a horizontal direction; the
// direction picks the move. Not for a player of the other version.
struct Combination {
  uint32_t self;
  uint16_t all;                       // every one of these buttons together
  std::array<uint16_t, 3> rule_set;   // under the alternative rules also exactly one of these, alone
  uint32_t chosen;                    // the byte the move code goes to first
  uint32_t move_byte;
  std::array<uint8_t, 2> moves;       // by the direction: bit 0x0002, else bit 0x0001
  uint32_t rule_check, start;
};
inline bool CombinationIn(uint8_t* base, const Combination& c, uint16_t edges) {
  if ((edges & c.all) == c.all) return true;
  if (!AlternativeRules(base)) return false;
  for (uint16_t pair : c.rule_set) {
    if (edges == pair) return true;
  }
  return false;
}
inline void CheckCombination(Caller& call, uint8_t* base, const Combination& c) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(field::kVersion) != 0) return;
  const uint16_t held = p.U16(field::kButtons), before = p.U16(field::kButtonsPrevious);
  const uint16_t pressed = uint16_t(held & ~before), released = uint16_t(before & ~held);
  if (!CombinationIn(base, c, pressed)) {
    if (!CombinationIn(base, c, released)) return;
    arc.SetDW(0, released);
  } else {
    arc.SetDW(0, pressed);
  }
  const uint16_t direction = p.U16(field::kStickInput) & 0x0003;
  arc.SetDW(0, direction);
  if (direction & 0x0002) {
    arc.SetDB(1, c.moves[0]);
  } else if (direction & 0x0001) {
    arc.SetDB(1, c.moves[1]);
  } else {
    return;
  }
  p.Set8(c.chosen, arc.DB(1));
  if (p.U8(field::kPendingLatch) == 0) {
    p.Set8(field::kPendingMove, arc.DB(1));
    p.Set8(field::kPendingStrength, 0);
  }
  call(c.rule_check);
  if (arc.FR() == 0) {
    p.Copy8(c.move_byte, c.chosen);
    call(c.start);
    return;
  }
  if (p.U8(field::kPendingLatch) == 0 && p.U8(field::kFrameFlag169) != 0) p.Set8(field::kPendingLatch, 1);
}

// The entry of a combination move: the special-move state, counted; its move code stands already.
inline void StartCombination(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(field::kState, kSpecialMoveState);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  call(addr::Match_BumpEventCounter);
  const uint32_t count = arc.A(5) + ram::kStartCount;
  vela::Store16(base, count, uint16_t(vela::Load16(base, count) + 1));
  p.Set8(field::kSpecialStarted, 0);
  arc.SetFA(0);
  arc.SetDL(0, 0xFFFFFFFFu);
  arc.SetFR(-1);
}

// The start decision of a file that keeps the strength as an index (0, 1, 2) or as the button itself, and
// whose button window limits the strengths: a button too late for its strength runs `late` (the window's
// counter, or the command's end).
enum class Kept : uint8_t { Index, Button };
enum class Limit : uint8_t {
  None,
  Pair,   // 2 x strength + 2 must not be above the window byte
  Table,  // the table's byte for the strength must be below the window byte
};
struct IndexDecision {
  uint32_t self;
  uint8_t move;
  Kept kept;
  uint16_t lightest;         // the button of strength 0
  uint32_t candidate;        // the strength byte
  Limit limit;
  uint32_t window;           // the byte the limit reads
  uint32_t table;            // Limit::Table
  uint32_t late;             // run when the button comes too late
  uint32_t after_refusal;    // run after a refusal (0: none)
  bool records_other_version;  // records even over this run's latch for a player of the other version
  bool latches_over;         // the latch set without looking whether it stands already
  uint32_t rule_check, start;
};
inline void DecideByIndex(Caller& call, uint8_t* base, const IndexDecision& d) {
  const Player p(base);
  Arc arc(base);
  const uint16_t buttons = arc.DW(0);
  uint8_t strength;
  if (d.kept == Kept::Button) {
    strength = uint8_t(buttons & d.lightest ? d.lightest : buttons & (d.lightest << 1) ? d.lightest << 1 : d.lightest << 2);
  } else {
    strength = uint8_t(StrengthOf(buttons, d.lightest) / 2);
  }
  arc.SetDL(1, strength);
  if (d.limit == Limit::Table) {
    arc.SetDB(0, vela::Load8(base, GA(d.table) + strength));
    if (arc.DB(0) >= p.U8(d.window)) {
      call(d.late);
      return;
    }
  }
  p.Set8(d.candidate, strength);
  if (d.limit == Limit::Pair) {
    arc.SetDB(1, uint8_t(2 * strength + 2));
    if (arc.DB(1) > p.U8(d.window)) {
      call(d.late);
      return;
    }
  }
  if (p.U8(field::kPendingLatch) == 0 || (d.records_other_version && p.U8(field::kVersion) != 0)) {
    p.Set8(field::kPendingMove, d.move);
    p.Copy8(field::kPendingStrength, d.candidate);
  }
  call(d.rule_check);
  if (arc.FR() == 0) {
    call(d.start);
    return;
  }
  if ((d.latches_over || p.U8(field::kPendingLatch) == 0) && p.U8(field::kFrameFlag169) != 0) {
    p.Set8(field::kPendingLatch, 1);
  }
  if (d.after_refusal != 0) call(d.after_refusal);
}

}  // namespace guest::fighters::commands

#define PUGIL_COMMAND_WINDOW(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::LoadWindow)
#define PUGIL_COMMAND_FIRST(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::RunFirstStep)
#define PUGIL_COMMAND_STEP(name, record) PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::RunStep)
#define PUGIL_COMMAND_LAST(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::RunLastStep)
#define PUGIL_COMMAND_BUTTONS(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::RunButtonStep)
#define PUGIL_COMMAND_DETECTOR(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::RunDetector)
#define PUGIL_COMMAND_CHECKS(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::RunCheckList)
#define PUGIL_COMMAND_DECISION(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::Decide)
#define PUGIL_COMMAND_START(name, record) PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::Start)
#define PUGIL_COMMAND_RESUME(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::RunResume)
#define PUGIL_COMMAND_CHARGE_LOAD(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::LoadCharge)
#define PUGIL_COMMAND_CHARGE(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::HoldCharge)
#define PUGIL_COMMAND_RELEASE(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::WaitRelease)
#define PUGIL_COMMAND_ADVANCE(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::RunAdvance)
#define PUGIL_COMMAND_WINDOW_STEP(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::RunWindowStep)
#define PUGIL_COMMAND_BUTTON_WINDOW(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::RunButtonWindow)
#define PUGIL_COMMAND_PAIR(name, record) PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::CountPair)
#define PUGIL_COMMAND_AIR_DECISION(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::DecideAir)
#define PUGIL_COMMAND_PENDING(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::StartPending)
#define PUGIL_COMMAND_DIRECTION(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::RunDirection)
#define PUGIL_COMMAND_FROZEN_START(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::StartFrozen)
#define PUGIL_COMMAND_COMBINATION(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::CheckCombination)
#define PUGIL_COMMAND_INDEX_DECISION(name, record) \
  PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::DecideByIndex)
