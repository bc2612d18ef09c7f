// The driver of the out-of-play side machine, its dispatch by the top state and the sub-state, the small
// state helpers and the side's screen message.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/arcade/post_match/routines.h"
#include "guest/arcade/post_match/side.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::post_match {

// Runs each player who is out of play through a two-level state machine. Fight_RunSideRoutines
// points A6 at a player object and calls PostMatch_RunSide, which jumps by the top state; the
// DispatchByte385 routines then jump by the sub-state unless a game-wide flag ends the side or
// moves it on. A6 must be set before any of these routines, since they find their player through
// it, and message numbers travel in D0. The two sprite helpers at the start keep each record
// identical in two lists.
void WriteSpriteRecord(uint8_t* base, uint32_t offset, uint32_t position, uint16_t tile, uint16_t attributes) {
  for (const uint32_t list : {kSpriteListWord, kSpriteMirrorWord}) {
    const uint32_t record = vela::Load32(base, GA(list)) + kSpriteWindow + offset;
    // The long must go first: it covers the word that then gets the 0xE000 bits, and writing it
    // later would wipe them out.
    vela::Store32(base, record, position);
    vela::Store16(base, record, uint16_t(vela::Load16(base, record) | 0xE000u));
    vela::Store16(base, record + 4, tile);
    vela::Store16(base, record + 6, attributes);
  }
}

// Zeroes all 8 bytes in both lists, the 0xE000 bits included.
void ClearSpriteRecord(uint8_t* base, uint32_t offset) {
  for (const uint32_t list : {kSpriteListWord, kSpriteMirrorWord}) {
    const uint32_t record = vela::Load32(base, GA(list)) + kSpriteWindow + offset;
    vela::Store32(base, record, 0);
    vela::Store32(base, record + 4, 0);
  }
}

}  // namespace arcade::post_match

namespace post_match_machine {

namespace pm = arcade::post_match;
namespace f = arcade::post_match::side_field;
namespace r = arcade::post_match::side_ram;

// The jump tables of the state and sub-state dispatch (game data).
constexpr uint32_t kTopStates = 0x83A2E00Cu;
constexpr uint32_t kSubStatesA = 0x83A2DFD8u, kSubStatesB = 0x83A2DFE0u, kSubStatesC = 0x83A2DFECu;
constexpr uint32_t kSubStatesD = 0x83A2DFF4u, kWord08States = 0x83A2DF38u;

// The side's erase message: 0x80 + side.
constexpr uint16_t kErase = 0x0080;

// D0.b = the sub-state; the entry is at table + 2 x D0.w (the upper byte as the top-state dispatch left it).
void DispatchSubState(Caller& call, uint8_t* base, uint32_t table) {
  Arc arc(base);
  // States step by 2 and the offset doubles them, so sub-state 2 reads the entry at table + 4.
  // Just the low byte of D0 is replaced, so a stale upper byte would shift the lookup.
  arc.SetDB(0, pm::SidePlayer(base).U8(f::kSubState));
  arcade::DispatchAt(call, base, table, arcade::WordSelectorOffset(arc));
}

// The side leaves its state for the next: top state + 2, sub-state 0.
void AdvanceTopState(const pm::SidePlayer& side) {
  side.Set8(f::kState, uint8_t(side.U8(f::kState) + 2));
  side.Set8(f::kSubState, 0);
}

}  // namespace post_match_machine

