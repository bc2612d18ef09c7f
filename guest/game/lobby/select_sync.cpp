// The arcade online bridge: the lobby's side settings and match setting handed to the arcade program before
// an online fight and copied back from it, both players' fighter ids, and the select synchronisation that
// keeps the character selection of the consoles in step.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/lobby/slot_record_routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace select_sync_detail {

// Moves per-side data between the arcade program's work RAM, small global byte pairs and the
// lobby's slot records. ArcadeOnlineBridge_Update fills the side settings that
// ArcadeOnlineBridge_CopySideBytes later reads back. Match_StoreFighterIds leaves the two fighter
// ids that a forced SelectSync_Send uses, so it has to run before one; an unforced send reads the
// live player objects instead. SelectSync_Send builds a message in its stack frame and has
// SelectSync_HasChanged compare it with the select cache, whose applied mark also decides what
// SelectCache_GetValue returns.
constexpr uint32_t kWorkRam = 0x83E09CC0u;  // pointer to the arcade program's work RAM
constexpr uint32_t kPlayerObjects[2] = {0x700, 0xB00};
constexpr uint32_t kPlayerValue = 0x2C, kPlayerByte = 0x39C, kFighterId = 0x39D, kExtraFighter = 0x3C1;
constexpr uint8_t kExtraFighterId = 16;
constexpr uint32_t kMatchSettingWord = 0x480;
constexpr uint32_t kFighterIds = 0x83A37938u;   // two bytes: side 0, side 1
constexpr uint32_t kCacheIndexes = 0x83A3792Cu;  // two words: side 0, side 1
constexpr uint32_t kNoFighterYet = 0x83C133F4u;
// Two bytes each, indexed by side. An override of 0 means there is none.
constexpr uint32_t kSideSettings = 0x83CD628Cu, kSideOverrides = 0x83C133C4u;
constexpr uint32_t kGameMode = 0x83CA294Fu, kOnlineMode = 3;
// Six-byte entries: fighter at 0, a 16-bit value at 2, a byte at 4 and the applied mark at 5.
constexpr uint32_t kSelectCache = 0x83C23570u, kCacheEntry = 6;
constexpr uint32_t kCacheFighter = 0, kCacheValue = 2, kCacheByte = 4, kCacheApplied = 5;
constexpr uint8_t kSelectMessage = 15;
constexpr uint32_t kMessageSize = 24;

// The work RAM pointer is loaded again on each call. With work RAM at 0x1000, side 1's object is
// at 0x1B00.
uint32_t Player(const uint8_t* base, uint32_t side) {
  return guest_values::Word(base, kWorkRam) + kPlayerObjects[side];
}
// A non-zero extra-fighter byte takes precedence over the ordinary id and is reported as 16,
// whatever its own value.
uint8_t EffectiveFighter(const uint8_t* base, uint32_t side) {
  const uint32_t player = Player(base, side);
  return vela::Load8(base, player + kExtraFighter) ? kExtraFighterId : vela::Load8(base, player + kFighterId);
}
uint32_t CacheEntry(uint32_t index) { return GA(kSelectCache) + kCacheEntry * index; }

}  // namespace select_sync_detail

PPC_FUNC(Match_StoreFighterIds) {
  namespace d = select_sync_detail;
  for (uint32_t side = 0; side < 2; ++side) {
    vela::Store8(base, GA(d::kFighterIds) + side, d::EffectiveFighter(base, side));
  }
  // The result is side 1's stored id, sign-extended: a byte of 0xFF returns as -1.
  ctx.r3.s64 = int8_t(vela::Load8(base, GA(d::kFighterIds) + 1));
}

