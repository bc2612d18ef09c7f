// Joining an out-of-play side: the join prompt with its blinking, the check of the user who presses (the
// game layer's per-side user table and sign-in), and the two joins that put the side back into play.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/arcade/post_match/routines.h"
#include "guest/arcade/post_match/side.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace post_match_joining {

namespace pm = arcade::post_match;
namespace f = arcade::post_match::side_field;
namespace r = arcade::post_match::side_ram;

// Game-layer globals of the user check.
constexpr uint32_t kSideUsers = 0x83A37C08u;   // two longs, -1 when no user
constexpr uint32_t kActiveUser = 0x83A38770u;  // long
constexpr uint32_t kGameModeWord = 0x83A2130Cu;
constexpr uint32_t kTableRule = 0x83E37F60u, kNewlyGiven = 0x83E37F56u, kTextHold = 0x83C19C29u;
// The latch lets single-user mode accept one press; PostMatch_CheckSideUser clears it again when
// it runs in another mode with the table rule off.
constexpr uint32_t kSingleUserLatch = 0x83C19C2Au, kNameRefresh = 0x83E09DB0u;
constexpr uint32_t kClearedOnAccept[] = {0x83C1A2DFu, 0x83C1A2E5u, 0x83C1A2E4u, 0x83C1A2E1u, 0x83C1A2E0u};
constexpr uint32_t kSingleUserMode = 6;
constexpr uint32_t kWinTextKey = 0x820064C0u, kSceneObject = 0x847FAFB8u;
constexpr int32_t kNoUser = -1;

// Message numbers: the alternate prompts.
constexpr uint32_t kAlternatePromptA = 0x1F, kAlternatePromptB = 0x21;

int32_t SideUser(const uint8_t* base, uint32_t side) { return int32_t(vela::Load32(base, GA(kSideUsers) + 4 * side)); }

// The parts of a join that both forms share: the join flag and the side's bits in the two side masks.
void MarkJoined(const pm::WorkRam& ram, const pm::SidePlayer& side) {
  ram.Set8(r::kJoined, 1);
  pm::SetMaskBit(ram, r::kJoinedMask, side.SideBit());
  pm::SetMaskBit(ram, r::kSideMask, side.SideBit());
}

}  // namespace post_match_joining

// Decides whether the user who pressed may act for this side, and returns the answer in D0 for
// PostMatch_WaitForJoin and PostMatch_CheckContinue. With the table rule on, the per-side user
// table decides; with it off, only the active user in single-user mode can pass.
PPC_FUNC(PostMatch_CheckSideUser) {
  namespace d = post_match_joining;
  Caller call(ctx, base, addr::PostMatch_CheckSideUser);
  StackFrame<0x60> frame(ctx, base, 0x10);
  Arc arc(base);
  const int32_t user = int32_t(call(addr::Input_FindPressingUser));
  const uint32_t own = d::pm::SidePlayer(base).side();
  const uint32_t other = 1u - own;
  // Its working values stand in its frame: the user, the two sides and the two outcomes.
  vela::Store32(base, frame.Local(0), uint32_t(user));
  vela::Store32(base, frame.Local(4), own);
  vela::Store32(base, frame.Local(8), other);
  bool newly = false, matched = false;
  const uint32_t mode = vela::Load32(base, GA(d::kGameModeWord));
  if (vela::Load8(base, GA(d::kTableRule)) != 0) {
    if (user != d::kNoUser) {
      const int32_t other_user = d::SideUser(base, other);
      // A side is given to a new user only while the other side has a different one. With users
      // {0, none}, user 2 pressing for side 1 is signed in and the table becomes {0, 2}; pressing
      // for side 0, user 2 is refused because side 1 is empty.
      if (user != other_user && other_user != d::kNoUser) {
        // The table changes only after sign-in succeeds; a refusal leaves the side's previous user
        // in place.
        if (uint32_t(call(addr::Live_RequireSignIn, {0, S(user)})) != 0) {
          if (mode != d::kSingleUserMode) vela::Store8(base, GA(d::kTextHold), 1);
          vela::Store32(base, GA(d::kSideUsers) + 4 * own, uint32_t(user));
          newly = true;
          vela::Store8(base, GA(d::kNewlyGiven), 1);
        }
      }
      // This reads the table again, so it holds both for a user just entered above and for one who
      // already owned the side.
      if (d::SideUser(base, own) == user) matched = true;
    }
  } else {
    // The latch makes this succeed once, so further presses by the active user are not accepted
    // while it stays set.
    if (mode == d::kSingleUserMode && user == int32_t(vela::Load32(base, GA(d::kActiveUser))) &&
        vela::Load8(base, GA(d::kSingleUserLatch)) == 0) {
      vela::Store8(base, GA(d::kSingleUserLatch), 1);
      matched = true;
    }
    if (mode != d::kSingleUserMode) vela::Store8(base, GA(d::kSingleUserLatch), 0);
  }
  vela::Store8(base, frame.Local(12), newly ? 1 : 0);
  vela::Store8(base, frame.Local(13), matched ? 1 : 0);
  const bool accepted = newly || matched;
  // These flags change only on acceptance, so a refused press leaves them as they were.
  if (accepted) {
    for (const uint32_t flag : d::kClearedOnAccept) vela::Store8(base, GA(flag), 0);
    if (vela::Load8(base, GA(d::kNameRefresh)) != 0) {
      call(addr::VezovMoveNameHook, {GA(d::kWinTextKey), 0});
      call(addr::SceneTree_SyncWithUIThread, {GA(d::kSceneObject)});
    }
  }
  arcade::ReturnCondition(arc, 0, accepted);
}

