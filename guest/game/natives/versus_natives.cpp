// The versus natives: users take and leave the two sides from the pads they press, the sides are named and
// asked about, the per-player result records that the results screens show are read and cleared, a side's
// settings are applied, and the coming match's rule set is chosen with the primary user's rule overrides.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_versus_natives_detail {

constexpr uint32_t kSidesLocked = 0x83C275DAu;  // byte
constexpr uint32_t kLockedEvent = 0x82008544u, kJoinCue = 0x820090A0u, kLeaveCue = 0x82009098u;
// The same bits as the -1 that marks an empty side, so a user index can be cast to int32_t and
// compared with SideUser directly.
constexpr uint32_t kNoUser = 0xFFFFFFFFu;

constexpr uint32_t kDisplayObject = 0x847FAF4Cu, kDisplayNameFlag = 128;
constexpr uint32_t kNoName = 0x8200354Bu;
constexpr uint32_t kSessionPlayersA = 0x8481A240u, kSessionPlayersB = 0x8481A264u;
constexpr uint32_t kUserNames = 0x83C27518u, kUserNameBytes = 17;
constexpr int32_t kLastSlot = 7;

constexpr uint32_t kRankedMode = 0x83C31F6Cu;
constexpr uint32_t kRuleSetByte = 0x83A3876Du;
// The high word has the lower address, as in a big-endian 64-bit value. The keep and override
// offsets below run the other way, low word first, so they must be paired by name and not by
// position.
constexpr uint32_t kRuleFlagsHigh = 0x83CA6C44u, kRuleFlagsLow = 0x83CA6C48u;
constexpr uint32_t kKeepLow = 0x10, kKeepHigh = 0x14, kOverrideLow = 0x18, kOverrideHigh = 0x1C;

void PlayCue(Caller& call, uint32_t name) { call(addr::Audio_PlayCueById, {call(addr::HashName, {GA(name)})}); }

bool InLobby(Caller& call) { return call(addr::GameLobby_InLobby) != 0; }

// Whether a game-lobby entry is one the per-player natives work on: 0 to 7 and, for the getters, below the
// entry count.
bool EntryInRange(Caller& call, int32_t entry, bool below_count) {
  // The range test comes first, so the lobby is not asked about an entry that fails it. With two
  // entries in the lobby, entry 5 passes when below_count is false and fails when it is true.
  if (entry < 0 || entry > kLastSlot) return false;
  return !below_count || entry < int32_t(call(addr::GameLobby_EntryCount));
}
uint32_t SlotOf(Caller& call, int32_t entry) { return call(addr::GameLobby_SlotOfEntry, {uint32_t(entry)}); }

// Outside a game lobby: whether side 0 or 1 has a user.
bool SideHasUser(const uint8_t* base, int32_t side) {
  // The side is checked before it is used as an index; a negative user means that the side is
  // empty.
  return (side == 0 || side == 1) && game_natives::SideUser(base, uint32_t(side)) >= 0;
}

// The per-player natives refuse a session of the second kind.
bool Refused(Caller& call, const uint8_t* base) {
  // This is more than a query: a nonzero match type also raises the lobby error, so callers ask
  // once and return early or give 0.
  if (guest_values::Word(base, game_natives::kMatchType) == 0) return false;
  call(addr::SetError, {game_natives::kLobbyErrorCode, game_natives::kLobbyErrorLevel});
  return true;
}

}  // namespace game_versus_natives_detail

// Puts the active user on side 0 and empties side 1. With no active user the -1 goes in as it is
// and both sides start empty. The lock has to be cleared too, or VersusSelect_UpdateSides would
// let nobody leave.
PPC_FUNC(VersusSelect_Reset) {
  namespace d = game_versus_natives_detail;
  game_natives::SetSideUser(base, 0, game_natives::ActiveUser(base));
  game_natives::SetSideUser(base, 1, -1);
  vela::Store8(base, GA(d::kSidesLocked), 0);
}