PPC_FUNC(Fight_RunSideRoutines) {
  namespace d = post_match_machine;
  Caller call(ctx, base, addr::Fight_RunSideRoutines);
  Arc arc(base);
  // Stays 0 while the sides run and goes back to 1 at the end, also when kNoSides skipped both of
  // them.
  vela::Store8(base, GA(d::pm::kSidesIdle), 0);
  call(addr::DebugOutputSink);
  arc.SetFA(0);
  const d::pm::WorkRam ram(base);
  arc.SetFR(int8_t(ram.U8(d::r::kNoSides)));
  if (arc.FR() == 0) {
    const struct {
      uint8_t bit;
      uint32_t player;
    } sides[] = {{1, d::r::kPlayer1}, {2, d::r::kPlayer2}};
    for (const auto& s : sides) {
      // The filter and the mask are read again for side 2, after side 1 ran.
      if (vela::Load8(base, GA(d::pm::kSideFilter)) == 0 || (d::pm::WorkRam(base).U8(d::r::kSideMask) & s.bit) != 0) {
        // The work RAM address is loaded afresh for each side, and A6 then selects the player for
        // everything called below.
        arc.SetA(6, vela::Load32(base, GA(d::pm::kWorkRamWord)) + s.player);
        call(addr::PostMatch_RunSide);
      }
    }
  }
  vela::Store8(base, GA(d::pm::kSidesIdle), 1);
}

PPC_FUNC(PostMatch_RunSide) {
  namespace d = post_match_machine;
  Caller call(ctx, base, addr::PostMatch_RunSide);
  Arc arc(base);
  const d::pm::SidePlayer side(base);
  arcade::SetResultFlags(arc, side.U8(d::f::kInPlay), arcade::Size::Byte);
  // A player who is in play has no side routine to run.
  if (arc.FR() != 0) return;
  // The whole of D0 is cleared because the selector is a word while the state is a byte; the
  // sub-state dispatch relies on that clear upper byte too.
  arc.SetDL(0, 0);
  arc.SetDB(0, side.U8(d::f::kState));
  arcade::DispatchAt(call, base, d::kTopStates, arcade::WordSelectorOffset(arc));
}

PPC_FUNC(PostMatch_DispatchByte385A) {
  namespace d = post_match_machine;
  Caller call(ctx, base, addr::PostMatch_DispatchByte385A);
  const d::pm::WorkRam ram(base);
  // Either flag ends the side here, while variants B and C look at kEndFlag alone.
  if (ram.U8(d::r::kEndFlag) != 0 || ram.U8(d::r::kSuppress) != 0) {
    call.Tail(addr::PostMatch_EndSide);
    return;
  }
  d::DispatchSubState(call, base, d::kSubStatesA);
}

PPC_FUNC(PostMatch_DispatchByte385B) {
  namespace d = post_match_machine;
  Caller call(ctx, base, addr::PostMatch_DispatchByte385B);
  if (d::pm::WorkRam(base).U8(d::r::kEndFlag) != 0) {
    call.Tail(addr::PostMatch_EndSide);
    return;
  }
  d::DispatchSubState(call, base, d::kSubStatesB);
}

PPC_FUNC(PostMatch_DispatchByte385C) {
  namespace d = post_match_machine;
  Caller call(ctx, base, addr::PostMatch_DispatchByte385C);
  if (d::pm::WorkRam(base).U8(d::r::kEndFlag) != 0) {
    call.Tail(addr::PostMatch_EndSide);
    return;
  }
  // Blocked input takes the message away but leaves both states as they are, so the side goes on
  // from the same sub-state once input is free again.
  if ((call(addr::Input_IsBlocked) & 0xFFu) != 0) {
    call.Tail(addr::PostMatch_EraseSideMessage);
    return;
  }
  d::DispatchSubState(call, base, d::kSubStatesC);
}

// Unlike the other three, this one never ends the side: a set flag moves it to the next top state.
// The sub-states run just while kAdvanceInstead is nonzero.
PPC_FUNC(PostMatch_DispatchByte385D) {
  namespace d = post_match_machine;
  Caller call(ctx, base, addr::PostMatch_DispatchByte385D);
  const d::pm::WorkRam ram(base);
  if (ram.U8(d::r::kEndFlag) != 0 || ram.U8(d::r::kSuppress) != 0 || ram.U8(d::r::kAdvanceInstead) == 0) {
    d::AdvanceTopState(d::pm::SidePlayer(base));
    return;
  }
  d::DispatchSubState(call, base, d::kSubStatesD);
}

