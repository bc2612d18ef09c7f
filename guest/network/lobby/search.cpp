// Matchmaking: the host's publishing of its quality-of-service data, the session search (request 24), the
// probes of the hosts found (request 25) and the hosts kept from them, and the cancel of a running search.
#include <algorithm>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/crt_alloc/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_search {

inline constexpr uint32_t kDataSize = 112, kRecordSize = 912, kMostResults = 10;
inline constexpr uint32_t kSessionKey = 0x847D8DCCu;
// Ten records of 912 bytes take 0x23A0 bytes, so the results end at 0x847F5838, exactly where the
// data copies begin. Raising kMostResults would run one table into the next.
inline constexpr uint32_t kResultCount = 0x847F3490u, kResults = 0x847F3498u, kDataCopies = 0x847F5838u;
inline constexpr uint32_t kAddressPointers = 0x847F6E40u, kKeyIdPointers = 0x847F6E68u, kKeyPointers = 0x847F6E90u;
inline constexpr uint32_t kProbeResults = 0x847F6EB8u;
inline constexpr uint32_t kSearchSet = 0x847F7230u, kContexts = 0x847F723Cu;
inline constexpr uint32_t kResultsSize = 0x847F725Cu, kResultsBuffer = 0x847F7260u;
inline constexpr uint32_t kProbeTime = 0x82000C3Cu;
inline constexpr uint32_t kContextGameType = 0x800A, kContextGameMode = 0x800B;
inline constexpr uint32_t kInsufficientBuffer = 122;
inline constexpr uint32_t kListenRelease = 0x12, kListenPublish = 0x0D;
inline constexpr uint32_t kSlowRate = 4096, kFastRate = 65536;
// The highest allowed sum of two NAT types: 1 + 3 and 2 + 2 pass, 2 + 3 does not.
inline constexpr uint32_t kMostNatSum = 4;
// The description words a kept host's data gives its result record: {data offset, record offset}.
struct Field {
  uint32_t from, to;
};
// The same pairs PlayerList_BuildQosData uses for its first six words, in the other direction; a
// change to one table needs the same change in the other.
inline constexpr Field kDataFields[] = {{0, 220}, {4, 224}, {8, 8}, {12, 12}, {16, 16}, {20, 24}};


// The console's session search with the search set and the two contexts; the buffer and the overlapped record
// are the ninth to eleventh arguments, on the stack.
template <uint32_t kHeader>
uint32_t Search(Caller& call, uint8_t* base, const StackFrame<kHeader>& frame, uint32_t buffer, uint32_t overlapped) {
  using namespace lobby_state;
  // The set holds the property array's address at +4 and the property count in the byte at +8.
  const uint32_t set = GA(kSearchSet);
  frame.template Arg<0>(GA(kResultsSize));
  frame.template Arg<1>(buffer);
  frame.template Arg<2>(overlapped);
  // At most ten results for one user, filtered by the set's properties and the first two contexts.
  // The console writes the size it needs to kResultsSize when the buffer is too small.
  return call(addr::Console_XSessionSearchEx, {0, LobbyWord(base, kCurrentUser), kMostResults, 1,
                                               vela::Load8(base, set + 8), 2, vela::Load32(base, set + 4),
                                               GA(kContexts)});
}

}  // namespace lobby_search

// Publishes the session's description for probing consoles, or withdraws it when the lobby is not
// hosting. A nonzero argument publishes without the hosting flag. With the live connection lost or
// a nonzero session role, the current listen is left as it is.
PPC_FUNC(Lobby_UpdateQosListen) {
  using namespace lobby_state;
  using namespace lobby_search;
  Caller call(ctx, base, addr::Lobby_UpdateQosListen);
  StackFrame<0x60> frame(ctx, base, kDataSize + 16);
  const uint32_t force = ctx.r3.u32;
  const uint32_t session = GA(kSession);
  if (LobbyFlagSet(base, kFlagLiveLost) || vela::Load32(base, session + kSessionRole) != 0) return;
  if (force == 0 && !LobbyFlagSet(base, kFlagHosting)) {
    call(addr::Console_XNetQosListen, {GA(kSessionKey), 0, 0, 0, kListenRelease});
    return;
  }
  // A started session, or one with command 9 pending, answers probes at 4,096 bits per second
  // instead of 65,536.
  const bool slow = LobbyFlagSet(base, kFlagStarted) || call(addr::Lobby_IsCommandPending, {9}) != 0;
  const uint32_t data = frame.Local(0);
  call(addr::Lobby_BuildQosData, {data, session});
  // The session counts as its most restrictive player: types 1, 3 and 2 give 3, and a session
  // without players gives 1.
  uint32_t nat = 1;
  for (uint32_t p = call(addr::PlayerList_First, {session}); call(addr::LobbyPlayer_IsValid, {p}) != 0;
       p = call(addr::PlayerList_Next, {session, p})) {
    nat = std::max<uint32_t>(nat, vela::Load8(base, p + 52));
  }
  // Stored after the description is built, so this is the value that stands. A searching console
  // adds it to its own NAT type in Lobby_OnSearchQosDone: 3 here and 2 there make 5, and the host
  // is dropped.
  vela::Store32(base, data + 20, nat);
  call(addr::Console_XNetQosListen, {GA(kSessionKey), data, kDataSize, slow ? kSlowRate : kFastRate, kListenPublish});
}