// The lobby's settings into the arcade program before an online fight.
void slot_records::ArcadeOnlineBridge_Update(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  namespace d = select_sync_detail;
  namespace l = game_lobby;
  Caller call(ctx, base, addr::ArcadeOnlineBridge_Update);
  StackFrame<0x50> frame(ctx, base);
  int32_t setting;
  if (l::MatchType(base)) {
    // With a non-zero match type no slot record is read. Overrides and settings are both zeroed,
    // so nothing from an earlier match carries over.
    for (uint32_t side = 0; side < 2; ++side) vela::Store8(base, GA(d::kSideOverrides) + side, 0);
    for (uint32_t side = 0; side < 2; ++side) vela::Store8(base, GA(d::kSideSettings) + side, 0);
    // The remainder is signed: 37 gives 5, while -1 stays -1 and is stored as 0xFFFF.
    setting = int32_t(call(addr::LobbyPlayerRef_GetEntryAt, {GA(l::kSessionRefB)})) % 16;
  } else {
    l::LobbyCalls lobby(call);
    for (uint32_t side = 0; side < 2; ++side) {
      const uint32_t player = call(addr::SessionRef_GetIndexed, {GA(l::kSessionRefA), side});
      // A side without a valid player keeps the setting byte it already had.
      if (!lobby.Valid(player)) continue;
      const uint32_t record = records.SlotRecord(uint32_t(lobby.Slot(player)));
      vela::Store8(base, GA(d::kSideSettings) + side, vela::Load8(base, record + records.side_setting));
    }
    // The byte is sign-extended before it is widened to the 16-bit word, so 0xFF becomes 0xFFFF,
    // not 0x00FF.
    setting = int8_t(guest_values::Byte(base, l::kMatchSetting));
  }
  vela::Store16(base, guest_values::Word(base, d::kWorkRam) + d::kMatchSettingWord, uint16_t(setting));
}

// The body takes the slot-record layout as a parameter, since the record address and the setting's
// offset both come from it. This entry binds the release layout.
PPC_FUNC(ArcadeOnlineBridge_Update) {
  slot_records::ArcadeOnlineBridge_Update(ctx, base, game_lobby::kReleaseSlotRecords);
}

// The arcade program's side settings (or their overrides) back into the session players' records.
void slot_records::ArcadeOnlineBridge_CopySideBytes(vela::PPCContext& ctx, uint8_t* base,
                                                    const SlotRecordLayout& records) {
  namespace d = select_sync_detail;
  namespace l = game_lobby;
  if (l::MatchType(base) || guest_values::Byte(base, d::kGameMode) != d::kOnlineMode) return;
  Caller call(ctx, base, addr::ArcadeOnlineBridge_CopySideBytes);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t player = call(addr::SessionRef_GetIndexed, {GA(l::kSessionRefA), side});
    // A missing player raises a notice and skips that side; the other side is still copied.
    if (!lobby.Valid(player)) {
      lobby.Error(2, l::kLevelNotice);
      continue;
    }
    const uint8_t override_byte = vela::Load8(base, GA(d::kSideOverrides) + side);
    // Override 4 with setting 7 stores 4, and override 0 with setting 7 stores 7. An override
    // therefore cannot set a side to 0.
    const uint8_t setting = override_byte ? override_byte : vela::Load8(base, GA(d::kSideSettings) + side);
    vela::Store8(base, records.SlotRecord(uint32_t(lobby.Slot(player))) + records.side_setting, setting);
  }
}

PPC_FUNC(ArcadeOnlineBridge_CopySideBytes) {
  slot_records::ArcadeOnlineBridge_CopySideBytes(ctx, base, game_lobby::kReleaseSlotRecords);
}

