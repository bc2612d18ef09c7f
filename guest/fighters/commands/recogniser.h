// The command recogniser of the special-move files. A command is followed by a tracker: an even state byte
// of the player record, a timer byte, and one routine per state reached through the command's jump table
// of the game's data. Every routine of a tracker is one of a few kinds that differ only in data, so a file
// writes its commands as constant records and registers each routine in one line; the record's kind picks
// the routine's body (the overloads of `Run`):
//
//   PUGIL_COMMAND(F1_Move2ReloadWindow, f1_commands::kMove2Window)   window loader
//   PUGIL_COMMAND(F1_Move2FirstStick, f1_commands::kMove2First)      state 0: the first direction
//   PUGIL_COMMAND(F1_Move2Stick5, f1_commands::kMove2Stick5)         a direction inside the window
//   PUGIL_COMMAND(F1_Move2LastStick, f1_commands::kMove2Last)        the last direction, then buttons
//   PUGIL_COMMAND(F1_Move2ButtonWindow, f1_commands::kMove2Buttons)  the button window
//   PUGIL_COMMAND(F1_TrackMove2Command, f1_commands::kMove2Detector) the tracker stub
//   PUGIL_COMMAND(F1_RunCommandChecks, f1_commands::kChecks)         the file's check list
//   PUGIL_COMMAND(F1_Move4Decide, f1_commands::kMove4Decision)       completion: strength, latch
//   PUGIL_COMMAND(F1_Move4Start, f1_commands::kMove4Start)           the entry into the move
//   PUGIL_COMMAND(F1_Move4Resume, f1_commands::kMove4Resume)         the latched start
//
// The kinds, in the order they stand below: the window loader (`Window`); the direction steps (`StickStep`,
// with the path steps' first and pair steps `PathFirst` and `PathPair`, the chord steps `ChordStep`, and
// `Advance`, which a step calls to move on); the button windows (`ButtonWindow`, and `PairWindow`, a
// window's counter); the tracker stubs and check lists (`Detector`, `CheckList`); the completions
// (`Decision`, `AirDecision`, `CatchDecision`, the button combinations `Combination` and `AirCombination`,
// and the repeated presses `MashDecision`, `MashSetup`, `MashCount`); the entries and latched starts
// (`Starter`, `Resume`, `PendingStart`, `BufferedStart`); and the charge commands (`ChargeLoad`,
// `ChargeHold`, `ChargeRelease`). Builders such as `FirstDirection`, `TrackerStep` or `PathStep` give the
// usual forms of a kind.
//
// A timer is counted down by 1 before it is tested, and only the result 0 ends a wait (a timer of 0 becomes
// 255). A step compares the stick value for equality (a diagonal does not match one of its directions), or
// tests one bit of the stick word where its record names the bit.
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
inline constexpr uint8_t kUpBit = 0x08;  // of the stick value

// A byte of the player record set to a value.
struct Set {
  uint32_t byte;  // 0: none
  uint8_t value;
};

// How a direction is read: a word of the player masked, equal to a value, or any bit of the mask set when
// the value is 0 (mask 0: no match given), or no bit of it set; or equal to the byte of a table of the
// game's data at a path index, which a neutral stick never matches. With `up`, any value with the up bit
// matches too.
struct Match {
  uint16_t mask = 0;
  uint16_t value = 0;
  uint32_t word = field::kStickInput;
  uint32_t table = 0;  // 0: `value`
  uint32_t index = 0;  // the player byte of the path index (0: the table's first byte)
  bool up = false;
  bool clear = false;  // no bit of the mask set matches
};
// The stick value whole (a diagonal does not match one of its directions).
constexpr Match Code(uint16_t value) { return Match{kStickBits, value}; }
// One bit of a word.
constexpr Match Bit(uint16_t bit, uint32_t word = field::kStickInput) { return Match{bit, 0, word}; }

// The answer D0 = FR = `value`, FA cleared; nothing started answers 0.
inline void AnswerWith(Arc& arc, uint32_t value) {
  arc.SetFA(0);
  arc.SetDL(0, value);
  arc.SetFR(int32_t(value));
}
inline void AnswerNothing(Arc& arc) { AnswerWith(arc, 0); }