// A second entry to the same check, used by the continue countdown.
PPC_FUNC(PostMatch_CheckSideUserB) { TailA(ctx, base, addr::PostMatch_CheckSideUser); }

// Shows the prompt at once, since the blinking first acts on its eighth frame.
PPC_FUNC(PostMatch_StartWaitForJoin) {
  namespace d = post_match_joining;
  const d::pm::SidePlayer side(base);
  arcade::NextState(base, side.at(d::f::kSubState));
  side.Set8(d::f::kPromptFrames, 0);
  Arc(base).SetDL(0, 0);
  TailA(ctx, base, addr::PostMatch_ShowSideMessage4);
}

// The prompt blinks before the suppression test, so it keeps its rhythm while joining is blocked.
// No user is checked during suppression, and a press then has no effect.
PPC_FUNC(PostMatch_WaitForJoin) {
  namespace d = post_match_joining;
  Caller call(ctx, base, addr::PostMatch_WaitForJoin);
  Arc arc(base);
  call(addr::PostMatch_BlinkJoinMessage);
  const d::pm::WorkRam ram(base);
  if (ram.U8(d::r::kSuppress) != 0) {
    call(addr::DebugOutputSink);
    return;
  }
  call(addr::PostMatch_CheckSideUser);
  if (arc.DL(0) == 0) {
    call(addr::DebugOutputSink);
    return;
  }
  ram.Set16(d::r::kJoins, uint16_t(ram.U16(d::r::kJoins) + 1));
  call(addr::Match_RaiseWord4BEOnJoin);
  // With the join mode clear the side joins at once. Otherwise the press is counted, but the side
  // only moves to state 0, sub-state 4, and its prompt is erased.
  if (ram.U8(d::r::kJoinMode) == 0) {
    call.Tail(addr::PostMatch_Join);
    return;
  }
  const d::pm::SidePlayer side(base);
  side.Set8(d::f::kState, 0);
  side.Set8(d::f::kSubState, 4);
  call.Tail(addr::PostMatch_EraseSideMessage);
}

PPC_FUNC(PostMatch_BlinkJoinMessage) {
  namespace d = post_match_joining;
  Caller call(ctx, base, addr::PostMatch_BlinkJoinMessage);
  Arc arc(base);
  const d::pm::SidePlayer side(base);
  const uint8_t frames = uint8_t(side.U8(d::f::kPromptFrames) + 1);
  side.Set8(d::f::kPromptFrames, frames);
  // Acts on every eighth frame, and bit 4 then picks the phase: frames 16 and 24 take the
  // alternate branch, 32 and 40 the plain one. The byte wraps at 256, a multiple of the 32-frame
  // cycle, so the rhythm has no jump.
  if ((frames & 7u) != 0) return;
  arc.SetDL(0, 0);
  if ((frames & 0x10u) == 0) {
    call.Tail(addr::PostMatch_ShowSideMessage4);
    return;
  }
  // This value reaches PostMatch_ShowSideMessage4 when the opponent has no start mark; the plain
  // phase passes 0 instead.
  arc.SetDW(0, 0x0080);
  const uint32_t opponent = vela::Load32(base, GA(d::pm::kWorkRamWord)) + side.U16(d::f::kOpponent);
  // PostMatch_ClearStartIfAllButtons takes its player from A0, so the opponent must be loaded
  // before that call.
  arc.SetA(0, opponent);
  if (d::pm::SidePlayer(base, opponent).U8(d::f::kStartMark) == 0) {
    call.Tail(addr::PostMatch_ShowSideMessage4);
    return;
  }
  // The mark was tested before this call, so the alternate prompt still appears on the frame that
  // clears it.
  call(addr::PostMatch_ClearStartIfAllButtons);
  const uint8_t toggle = uint8_t(side.U8(d::f::kPromptToggle) ^ 1u);
  side.Set8(d::f::kPromptToggle, toggle);
  // The two prompts take turns, and the side is added to the number: 0x1F or 0x20 for the first,
  // 0x21 or 0x22 for the second.
  arc.SetDL(0, toggle == 0 ? d::kAlternatePromptA : d::kAlternatePromptB);
  arc.SetDB(0, uint8_t(arc.DB(0) + side.side()));
  call.Tail(addr::PostMatch_ShowMessage);
}