// Handles at most one join or lock and one leave per call, the join first. A user who is not
// seated takes a free side; a seated user who presses again locks the sides once both are taken.
PPC_FUNC(VersusSelect_UpdateSides) {
  namespace d = game_versus_natives_detail;
  Caller call(ctx, base, addr::VersusSelect_UpdateSides);
  StackFrame<0x60> frame(ctx, base);
  uint32_t joining = call(addr::Input_FindUserPressingJoin);
  // The second query runs only when the first finds nobody, so a join press wins over the other
  // kind.
  if (joining == d::kNoUser) joining = call(addr::Input_FindPressingUser);
  if (joining != d::kNoUser) {
    const int32_t u = int32_t(joining);
    const int32_t side1 = game_natives::SideUser(base, 0), side2 = game_natives::SideUser(base, 1);
    if (u == side1 || u == side2) {
      // With users 0 and 2 seated, a press by either one fires the hook and sets the lock. While
      // one side is still empty, a seated user's press does nothing.
      if (side1 != -1 && side2 != -1) {
        call(addr::CallRegisteredHook, {call(addr::HashName, {GA(d::kLockedEvent)}), 0, 0});
        d::PlayCue(call, d::kJoinCue);
        vela::Store8(base, GA(d::kSidesLocked), 1);
      }
    } else {
      // Side 0 is filled before side 1. When both are taken this is -1, and a third user's press
      // is ignored.
      const int32_t free_side = side1 == -1 ? 0 : side2 == -1 ? 1 : -1;
      // The sign-in routine must answer exactly 1; any other result leaves the side empty and
      // plays no cue.
      if (free_side >= 0 && call(addr::Live_RequireSignIn, {0, joining}) == 1) {
        game_natives::SetSideUser(base, uint32_t(free_side), u);
        d::PlayCue(call, d::kJoinCue);
      }
    }
  }
  const uint32_t leaving = call(addr::Input_FindUserPressingAccept);
  // The lock is read after the join step, so a press that has just locked the sides cannot also
  // remove its user in the same call.
  if (leaving == d::kNoUser || guest_values::Byte(base, d::kSidesLocked) != 0) return;
  for (uint32_t side = 0; side < 2; ++side) {
    if (game_natives::SideUser(base, side) != int32_t(leaving)) continue;
    game_natives::SetSideUser(base, side, -1);
    d::PlayCue(call, d::kLeaveCue);
    // One side is freed per call. A user holding both sides would leave side 0 first and side 1 on
    // a later press.
    return;
  }
}

PPC_FUNC(Versus_IsSideTaken) {
  Caller call(ctx, base, addr::Versus_IsSideTaken);
  StackFrame<0x60> frame(ctx, base);
  // The argument is copied out first because r3 also carries arguments and results of the guest
  // calls that follow.
  const int32_t which = ctx.r3.s32;
  bool taken = false;
  if (game_versus_natives_detail::InLobby(call))
    taken = which >= 0 && which <= 7 && which < int32_t(call(addr::GameLobby_EntryCount));
  else
    taken = game_versus_natives_detail::SideHasUser(base, which);
  ctx.r3.u64 = taken ? 1 : 0;
}

// In a game lobby: whether the session has player entry r3 (0 to 7); outside: whether side r3 has a user.
PPC_FUNC(Versus_IsPlayerPresent) {
  namespace d = game_versus_natives_detail;
  Caller call(ctx, base, addr::Versus_IsPlayerPresent);
  StackFrame<0x60> frame(ctx, base);
  const int32_t which = ctx.r3.s32;
  bool present = false;
  if (d::InLobby(call)) {
    if (which >= 0 && which <= d::kLastSlot) {
      // The match type selects both the player list and the routine that searches it, so the two
      // must be changed together. Any nonzero answer counts as present.
      present = (guest_values::Word(base, game_natives::kMatchType) != 0
                     ? call(addr::SessionRef_Lookup, {GA(d::kSessionPlayersB), uint32_t(which)})
                     : call(addr::SessionRef_GetIndexed, {GA(d::kSessionPlayersA), uint32_t(which)})) != 0;
    }
  } else {
    present = d::SideHasUser(base, which);
  }
  ctx.r3.u64 = present ? 1 : 0;
}

