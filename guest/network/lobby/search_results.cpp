// Search results and session descriptions: the 112-byte description a host publishes, the completion of the
// session search that turns the console's results into session records, the end of the hosts' probes while
// leaving, and the results posted to the game as 120-byte descriptions (lobby event 0). The results come from
// the console's search, answered by the online service: their counts are kept within the records that hold
// them.
#include <algorithm>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/crt_alloc/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace search_results {

inline constexpr uint32_t kResultCount = 0x847F3490u, kResults = 0x847F3498u, kRecordSize = 912, kMostResults = 10;
// Each result has 384 bytes of entries, which is 16 properties of 24 bytes. Ten such blocks take
// 0xF00 bytes and end at 0x847F6B98, where the 12-byte lists begin.
inline constexpr uint32_t kResultLists = 0x847F6B98u, kResultEntries = 0x847F5C98u, kEntriesSize = 384;
inline constexpr uint32_t kSearchBuffer = 0x847F7260u, kQosLookup = 0x847F6EB8u;
inline constexpr uint32_t kConsoleResult = 92, kPropertySize = 24, kMostProperties = 16, kMostIds = 8;
// Bounds the walks when a result claims a huge count; it is separate from kMostProperties, which
// limits how many are stored.
inline constexpr uint32_t kMostWalked = 256;  // properties and contexts looked at per result
inline constexpr uint32_t kHostName = 0x40008109u, kSessionValue = 0x20008107u;
inline constexpr uint32_t kGameType = 0x800A, kGameMode = 0x800B;
inline constexpr uint32_t kDescriptionSize = 120;

uint32_t Entry(uint32_t i) { return GA(kResults) + kRecordSize * i; }
// A list holds the address of its entries at +4 and their count in the byte at +8.
uint32_t ResultList(uint32_t i) { return GA(kResultLists) + 12 * i; }

}  // namespace search_results

// Packs a session into the description: ten words up to +40, up to eight 8-byte ids up to +104,
// then the id count. The word at +108 is not written here.
PPC_FUNC(PlayerList_BuildQosData) {
  using namespace search_results;
  Caller call(ctx, base, addr::PlayerList_BuildQosData);
  const uint32_t data = ctx.r3.u32, list = ctx.r4.u32;
  // The position in this table sets the place in the description: 24 is the sixth entry, so that
  // field lands at 4 x 5 = +20.
  const uint32_t fields[] = {220, 224, 8, 12, 16, 24, 80, 84, 88, 92};
  for (uint32_t i = 0; i < std::size(fields); ++i) vela::Store32(base, data + 4 * i, vela::Load32(base, list + fields[i]));
  uint32_t n = 0;
  // Stops at eight ids even if the list has more players; a ninth id would overwrite the count at
  // +104.
  for (uint32_t p = call(addr::PlayerList_First, {list}); p != 0 && n < kMostIds; p = call(addr::PlayerList_Next, {list, p})) {
    vela::Store64(base, data + 40 + 8 * n++, vela::Load64(base, p + 8));
  }
  vela::Store32(base, data + 104, n);
}

