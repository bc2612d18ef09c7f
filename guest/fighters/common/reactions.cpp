// The hit-reaction sub-state steps (the reaction's animation with its data pointers, and the fixed poses of
// the reaction sequences) and the round-end state every player enters once the round is decided.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace reactions_detail {

using namespace fighters;
using arcade::Size;

// Hit reactions run as sub-state steps that move the sub-state byte on by two and set an
// animation, with the sub-index in D0 and the animation number in D1. The first step settles the
// reaction index, then uses it to find the push stream and, outside the fixed reactions, the
// animation's sub-index. The pose steps close the run of hits, and the step for animation 36 may
// leave a mark that the countdown step uses up. Round end is separate: its entry picks a state and
// a variant, and the variant byte later selects the routine.
inline constexpr uint32_t kReactionDataWord = 0x83B3D1ACu;  // copied into +0x11C
inline constexpr uint32_t kPushStreams = 0x83B3D1B0u;       // the long holding the offsets' table
inline constexpr uint32_t kReactionAnimations = 0x83A29260u;
// For these reactions the animation lookup uses twice the toggle byte at +0x12C instead of the
// reaction number.
inline constexpr uint8_t kSubKindReactions[] = {44, 56, 64, 66, 22};
// A reaction that bypasses the animation table: it takes animation 44 with the sub-index given
// here.
struct FixedReaction {
  uint8_t reaction;
  uint32_t sub_index;
};
inline constexpr FixedReaction kFixedReactions[] = {{42, 1}, {70, 1}, {50, 1}, {54, 5}, {48, 2}};
inline constexpr uint16_t kFixedAnimation = 44;
inline constexpr uint8_t kFixedTakeOff = 4;
inline constexpr uint8_t kExtraSpawnIndex = 2;
inline constexpr uint16_t kPoseAnimation36 = 36, kAnimation40 = 40, kPoseAnimation44 = 44;
inline constexpr uint8_t kMarkedFighter = 14;

inline constexpr arcade::StateTable kRoundEndVariants{0x83A29798u, 4};
inline constexpr uint8_t kWonState = 16, kLostState = 18;
inline constexpr uint8_t kWonVariant = 0, kLostVariant = 2, kNoWinnerVariant = 4;
inline constexpr uint8_t kStageMode = 3;
inline constexpr uint16_t kRoundEndAnimation = 2;

// Faces away from the direction of the hit.
inline void TurnFromHit(const Player& p) { p.Set8(field::kFacing, uint8_t(p.U8(field::kHitDirection) ^ 1)); }

inline void SetAnimation(Caller& call, Arc& arc, uint16_t animation, uint32_t sub_index) {
  arc.SetDL(0, sub_index);
  arc.SetDW(1, animation);
  call(addr::Player_SetAnimation);
}

