// What the game's script natives share: the game state words they read and write, the settings records of
// the four users, and the engines of the small state natives.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::game_natives {

inline constexpr uint32_t kActiveUser = 0x83A38770u;   // 0..3, -1 = none
inline constexpr uint32_t kPrimaryUser = 0x83A38628u;  // the first user that became active, -1 until then
inline constexpr uint32_t kSideUsers = 0x83A37C08u;    // two words: the users of side 1 and side 2, -1 = free
inline constexpr uint32_t kMatchType = 0x83C24DAC;     // the current session's match type
inline constexpr uint32_t kGameMode = 0x83CA294Fu;     // byte; 3 = online play
inline constexpr uint8_t kOnlinePlay = 3;
inline constexpr uint32_t kKeptSides = 0x83E09DB0u;  // byte: while 0, applying a side's settings frees both sides
inline constexpr uint32_t kDisplayModeFlag = 0x83E37F68u;
inline constexpr uint32_t kInputObject = 0x8480BD30u;
// The two session references a game lobby is tracked by (the match type word chooses the listed one).
inline constexpr uint32_t kPlayerSessionRef = 0x8481A240u, kListedSessionRef = 0x8481A264u;
// The word holding the arcade program's work memory address; the sides' player objects lie in it.
inline constexpr uint32_t kArcadeWorkRamWord = 0x83E09CC0u;

// The users' settings records: the copies the option screens edit and the copies the game plays with.
inline constexpr uint32_t kEditSettings = 0x83C31C48u;
inline constexpr uint32_t kAppliedSettings = 0x83C31DD8u;
inline constexpr uint32_t kSettingsBytes = 100;
inline constexpr uint32_t kSettingsApplied = 101;  // word +0 of an applied copy once committed
inline constexpr uint32_t kUsers = 4;
// The users' save records that the settings save is handed, and the content item's name.
inline constexpr uint32_t kSaveRecords = 0x83C2E6F8u;
inline constexpr uint32_t kSaveRecordBytes = 3140;
inline constexpr uint32_t kSettingsContentName = 0x82008EB8u;

// The error words that SetError keeps and the error dispatch acts on.
inline constexpr uint32_t kPendingErrorLevel = 0x83E37F74u;
inline constexpr uint32_t kPendingErrorCode = 0x83E37F70u;
inline constexpr uint32_t kErrorPopupFlag = 0x83C27564u;
inline constexpr uint32_t kInputBlock = 0x83E37F80u;  // byte
// The lobby's refusal: an error with code 1 at level 300.
inline constexpr uint32_t kLobbyErrorCode = 1, kLobbyErrorLevel = 300;

inline uint32_t EditSettings(uint32_t user) { return GA(kEditSettings) + kSettingsBytes * user; }
inline uint32_t AppliedSettings(uint32_t user) { return GA(kAppliedSettings) + kSettingsBytes * user; }
inline uint32_t SaveRecord(uint32_t user) { return GA(kSaveRecords) + kSaveRecordBytes * user; }
inline int32_t ActiveUser(const uint8_t* base) { return guest_values::SignedWord(base, kActiveUser); }
inline int32_t SideUser(const uint8_t* base, uint32_t side) {
  return guest_values::SignedWord(base, kSideUsers + 4 * side);
}
inline void SetSideUser(uint8_t* base, uint32_t side, int32_t user) {
  guest_values::SetWord(base, kSideUsers + 4 * side, uint32_t(user));
}
// Both sides freed, unless the kept-sides byte keeps them.
inline void ReleaseSidesUnlessKept(uint8_t* base) {
  if (guest_values::Byte(base, kKeptSides) != 0) return;
  SetSideUser(base, 0, -1);
  SetSideUser(base, 1, -1);
}
// The active user's edit copy, or 0 without an active user (-1; the natives on it then do nothing and give their
// stated value). Any other index is taken as it stands, as the console does.
inline uint32_t ActiveEditCopy(const uint8_t* base) {
  const int32_t user = ActiveUser(base);
  return user != -1 ? EditSettings(uint32_t(user)) : 0;
}

// Two operations of the lobby screens' paged entry list that stand as routines of this folder: the rows on
// its page (0 while it holds none, else at most 8 from its first row) and the store of its word +3284.
uint32_t EntryTable_RowsOnPage(const uint8_t* base, uint32_t table);
void EntryTable_SetWord3284(uint8_t* base, uint32_t table, uint32_t value);

// Operations of the lobby's slot records and players that stand as routines of this folder: a slot's losses
// (-1 without a record), word +16 of a slot's record copy (0 without one), and the lobby layer's per-user
// queries on a player for the lobby's local user (0 unless the player is valid and the lobby is active).
uint32_t LobbySlot_GetLosses(Caller& call, uint8_t* base, uint32_t slot);
uint32_t SlotCopy_GetField16(Caller& call, uint8_t* base, uint32_t slot);
uint32_t LobbyPlayer_ApplyUserOpA(Caller& call, uint8_t* base, uint32_t player);
uint32_t LobbyPlayer_ApplyUserOpB(Caller& call, uint8_t* base, uint32_t player);

// The state natives' engines: each native is one of them over one game global.
template <uint32_t kGlobal>
void ReturnWord(vela::PPCContext& ctx, uint8_t* base) {
  ctx.r3.u64 = guest_values::Word(base, kGlobal);
}
template <uint32_t kGlobal>
void ReturnGlobalAddress(vela::PPCContext& ctx, uint8_t*) {
  ctx.r3.u64 = GA(kGlobal);
}
template <uint32_t kGlobal>
void StoreWord(vela::PPCContext& ctx, uint8_t* base) {
  guest_values::SetWord(base, kGlobal, ctx.r3.u32);
}

}  // namespace guest::game_natives