// Turns a session record into the 120-byte form the game receives. It reads only the record and
// the data copy the record points to, so both must be filled before the call.
PPC_FUNC(Lobby_DescribeSearchResult) {
  using namespace search_results;
  const uint32_t source = ctx.r3.u32, out = ctx.r4.u32;
  const auto word = [&](uint32_t offset) { return vela::Load32(base, source + offset); };
  // Inverts the game type: 1 when the record's type is 0, otherwise 0.
  vela::Store32(base, out + 12, word(224) == 0 ? 1 : 0);
  vela::Store32(base, out + 8, word(220));
  // An address inside the record, not a copy of the text, so it shows whatever the record holds
  // when it is read.
  vela::Store32(base, out + 40, source + 64);
  // Record offset 206 is offset 14 of the probe answer stored at +192: the median round trip in
  // milliseconds.
  vela::Store32(base, out + 36, vela::Load16(base, source + 206));
  vela::Store32(base, out + 0, word(80));
  vela::Store32(base, out + 4, word(84));
  // Total less filled slots gives the open ones: 8 in all with 5 filled leaves 3. The next line
  // does the same for the private slots.
  vela::Store32(base, out + 28, word(80) - word(88));
  vela::Store32(base, out + 32, word(84) - word(92));
  vela::Store32(base, out + 16, word(12));
  vela::Store32(base, out + 20, word(16));
  vela::Store32(base, out + 24, word(96));
  vela::Store8(base, out + 116, uint8_t(word(24)));
  const uint32_t host = word(216);
  // A record without host data reports no ids; the id area of the description is then left
  // unwritten.
  if (host == 0) {
    vela::Store32(base, out + 112, 0);
    return;
  }
  // The host's description claims its id count; the record holds eight.
  const uint32_t ids = std::min(vela::Load32(base, host + 104), kMostIds);
  vela::Store32(base, out + 112, ids);
  // Clears all 64 bytes first, so places beyond the claimed ids read as zero.
  vela::GuestFill(base, out + 48, 0, 8 * kMostIds);
  vela::GuestCopy(base, out + 48, host + 40, 8 * ids);
}

PPC_FUNC(Lobby_PostSearchResults) {
  using namespace lobby_state;
  using namespace search_results;
  Caller call(ctx, base, addr::Lobby_PostSearchResults);
  // The event record and the descriptions live in this frame, so their addresses hold only until
  // the routine returns.
  StackFrame<0x60> frame(ctx, base, 16 + kMostResults * kDescriptionSize);
  const uint32_t record = frame.Local(0), array = frame.Local(16);
  const uint32_t n = std::min(LobbyWord(base, kResultCount), kMostResults);
  vela::Store32(base, record, n);
  // An empty result carries a null array, not the address of unused stack space.
  vela::Store32(base, record + 4, n > 0 ? array : 0);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t description = array + kDescriptionSize * i;
    call(addr::Lobby_DescribeSearchResult, {Entry(i), description});
    // Replaces the word that Lobby_DescribeSearchResult just wrote at +24, so it has to follow
    // that call.
    vela::Store32(base, description + 24, ResultList(i));
  }
  call(addr::Lobby_PostEvent, {0, record});
}

// Ends a search without results: releases any probe results, then posts an event with a count of
// 0. Lobby_CancelSearch uses it in state 25, and Lobby_OnSearchQosDone when there are no probe
// results.
PPC_FUNC(Lobby_OnQosLookupDone) {
  using namespace lobby_state;
  using namespace search_results;
  Caller call(ctx, base, addr::Lobby_OnQosLookupDone);
  const uint32_t lookup = LobbyWord(base, kQosLookup);
  if (lookup != 0) {
    call(addr::Console_XNetQosRelease, {lookup});
    // Cleared with the release, so a second call does not release the same results again.
    SetLobbyWord(base, kQosLookup, 0);
  }
  SetLobbyWord(base, kResultCount, 0);
  call(addr::Lobby_PostSearchResults);
  SetLobbyState(base, 0);
}