PPC_FUNC(Versus_GetSideName) {
  namespace d = game_versus_natives_detail;
  Caller call(ctx, base, addr::Versus_GetSideName);
  StackFrame<0x60> frame(ctx, base);
  const int32_t which = ctx.r3.s32;
  // Written before the first check, so the display object is marked even when the native ends up
  // returning the no-name string.
  vela::Store32(base, guest_values::Word(base, d::kDisplayObject) + d::kDisplayNameFlag, 1);
  ctx.r3.u64 = GA(d::kNoName);
  // This check protects the code below: outside a lobby, an empty side has user -1, which would
  // put the name buffer in front of its table.
  if (call(addr::Versus_IsPlayerPresent, {S(which)}) == 0) {
    ctx.r3.u64 = GA(d::kNoName);
    return;
  }
  if (d::InLobby(call)) {
    // Presence and the player count are separate questions to the lobby, so an entry can pass the
    // first and still get no name here.
    if (which >= int32_t(call(addr::GameLobby_PlayerCount))) {
      ctx.r3.u64 = GA(d::kNoName);
      return;
    }
    const uint32_t entry = guest_values::Word(base, game_natives::kMatchType) != 0
                               ? call(addr::SessionRef_ListQueryA, {GA(d::kSessionPlayersB), S(which)})
                               : call(addr::SessionRef_GetIndexed, {GA(d::kSessionPlayersA), S(which)});
    ctx.r3.u64 = call(addr::SessionEntry_GetName, {entry});
    return;
  }
  if (which != 0 && which != 1) {
    ctx.r3.u64 = GA(d::kNoName);
    return;
  }
  const uint32_t user = uint32_t(game_natives::SideUser(base, uint32_t(which)));
  // Each user has a 17-byte buffer: user 2's starts at 0x83C27518 + 34 = 0x83C2753A. Four fit
  // before script variable B at 0x83C2755C, so the index must stay within 0 to 3. The returned
  // pointer refers to this shared buffer, which the next request for the same user rewrites.
  const uint32_t buffer = GA(d::kUserNames) + d::kUserNameBytes * user;
  call(addr::XamUserGetName, {user, buffer, d::kUserNameBytes});
  ctx.r3.u64 = buffer;
}

PPC_FUNC(Results_GetPlayerWord8) {
  namespace d = game_versus_natives_detail;
  Caller call(ctx, base, addr::Results_GetPlayerWord8);
  StackFrame<0x60> frame(ctx, base);
  const int32_t which = ctx.r3.s32;
  int32_t value = -1;
  if (d::Refused(call, base)) {
    value = 0;
  } else if (d::InLobby(call)) {
    // A lobby entry is translated to its record slot first; outside a lobby the side number is
    // itself the slot.
    if (d::EntryInRange(call, which, true)) value = int32_t(call(addr::LobbyRecord_Word8, {d::SlotOf(call, which)}));
  } else if (which == 0 || which == 1) {
    value = int32_t(call(addr::LobbySlot_GetWins, {uint32_t(which)}));
  }
  // A negative value, including the -1 left when no record was read, reaches the script as 0.
  ctx.r3.u64 = value < 0 ? 0 : uint32_t(value);
}

PPC_FUNC(Results_GetFighterTexts) {
  namespace d = game_versus_natives_detail;
  Caller call(ctx, base, addr::Results_GetFighterTexts);
  StackFrame<0x60> frame(ctx, base);
  const int32_t which = ctx.r3.s32;
  uint32_t texts = 0xFFFFFFFFu;
  if (d::Refused(call, base)) {
    texts = 0;
  } else if (d::InLobby(call)) {
    if (d::EntryInRange(call, which, true))
      texts = call(addr::LobbyRecord_FormatFighterTexts, {d::SlotOf(call, which)});
  } else if (which == 0 || which == 1) {
    texts = call(addr::LobbyRecord_FormatFighterTexts, {uint32_t(which)});
  }
  // Only the exact marker 0xFFFFFFFF becomes 0. A test for negative values, as in
  // Results_GetPlayerWord8, would also drop guest addresses from 0x80000000 up.
  ctx.r3.u64 = texts == 0xFFFFFFFFu ? 0 : texts;
}

PPC_FUNC(Results_ClearPlayerRecord) {
  namespace d = game_versus_natives_detail;
  Caller call(ctx, base, addr::Results_ClearPlayerRecord);
  StackFrame<0x60> frame(ctx, base);
  const int32_t which = ctx.r3.s32;
  if (d::Refused(call, base)) return;
  if (d::InLobby(call)) {
    // The entry count is not applied here, so entry 5 can be cleared when only two entries remain.
    if (d::EntryInRange(call, which, false)) call(addr::LobbyRecord_Clear, {d::SlotOf(call, which)});
  } else if (which == 0 || which == 1) {
    call(addr::LobbyRecord_Clear, {uint32_t(which)});
  }
}