// The player's stick value: the low four bits of the stick word.
inline uint8_t StickValue(const Player& p) { return uint8_t(p.U16(field::kStickInput) & kStickBits); }
// Whether the player's side uses the shortened commands.
inline bool SimpleMode(uint8_t* base, const Player& p) {
  return vela::Load8(base, GA(kSimpleInputFlags) + p.U8(field::kSideIndex)) != 0;
}
inline bool AlternativeRules(uint8_t* base) { return vela::Load8(base, GA(kRuleSetByte)) != 0; }
// The byte of a 32-byte table of the game's data that the next random byte's low five bits pick (the index
// left in D0.w).
inline uint8_t DrawFromTable(Caller& call, uint8_t* base, uint32_t table) {
  Arc arc(base);
  call(addr::Arcade_RandomByte);
  const uint16_t index = arc.DW(0) & 0x001F;
  arc.SetDW(0, index);
  return vela::Load8(base, GA(table) + index);
}
// A window drawn from such a table, plus the side's bonus.
inline uint8_t DrawWindow(Caller& call, uint8_t* base, uint32_t table) {
  const uint8_t drawn = DrawFromTable(call, base, table);
  return uint8_t(drawn + vela::Load8(base, GA(kWindowBonus) + Player(base).U8(field::kSideIndex)));
}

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
  uint8_t fixed = 0;           // the window is always this, nothing drawn (0: drawn)
  bool rule_set_doubles = false;  // under the alternative rules the drawn window is stored, then doubled
};
inline void Run(Caller& call, uint8_t* base, const Window& w) {
  const Player p(base);
  Arc arc(base);
  uint8_t window = w.fixed != 0 ? w.fixed : w.simple;
  if (w.fixed == 0 && !(w.reads_simple && SimpleMode(base, p))) {
    if (w.rule_set != 0 && AlternativeRules(base)) {
      if (w.draws_always) {
        call(addr::Arcade_RandomByte);
        arc.SetDW(0, arc.DW(0) & 0x001F);
      }
      window = w.rule_set;
    } else {
      window = DrawWindow(call, base, w.table);
      if (w.rule_set_doubles && AlternativeRules(base)) {
        p.Set8(w.timer, window);
        window = uint8_t(window << 1);
      }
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

// A count byte one less; true when it reached 0 (a count of 0 becomes 255).
inline bool CountDown(const Player& p, uint32_t byte) {
  const uint8_t left = uint8_t(p.U8(byte) - 1);
  p.Set8(byte, left);
  return left == 0;
}
// The reach test of a catch: the opponent within the box of the reach check (the box into D0). Caught, a
// byte may be cleared under the alternative rules; missed, under the alternative rules the miss start runs.
struct Reach {
  uint32_t check = 0;           // 0: no test
  uint8_t box = 0;
  uint32_t rule_set_clear = 0;  // cleared on a catch under the alternative rules (0: none)
  uint32_t miss_start = 0;      // run on a miss under the alternative rules (0: none)
};
enum class Reached : uint8_t { In, Missed, MissStarted };
inline Reached TestReach(Caller& call, uint8_t* base, const Reach& r) {
  if (r.check == 0) return Reached::In;
  Arc arc(base);
  arc.SetDL(0, r.box);
  call(r.check);
  if (arc.FR() != 0) {
    if (r.rule_set_clear != 0 && AlternativeRules(base)) Player(base).Set8(r.rule_set_clear, 0);
    return Reached::In;
  }
  if (r.miss_start != 0 && AlternativeRules(base)) {
    call(r.miss_start);
    return Reached::MissStarted;
  }
  return Reached::Missed;
}

// The try ended: through the clear routine, or (no routine) the state byte cleared here.
inline void EndTry(Caller& call, const Player& p, uint32_t clear, uint32_t state) {
  if (clear != 0) {
    call(clear);
  } else {
    p.Set8(state, 0);
  }
}
// A window byte counted down; at 0 the try ends through `clear`, and the answer is true. Given `flags`, the
// subtract's flags are left there first (FR = the new value, FA = old XOR new).
inline bool WindowRanOut(Caller& call, const Player& p, uint32_t timer, uint32_t clear, Arc* flags = nullptr) {
  const uint8_t before = p.U8(timer), left = uint8_t(before - 1);
  p.Set8(timer, left);
  if (flags != nullptr) {
    flags->SetFR(int8_t(left));
    flags->SetFA(int8_t(before ^ left));
  }
  if (left != 0) return false;
  call(clear);
  return true;
}

// The work RAM count of attack and special-move starts, one more.
inline void CountStart(uint8_t* base) {
  const uint32_t count = Arc(base).A(5) + ram::kStartCount;
  vela::Store16(base, count, uint16_t(vela::Load16(base, count) + 1));
}
// A refused completion keeps its move pending: the latch of this run set when a pending move exists.
inline void LatchIfPending(const Player& p) {
  if (p.U8(field::kPendingLatch) == 0 && p.U8(field::kFrameFlag169) != 0) p.Set8(field::kPendingLatch, 1);
}
// The move and strength recorded for the pending start, unless this run's latch stands.
inline void RecordPending(const Player& p, uint8_t move, uint8_t strength) {
  if (p.U8(field::kPendingLatch) != 0) return;
  p.Set8(field::kPendingMove, move);
  p.Set8(field::kPendingStrength, strength);
}
// A new press of a button of the group or, failing that, a new release of one. True when a button was found;
// its bits are in D0.w. Given a file's own press and release tests, the alternative rule set uses them.
inline bool FindButtons(Caller& call, uint8_t* base, uint16_t mask, uint32_t rule_set_press = 0,
                        uint32_t rule_set_release = 0) {
  Arc arc(base);
  const bool own = rule_set_press != 0 && AlternativeRules(base);
  arc.SetDW(1, mask);
  call(own ? rule_set_press : addr::Player_TestNewPress);
  if (arc.FR() != 0) return true;
  arc.SetDW(1, mask);
  call(own ? rule_set_release : addr::Player_TestNewRelease);
  return arc.FR() != 0;
}
// The command's last input: the start decision gets the bits found in D0.w. True when it was called.
inline bool TestButtons(Caller& call, uint8_t* base, uint16_t mask, uint32_t decide) {
  if (!FindButtons(call, base, mask)) return false;
  call(decide);
  return true;
}
inline void TestButtons(Caller& call, uint8_t* base, const Command& c) {
  const uint16_t mask = (c.rule_set_buttons != 0 && AlternativeRules(base)) ? c.rule_set_buttons : c.buttons;
  TestButtons(call, base, mask, c.decide);
}

// Detectors that follow one of several direction paths: the first step stores which path the player
// entered as an even path index, a pair step adds 0 or 1 for the second code it took, and the later steps
// read their code from a table of the game's data at the path index. Every code compares the stick's four
// bits whole; a neutral stick or a wrong code waits, and only the window ends the try.
struct Path {
  uint32_t state;   // the player byte: 0 idle, +2 per step
  uint32_t index;   // the path index byte (0: a detector of one path)
  uint32_t timer;   // the window byte, counted down before the stick is read
  uint32_t word;    // the player word whose low four bits are the stick
  uint32_t reset;   // the routine that puts the state back to 0
  uint32_t loader;  // the window loader
};
inline uint8_t PathStick(const Player& p, const Path& path) { return uint8_t(p.U16(path.word) & kStickBits); }
// The window counted down; at 0 the reset runs and the step ends.
inline bool PathTimedOut(Caller& call, const Player& p, const Path& path) {
  return WindowRanOut(call, p, path.timer, path.reset);
}

// State 0, without a window: the first code that matches gives the path index, and the state is set to 2
// (or moves on by 2).
struct PathCode {
  uint8_t code;   // 0 ends the list
  uint8_t index;
};
struct PathFirst {
  uint32_t self;
  const Path& path;
  std::array<PathCode, 4> codes;  // in the order they are compared
  uint8_t always;                 // the first codes that count under both rule sets; the rest only without
                                  // the alternative rules
  bool any_miss_resets = false;   // any other code resets (otherwise only the neutral stick does)
  bool adds = false;              // the state moves on by 2 rather than being set to 2
};
inline void Run(Caller& call, uint8_t* base, const PathFirst& f) {
  const Player p(base);
  const uint8_t d = PathStick(p, f.path);
  if (d == 0 && !f.any_miss_resets) {
    call(f.path.reset);
    return;
  }
  const bool rules = AlternativeRules(base);
  for (std::size_t i = 0; i < f.codes.size() && f.codes[i].code != 0; ++i) {
    if (i >= f.always && rules) break;
    if (d != f.codes[i].code) continue;
    p.Set8(f.path.state, uint8_t(f.adds ? p.U8(f.path.state) + 2 : 2));
    if (f.path.index != 0) p.Set8(f.path.index, f.codes[i].index);
    call(f.path.loader);
    return;
  }
  if (f.any_miss_resets) call(f.path.reset);
}

// A pair step: either of the two codes of the path's pair, the second adding 1 to the path index. The pair
// stands in the table at the path index, or at D0.w as the tracker stub leaves it (the step's own state).
enum class PairAt : uint8_t {
  Index,
  D0,  // D0.w, then D0 cleared once the pair is read
};
struct PathPair {
  uint32_t self;
  const Path& path;
  uint32_t table;           // two codes per even path index
  uint32_t rule_set_table;  // under the alternative rules (0: the same)
  PairAt at = PairAt::Index;
};
inline void Run(Caller& call, uint8_t* base, const PathPair& s) {
  const Player p(base);
  if (PathTimedOut(call, p, s.path)) return;
  const uint8_t d = PathStick(p, s.path);
  if (d == 0) return;
  const uint32_t table = GA(s.rule_set_table != 0 && AlternativeRules(base) ? s.rule_set_table : s.table);
  const uint8_t index = p.U8(s.path.index);
  uint32_t at = index;
  if (s.at == PairAt::D0) {
    Arc arc(base);
    at = arc.DW(0);
    arc.SetDL(0, 0);
  }
  uint8_t taken;
  if (d == vela::Load8(base, table + at)) {
    taken = 0;
  } else if (d == vela::Load8(base, table + at + 1)) {
    taken = 1;
  } else {
    return;
  }
  p.Set8(s.path.state, uint8_t(p.U8(s.path.state) + 2));
  p.Set8(s.path.index, uint8_t(index + taken));
  call(s.path.loader);
}

// The single and last steps of a path are stick steps (`PathStep`, `PathLast`); under the alternative
// rules a last step may also take any code with the up bit.
enum class UpBit : uint8_t {
  Never,
  RuleSet,  // under the alternative rules any code with the up bit also matches
  Always,   // any code with the up bit also matches
};

// What a frame without the direction does.
enum class Miss : uint8_t {
  Waits,    // nothing: the step runs again on the next frame
  EndsTry,  // the try ends, as when the window runs out
  Sinks,    // the debug sink is called, and the step waits
};
// The order of a last direction's work.
enum class LastOrder : uint8_t {
  AdvanceFirst,  // the state advanced, the button window opened, then the buttons tested
  OpenFirst,     // the button window opened, the state advanced (under the rule bit), then the buttons tested
  ButtonsFirst,  // the buttons tested first; only when none came, the state advanced and the window opened
};
// The button window a last direction opens: its frames (with the side's bonus where the step adds it) into
// a byte, and a further byte set with it.
struct Opening {
  uint8_t frames = kButtonWindow;
  bool side_bonus = false;
  uint32_t byte = 0;  // 0: the step's timer
  Set level = {};     // byte 0: none
};

// How a last direction finishes: it opens its button window and tests its group (through the file's own
// press and release tests under the alternative rules, where it has them) into `decide`, in its `order`.
struct LastDirection {
  uint16_t buttons = 0;           // the group (0: `decide` is the button step, run at once)
  uint32_t decide = 0;            // the decision given the bits found in D0.w
  Opening opens = {};
  LastOrder order = LastOrder::AdvanceFirst;
  int rule_bit = -1;              // LastOrder::OpenFirst: the state advances only while this bit is set (-1: always)
  uint16_t rule_set_buttons = 0;  // the group under the alternative rules (0: the same)
  uint32_t rule_set_press = 0, rule_set_release = 0;
};

// What the side's simple mode does to a tracker's step (all 0: the simple mode not read).
struct Shortened {
  uint8_t jump = 0;   // a first step: the state moves on by this and `last` runs, the stick not read
  uint32_t last = 0;
  uint8_t value = 0;  // a last direction: the value it takes instead, its window not counted
};

// Whether the masked word `seen` is the direction `m` asks for.
inline bool Matches(uint8_t* base, const Player& p, const Match& m, uint16_t seen) {
  if (m.clear) return seen == 0;
  if (m.up && (seen & kUpBit) != 0) return true;
  if (m.table != 0) {
    return seen != 0 && seen == vela::Load8(base, GA(m.table) + (m.index != 0 ? p.U8(m.index) : 0));
  }
  return m.value == 0 ? seen != 0 : seen == m.value;
}

// A direction step: the window counted down first unless the step is untimed (its end gives the try up:
// the clear routine, or the state byte cleared here); the direction read through its `match` (the
// `rule_set_match` under the alternative rules, with its own advance; mask 0: the same), the masked word
// into D0.w unless the step leaves D0; a miss does what `miss` says. No `holds` test keeping it, the step
// moves on: through its `advance` routine (an advance of 2), or the state advances here and a step with a
// `reload` reloads the window, while a last direction finishes as its `last` says.
struct StickStep {
  uint32_t self;
  uint32_t state, timer, clear;  // clear 0: the state byte cleared here
  Match match;
  Match rule_set_match = {};
  LastDirection last = {};
  bool (*holds)(uint8_t* base) = nullptr;
  uint8_t jump = 2, rule_set_jump = 2;  // the state's advance by rule set
  uint32_t reload = 0;                  // the window reload (0: a last direction)
  bool timed = true;                    // the window counted down first
  Miss miss = Miss::Waits;
  uint32_t advance = 0;                 // the routine that moves the step on by 2 (0: done here)
  bool leaves_d0 = false;               // the direction compared without going through D0
  Shortened simple = {};
};
// A first direction: untimed, any other value ends the try, matched the window loader runs.
constexpr StickStep FirstDirection(uint32_t self, uint32_t state, uint32_t clear, uint32_t window, uint8_t value,
                                   uint8_t rule_set_value = 0, uint8_t jump = 2, uint8_t rule_set_jump = 2) {
  return StickStep{.self = self, .state = state, .timer = 0, .clear = clear, .match = Code(value),
                   .rule_set_match = rule_set_value != 0 ? Code(rule_set_value) : Match{}, .jump = jump,
                   .rule_set_jump = rule_set_jump, .reload = window, .timed = false, .miss = Miss::EndsTry};
}
// State 0 of a tracker: the first direction (in simple mode, straight on to the last direction), compared
// without going through D0; any other value ends the try, matched the window loader runs.
constexpr StickStep TrackerFirst(uint32_t self, const Command& c, uint8_t value) {
  return StickStep{.self = self, .state = c.state, .timer = c.timer, .clear = c.clear, .match = Code(value),
                   .reload = c.window, .timed = false, .miss = Miss::EndsTry, .leaves_d0 = true,
                   .simple = {.jump = c.last_state, .last = c.last}};
}
// A tracker's last direction, compared without going through D0: it opens the button window and tests the
// command's buttons in the same frame. In simple mode it takes `simple_value` and the timer is not counted
// here, so the state waits without limit.
constexpr StickStep TrackerLast(uint32_t self, const Command& c, uint8_t value, uint8_t simple_value,
                                Miss miss = Miss::Waits) {
  return StickStep{.self = self, .state = c.state, .timer = c.timer, .clear = c.clear, .match = Code(value),
                   .last = {.buttons = c.buttons, .decide = c.decide, .rule_set_buttons = c.rule_set_buttons},
                   .miss = miss, .leaves_d0 = true, .simple = {.value = simple_value}};
}
// A direction inside a tracker's window (the trackers jump over these in simple mode): the stick value
// compared without going through D0, or a bit of the stick word tested into D0.w; matched, the state
// advances and the window loader runs.
constexpr StickStep TrackerStep(uint32_t self, const Command& c, Match match, Miss miss = Miss::Waits) {
  return StickStep{.self = self, .state = c.state, .timer = c.timer, .clear = c.clear, .match = match,
                   .reload = c.window, .miss = miss, .leaves_d0 = match.value != 0};
}
// A button window of `frames` into `byte`, with a further byte set (no side bonus).
constexpr Opening OpenWindow(uint32_t byte, uint8_t frames, Set level = {}) {
  return Opening{.frames = frames, .byte = byte, .level = level};
}
// A direction inside a counted window read on a masked word into D0.w: matched, the next step's routine
// runs; a frame without it calls the debug sink.
constexpr StickStep WindowStep(uint32_t self, uint32_t state, uint32_t timer, uint32_t clear, Match match,
                               uint32_t advance) {
  return StickStep{.self = self, .state = state, .timer = timer, .clear = clear, .match = match,
                   .miss = Miss::Sinks, .advance = advance};
}
// Such a last direction: it opens its button window, advances (only while `rule_bit` is set, -1: always)
// and tests the buttons in the same frame; a frame without it waits.
constexpr StickStep WindowLast(uint32_t self, uint32_t state, uint32_t timer, uint32_t clear, Match match,
                               Opening opens, uint16_t buttons, uint32_t decide, int rule_bit = -1) {
  return StickStep{.self = self, .state = state, .timer = timer, .clear = clear, .match = match,
                   .last = {.buttons = buttons, .decide = decide, .opens = opens, .order = LastOrder::OpenFirst,
                            .rule_bit = rule_bit}};
}
// A direction of the files whose last direction takes the button before it advances: the masked stick word
// compared without going through D0 (the `rule_set_match` under the alternative rules, mask 0: the same); a
// first step (timer 0) has no window, and a try ends through `clear` (0: the state byte cleared here).
// Matched, the `advance` routine runs (an advance of 2), or the state advances here and the window loader
// runs.
constexpr StickStep Direction(uint32_t self, uint32_t state, uint32_t timer, uint32_t clear, Match match,
                              Match rule_set_match, uint8_t jump, uint8_t rule_set_jump, uint32_t window,
                              uint32_t advance, Miss miss = Miss::Waits) {
  return StickStep{.self = self, .state = state, .timer = timer, .clear = clear, .match = match,
                   .rule_set_match = rule_set_match, .jump = jump, .rule_set_jump = rule_set_jump,
                   .reload = window, .timed = timer != 0, .miss = miss, .advance = advance, .leaves_d0 = true};
}
// Such a last direction: a button of its group in that frame runs the completion; only otherwise the state
// advances into the button window (12 frames into `button_timer`, 0: the direction window's byte).
constexpr StickStep DirectionLast(uint32_t self, uint32_t state, uint32_t timer, uint32_t clear, Match match,
                                  Match rule_set_match, Miss miss, uint16_t buttons, uint32_t complete,
                                  uint32_t button_timer = 0) {
  return StickStep{.self = self, .state = state, .timer = timer, .clear = clear, .match = match,
                   .rule_set_match = rule_set_match,
                   .last = {.buttons = buttons, .decide = complete, .opens = {.byte = button_timer},
                            .order = LastOrder::ButtonsFirst},
                   .miss = miss, .leaves_d0 = true};
}
// A path's step (see `Path`): the code from a table at the path index (`table` 0: the fixed `code`),
// compared without going through D0; a neutral stick or a wrong code waits, and only the window ends the
// try. Matched, the state advances by rule set and the window loader runs.
constexpr Match PathMatch(const Path& path, uint32_t table, uint8_t code, bool up) {
  return Match{.mask = kStickBits, .value = code, .word = path.word, .table = table, .index = path.index, .up = up};
}
constexpr StickStep PathStep(uint32_t self, const Path& path, uint32_t table, uint32_t rule_set_table,
                             uint8_t code = 0, uint8_t jump = 2, uint8_t rule_set_jump = 2) {
  return StickStep{.self = self, .state = path.state, .timer = path.timer, .clear = path.reset,
                   .match = PathMatch(path, table, code, false),
                   .rule_set_match = PathMatch(path, rule_set_table != 0 ? rule_set_table : table, code, false),
                   .jump = jump, .rule_set_jump = rule_set_jump, .reload = path.loader, .leaves_d0 = true};
}
// A path's last step: the state advances, the window byte takes `button_window`, and in the same frame
// the buttons of the group are tested into `next` (group 0: `next` is the button step, run at once).
constexpr StickStep PathLast(uint32_t self, const Path& path, uint32_t table, uint32_t rule_set_table, uint8_t code,
                             UpBit up, uint8_t button_window, uint16_t buttons, uint32_t next) {
  return StickStep{.self = self, .state = path.state, .timer = path.timer, .clear = path.reset,
                   .match = PathMatch(path, table, code, up == UpBit::Always),
                   .rule_set_match = PathMatch(path, rule_set_table != 0 ? rule_set_table : table, code,
                                               up != UpBit::Never),
                   .last = {.buttons = buttons, .decide = next, .opens = {.frames = button_window}},
                   .leaves_d0 = true};
}
inline void Run(Caller& call, uint8_t* base, const StickStep& s) {
  const Player p(base);
  Arc arc(base);
  const bool simple = (s.simple.jump != 0 || s.simple.value != 0) && SimpleMode(base, p);
  if (simple && s.simple.jump != 0) {
    p.Set8(s.state, uint8_t(p.U8(s.state) + s.simple.jump));
    call(s.simple.last);
    return;
  }
  if (s.timed && !simple && CountDown(p, s.timer)) return EndTry(call, p, s.clear, s.state);
  const bool rules = s.rule_set_match.mask != 0 && AlternativeRules(base);
  const Match m = simple ? Code(s.simple.value) : rules ? s.rule_set_match : s.match;
  const uint16_t seen = uint16_t(p.U16(m.word) & m.mask);
  if (!s.leaves_d0) arc.SetDW(0, seen);
  if (!Matches(base, p, m, seen)) {
    if (s.miss == Miss::EndsTry) EndTry(call, p, s.clear, s.state);
    if (s.miss == Miss::Sinks) call(addr::DebugOutputSink);
    return;
  }
  if (s.holds != nullptr && s.holds(base)) return;
  const uint8_t jump = rules ? s.rule_set_jump : s.jump;
  if (s.advance != 0 && jump == 2) {
    call(s.advance);
    return;
  }
  const auto advance = [&] { p.Set8(s.state, uint8_t(p.U8(s.state) + jump)); };
  if (s.reload != 0) {
    advance();
    call(s.reload);
    return;
  }
  const LastDirection& last = s.last;
  const auto open = [&] {
    const Opening& o = last.opens;
    const uint8_t bonus = o.side_bonus ? vela::Load8(base, GA(kWindowBonus) + p.U8(field::kSideIndex)) : 0;
    p.Set8(o.byte != 0 ? o.byte : s.timer, uint8_t(bonus + o.frames));
    if (o.level.byte != 0) p.Set8(o.level.byte, o.level.value);
  };
  const auto buttons = [&] {
    if (last.buttons == 0) {
      call(last.decide);
      return true;
    }
    const uint16_t group =
        last.rule_set_buttons != 0 && AlternativeRules(base) ? last.rule_set_buttons : last.buttons;
    if (!FindButtons(call, base, group, last.rule_set_press, last.rule_set_release)) return false;
    call(last.decide);
    return true;
  };
  switch (last.order) {
    case LastOrder::AdvanceFirst:
      advance();
      open();
      buttons();
      return;
    case LastOrder::OpenFirst:
      open();
      if (last.rule_bit < 0 || call(addr::RuleFlags_TestBit, {uint64_t(last.rule_bit)}) != 0) advance();
      buttons();
      return;
    case LastOrder::ButtonsFirst:
      if (buttons()) return;
      advance();
      open();
      return;
  }
}

// A chord: the buttons of a set changing together, asked of the chord test routine with the set in D1.w
// (FR = 0: every button of it newly pressed, or every one newly released). The three buttons of a group,
// or under the alternative rules any two of them; the punches first, D4 = the group (0 or 1). The first
// set that passes runs `complete`; true when it ran.
inline bool TestChords(Caller& call, uint8_t* base, uint32_t test, uint32_t complete) {
  Arc arc(base);
  const bool rules = AlternativeRules(base);
  static constexpr std::array<uint16_t, 3> kPairs{0x0030, 0x0050, 0x0060};
  for (uint32_t group = 0; group < 2; ++group) {
    arc.SetDL(4, group);
    const int shift = int(group) * 4;
    const std::size_t sets = rules ? kPairs.size() : 1;
    for (std::size_t i = 0; i < sets; ++i) {
      arc.SetDW(1, uint16_t((rules ? kPairs[i] : kPunches) << shift));
      call(test);
      if (arc.FR() == 0) {
        call(complete);
        return true;
      }
    }
  }
  return false;
}

// A chord command's last steps: the window counted down first (its end gives the try up). The last
// direction compares the stick value (into D0.w) with the code a player word holds, advances the state,
// reloads the window and tests the chords in the same frame; the chord window only tests them.
struct ChordStep {
  uint32_t self;
  uint32_t state, timer, clear;
  uint32_t code;      // the player word of the awaited code (0: the chord window)
  uint32_t reload;
  uint32_t test;      // the chord test routine
  uint32_t complete;
};
inline void Run(Caller& call, uint8_t* base, const ChordStep& s) {
  const Player p(base);
  Arc arc(base);
  if (WindowRanOut(call, p, s.timer, s.clear)) return;
  if (s.code != 0) {
    arc.SetDW(0, StickValue(p));
    if (arc.DW(0) != p.U16(s.code)) return;
    p.Set8(s.state, uint8_t(p.U8(s.state) + 2));
    call(s.reload);
  }
  TestChords(call, base, s.test, s.complete);
}

// A step's state advanced and the next count loaded.
struct Advance {
  uint32_t self;
  uint32_t state;
  uint32_t load;
};
inline void Run(Caller& call, uint8_t* base, const Advance& a) {
  const Player p(base);
  p.Set8(a.state, uint8_t(p.U8(a.state) + 2));
  call(a.load);
}

// The decision a button window may make in place.
struct Decision;
inline void Run(Caller& call, uint8_t* base, const Decision& d);

// A button window: how it counts its frames, and a new press (or release) of a button of its group into the
// decision given the bits found in D0.w, or into a decision made in place (a frame without a button then
// answers D0 = 0 with the zero flags). A window counted down that runs out ends the try; in simple mode a
// command's window goes back to the command's last direction instead, which runs at once.
enum class Counted : uint8_t {
  Down,       // counted down before the buttons are tested
  ByCounter,  // the buttons tested first; a frame without one runs `counter`
  Up,         // counted up from 0 after the test, see `Rising`
};
// A window counted up: the lightest button of the group is taken on every frame of the window, the middle
// one only up to `middle_last`, the heaviest up to `heaviest_last`; `decide` gets the strength (0, 2, 4) in
// D6. Past that a button that is not the lightest stops the frame without counting; otherwise the window
// counts and at `end` the command resets through `clear`. Nothing taken answers D0 = 0 with the zero flags.
struct Rising {
  uint8_t middle_last = 10, heaviest_last = 8, end = 14;
};
struct ButtonWindow {
  uint32_t self;
  uint32_t timer;    // Counted::Down: the window byte
  uint32_t clear;    // the routine that ends the try (0: `state` cleared here)
  uint32_t counter;  // Counted::ByCounter: the routine that counts the window
  uint16_t buttons;
  uint32_t decide;
  uint32_t state = 0;
  uint32_t rule_set_press = 0, rule_set_release = 0;  // the file's own button tests under the rule set
  Counted counted = Counted::Down;
  uint16_t rule_set_buttons = 0;     // the group under the alternative rules (0: the same)
  const Command* simple = nullptr;   // the command whose last direction a run-out goes back to in simple mode
  const Decision* in_place = nullptr;  // the decision made here (none: `decide` called)
  Rising rising = {};                  // Counted::Up
};
inline void CountUp(Caller& call, uint8_t* base, const ButtonWindow& w, bool found) {
  const Player p(base);
  Arc arc(base);
  const uint16_t lightest = uint16_t(w.buttons & -w.buttons);
  if (found) {
    const uint16_t bits = arc.DW(0);
    const uint8_t window = p.U8(w.timer);
    const auto complete = [&](uint8_t strength) {
      arc.SetDL(6, strength);
      call(w.decide);
    };
    if (bits & lightest) return complete(0);
    if (window <= w.rising.middle_last && (bits & uint16_t(lightest << 1))) return complete(2);
    if (window > w.rising.heaviest_last) return AnswerNothing(arc);
    if (bits & uint16_t(lightest << 2)) return complete(4);
  }
  const uint8_t window = uint8_t(p.U8(w.timer) + 1);
  p.Set8(w.timer, window);
  if (window == w.rising.end) call(w.clear);
  AnswerNothing(arc);
}
// The button window of a tracker that knows the simple mode.
constexpr ButtonWindow ButtonStep(uint32_t self, const Command& c) {
  return ButtonWindow{.self = self, .timer = c.timer, .clear = c.clear, .counter = 0, .buttons = c.buttons,
                      .decide = c.decide, .rule_set_buttons = c.rule_set_buttons, .simple = &c};
}
inline void Run(Caller& call, uint8_t* base, const ButtonWindow& w) {
  const Player p(base);
  if (w.counted == Counted::Down && CountDown(p, w.timer)) {
    if (w.simple != nullptr && SimpleMode(base, p)) {
      p.Set8(w.simple->state, w.simple->last_state);
      call(w.simple->last);
    } else {
      EndTry(call, p, w.clear, w.state);
    }
    return;
  }
  const uint16_t buttons = w.rule_set_buttons != 0 && AlternativeRules(base) ? w.rule_set_buttons : w.buttons;
  const bool found = FindButtons(call, base, buttons, w.rule_set_press, w.rule_set_release);
  if (w.counted == Counted::Up) return CountUp(call, base, w, found);
  if (found) {
    if (w.in_place != nullptr) return Run(call, base, *w.in_place);
    call(w.decide);
  } else if (w.counted == Counted::ByCounter) {
    call(w.counter);
  } else if (w.in_place != nullptr) {
    Arc arc(base);
    AnswerNothing(arc);
  }
}

// A button window counted in a pair: frames, then what remains in steps of 2; run out, the command ends.
struct PairWindow {
  uint32_t self;
  uint32_t frames, remaining;
  uint32_t reset;
};
inline void Run(Caller& call, uint8_t* base, const PairWindow& w) {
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

// A tracker stub: D0 cleared, the state byte into D0.b, and the routine of the command's jump table for
// that state; a gated stub first asks whether the player's version flag is set and then only calls the
// debug sink.
enum class Gate : uint8_t {
  None,
  Version,      // the version flag asked; when set, the debug sink and nothing more
  VersionByte,  // the version byte read first, then the flag asked; when either is set, nothing
  Byte,         // the version byte read; when set, nothing
  ByteAsking,   // the version byte read; when set, nothing; then the flag asked and its answer not used
};
struct Detector {
  uint32_t self;
  uint32_t state;  // the player byte
  uint32_t table;  // image A
  uint32_t room;   // the states the byte takes
  Gate gate = Gate::None;
  Selector selector = Selector::Byte;  // how the state byte picks the table's entry
  bool (*holds)(uint8_t* base) = nullptr;  // a file's own test that holds the stub still, after the version byte
};
inline void Run(Caller& call, uint8_t* base, const Detector& d) {
  const bool byte = d.gate == Gate::VersionByte || d.gate == Gate::Byte || d.gate == Gate::ByteAsking;
  if (byte && Player(base).U8(field::kVersion) != 0) return;
  if (d.holds != nullptr && d.holds(base)) return;
  if (d.gate == Gate::ByteAsking) call(addr::Player_HasFlag3B6);
  if (d.gate == Gate::Version || d.gate == Gate::VersionByte) {
    call(addr::Player_HasFlag3B6);
    if (Arc(base).FR() != 0) {
      if (d.gate == Gate::Version) call(addr::DebugOutputSink);
      return;
    }
  }
  DispatchState(call, base, SwitchTable{d.state, d.table, d.room, d.selector, true});
}

// A check list: the pending latch of this run cleared, then the stubs in their fixed order; a stub may
// run only under the alternative rules, only while a work RAM word is not a value, only for a player of
// the first version (by the version byte, or by the byte and then the version flag asked), or only for a
// player of the other version (by the byte).
inline constexpr std::size_t kMaxDetectors = 8;
enum class CheckGate : uint8_t { Always, RuleSet, RamWordNot, VersionByte, VersionUnflagged, OtherVersion };
struct CheckList {
  uint32_t self;
  std::array<uint32_t, kMaxDetectors> detectors;  // the stubs, in order; 0 ends the list
  std::array<CheckGate, kMaxDetectors> gates = {};
  uint32_t ram_word = 0;  // CheckGate::RamWordNot: the work RAM word ...
  uint16_t ram_value = 0; // ... and the value that keeps the stub from running
};
inline void Run(Caller& call, uint8_t* base, const CheckList& list) {
  Player(base).Set8(field::kPendingLatch, 0);
  for (std::size_t i = 0; i < kMaxDetectors && list.detectors[i] != 0; ++i) {
    if (list.gates[i] == CheckGate::RuleSet && !AlternativeRules(base)) continue;
    if (list.gates[i] == CheckGate::RamWordNot &&
        vela::Load16(base, Arc(base).A(5) + list.ram_word) == list.ram_value) {
      continue;
    }
    const bool version = list.gates[i] == CheckGate::VersionByte || list.gates[i] == CheckGate::VersionUnflagged;
    if (version && Player(base).U8(field::kVersion) != 0) continue;
    if (list.gates[i] == CheckGate::OtherVersion && Player(base).U8(field::kVersion) == 0) continue;
    if (list.gates[i] == CheckGate::VersionUnflagged) {
      call(addr::Player_HasFlag3B6);
      if (Arc(base).FR() != 0) continue;
    }
    call(list.detectors[i]);
  }
}

// Completion: the start decision of a completed command. The buttons that completed it are in D0.w; the
// strength found goes to D1.
enum class Strength : uint8_t {
  Lightest,   // 0, 2 or 4 by the lightest button of the group found
  Heaviest,   // always 4, whichever button completed the command
  NoShotKick, // as Lightest, but under the alternative rules the lightest kick gives 0 and marks the move
  None,       // no strength: D1 and the latched strength left alone (a least window left put in D0.w)
  Index,      // 0, 1 or 2 by the lightest button of the group found
  Button,     // the lightest button of the group found, its bit kept as the strength
  Group,      // 0 for a button of the group whose lightest is `lightest`, 1 for any other
};
// How the window left limits the strength.
enum class Limit : uint8_t {
  Least,      // the window byte must hold the least window left for the strength (not in simple mode); too
              // late, nothing more
  LeastInD0,  // as Least, the strength's word of the table put in D0.w (an index strength: its word)
  Pair,       // 2 x strength + 2 (into D1.b) must not be above the window byte; too late, `Late::routine`
  Table,      // the table's byte for the strength (into D0.b) must be below the window byte; too late,
              // `Late::routine`
  None,
};
// A decision's limit, and the routine a button too late for it runs.
struct Late {
  Limit limit = Limit::Least;
  uint32_t routine = 0;        // run for a button too late for its strength
  bool after_refusal = false;  // and after a refusal
};
// When the pending move is recorded.
enum class Records : uint8_t {
  UnlessLatched,   // only while this run's latch is clear
  Always,          // even over this run's latch, which a refusal then sets outright
  OverForVersion,  // for a player of the other version as Always, otherwise as UnlessLatched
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
  bool candidate_first = false;  // the strength byte written before the window is tested
  bool threshold_bytes = false;  // the least windows are bytes by strength, not words
  Records records = Records::UnlessLatched;
  uint32_t reach = 0;            // allowed, the opponent must be within this reach check's box (0: none)
  uint8_t reach_box = 0;         // into D0
  bool latches_outright = false; // a refusal sets this run's latch without looking whether it stands
  Late late = {};                // the limit (Limit::Table reads `thresholds`, a byte by strength)
  bool answers_refusal = false;  // a refusal answers D0 = 0 with the zero flags after its latch, and an
                                 // opponent out of reach only that answer, without a latch
  bool keeps_d1 = false;         // the strength and its limit worked out without D1, which is left as it was
};
// A decision that reads no simple mode and leaves the move number to its entry; its strength byte is written
// before the limit is tested, unless the limit is a table.
constexpr Decision OwnDecision(uint32_t self, uint8_t move, Strength strength, uint16_t lightest, uint32_t candidate,
                               uint32_t window, Late late, uint32_t rule_check, uint32_t start) {
  Decision d{};
  d.self = self;
  d.move = move;
  d.timer = window;
  d.candidate = candidate;
  d.strength = strength;
  d.lightest = lightest;
  d.rule_check = rule_check;
  d.start = start;
  d.move_byte = 0;
  d.reads_simple = false;
  d.candidate_first = late.limit != Limit::Table;
  d.late = late;
  return d;
}
// Refused or out of reach: the pending move kept by this run's latch.
inline void LatchRefused(const Player& p, bool always) {
  if (!always) return LatchIfPending(p);
  if (p.U8(field::kFrameFlag169) != 0) p.Set8(field::kPendingLatch, 1);
}
inline uint8_t StrengthOf(uint16_t buttons, uint16_t lightest) {
  if (buttons & lightest) return 0;
  if (buttons & uint16_t(lightest << 1)) return 2;
  return 4;
}
// Whether the strength passes the window's limit; too late, the limit's routine has run.
inline bool WithinLimit(Caller& call, uint8_t* base, const Decision& d, uint8_t strength, bool simple) {
  const Player p(base);
  Arc arc(base);
  switch (d.late.limit) {
    case Limit::Least:
    case Limit::LeastInD0: {
      if (simple) return true;
      uint8_t threshold = d.fixed_threshold;
      if (d.rule_set_threshold != 0 && AlternativeRules(base)) {
        threshold = d.rule_set_threshold;
      } else if (d.late.limit == Limit::LeastInD0) {
        const uint32_t word = d.strength == Strength::Index ? 2u * strength : strength;
        arc.SetDW(0, vela::Load16(base, GA(d.thresholds) + word));
        threshold = arc.DB(0);
      } else if (d.thresholds != 0) {
        threshold = vela::Load8(base, GA(d.thresholds) + strength + (d.threshold_bytes ? 0 : 1));
      }
      if (d.strength == Strength::None) arc.SetDW(0, threshold);
      return p.U8(d.timer) >= threshold;
    }
    case Limit::Pair: {
      const uint8_t limit = uint8_t(2 * strength + 2);
      if (!d.keeps_d1) arc.SetDB(1, limit);
      if (limit <= p.U8(d.timer)) return true;
      break;
    }
    case Limit::Table:
      arc.SetDB(0, vela::Load8(base, GA(d.thresholds) + strength));
      if (arc.DB(0) < p.U8(d.timer)) return true;
      break;
    case Limit::None:
      return true;
  }
  call(d.late.routine);
  return false;
}
inline void Run(Caller& call, uint8_t* base, const Decision& d) {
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
  } else if (d.strength == Strength::Index) {
    strength = uint8_t(StrengthOf(buttons, d.lightest) / 2);
  } else if (d.strength == Strength::Button) {
    strength = uint8_t(d.lightest << (StrengthOf(buttons, d.lightest) / 2));
  } else if (d.strength == Strength::Group) {
    strength = (buttons & uint16_t(d.lightest * 7)) != 0 ? 0 : 1;
  }
  const bool strong = d.strength != Strength::None;
  if (strong && !d.keeps_d1) arc.SetDL(1, strength);
  if (d.candidate_first && d.candidate != 0) p.Set8(d.candidate, strength);
  if (!WithinLimit(call, base, d, strength, simple)) return;
  if (d.own_object && p.U16(field::kOwnedObjectA) != 0) return;
  if (!d.candidate_first && d.candidate != 0) p.Set8(d.candidate, strength);
  if (d.air != 0 && p.U8(field::kAirborne) != 0) {
    call(d.air);
    return;
  }
  const bool always = d.records == Records::Always ||
                      (d.records == Records::OverForVersion && p.U8(field::kVersion) != 0);
  if (always || p.U8(field::kPendingLatch) == 0) {
    p.Set8(field::kPendingMove, d.move);
    if (strong) p.Set8(field::kPendingStrength, strength);
  }
  call(d.rule_check);
  if (arc.FR() != 0) {
    LatchRefused(p, always || d.latches_outright);
    if (d.late.after_refusal) call(d.late.routine);
    if (d.answers_refusal) AnswerNothing(arc);
    return;
  }
  if (TestReach(call, base, Reach{.check = d.reach, .box = d.reach_box}) != Reached::In) {
    if (d.answers_refusal) return AnswerNothing(arc);
    LatchRefused(p, always);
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
  uint32_t cleared;      // cleared (0: none)
  uint16_t min_height;   // the height word, unsigned
  uint32_t rule_check;
  uint32_t start;
  bool fighter_zero_height = false;  // the height asked only of fighter 0, the others start at any height
};
inline void Run(Caller& call, uint8_t* base, const AirDecision& d) {
  const Player p(base);
  const bool asked = !d.fighter_zero_height || p.U8(field::kFighter) == 0;
  if (asked && p.U16(field::kY) < d.min_height) return;
  call(d.rule_check);
  if (Arc(base).FR() != 0) return;
  p.Set8(d.version, 1);
  p.Set8(field::kSpecialMove, d.move);
  p.Copy8(d.committed, d.candidate);
  if (d.cleared != 0) p.Set8(d.cleared, 0);
  call(d.start);
}

// A catch: the reach test; caught, the strength committed and the move started. True when something
// started (the move, or the miss start).
struct Catch {
  Reach reach;
  uint32_t committed;        // the running move's strength byte (0: none)
  Set move;                  // the move number written (byte 0: none)
  uint32_t start;
};
inline bool TryCatch(Caller& call, uint8_t* base, const Catch& c, uint32_t strength) {
  const Player p(base);
  const Reached reached = TestReach(call, base, c.reach);
  if (reached != Reached::In) return reached == Reached::MissStarted;
  if (c.committed != 0) p.Copy8(c.committed, strength);
  if (c.move.byte != 0) p.Set8(c.move.byte, c.move.value);
  call(c.start);
  return true;
}

// The completion of a catching command given the strength in D6: recorded, the rule check, the catch;
// nothing started, the command's window counts one frame (and at `end` the command resets).
struct CatchDecision {
  uint32_t self;
  uint8_t move;
  uint32_t candidate;  // the strength byte
  uint32_t rule_check;
  Catch grab;
  uint32_t window;     // counted when nothing started
  uint8_t end;
  uint32_t reset;
};
inline void Run(Caller& call, uint8_t* base, const CatchDecision& d) {
  const Player p(base);
  Arc arc(base);
  p.Set8(d.candidate, arc.DB(6));
  RecordPending(p, d.move, p.U8(d.candidate));
  call(d.rule_check);
  if (arc.FR() != 0) {
    LatchIfPending(p);
  } else if (TryCatch(call, base, d.grab, d.candidate)) {
    return;
  }
  const uint8_t window = uint8_t(p.U8(d.window) + 1);
  p.Set8(d.window, window);
  if (window >= d.end) call(d.reset);
  AnswerNothing(arc);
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
inline void Run(Caller& call, uint8_t* base, const Combination& c) {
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
  LatchIfPending(p);
}

// A button combination in the air: high enough and not falling, the buttons newly pressed (or, failing
// that, newly released) within `mask` exactly one of the accepted sets; nothing is recorded.
struct AirCombination {
  uint32_t self;
  uint16_t min_height;               // the height word, unsigned
  uint16_t mask;
  uint16_t all;                      // the set accepted under both rule sets
  std::array<uint16_t, 3> rule_set;  // further sets under the alternative rules
  uint32_t rule_check;
  Set move;
  uint32_t start;
};
inline bool AirSetIn(uint8_t* base, const AirCombination& c, uint16_t edges) {
  if (edges == c.all) return true;
  if (!AlternativeRules(base)) return false;
  for (uint16_t set : c.rule_set) {
    if (edges == set) return true;
  }
  return false;
}
inline void Run(Caller& call, uint8_t* base, const AirCombination& c) {
  const Player p(base);
  if (p.U8(field::kAirborne) == 0 || p.U16(field::kY) < c.min_height || p.S16(field::kVelocityY) < 0) return;
  const uint16_t held = p.U16(field::kButtons), before = p.U16(field::kButtonsPrevious);
  const uint16_t pressed = uint16_t(held & ~before & c.mask), released = uint16_t(before & ~held & c.mask);
  if (!AirSetIn(base, c, pressed) && !AirSetIn(base, c, released)) return;
  call(c.rule_check);
  if (Arc(base).FR() != 0) return;
  p.Set8(c.move.byte, c.move.value);
  call(c.start);
}

// A command of repeated presses: on each run the bits newly set in the facing-relative input word go to a
// word of the player, the shared counter routine counts three press counters (A0 = the timer byte, D0.w
// = its bit, D1.b = its reload: the side's byte plus the counter's own, 8-bit), and the move goes when a
// newly pressed bit's counter has counted enough; the lowest such bit gives the strength (0, 1, 2) in D0.
struct MashCounter {
  uint32_t timer;          // the timer byte; the count byte follows it
  uint16_t bit;
  uint8_t reload;
  uint8_t rule_set_extra;  // added to the reload under the alternative rules
};
struct MashDecision {
  uint32_t self;
  uint32_t presses;   // the player word the new bits go to
  uint32_t update;    // the counter routine
  uint32_t bonus;     // one byte per side added to every reload
  std::array<MashCounter, 3> counters;
  uint8_t needed;           // the least count
  uint8_t rule_set_needed;  // under the alternative rules (0: the same)
  uint8_t move;
  uint32_t rule_check, start;
  uint32_t refusal;         // run after a refusal (0: the latch rule here, and D0 = 0)
  bool even_strength = false;            // the strength as 0, 2, 4 rather than 0, 1, 2
  uint32_t candidate = 0, committed = 0; // the strength bytes: found, and committed at the start (0: none)
  uint32_t move_byte = 0;                // the move number written at the start (0: the entry writes it)
};
inline void Run(Caller& call, uint8_t* base, const MashDecision& d) {
  const Player p(base);
  Arc arc(base);
  const uint16_t presses = uint16_t(p.U16(field::kStickInput) & ~p.U16(field::kStickInputPrevious));
  p.Set16(d.presses, presses);
  const bool rules = AlternativeRules(base);
  const uint8_t side = vela::Load8(base, GA(d.bonus) + p.U8(field::kSideIndex));
  for (const MashCounter& c : d.counters) {
    arc.SetA(0, p.at() + c.timer);
    arc.SetDW(0, c.bit);
    arc.SetDB(1, uint8_t(side + c.reload + (rules ? c.rule_set_extra : 0)));
    call(d.update);
  }
  const uint8_t needed = rules && d.rule_set_needed != 0 ? d.rule_set_needed : d.needed;
  arc.SetDW(1, p.U16(d.presses));
  uint8_t strength = 0;
  for (; strength < d.counters.size(); ++strength) {
    const MashCounter& c = d.counters[strength];
    if ((arc.DW(1) & c.bit) != 0 && p.U8(c.timer + 1) >= needed) break;
  }
  if (strength == d.counters.size()) return AnswerNothing(arc);
  if (d.even_strength) strength = uint8_t(strength * 2);
  arc.SetDL(0, strength);
  if (d.candidate != 0) p.Set8(d.candidate, strength);
  RecordPending(p, d.move, strength);
  call(d.rule_check);
  if (arc.FR() == 0) {
    if (d.move_byte != 0) p.Set8(d.move_byte, d.move);
    if (d.committed != 0) p.Copy8(d.committed, d.candidate);
    arc.SetDL(0, strength);
    call(d.start);
    return;
  }
  if (d.refusal != 0) {
    call(d.refusal);
    return;
  }
  LatchIfPending(p);
  AnswerNothing(arc);
}

// The first state of a command of repeated presses: the state moved on, and each press counter (timer
// byte, then count byte) set to timer 1 and count 0.
struct MashSetup {
  uint32_t self;
  uint32_t state;
  std::array<uint32_t, 3> timers;
};
inline void Run([[maybe_unused]] Caller& call, uint8_t* base, const MashSetup& m) {
  const Player p(base);
  p.Set8(m.state, uint8_t(p.U8(m.state) + 2));
  for (uint32_t timer : m.timers) {
    p.Set8(timer, 1);
    p.Set8(timer + 1, 0);
  }
}

// The shared counter routine of a command of repeated presses (A0 = the timer byte, the count byte after
// it; D0.w = the bit; D1.b = the reload): D2.w = the player's word of new bits & the bit. A new press counts
// one more (8-bit) and reloads the timer; otherwise the timer is counted down, and at 0 the count drops to
// 0 and the timer is reloaded.
struct MashCount {
  uint32_t self;
  uint32_t presses;  // the player word of the bits new this run
};
inline void Run([[maybe_unused]] Caller& call, uint8_t* base, const MashCount& m) {
  const Player p(base);
  Arc arc(base);
  const uint32_t timer = arc.A(0);
  const uint8_t reload = arc.DB(1);
  arc.SetDW(2, p.U16(m.presses) & arc.DW(0));
  if (arc.DW(2) != 0) {
    vela::Store8(base, timer + 1, uint8_t(vela::Load8(base, timer + 1) + 1));
    vela::Store8(base, timer, reload);
    return;
  }
  const uint8_t left = uint8_t(vela::Load8(base, timer) - 1);
  vela::Store8(base, timer, left);
  if (left != 0) return;
  vela::Store8(base, timer + 1, 0);
  vela::Store8(base, timer, reload);
}

// A refused start keeps its move pending: the latch of this run set when a pending move exists. The
// answer is always D0 = 0 with the zero flags.
inline void LatchPending(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  LatchIfPending(p);
  AnswerNothing(arc);
}

// The resets of a command: its state byte cleared, with or without the zero answer.
template <uint32_t kByte>
inline void ClearByte(uint8_t* base) {
  Player(base).Set8(kByte, 0);
}
template <uint32_t kByte>
inline void ClearByteAnswering(uint8_t* base) {
  Player(base).Set8(kByte, 0);
  Arc arc(base);
  AnswerNothing(arc);
}

// Where an entry bumps the match's event counter against the start's marks, its meter and its answer:
enum class Order : uint8_t {
  BumpThenMeter,     // the start counted, the counter bumped, then the meter
  MeterThenBump,     // the start counted, the meter, then the counter bumped
  BumpFirst,         // the counter bumped right after the clears, before the start is marked; the meter last
  MeterAfterAnswer,  // the counter bumped and the answer set; the meter after it, then the answer again
  NoBump,            // the counter not bumped; the start counted, then the meter
};
// The running hit freeze handed over to the move: the move's delay byte takes the start delay, which is
// cleared with the contact byte.
struct Freeze {
  uint32_t delay = 0;    // 0: no hand-over
  uint32_t contact = 0;  // 0: left
};
// The super meter a start gains, into D0 for the meter routine: a fixed gain by rule set plus a player byte,
// or a byte of a table by a level byte; none for a side its flags mark.
struct Gain {
  uint8_t fixed = 0;            // 0: none (unless a table)
  uint8_t rule_set = 0;         // the gain under the alternative rules (0: the same)
  uint32_t plus = 0;            // a player byte added to the gain (0: none)
  uint32_t table = 0;           // the gain read from this table by the byte `level` (D1.l = the byte, only
  uint32_t rule_set_table = 0;  // D0.b written; the second table under the alternative rules)
  uint32_t level = 0;
  uint32_t no_meter_flags = 0;  // one byte per side: a marked start gains nothing (0: none)
};
// A throw's direction flag: 1 unless the right bit of the buttons word is held.
inline uint8_t ThrowForward(const Player& p) { return (p.U16(field::kButtons) & 0x0001) == 0 ? 1 : 0; }
// What an entry writes to the started flag.
enum class Started : uint8_t { Set, Cleared, Left };
// The entry: the player into the special-move state, the command's tracker ended, the start counted.
struct Starter {
  uint32_t self;
  uint32_t tracker;            // the command's state byte (0: the tracker keeps its state)
  Gain meter;
  Order order = Order::BumpThenMeter;
  std::array<uint32_t, 2> clears = {};  // further bytes cleared (0: none)
  Set move = {};               // the move number written (byte 0: none)
  uint32_t committed = 0, candidate = 0;  // the strength committed from the candidate (0: none; a candidate
                                          // of 0: D0.b)
  Set opponent = {};           // a byte of the opponent's record set (byte 0: none)
  Set also = {};               // a further byte of the player set (byte 0: none)
  uint32_t answer = 1;         // D0 and FR at the end
  bool answer_byte = false;    // only D0.b takes the answer, the rest of D0 kept
  bool counts = true;          // the work RAM start count
  Freeze freeze = {};
  uint32_t forward = 0;        // a throw's byte that takes its direction flag (0: none)
  Started started = Started::Set;  // the started flag: set, cleared (the combination's entry) or left
                                   // alone (a missed throw's entry)
  uint32_t kept = 0, kept_from = 0;  // a further byte copied from another (0: none)
};
inline void Run(Caller& call, uint8_t* base, const Starter& s) {
  const Player p(base);
  Arc arc(base);
  const auto answer = [&] {
    if (!s.answer_byte) return AnswerWith(arc, s.answer);
    arc.SetFA(0);
    arc.SetDB(0, uint8_t(s.answer));
    arc.SetFR(int32_t(s.answer));
  };
  const auto bump = [&] {
    if (s.order != Order::NoBump) call(addr::Match_BumpEventCounter);
  };
  p.Set8(field::kState, kSpecialMoveState);
  if (s.tracker != 0) p.Set8(s.tracker, 0);
  if (s.freeze.delay != 0) {
    p.Copy8(s.freeze.delay, field::kStartDelay);
    if (s.freeze.contact != 0) p.Set8(s.freeze.contact, 0);
    p.Set8(field::kStartDelay, 0);
  }
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  for (uint32_t byte : s.clears) {
    if (byte != 0) p.Set8(byte, 0);
  }
  if (s.forward != 0) p.Set8(s.forward, ThrowForward(p));
  if (s.kept != 0) p.Copy8(s.kept, s.kept_from);
  if (s.order == Order::BumpFirst) bump();
  if (s.move.byte != 0) p.Set8(s.move.byte, s.move.value);
  if (s.committed != 0) p.Set8(s.committed, s.candidate != 0 ? p.U8(s.candidate) : arc.DB(0));
  if (s.opponent.byte != 0) vela::Store8(base, p.Opponent() + s.opponent.byte, s.opponent.value);
  if (s.started != Started::Left) p.Set8(field::kSpecialStarted, s.started == Started::Set ? 1 : 0);
  if (s.also.byte != 0) p.Set8(s.also.byte, s.also.value);
  if (s.counts) CountStart(base);
  const Gain& m = s.meter;
  const uint8_t gained = m.rule_set != 0 && AlternativeRules(base) ? m.rule_set : m.fixed;
  const bool meter = (gained != 0 || m.table != 0) &&
                     (m.no_meter_flags == 0 || vela::Load8(base, GA(m.no_meter_flags) + p.U8(field::kSideIndex)) == 0);
  const auto gain = [&] {
    if (!meter) return;
    if (m.table != 0) {
      arc.SetDL(1, 0);
      arc.SetDB(1, p.U8(m.level));
      const uint32_t table = m.rule_set_table != 0 && AlternativeRules(base) ? m.rule_set_table : m.table;
      arc.SetDB(0, vela::Load8(base, GA(table) + arc.DW(1)));
    } else {
      arc.SetDL(0, uint8_t(gained + (m.plus != 0 ? p.U8(m.plus) : 0)));
    }
    call(addr::Player_AddSuperMeter);
  };
  switch (s.order) {
    case Order::BumpThenMeter:
      bump();
      gain();
      break;
    case Order::MeterThenBump:
      gain();
      bump();
      break;
    case Order::MeterAfterAnswer:
      bump();
      answer();
      gain();
      break;
    case Order::BumpFirst:
    case Order::NoBump:
      gain();
      break;
  }
  answer();
}

// The latched start: the latched strength committed, then the starter, whose answer stands or is replaced. A
// latched catch first needs the opponent within its reach box; missed, it answers 0 (or its miss start
// answers, or the miss routine it names).
struct Resume {
  uint32_t self;
  uint32_t committed;  // 0: a move without a strength
  uint32_t start;
  std::array<uint32_t, 2> clears = {};  // bytes cleared with it (0: none)
  Reach reach = {};
  uint32_t answer = 0;  // D0 = FR = this after the start (0: the start's answer stands)
  uint32_t missed = 0;  // out of reach, this routine is called (0: D0 = 0 answered here)
};
inline void Run(Caller& call, uint8_t* base, const Resume& r) {
  const Player p(base);
  Arc arc(base);
  const Reached reached = TestReach(call, base, r.reach);
  if (reached == Reached::MissStarted) return;
  if (reached == Reached::Missed) {
    if (r.missed == 0) return AnswerNothing(arc);
    call(r.missed);
    return;
  }
  if (r.committed != 0) p.Copy8(r.committed, field::kPendingStrength);
  for (uint32_t byte : r.clears) {
    if (byte != 0) p.Set8(byte, 0);
  }
  call(r.start);
  if (r.answer != 0) AnswerWith(arc, r.answer);
}

// The pending start: with the buffer flag set and the rule check allowing it, the latched move through the
// file's table of latched starts, by its number. The answer is the latched start's, or 0.
struct PendingStart {
  uint32_t self;
  uint8_t meter_move;        // the move whose rule check asks for a full meter
  uint32_t meter_check, rule_check;
  uint32_t table;            // image A: one latched start per move number
  uint32_t room;
  uint32_t move_byte = field::kSpecialMove;     // the latched move copied here (0: read where it is latched)
  bool meter_check_needs_version_zero = false;  // the meter's check only for a player of the first version
  uint8_t reach_move = 0;    // the move that needs the opponent within a reach box after the rule check ...
  uint32_t reach = 0;        // ... by this check (0: none) ...
  uint8_t reach_box = 0;     // ... given this box in D0
  uint32_t meter_start = 0;  // the meter move's own starter, run instead of the table (0: the table)
  Selector selector = Selector::Byte;  // how the move picks the table's entry
};
inline void Run(Caller& call, uint8_t* base, const PendingStart& s) {
  const Player p(base);
  Arc arc(base);
  const auto nothing = [&] { AnswerNothing(arc); };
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
  if (meter && s.meter_start != 0) {
    call(s.meter_start);
    return;
  }
  if (!meter && s.reach != 0 && p.U8(field::kPendingMove) == s.reach_move &&
      TestReach(call, base, Reach{.check = s.reach, .box = s.reach_box}) != Reached::In) {
    nothing();
    return;
  }
  if (s.move_byte != 0) p.Copy8(s.move_byte, field::kPendingMove);
  const uint32_t move = s.move_byte != 0 ? s.move_byte : field::kPendingMove;
  DispatchState(call, base, SwitchTable{move, s.table, s.room, s.selector, true});
}

// The pending start of a file that picks the starter of the latched move by its number: the move whose
// check asks for a full meter (for a player of the first version) starts through its own starter; the
// others, allowed, get the move number, their strength from the latch and the first choice that applies.
enum class Pick : uint8_t { Equal, AtLeast, Any };
enum class Carry : uint8_t {
  Byte,  // the latched strength into a byte of the player
  D0,    // the latched strength into D0.b
  None,
};
struct BufferedChoice {
  Pick pick;
  uint8_t code;
  bool version_zero;  // only for a player of the first version
  Carry carry;
  uint32_t strength;  // Carry::Byte: the byte
  uint32_t start;
};
struct BufferedStart {
  uint32_t self;
  uint8_t meter_move;
  uint32_t meter_check;  // 0: no such move
  uint32_t meter_start;
  uint32_t rule_check;
  uint32_t move_byte;
  std::array<BufferedChoice, 5> choices;  // in order; the last one applies to any number
  bool clears_fa = false;  // FA cleared first, so the checks see it clear
};
inline bool Picks(const BufferedChoice& c, uint8_t move, bool version_zero) {
  if (c.version_zero && !version_zero) return false;
  switch (c.pick) {
    case Pick::Equal:
      return move == c.code;
    case Pick::AtLeast:
      return move >= c.code;
    case Pick::Any:
      return true;
  }
  return false;
}
inline void Run(Caller& call, uint8_t* base, const BufferedStart& s) {
  const Player p(base);
  Arc arc(base);
  const auto started = [&] { AnswerWith(arc, 1); };
  if (s.clears_fa) arc.SetFA(0);
  if (p.U8(field::kFrameFlag169) == 0) return AnswerNothing(arc);
  const bool version_zero = p.U8(field::kVersion) == 0;
  if (s.meter_check != 0 && version_zero && p.U8(field::kPendingMove) == s.meter_move) {
    call(s.meter_check);
    if (arc.FR() != 0) return AnswerNothing(arc);
    call(s.meter_start);
    return started();
  }
  call(s.rule_check);
  if (arc.FR() != 0) return AnswerNothing(arc);
  p.Copy8(s.move_byte, field::kPendingMove);
  const uint8_t move = p.U8(s.move_byte);
  for (const BufferedChoice& c : s.choices) {
    if (c.start == 0 || !Picks(c, move, version_zero)) continue;
    if (c.carry == Carry::Byte) p.Copy8(c.strength, field::kPendingStrength);
    if (c.carry == Carry::D0) arc.SetDB(0, p.U8(field::kPendingStrength));
    call(c.start);
    break;
  }
  started();
}

// Charge commands: a direction held for a hold count, let go, then a direction and a button in windows.

// The hold count from the byte that a pointer long of the game's data addresses, chosen by the rule set
// and the version; the direction window cleared with it. A charge's first step loads only while the bit
// of its word is held, and moves its state on first.
struct ChargeLoad {
  uint32_t self;
  uint32_t hold;                     // the player byte
  uint32_t window;                   // cleared with it (0: left alone)
  std::array<uint32_t, 3> pointers;  // first rule set and version 0, first rule set and other version, other
  bool clear_d0 = true;
  Set state = {};                    // the tracker's state put back first (byte 0: left alone)
  uint32_t word = 0;                 // a first step: the player word of the held bit (0: loads always)
  uint16_t bit = 0;
  uint32_t advances = 0;             // the state byte a first step moves on by 2
  bool version_first = false;        // the other version's pointer taken under either rule set
  bool bit_in_d0 = false;            // a first step's bit test leaves the bit in D0.w
};
inline void Run([[maybe_unused]] Caller& call, uint8_t* base, const ChargeLoad& c) {
  const Player p(base);
  Arc arc(base);
  if (c.word != 0) {
    const uint16_t held = uint16_t(p.U16(c.word) & c.bit);
    if (c.bit_in_d0) arc.SetDW(0, held);
    if (held == 0) return;
  }
  if (c.advances != 0) p.Set8(c.advances, uint8_t(p.U8(c.advances) + 2));
  if (c.state.byte != 0) p.Set8(c.state.byte, c.state.value);
  if (c.clear_d0) arc.SetDL(0, 0);
  const bool version = p.U8(field::kVersion) != 0;
  const uint32_t pointer = c.version_first && version ? c.pointers[1]
                           : AlternativeRules(base)   ? c.pointers[2]
                           : version                  ? c.pointers[1]
                                                      : c.pointers[0];
  arc.SetA(0, vela::Load32(base, GA(pointer)));
  p.Set8(c.hold, vela::Load8(base, arc.A(0)));
  if (c.window != 0) p.Set8(c.window, 0);
}

// One frame of the charge: the bit let go starts the count again (or ends the command, through the
// routine given), the count run out moves on. The bit read into D0.w leaves its flags unless the charge
// reads the word without them.
struct ChargeHold {
  uint32_t self;
  uint32_t state, hold;  // the player bytes
  uint16_t bit;
  uint32_t load;         // the hold count's loader
  uint32_t word = field::kStickInput;  // the player word the bit is read from
  bool sets_flags = true;
  bool count_flags = false;  // the count leaves its flags (FA = the count before, FR = the count after)
};
inline void Run(Caller& call, uint8_t* base, const ChargeHold& h) {
  const Player p(base);
  Arc arc(base);
  if (h.sets_flags) arc.SetFA(0);
  arc.SetDW(0, p.U16(h.word) & h.bit);
  if (h.sets_flags) arc.SetFR(int16_t(arc.DW(0)));
  if (arc.DW(0) == 0) {
    call(h.load);
    return;
  }
  if (h.count_flags) {
    const uint8_t before = p.U8(h.hold);
    arc.SetFA(int8_t(before));
    arc.SetFR(int8_t(before - 1));
  }
  if (CountDown(p, h.hold)) p.Set8(h.state, uint8_t(p.U8(h.state) + 2));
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
  uint32_t loader = 0; // with `advance` 0: the state advanced here and this loader draws the window; a held
                       // bit then calls the debug sink (0: drawn here)
  bool sets_flags = false;  // the bit's test leaves its flags (FA = 0, FR = D0.w)
  bool sinks = true;        // with an advance or a loader, a held bit calls the debug sink
};
inline void Run(Caller& call, uint8_t* base, const ChargeRelease& r) {
  const Player p(base);
  Arc arc(base);
  arc.SetDW(0, p.U16(r.word) & r.bit);
  if (r.sets_flags) {
    arc.SetFA(0);
    arc.SetFR(int16_t(arc.DW(0)));
  }
  if (arc.DW(0) != 0) {
    if (r.sinks && (r.advance != 0 || r.loader != 0)) call(addr::DebugOutputSink);
    return;
  }
  if (r.advance != 0) {
    call(r.advance);
    return;
  }
  p.Set8(r.state, uint8_t(p.U8(r.state) + 2));
  if (r.loader != 0) {
    call(r.loader);
    return;
  }
  p.Set8(r.window, DrawWindow(call, base, r.table));
}

}  // namespace guest::fighters::commands

// The routine `name` whose body is the recogniser's routine for the kind of `record`.
#define PUGIL_COMMAND(name, record) PUGIL_FIGHTER_RECORD(name, record, ::guest::fighters::commands::Run)
// The same for a routine that keeps no frame and calls nothing (an entry that only writes the player's bytes).
#define PUGIL_COMMAND_LEAF(name, record)                         \
  PPC_FUNC(name) {                                               \
    static_assert((record).self == addr::name);                  \
    ::guest::Caller call(ctx, base, addr::name);                 \
    ::guest::fighters::commands::Run(call, base, (record));      \
  }