PPC_FUNC(PostMatch_KeepMessageErased) { TailA(ctx, base, addr::PostMatch_EraseSideMessage); }

// Passes straight on to the next top state, which the following run of the side dispatches.
PPC_FUNC(PostMatch_NextState) {
  namespace d = post_match_machine;
  d::AdvanceTopState(d::pm::SidePlayer(base));
}

PPC_FUNC(PostMatch_CountFrame) {
  namespace d = post_match_machine;
  const d::pm::SidePlayer side(base);
  // The counter is a byte and goes from 255 back to 0.
  side.Set8(d::f::kPromptFrames, uint8_t(side.U8(d::f::kPromptFrames) + 1));
}

PPC_FUNC(PostMatch_EndSide) {
  namespace d = post_match_machine;
  Caller call(ctx, base, addr::PostMatch_EndSide);
  call(addr::PostMatch_EraseSideMessage);
  const d::pm::SidePlayer side(base);
  // While kSideFilter is set, the driver skips a side whose bit is clear, so this also stops the
  // side from being run until the bit is set again.
  d::pm::ClearMaskBit(d::pm::WorkRam(base), d::r::kSideMask, side.SideBit());
  // The word write clears the top state and the sub-state in the byte after it together.
  side.Set16(d::f::kState, 0);
}

PPC_FUNC(PostMatch_EraseSideMessage) {
  namespace d = post_match_machine;
  Caller call(ctx, base, addr::PostMatch_EraseSideMessage);
  Arc arc(base);
  const uint8_t side = d::pm::SidePlayer(base).side();
  arcade::SetResultFlags(arc, side, arcade::Size::Byte);
  if (side == 0) {
    const uint8_t keep = d::pm::WorkRam(base).U8(d::r::kKeepSide1Message);
    arcade::SetResultFlags(arc, keep, arcade::Size::Byte);
    // The first side's message can be held on screen by this flag; the second side's is erased
    // regardless.
    if (keep != 0) return;
  }
  // Gives message 0x80 for the first side and 0x81 for the second.
  arc.SetDW(0, d::kErase);
  arc.SetDB(0, uint8_t(arc.DB(0) + side));
  call(addr::Grid_SelectSourceE000);
}

// The caller puts the message number in D0, and it passes through untouched unless messages are
// suppressed, in which case the side's message is erased.
PPC_FUNC(PostMatch_ShowMessage) {
  namespace d = post_match_machine;
  Caller call(ctx, base, addr::PostMatch_ShowMessage);
  if (d::pm::WorkRam(base).U8(d::r::kSuppress) != 0) {
    call.Tail(addr::PostMatch_EraseSideMessage);
    return;
  }
  call.Tail(addr::Grid_SelectSourceE000);
}

PPC_FUNC(PostMatch_ShowSideMessage4) {
  namespace d = post_match_machine;
  Arc arc(base);
  // A number n in D0 becomes n + 4 for the first side and n + 5 for the second, as byte additions
  // that leave the rest of D0 alone.
  arc.SetDB(0, uint8_t(arc.DB(0) + 4));
  arc.SetDB(0, uint8_t(arc.DB(0) + d::pm::SidePlayer(base).side()));
  TailA(ctx, base, addr::PostMatch_ShowMessage);
}

PPC_FUNC(PostMatch_DispatchRamWord08) {
  namespace d = post_match_machine;
  Caller call(ctx, base, addr::PostMatch_DispatchRamWord08);
  // This state is a plain index and not a step of 2, so it is scaled by 4: state 3 reads offset
  // 12. It is sign-extended, so it must not be negative if the lookup is to stay inside the table.
  const int32_t index = int16_t(d::pm::WorkRam(base).U16(d::r::kStateWord08));
  arcade::DispatchAt(call, base, d::kWord08States, index * 4);
}

}  // namespace guest