// The local character-select state to the other lobby players, when it differs from what they applied or
// when forced (r3).
PPC_FUNC(SelectSync_Send) {
  namespace d = select_sync_detail;
  namespace l = game_lobby;
  using guest_values::Word;
  const bool forced = l::ByteSet(ctx.r3.u32);
  // The caller's byte is kept as it is, not reduced to 1, because it travels in the message and in
  // the send arguments.
  const uint8_t force = forced ? uint8_t(ctx.r3.u32) : 0;
  Caller call(ctx, base, addr::SelectSync_Send);
  StackFrame<0x50> frame(ctx, base, d::kMessageSize);
  const bool first_side = guest_values::Byte(base, l::kLocalSide) == 1;
  const uint32_t side0_index = Word(base, d::kCacheIndexes), side1_index = Word(base, d::kCacheIndexes + 4);
  // Just the cache indexes swap with the local side; the fighter data stays in side order. With
  // indexes 5 and 9 and a local side other than 1, side 0's data is paired with entry 9.
  const uint32_t first = first_side ? side0_index : side1_index;
  const uint32_t other = first_side ? side1_index : side0_index;
  const uint32_t chosen[2] = {guest_values::Byte(base, d::kFighterIds), guest_values::Byte(base, d::kFighterIds + 1)};
  // Priming happens before the player checks below, so a forced call changes the cache even if it
  // then returns without sending.
  if (forced) {
    const uint32_t primed[2] = {first, other};
    for (uint32_t side = 0; side < 2; ++side) {
      const uint32_t entry = d::CacheEntry(primed[side]);
      vela::Store8(base, entry + d::kCacheFighter, uint8_t(chosen[side]));
      vela::Store8(base, entry + d::kCacheByte, vela::Load8(base, d::Player(base, side) + d::kPlayerByte));
    }
    // With the mark cleared, SelectCache_GetValue returns 0 for these entries until the mark is
    // set again.
    for (const uint32_t index : primed) vela::Store8(base, d::CacheEntry(index) + d::kCacheApplied, 0);
  }
  l::LobbyCalls lobby(call);
  const uint32_t local = lobby.ActiveLocalPlayer(base);
  if (!lobby.Valid(local)) return;
  const uint32_t entry = call(addr::LobbyPlayerRef_GetEntry, {GA(l::kSessionRefB), local});
  // A forced send goes on without a valid entry; an unforced one stops here.
  if (!lobby.Valid(entry) && !forced) return;
  const uint32_t message = frame.Local(0);
  const bool none_chosen = forced && guest_values::SignedWord(base, d::kNoFighterYet) == -1;
  vela::Store8(base, message + 0, d::kSelectMessage);
  vela::Store32(base, message + 4, first);
  vela::Store32(base, message + 8, other);
  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t player = d::Player(base, side);
    const uint8_t fighter = forced ? uint8_t(chosen[side]) : d::EffectiveFighter(base, side);
    // 255 stands for no fighter in a forced message. The 16-bit value is still sent, while the
    // byte at 18 or 19 becomes 0.
    vela::Store8(base, message + 12 + side, none_chosen ? 255 : fighter);
    vela::Store16(base, message + 14 + 2 * side, vela::Load16(base, player + d::kPlayerValue));
    vela::Store8(base, message + 18 + side, none_chosen ? 0 : vela::Load8(base, player + d::kPlayerByte));
  }
  vela::Store8(base, message + 20, force);
  if (!forced && !call(addr::SelectSync_HasChanged, {message})) return;
  const bool applied = vela::Load8(base, d::CacheEntry(side0_index) + d::kCacheApplied) != 0;
  for (uint32_t player = lobby.First(); lobby.Valid(player); player = lobby.Next(player)) {
    if (lobby.Local(player) || player == local) continue;
    const bool to_entry = player == entry;
    // Forced messages go to each remote player. An unforced change skips the player equal to
    // entry, and reaches the others just while side 0's cache entry lacks the applied mark.
    if (forced || (!to_entry && !applied)) lobby.Send(player, message, d::kMessageSize, force, force);
  }
}

// 1 when a field of the message differs from the select cache at its two indexes, else 0.
PPC_FUNC(SelectSync_HasChanged) {
  namespace d = select_sync_detail;
  const uint32_t message = ctx.r3.u32;
  const uint32_t a = d::CacheEntry(vela::Load32(base, message + 4));
  const uint32_t b = d::CacheEntry(vela::Load32(base, message + 8));
  // Entry a is matched with side 0's fields and b with side 1's, the pairing SelectSync_Send
  // writes. The force byte and the applied marks take no part.
  const bool same = vela::Load8(base, a + d::kCacheFighter) == vela::Load8(base, message + 12) &&
                    vela::Load8(base, b + d::kCacheFighter) == vela::Load8(base, message + 13) &&
                    vela::Load16(base, a + d::kCacheValue) == vela::Load16(base, message + 14) &&
                    vela::Load16(base, b + d::kCacheValue) == vela::Load16(base, message + 16) &&
                    vela::Load8(base, a + d::kCacheByte) == vela::Load8(base, message + 18) &&
                    vela::Load8(base, b + d::kCacheByte) == vela::Load8(base, message + 19);
  ctx.r3.u64 = same ? 0 : 1;
}

PPC_FUNC(SelectCache_GetValue) {
  namespace d = select_sync_detail;
  const uint32_t entry = d::CacheEntry(ctx.r3.u32);
  // A result of 0 can mean an entry not yet applied or a stored value of 0.
  ctx.r3.u64 = vela::Load8(base, entry + d::kCacheApplied) ? vela::Load16(base, entry + d::kCacheValue) : 0;
}

}  // namespace guest