// Passes force as 0, so a session that is no longer hosting has its listen withdrawn rather than
// renewed. The result is 0 whether or not anything was done.
PPC_FUNC(Lobby_RefreshQosListen) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_RefreshQosListen);
  if (LobbyFlagSet(base, kFlagSession) && vela::Load32(base, GA(kSession) + kSessionRole) == 0) {
    call(addr::Lobby_UpdateQosListen, {0});
  }
  ctx.r3.u64 = 0;
}

// Searches in two calls: the first, without a buffer, only learns the size of the results, and the
// second runs asynchronously into a buffer of that size. Any outcome but a pending second call
// ends in Lobby_LeaveOnError.
PPC_FUNC(Lobby_RunSessionSearch) {
  using namespace lobby_state;
  using namespace lobby_search;
  Caller call(ctx, base, addr::Lobby_RunSessionSearch);
  StackFrame<0x70> frame(ctx, base, 0);
  const uint32_t mode = ctx.r3.u32, type = ctx.r4.u32;
  const uint32_t contexts = GA(kContexts);
  // Clears room for four 8-byte contexts, up to kResultsSize; the search passes the first two,
  // each an id followed by its value.
  vela::GuestFill(base, contexts, 0, 32);
  vela::Store32(base, contexts, kContextGameType);
  vela::Store32(base, contexts + 4, type);
  vela::Store32(base, contexts + 8, kContextGameMode);
  vela::Store32(base, contexts + 12, mode);
  SetLobbyWord(base, kResultsSize, 0);
  // Insufficient buffer is the expected answer here. Even a plain success goes to the error path,
  // since it gives no size to allocate.
  if (Search(call, base, frame, 0, 0) == kInsufficientBuffer) {
    const uint32_t size = LobbyWord(base, kResultsSize);
    const uint32_t buffer = call(addr::Console_malloc, {size});
    SetLobbyWord(base, kResultsBuffer, buffer);
    if (buffer != 0) {
      vela::GuestFill(base, buffer, 0, size);
      vela::Store32(base, buffer, 0);
      const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(kRequest)});
      // Once the search is pending the buffer must stay allocated, because the console writes into
      // it. Lobby_OnSearchComplete finds it through kResultsBuffer and frees it.
      if (Search(call, base, frame, buffer, overlapped) == kIoPending) {
        SetLobbyState(base, 24);
        return;
      }
      lobby_state::ClearLobbyFlags(base, kFlagSearching);
      call(addr::Console_free, {buffer});
      // Zeroed with the free, so that Lobby_OnSearchComplete cannot read or free the buffer again.
      SetLobbyWord(base, kResultsBuffer, 0);
    }
  }
  call(addr::Lobby_LeaveOnError, {S(-2000)});
}

// Probes the hosts that the search left in the result records. The lookup takes parallel arrays of
// pointers, so entry i of each array must belong to record i.
PPC_FUNC(Lobby_StartSearchQos) {
  using namespace lobby_state;
  using namespace lobby_search;
  Caller call(ctx, base, addr::Lobby_StartSearchQos);
  StackFrame<0x70> frame(ctx, base, 0);
  // The count comes from the console's search results: at most the ten records kept.
  const auto count = [&]() { return std::min(LobbyWord(base, kResultCount), kMostResults); };
  // With no host to probe, the empty result is posted at once and the lobby returns to state 0.
  if (count() == 0) {
    call(addr::Lobby_PostSearchResults);
    SetLobbyState(base, 0);
    return;
  }
  for (uint32_t i = 0; i < count(); ++i) {
    // The 60 bytes of session info start at record + 124: an 8-byte key id, a 36-byte address at
    // 124 + 8 = 132 and the key at 132 + 36 = 168. The pointers lead into the records, which must
    // stay in place during the lookup.
    const uint32_t record = GA(kResults) + kRecordSize * i;
    SetLobbyWord(base, kAddressPointers + 4 * i, record + 132);
    SetLobbyWord(base, kKeyIdPointers + 4 * i, record + 124);
    SetLobbyWord(base, kKeyPointers + 4 * i, record + 168);
  }
  frame.Arg<0>(kFastRate);
  frame.Arg<1>(0);
  frame.Arg<2>(0);
  // The console puts the address of its probe results here; Lobby_OnSearchQosDone or
  // Lobby_OnQosLookupDone releases them.
  frame.Arg<3>(GA(kProbeResults));
  call(addr::Console_XNetQosLookup,
       {count(), GA(kAddressPointers), GA(kKeyIdPointers), GA(kKeyPointers), 0, 0, 0, 1});
  SetDeadlineAfter(base, kProbeTime);
  SetLobbyState(base, 25);
}