// Finds the best value, counts how many players share it, and says 1 only if the player has it and
// someone else does not. Values 3, 3, 1 make players 0 and 1 leaders; with 2, 2 nobody leads.
PPC_FUNC(Results_IsLeader) {
  Caller call(ctx, base, addr::Results_IsLeader);
  StackFrame<0x60> frame(ctx, base);
  const uint64_t player = ctx.r3.u64;
  const auto count = [&] { return int32_t(call(addr::GameLobby_PlayerCount)); };
  const auto value = [&](uint64_t i) { return int32_t(call(addr::GameLobby_SessionPlayerWord8, {i})); };
  // With no players best stays -1 and leaders 0, and since 0 < 0 is false the answer is 0.
  int32_t best = -1;
  for (int32_t i = 0; i < count(); ++i) {
    const int32_t v = value(uint64_t(i));
    if (best < v) best = v;
  }
  int32_t leaders = 0;
  for (int32_t i = 0; i < count(); ++i)
    if (value(uint64_t(i)) == best) ++leaders;
  ctx.r3.u64 = value(player) == best && leaders < count() ? 1 : 0;
}

PPC_FUNC(UserSettings_ApplyForSide) {
  Caller call(ctx, base, addr::UserSettings_ApplyForSide);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t side = ctx.r3.u32;
  // The comparison is unsigned, so a negative side number fails it as well.
  if (side <= 1) {
    const int32_t user = game_natives::SideUser(base, side);
    if (user != -1) {
      const uint32_t u = uint32_t(user);
      call(addr::Console_memcpy,
           {game_natives::AppliedSettings(u), game_natives::EditSettings(u), game_natives::kSettingsBytes});
      // This has to follow the copy, which would otherwise overwrite the first word with the edit
      // copy's. The save comes after both.
      vela::Store32(base, game_natives::AppliedSettings(u), game_natives::kSettingsApplied);
      call(addr::UserSettings_Save, {game_natives::SaveRecord(u), GA(game_natives::kSettingsContentName)});
    }
  }
  // Runs on every path, including an invalid side or one without a user.
  game_natives::ReleaseSidesUnlessKept(base);
}

// A set bit of the primary user's keep mask keeps the built-in rule bit; a clear one takes the user's
// override bit. Online play uses the built-in mask as it is.
PPC_FUNC(RuleSet_Select) {
  namespace d = game_versus_natives_detail;
  Caller call(ctx, base, addr::RuleSet_Select);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t mode = ctx.r3.u32;
  guest_values::SetWord(base, d::kRankedMode, mode);
  // The byte is the inverse of the mode: mode 0 gives 1, any other mode gives 0.
  vela::Store8(base, GA(d::kRuleSetByte), mode == 0 ? 1 : 0);
  // The built-in flags must be in place before the merge, which reads them as its starting value.
  call(addr::RuleFlags_Select);
  if (guest_values::Byte(base, game_natives::kGameMode) == game_natives::kOnlinePlay) return;
  const int32_t active = game_natives::ActiveUser(base);
  // Without an active user the earlier primary user stays and still supplies the overrides.
  if (active != -1) guest_values::SetWord(base, game_natives::kPrimaryUser, uint32_t(active));
  const int32_t primary = guest_values::SignedWord(base, game_natives::kPrimaryUser);
  if (primary == -1) return;
  const uint32_t r = game_natives::AppliedSettings(uint32_t(primary));
  const auto merge = [&](uint32_t flags, uint32_t keep, uint32_t forced) {
    const uint32_t k = vela::Load32(base, r + keep);
    // With flags 0xC, keep mask 0xA and override 0x5, the kept part is 0x8, the override part is
    // 0x5, and the result is 0xD.
    guest_values::SetWord(base, flags, (guest_values::Word(base, flags) & k) | (vela::Load32(base, r + forced) & ~k));
  };
  merge(d::kRuleFlagsLow, d::kKeepLow, d::kOverrideLow);
  merge(d::kRuleFlagsHigh, d::kKeepHigh, d::kOverrideHigh);
}

}  // namespace guest
