// The frame the special-move files share: the host routines of a file (those the game reaches only through
// tables whose entries are not known, called directly by their callers), the hit pause that freezes a
// state, the dispatch of a state byte to a file's own routines, the check list that runs a file's command
// dispatchers, the command machines' shared steps (button test, strength, the action counter) and the
// press-repeat attack routines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/fighters/commands/recogniser.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/specials/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::fighters::specials {

// The special-move files' fields of the player record (offsets from A6) beside the common ones.
namespace field {
using fighters::field::kButtons;
using fighters::field::kButtonsPrevious;
using fighters::field::kFrameFlag169;
using fighters::field::kOwnedObjectA;
using fighters::field::kPendingLatch;
using fighters::field::kPendingMove;
using fighters::field::kPendingStrength;
using fighters::field::kPosture;
using fighters::field::kSideIndex;
using fighters::field::kSpecialStarted;
using fighters::field::kState;
using fighters::field::kStickInput;
using fighters::field::kSubState;
using fighters::field::kSubSubState;
using fighters::field::kVersion;
inline constexpr uint32_t kFrameWord = 0x14, kCue = 0x15, kHitPause = 0x47;
inline constexpr uint32_t kSubIndex = 0x180, kKind = 0x186, kStrength = 0x187;
}  // namespace field

inline constexpr uint8_t kSpecialMoveState = 12;
inline constexpr uint16_t kLowerGroup = 0x0070, kUpperGroup = 0x0700;
using commands::kWindowBonus;

// A routine of a file that has no address of its own: it runs on the frame and with the caller of the
// routine that calls it.
using HostRoutine = void (*)(Caller& call, uint8_t* base);

// A file's own table for a state byte: entry k serves the value 2k.
template <std::size_t N>
using HostTable = std::array<HostRoutine, N>;

// D0.b = the state byte, then the routine of entry (value / 2). A value past the table, or an entry that
// holds no routine, runs nothing.
template <std::size_t N>
inline void RunByState(Caller& call, uint8_t* base, uint32_t byte, const HostTable<N>& table) {
  const uint8_t value = Player(base).U8(byte);
  Arc(base).SetDB(0, value);
  const std::size_t entry = value / 2u;
  if (entry < N && table[entry] != nullptr) table[entry](call, base);
}

// The hit pause: while it runs the state only counts it down. True when it held the state this frame.
inline bool HitPauseHolds(uint8_t* base) {
  const Player p(base);
  const uint8_t pause = p.U8(field::kHitPause);
  if (pause == 0) return false;
  p.Set8(field::kHitPause, uint8_t(pause - 1));
  return true;
}

// A file's check list: the check byte cleared, then its command dispatchers in their fixed order.
template <std::size_t N>
inline void RunCheckList(Caller& call, uint8_t* base, const std::array<HostRoutine, N>& dispatchers) {
  Player(base).Set8(field::kPendingLatch, 0);
  for (HostRoutine dispatcher : dispatchers) dispatcher(call, base);
}

// A player byte one step (2) further.
inline void StepOn(const Player& p, uint32_t byte) { p.Set8(byte, uint8_t(p.U8(byte) + 2)); }
// A button window kept in two bytes: frames, then what remains in steps of 2. True when it ran out.
inline bool ButtonWindowRunOut(const Player& p, uint32_t frames, uint32_t remaining) {
  const uint8_t left = uint8_t(p.U8(frames) - 1);
  p.Set8(frames, left);
  if (left != 0) return false;
  const uint8_t level = uint8_t(p.U8(remaining) - 2);
  p.Set8(remaining, level);
  if (level == 0) return true;
  p.Set8(frames, 2);
  return false;
}
// A count byte one less; true when it reached 0.
using commands::CountDown;

// A window drawn from a 32-byte table of the game's data by the next random byte, plus the side's bonus.
using commands::DrawFromTable;
using commands::DrawWindow;

// The byte a pointer long of the game's data addresses (a charge time).
inline uint8_t ByteBehind(uint8_t* base, uint32_t pointer) {
  return vela::Load8(base, vela::Load32(base, GA(pointer)));
}

// A button of `mask` newly pressed or, failing that, newly released (the buttons found in D0.w).
using commands::FindButtons;

// The strength 0, 1 or 2 the buttons in D0.w give in the group whose lightest button is `lightest`: the
// lightest button among them wins.
inline uint8_t StrengthOf(uint16_t buttons, uint16_t lightest) {
  if (buttons & lightest) return 0;
  if (buttons & uint16_t(lightest << 1)) return 1;
  return 2;
}

// The work RAM action counter, one more.
inline void CountAction(uint8_t* base) { commands::CountStart(base); }