void PlayerStartReactionAnimation(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  arc.SetDB(1, p.U8(field::kReactionIndex));
  arc.SetFA(0);
  // The override is stored plus one so that 0 can mean none: 1 selects index 0, 3 selects index 2.
  if (const uint8_t override_index = p.U8(field::kReactionCopy2A4); override_index != 0) {
    arc.SetDB(1, uint8_t(override_index - 1));
  }
  // Written back before the stream lookup and the final animation call, since both read the index
  // from the record again.
  p.Set8(field::kReactionIndex, arc.DB(1));
  p.Set32(field::kReactionData, vela::Load32(base, GA(kReactionDataWord)));
  p.Set16(field::kWord52, 0);
  // The push stream of the reaction index, or of its override.
  const uint32_t streams = vela::Load32(base, GA(kPushStreams));
  const uint8_t stream_override = p.U8(field::kReactionCopy2A2);
  // The stream has its own override, also stored plus one, so the push can differ from the
  // animation's index.
  const uint32_t k = stream_override != 0 ? uint8_t(stream_override - 1) : p.U8(field::kReactionIndex);
  // The table holds signed words counted from its own start: k = 3 reads the word at +6, and the
  // stream begins at the table plus that word.
  arc.SetDW(0, vela::Load16(base, streams + 2 * k));
  arc.SetA(0, streams + uint32_t(int32_t(arc.DWs(0))));
  p.Set32(field::kPushStream, arc.A(0));
  const uint8_t reaction = p.U8(field::kReaction);
  arc.SetDW(0, uint16_t(int16_t(int8_t(reaction))));
  TurnFromHit(p);
  for (uint8_t kind : kSubKindReactions) {
    if (reaction == kind) {
      arc.SetDL(0, 0);
      // Toggle 1 gives offset 2, the same table word that reaction 2 would use.
      arc.SetDW(0, uint16_t(2 * int16_t(int8_t(p.U8(field::kReactionToggle)))));
      break;
    }
  }
  // A fixed reaction returns from inside this loop, so it never reaches the table lookup or the
  // type 23 spawns below.
  for (const FixedReaction& fixed : kFixedReactions) {
    if (reaction == fixed.reaction) {
      p.Set8(field::kTakeOffChoice, kFixedTakeOff);
      SetAnimation(call, arc, kFixedAnimation, fixed.sub_index);
      call(addr::Spawn_Type35Object);
      return;
    }
  }
  // The reaction number is itself a byte offset into a table of words, so reaction 4 reads the
  // third word. It is taken as signed, so a value of 128 or more would read before the table.
  const int32_t offset = int32_t(int8_t(uint8_t(arc.DW(0))));
  arc.SetDW(1, vela::Load16(base, GA(kReactionAnimations) + uint32_t(offset)));
  arc.SetDB(0, p.U8(field::kReactionIndex));
  call(addr::Player_SetAnimation);
  call(addr::Spawn_Type35Object);
  // Only reaction index 2 adds type 23 objects, and then only for reactions 0 and 2.
  if (p.U8(field::kReactionIndex) != kExtraSpawnIndex) return;
  if (reaction == 0) {
    call(addr::Spawn_Type23Object);
  } else if (reaction == 2) {
    call(addr::Spawn_Type23ByRandomCount);
  }
}

void PlayerAdvanceWithAnimation36(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  TurnFromHit(p);
  // The mark outlives this step; PlayerCountDownThenAnimate40 reads it to choose the sub-index and
  // then clears it.
  if (p.U8(field::kFighter) == kMarkedFighter) p.Set8(field::kFighter14Mark, 1);
  call(addr::Player_EndHitCount);
  SetAnimation(call, arc, kPoseAnimation36, 0);
}