// Keeps the hosts whose probe completed with 112 bytes of data, that are not disabled and whose NAT type and
// this console's together can reach each other.
PPC_FUNC(Lobby_OnSearchQosDone) {
  using namespace lobby_state;
  using namespace lobby_search;
  Caller call(ctx, base, addr::Lobby_OnSearchQosDone);
  const uint32_t results = LobbyWord(base, kProbeResults);
  // Without probe results no host can be judged, so the search ends with an empty result.
  if (results == 0) {
    call(addr::Lobby_OnQosLookupDone);
    return;
  }
  const uint32_t own_nat = call(addr::Console_NatTypeQuery);
  uint32_t kept = 0;
  // The count comes from the probe results: at most one answer per search result kept.
  for (uint32_t i = 0; i < std::min(vela::Load32(base, results), kMostResults); ++i) {
    // The answers follow an 8-byte header, 24 bytes each, in the order of the addresses given to
    // the lookup, so answer i belongs to record i.
    const uint32_t answer = results + 8 + 24 * i;
    const uint8_t flags = vela::Load8(base, answer);
    // The answer must be complete (0x01) with data received (0x08), and the target must not be
    // disabled (0x04).
    if ((flags & 0x01) == 0 || (flags & 0x08) == 0 || (flags & 0x04) != 0) continue;
    // The exact size makes the fixed offsets read below, up to the end of the 112-byte copy, lie
    // within the data received.
    if (vela::Load16(base, answer + 6) != kDataSize) continue;
    const uint32_t data = vela::Load32(base, answer + 8);
    if (own_nat + vela::Load32(base, data + 20) > kMostNatSum) continue;
    // Records close up while data copies stay at the answer's index. If answers 0 and 2 pass,
    // record 2 moves to slot 1 but its data goes to copy 2. As kept never exceeds i, no record is
    // overwritten before its turn.
    const uint32_t record = GA(kResults) + kRecordSize * kept, copy = GA(kDataCopies) + kDataSize * i;
    vela::GuestCopy(base, record, GA(kResults) + kRecordSize * i, kRecordSize);
    // These fields lie inside the 912 bytes just copied, so they must be written after that copy.
    vela::GuestCopy(base, record + 192, answer, 24);
    vela::GuestCopy(base, copy, data, kDataSize);
    for (const Field& f : kDataFields) vela::Store32(base, record + f.to, vela::Load32(base, copy + f.from));
    // The record points to the copy, not to the probe's own data, which goes with the release
    // below.
    vela::Store32(base, record + 216, copy);
    ++kept;
  }
  // Must precede the post, which reads this count.
  SetLobbyWord(base, kResultCount, kept);
  call(addr::Lobby_PostSearchResults);
  call(addr::Console_XNetQosRelease, {results});
  SetLobbyState(base, 0);
  SetLobbyWord(base, kProbeResults, 0);
}

// Undoes a search at whichever stage it has reached: running on the console (state 24), probing
// hosts (state 25), or still only requested.
PPC_FUNC(Lobby_CancelSearch) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_CancelSearch);
  const uint32_t state = LobbyWord(base, kState), queue = GA(kQueue);
  const auto remove = [&](uint32_t tag) {
    // LobbyMsg_RemoveTag drains and rebuilds the whole queue, so it is called only when the tag is
    // there.
    if (call(addr::LobbyMsg_ContainsTag, {queue, tag}) != 0) call(addr::LobbyMsg_RemoveTag, {queue, tag});
  };
  if (state == 24) {
    SetLobbyFloat(base, kQuickDeadline, LobbyFloat(base, kZero));
    call(addr::Lobby_CancelOverlapped, {GA(kRequest), 0});
    call(addr::Lobby_RunUntilFlagsClear, {kFlagSearching});
    // Removed only after the wait: the completion that clears the flag may itself have queued
    // request 25.
    remove(25);
  } else if (state == 25) {
    call(addr::Lobby_OnQosLookupDone);
  } else if (LobbyFlagSet(base, kFlagSearching)) {
    // Nothing runs on the console in this case, so the queued requests are dropped and the flag is
    // cleared directly, without an event.
    remove(24);
    remove(25);
    lobby_state::ClearLobbyFlags(base, kFlagSearching);
  }
}

}  // namespace guest