// Copies what is needed from the console's results into the fixed records and property lists,
// frees the search buffer, and queues request 25 to probe the hosts.
PPC_FUNC(Lobby_OnSearchComplete) {
  using namespace lobby_state;
  using namespace search_results;
  Caller call(ctx, base, addr::Lobby_OnSearchComplete);
  StackFrame<0x60> frame(ctx, base, 32);
  const uint32_t buffer = LobbyWord(base, kSearchBuffer);
  // No buffer means there are no results to read; the search still ends in full, with an empty
  // event, a cleared flag and state 0.
  if (buffer == 0) {
    SetLobbyWord(base, kResultCount, 0);
    ClearLobbyFlags(base, kFlagSearching);
    call(addr::Lobby_PostSearchResults);
    SetLobbyState(base, 0);
    return;
  }
  // The buffer begins with the result count and the address of the 92-byte results.
  const uint32_t n = std::min(vela::Load32(base, buffer), kMostResults), results = vela::Load32(base, buffer + 4);
  SetLobbyWord(base, kResultCount, n);
  const uint32_t name = frame.Local(0);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t result = results + kConsoleResult * i, entry = Entry(i), list = ResultList(i);
    // The reset comes first so that the fields stored below stand.
    call(addr::PlayerList_Reset, {entry});
    // The session info: id, host address and key, which Lobby_StartSearchQos later points into.
    vela::GuestCopy(base, entry + 124, result, 60);
    const auto word = [&](uint32_t offset) { return vela::Load32(base, result + offset); };
    // The console gives open and filled slots separately; the record keeps totals at +80 and +84
    // and filled counts at +88 and +92. With 3 open and 5 filled, +80 becomes 8.
    vela::Store32(base, entry + 80, word(60) + word(68));
    vela::Store32(base, entry + 84, word(64) + word(72));
    vela::Store32(base, entry + 88, word(68));
    vela::Store32(base, entry + 92, word(72));
    vela::Store8(base, list + 8, 0);
    vela::Store32(base, list + 4, GA(kResultEntries) + kEntriesSize * i);
    const uint32_t properties = word(84), contexts = word(88);
    for (uint32_t j = 0; j < std::min(word(76), kMostWalked); ++j) {
      const uint32_t property = properties + kPropertySize * j;
      const uint32_t id = vela::Load32(base, property);
      if (id == kHostName) {
        // The wide name, as 8-bit text of at most 17 bytes (characters beyond 8 bits become '?').
        vela::GuestFill(base, name, 0, 18);
        const uint32_t text = vela::Load32(base, property + 20);
        // A null text or a zero character ends the name early. At most 17 of the 18 cleared bytes
        // are written, so a terminator remains.
        for (uint32_t c = 0; c < 17 && text != 0; ++c) {
          const uint16_t wide = vela::Load16(base, text + 2 * c);
          if (wide == 0) break;
          // 0x00E9 is kept as the byte 0xE9, while 0x0416 becomes '?'.
          vela::Store8(base, name + c, wide < 0x100 ? uint8_t(wide) : uint8_t('?'));
        }
        call(addr::LobbySession_SetName, {entry, name});
      } else if (id == kSessionValue) {
        vela::Store64(base, entry + 104, vela::Load64(base, property + 16));
      } else {
        const uint8_t count = vela::Load8(base, list + 8);
        // Further properties are dropped, but the walk goes on, since the host name or the session
        // value may still follow.
        if (count >= kMostProperties) continue;
        vela::GuestCopy(base, vela::Load32(base, list + 4) + kPropertySize * count, property, kPropertySize);
        vela::Store8(base, list + 8, uint8_t(count + 1));
      }
    }
    for (uint32_t k = 0; k < std::min(word(80), kMostWalked); ++k) {
      const uint32_t context = contexts + 8 * k;
      const uint32_t id = vela::Load32(base, context), value = vela::Load32(base, context + 4);
      // If an id appears twice, the later value replaces the earlier one.
      if (id == kGameType) vela::Store32(base, entry + 224, value);
      if (id == kGameMode) vela::Store32(base, entry + 220, value);
    }
  }
  // Comes after the last read of the results, which are reached through this buffer.
  call(addr::Console_free, {buffer});
  SetLobbyWord(base, kSearchBuffer, 0);
  if (n > 0) {
    // Queued before the searching flag is cleared: Lobby_CancelSearch waits for that flag and then
    // removes request 25, so the reverse order could leave a probe behind.
    call(addr::LobbyMsg_PutTag, {GA(kQueue), 25});
  } else {
    // No probe will follow, so the empty result is posted now.
    call(addr::Lobby_PostSearchResults);
  }
  ClearLobbyFlags(base, kFlagSearching);
  SetLobbyState(base, 0);
}

}  // namespace guest