// D0 = FR = `value`, FA cleared.
inline void Answer(uint8_t* base, int32_t value) {
  Arc arc(base);
  arc.SetFA(0);
  arc.SetDL(0, uint32_t(value));
  arc.SetFR(value);
}

// The player into the special-move state: sub-states cleared, the start marked.
inline void EnterSpecialMove(const Player& p) {
  p.Set8(field::kState, kSpecialMoveState);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  p.Set8(field::kSpecialStarted, 1);
}

// The press-repeat attack routines: during the attack a new press of the attack's button hands the player
// to the guard and input state (when that state asks for it) or repeats the attack at once.
struct PressRepeat {
  uint16_t mask;          // the attack's button
  bool drop_buttons;      // the lower group and bits 0x0800 up dropped from the input word before the hand-over
  bool clear_sub_index;   // +0x180 = 0 before the repeat
  bool clear_sub_state;   // +0x04 = 0 before the repeat
  uint16_t animation;
};
inline constexpr uint16_t kHandOverButtons = 0x070F;

// One frame of the attack before a repeat: the last frame ends it; without the gate open (the frame cue,
// and whatever the member adds) or without a new press of `mask` the animation steps on; a counted press
// hands the player to the guard and input state when that state asks for it (`drop_buttons`: the input
// word loses the lower group and bits 0x0800 up first). True when the attack is to be repeated.
inline bool PressRepeatWanted(Caller& call, uint8_t* base, uint16_t mask, bool gate_open, bool drop_buttons) {
  const Player p(base);
  if (p.S16(field::kFrameWord) < 0) {
    call(addr::Player_ResetByFrameFlag);
    return false;
  }
  const uint16_t pressed = p.U16(field::kButtons) & uint16_t(~p.U16(field::kButtonsPrevious)) & mask;
  if (!gate_open || p.U8(field::kCue) == 0 || pressed == 0) {
    call(addr::CurObj_StepAnimation);
    return false;
  }
  call(addr::Player_UpdateState127);
  if (Arc(base).FR() != 0) {
    if (drop_buttons) p.Set16(field::kButtons, p.U16(field::kButtons) & kHandOverButtons);
    call(addr::CurObj_DispatchByte127);
    return false;
  }
  CountAction(base);
  return true;
}

inline void RunPressRepeat(Caller& call, uint8_t* base, const PressRepeat& r) {
  if (!PressRepeatWanted(call, base, r.mask, true, r.drop_buttons)) return;
  const Player p(base);
  Arc arc(base);
  if (r.clear_sub_index) p.Set8(field::kSubIndex, 0);
  if (r.clear_sub_state) p.Set8(field::kSubState, 0);
  arc.SetDL(1, r.animation);
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
  arc.SetDL(0, 0);
  call(addr::SoundCmd_PlayStrengthSound);
}

// A rapid-press move: its strike runs on while the buttons of a group are pressed again fast enough.
// The wind-up: the animation steps until the frame word's high byte is set; then the next sub-state, the
// match's event counter one more and the re-press count loaded. True when it wound up (the strike follows).
inline bool RapidPressWoundUp(Caller& call, uint8_t* base, uint32_t count, uint8_t frames) {
  const Player p(base);
  if (p.U8(field::kFrameWord) == 0) {
    call(addr::CurObj_StepAnimation);
    return false;
  }
  StepOn(p, field::kSubState);
  call(addr::Match_BumpEventCounter);
  p.Set8(count, frames);
  return true;
}
// The press of a strike frame: the group's buttons in the new-presses word (into D1.w) give the strength
// of the lightest (D0.l), taken when the re-press count is above that strength's threshold byte of the
// game's data (D2.b); taken, the count is loaded again. The strength taken, or -1.
struct RapidPress {
  uint32_t presses;     // the player word of new presses
  uint16_t group;
  uint32_t thresholds;  // a byte a strength
  uint32_t count;       // the player byte of the re-press count
  uint8_t frames;       // its reload
};
inline int TakeRapidPress(uint8_t* base, const RapidPress& r) {
  const Player p(base);
  Arc arc(base);
  const uint16_t pressed = p.U16(r.presses) & r.group;
  arc.SetDW(1, pressed);
  if (pressed == 0) return -1;
  const uint8_t strength = StrengthOf(pressed, uint16_t(r.group & -r.group));
  arc.SetDL(0, strength);
  const uint8_t threshold = vela::Load8(base, GA(r.thresholds) + strength);
  arc.SetDB(2, threshold);
  if (p.U8(r.count) <= threshold) return -1;
  p.Set8(r.count, r.frames);
  return strength;
}

}  // namespace guest::fighters::specials
