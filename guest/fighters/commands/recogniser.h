// The command recogniser of the special-move files. A command is followed by a tracker: an even state byte
// of the player record, a timer byte, and one routine per state reached through the command's jump table
// of the game's data. Every routine of a tracker is one of a few kinds that differ only in data, so a file
// writes its commands as constant records and registers each routine in one line:
//
//   PUGIL_COMMAND_WINDOW(F1_Move2ReloadWindow, f1_detail::kMove2Window)      window loader
//   PUGIL_COMMAND_FIRST(F1_Move2FirstStick, f1_detail::kMove2First)          state 0: the first direction
//   PUGIL_COMMAND_STEP(F1_Move2Stick5, f1_detail::kMove2Stick5)              a direction inside the window
//   PUGIL_COMMAND_LAST(F1_Move2LastStick, f1_detail::kMove2Last)             the last direction, then buttons
//   PUGIL_COMMAND_BUTTONS(F1_Move2ButtonWindow, f1_detail::kMove2Buttons)    the button window
//   PUGIL_COMMAND_DETECTOR(F1_TrackMove2Command, f1_detail::kMove2Detector)  the tracker stub
//   PUGIL_COMMAND_CHECKS(F1_RunCommandChecks, f1_detail::kChecks)            the file's check list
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
};
inline void LoadWindow(Caller& call, uint8_t* base, const Window& w) {
  const Player p(base);
  Arc arc(base);
  uint8_t window = w.simple;
  if (!SimpleMode(base, p)) {
    if (w.rule_set != 0 && AlternativeRules(base)) {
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
inline void TestButtons(Caller& call, uint8_t* base, const Command& c) {
  Arc arc(base);
  const uint16_t mask = (c.rule_set_buttons != 0 && AlternativeRules(base)) ? c.rule_set_buttons : c.buttons;
  arc.SetDW(1, mask);
  call(addr::Player_TestNewPress);
  if (arc.FR() == 0) {
    arc.SetDW(1, mask);
    call(addr::Player_TestNewRelease);
    if (arc.FR() == 0) return;
  }
  call(c.decide);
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
struct Detector {
  uint32_t self;
  uint32_t state;  // the player byte
  uint32_t table;  // image A
  uint32_t room;   // the states the byte takes
  bool version_gate = false;
};
inline void RunDetector(Caller& call, uint8_t* base, const Detector& d) {
  if (d.version_gate) {
    call(addr::Player_HasFlag3B6);
    if (Arc(base).FR() != 0) {
      call(addr::DebugOutputSink);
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