void PlayerCountDownThenAnimate40(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The count is lowered before the test: from 3, two calls step the animation and the third moves
  // on. A count of 0 wraps to 255 and keeps stepping.
  const uint8_t left = uint8_t(p.U8(field::kFrameCountdown) - 1);
  p.Set8(field::kFrameCountdown, left);
  if (left != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  Advance(p, field::kSubState);
  uint32_t sub_index = 0;
  arc.SetFA(0);
  if (p.U8(field::kFighter14Mark) != 0) {
    // Cleared as it is used, so one mark affects one animation 40.
    p.Set8(field::kFighter14Mark, 0);
    sub_index = 1;
  }
  SetAnimation(call, arc, kAnimation40, sub_index);
}

void PlayerAdvanceWithAnimation44(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  call(addr::Player_EndHitCount);
  // Besides the sub-state moving on, the nested step byte restarts from 0.
  p.Set8(field::kSubSubState, 0);
  TurnFromHit(p);
  SetAnimation(call, arc, kPoseAnimation44, 0);
}

// State 16 for the side that won the round, 18 otherwise, each with its variant.
void PlayerEnterRoundEndState(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::Player_ClearByte1B2);
  for (uint32_t off : {field::kFollowUpRequest, field::kFollowUpActive, field::kRoundEndVariant}) p.Set8(off, 0);
  const uint8_t result = p.Ram8(ram::kRoundResult);
  // The result byte holds one bit per side: with result 2, side 1 finds its bit set and side 0
  // does not. The bit is also left in FR.
  const auto own_bit_set = [&] {
    const uint32_t bit = (result >> (p.U8(field::kSideIndex) & 7)) & 1;
    arc.SetFA(0);
    arc.SetFR(int32_t(bit));
    return bit != 0;
  };
  // The defaults stand for a round without a winner: state 18, variant 4. A negative result with
  // the stage flag clear keeps them.
  uint8_t state = kLostState, variant = kNoWinnerVariant;
  arcade::SetResultFlags(arc, p.Ram8(ram::kStageFlag), Size::Byte);
  if (p.Ram8(ram::kStageFlag) == 0) {
    arcade::SetResultFlags(arc, result, Size::Byte);
    if (int8_t(result) >= 0) {
      if (own_bit_set()) {
        state = kWonState, variant = kWonVariant;
      } else {
        variant = kLostVariant;
      }
    }
  } else {
    arcade::SetCompareFlags(arc, p.Ram8(ram::kControlMode), kStageMode, Size::Byte, true);
    // With the stage flag set, the result bits count only in control mode 3 and when the result is
    // not negative; otherwise the stage score decides.
    bool by_result = arcade::Equal(arc);
    if (by_result) {
      arcade::SetResultFlags(arc, result, Size::Byte);
      by_result = int8_t(result) >= 0;
    }
    if (by_result) {
      if (own_bit_set()) {
        state = kWonState, variant = kWonVariant;
      } else {
        arcade::SetResultFlags(arc, p.Ram8(ram::kTimeOver), Size::Byte);
        // Here a side without its bit gets the no-winner variant if time ran out, and the lost
        // variant otherwise.
        variant = p.Ram8(ram::kTimeOver) != 0 ? kNoWinnerVariant : kLostVariant;
      }
    } else {
      arcade::SetResultFlags(arc, p.Ram8(ram::kStageScore), Size::Byte);
      // A non-zero score counts as a win; zero leaves the default state 18 and variant 4.
      if (p.Ram8(ram::kStageScore) != 0) state = kWonState, variant = kWonVariant;
    }
  }
  arc.SetDL(0, variant);
  arc.SetDL(1, state);
  p.Set8(field::kState, state);
  p.Set8(field::kRoundEndVariant, variant);
  // Both step bytes restart so that the new state begins at its first step, whatever the
  // interrupted action had reached.
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  arc.SetDW(1, kRoundEndAnimation);
  call(addr::Player_SetAnimationFirst);
}

// Variants move in steps of two, so 0, 2 and 4 from the round-end entry pick the first three of
// the table's four routines.
void PlayerDispatchByte1A3(Caller& call, uint8_t* base) {
  fighters::DispatchState(call, base, reactions_detail::kRoundEndVariants,
                          fighters::Player(base).U8(fighters::field::kRoundEndVariant));
}

}  // namespace reactions_detail

PUGIL_FIGHTER_ROUTINE(Player_StartReactionAnimation, reactions_detail::PlayerStartReactionAnimation)
PUGIL_FIGHTER_ROUTINE(Player_AdvanceWithAnimation36, reactions_detail::PlayerAdvanceWithAnimation36)
PUGIL_FIGHTER_ROUTINE(Player_CountDownThenAnimate40, reactions_detail::PlayerCountDownThenAnimate40)
PUGIL_FIGHTER_ROUTINE(Player_AdvanceWithAnimation44, reactions_detail::PlayerAdvanceWithAnimation44)
PUGIL_FIGHTER_ROUTINE(Player_EnterRoundEndState, reactions_detail::PlayerEnterRoundEndState)
PUGIL_FIGHTER_ROUTINE(Player_DispatchByte1A3, reactions_detail::PlayerDispatchByte1A3)
PUGIL_FIGHTER_ROUTINE(Player_RunRoundEndVariant, fighters::Forward, addr::Player_DispatchByte1A3)

}  // namespace guest