// Works on the player in A0, which the blinking sets to the opponent. All the attack buttons must
// be down together, and one missing button keeps the mark.
PPC_FUNC(PostMatch_ClearStartIfAllButtons) {
  namespace d = post_match_joining;
  const d::pm::SidePlayer player(base, Arc(base).A(0));
  if ((d::pm::SideInputNow(d::pm::WorkRam(base), player.side()) & d::pm::kAttackButtons) == d::pm::kAttackButtons)
    player.Set8(d::f::kStartMark, 0);
}

// While the join mode is set nothing changes, so the side stays in its sub-state and the join can
// go through on a later call.
PPC_FUNC(PostMatch_JoinUnlessRam3A3) {
  namespace d = post_match_joining;
  if (d::pm::WorkRam(base).U8(d::r::kJoinMode) != 0) return;
  d::pm::SidePlayer(base).Set8(d::f::kSubState, 0);
  TailA(ctx, base, addr::PostMatch_Join);
}

PPC_FUNC(PostMatch_JoinMarkedUnlessRam3A3) {
  namespace d = post_match_joining;
  if (d::pm::WorkRam(base).U8(d::r::kJoinMode) != 0) return;
  TailA(ctx, base, addr::PostMatch_JoinMarked);
}

// Puts the side into state 4 with a clear join mark. Unlike PostMatch_JoinMarked, it also drops
// the start mark, records that a join was seen, and leaves the countdown mask alone.
PPC_FUNC(PostMatch_Join) {
  namespace d = post_match_joining;
  Caller call(ctx, base, addr::PostMatch_Join);
  Arc arc(base);
  const d::pm::WorkRam ram(base);
  const d::pm::SidePlayer side(base);
  d::MarkJoined(ram, side);
  side.Set8(d::f::kJoinMark, 0);
  side.Set8(d::f::kInPlay, 2);
  side.Set8(d::f::kStartMark, 0);
  side.Set8(d::f::kState, 4);
  side.Set8(d::f::kSubState, 0);
  side.Set16(d::f::kEntryEnded, 0);
  call(addr::PostMatch_EraseSideMessage);
  ram.Set8(d::r::kJoinSeen, 1);
  // Only D1.b is set for these calls, first with the opponent's side and then with this one.
  arc.SetDB(1, side.U8(d::f::kOpponentSide));
  call(addr::Arcade_NoOpB);
  arc.SetDB(1, side.side());
  call(addr::Arcade_NoOpB);
  if (ram.U8(d::r::kDebugNotice) != 0) {
    arc.SetDL(0, 1);
    call.Tail(addr::DebugOutputSink);
  }
}

// The join that sets the join mark. It resets the sub-state but leaves the state byte as it was,
// so the caller's state still decides what runs next.
PPC_FUNC(PostMatch_JoinMarked) {
  namespace d = post_match_joining;
  const d::pm::WorkRam ram(base);
  const d::pm::SidePlayer side(base);
  d::MarkJoined(ram, side);
  d::pm::ClearMaskBit(ram, d::r::kCountdownMask, side.SideBit());  // the side's countdown ends
  side.Set8(d::f::kJoinMark, 1);
  side.Set8(d::f::kInPlay, 2);
  side.Set8(d::f::kSubState, 0);
  side.Set16(d::f::kEntryEnded, 0);
  TailA(ctx, base, addr::PostMatch_EraseSideMessage);
}

}  // namespace guest
