// The game's receiver of the messages other lobby members send (roster, start request and reply, results,
// fighter status, session order, winner notices, fighter records, and the kinds for the receive ring) on any
// bytes, in a player or a listed session of up to four lobby players that the input also chooses.
// Properties: the message is read only inside its own length (it ends against an inaccessible page); the
// receiver writes nothing but the fields of the slot records, the lobby information bytes, the per-side
// words and bytes and the fighter records that its kinds name, and the stack; a fighter record written is
// one of the fifteen. Each input runs twice: on the release's 608-byte slot records and, with the Title
// Update's receiver, on its 616-byte records (their settings 4 bytes higher).
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/lobby_players.h"
#include "guest/game/lobby/slot_record_routines.h"
#include "guest/game/match/routines.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
using namespace pugil::fuzz::lobby_players;
namespace addr = guest::addr;

struct Range {
  uint32_t start, size;
};
// The pages the receiver and its session read and write.
constexpr Range kPages[] = {{0x83C13000u, 0x1000u}, {0x83C1A000u, 0x1000u}, {0x83C22000u, 0x5000u},
                            {0x83CA2000u, 0x1000u}, {0x83CD6000u, 0x1000u}, {0x847D3000u, 0x1000u},
                            {0x83A38000u, 0x1000u}, {0x8481A000u, 0x1000u}};
// What the kinds may write (the last two: the player and listed session references).
constexpr Range kWritable[] = {{0x8481A240u, 36}, {0x8481A264u, 56}, {0x83C24DBEu, 2},  {0x83C24DC4u, 10}, {0x83C133F4u, 4}, {0x83C133ECu, 8},
                               {0x83C133C4u, 3},  {0x847D3A1Du, 1},  {0x83CD628Cu, 2}, {0x83CA290Fu, 1},
                               {0x83C23570u, 90}};
constexpr uint32_t kSlotTable = 0x83C23A90u, kSlots = 8;
using guest::game_lobby::SlotRecordLayout;
const SlotRecordLayout* g_records = &guest::game_lobby::kReleaseSlotRecords;
constexpr uint32_t kListed = 0x83C24DACu, kFightStarted = 0x83C235CAu, kActiveUser = 0x83A38770u;
constexpr uint32_t kMessagePage = 0x40010000u;
constexpr uint32_t kInput = 7;  // flags, session answer, player count, four slot bytes; the message follows

uint32_t g_flags = 0;
int32_t g_answer = 0;

PPC_FUNC(Indexed) { ctx.r3.u64 = ctx.r4.u32 < g_count ? Player(ctx.r4.u32) : 0; }
PPC_FUNC(Local) { ctx.r3.u64 = g_count ? Player(0) : 0; }
PPC_FUNC(Byte56) { ctx.r3.u64 = IsPlayer(ctx.r3.u32) ? vela::Load8(base, ctx.r3.u32 + 56) : 0; }
PPC_FUNC(Answer) { ctx.r3.s64 = g_answer; }
PPC_FUNC(Host) { ctx.r3.u64 = (g_flags >> 1) & 1; }
PPC_FUNC(UserFirst) { ctx.r3.u64 = (g_flags >> 2) & 1; }
PPC_FUNC(Full) { ctx.r3.u64 = (g_flags >> 5) & 1; }
PPC_FUNC(Ring) { ctx.r3.u64 = (g_flags & 0x10) ? 0 : 0x41000000u; }
PPC_FUNC(Zero) { ctx.r3.u64 = 0; }
// The session references' lists come from the engine heap.
constexpr uint32_t kHeapBase = 0x42000000u, kHeapSpan = 0x01000000u;
GuardedHeap g_heap(kHeapBase, kHeapSpan);
PPC_FUNC(HeapAlloc) { ctx.r3.u64 = g_heap.Alloc(ctx.r3.u32 == 0 ? 1 : ctx.r3.u32); }
PPC_FUNC(HeapFree) { FUZZ_CHECK(g_heap.Free(ctx.r3.u32)); }
PPC_FUNC(Capacity) { ctx.r3.u64 = 8; }
PPC_FUNC(TitleUpdateReceiver) {
  guest::slot_records::GameLobby_OnMessage(ctx, base, guest::game_lobby::kTitleUpdateSlotRecords);
}
PPC_FUNC(Received) {
  FUZZ_CHECK(ctx.r4.u32 < 0x1000u);
  (void)base;
}

void Prepare(uint8_t* base) {
  for (const Range& r : kPages) OpenGuest(r.start, r.size);
  OpenGuest(kPlayers, kGuestPage);
  OpenGuest(kMessagePage, kGuestPage);
  InstallRoutines(guest::routine_lists::game_match);
  Place({{addr::LobbyPlayer_IsValid, &Valid},
         {addr::LobbyPlayer_GetSlot, &Slot},
         {addr::Lobby_GetPlayerBySlot, &BySlot},
         {addr::SessionRef_GetIndexed, &Indexed},
         {addr::SessionRef_Lookup, &Indexed},
         {addr::Lobby_FindLocalPlayerByUser, &Local},
         {addr::LobbyPlayer_Byte56, &Byte56},
         {addr::SessionRef_AddPlayer, &Answer},
         {addr::SessionRef_FindPlayerEntry, &Answer},
         {addr::GameLobby_LocalPlayerIsFirst, &Host},
         {addr::Lobby_LocalUserIsFirstPlayer, &UserFirst},
         {addr::SessionRef_FirstListFull, &Full},
         {addr::ByteRing_Write, &Ring},
         {addr::Lobby_GetCapacity, &Capacity},
         {addr::NetMatch_ReceiveData, &Received},
         {addr::Mem_Alloc, &HeapAlloc},
         {addr::Mem_Free, &HeapFree}});
  for (const uint32_t quiet :
       {addr::SetError, addr::Lobby_PutTags32And33, addr::GameLobby_RefreshQosListener,
        addr::GameLobby_ApplySlotStatus, addr::SkillRating_Receive, addr::SessionRef_GetWord4,
        addr::ArcadeOnlineBridge_Update, addr::Lobby_SendToRemotePlayers, addr::ListedMatch_Begin,
        addr::GameLobby_BeginOnlineFight, addr::SessionRef_UpdateEntry, addr::GameLobby_StoreSideBytes,
        addr::LobbyNative_ProcessPlayers, addr::MatchResults_Record, addr::PlayerSessionRef_Rearrange,
        addr::GameLobby_CheckLocalPlayerPresent, addr::GameLobby_FillSlotValues, addr::GameLobby_UpdateLocalRole,
        addr::GameLobby_WalkSessionPlayers, addr::ListedMatch_Prepare, addr::GameLobby_SendWinnerNotice,
        addr::GameLobby_ApplyWinnerNotice}) {
    Place(quiet, &Zero);
  }
  (void)base;
}

bool MayChange(uint32_t address) {
  const SlotRecordLayout& l = *g_records;
  if (address >= kSlotTable && address < kSlotTable + l.size * kSlots) {
    const uint32_t offset = (address - kSlotTable) % l.size;
    if ((offset >= 8 && offset < 16) || offset == l.join_setting || offset == l.side_setting) return true;
  }
  for (const Range& r : kWritable) {
    if (address >= r.start && address < r.start + r.size) return true;
  }
  return false;
}

// One run of the receiver on the input, over the records of `records`.
void RunReceiver(uint8_t* base, const uint8_t* data, size_t size, const SlotRecordLayout& records) {
  g_records = &records;
  for (const Range& r : kPages) ZeroGuest(r.start, r.size);
  ZeroGuest(kPlayers, kGuestPage);
  g_heap.Reset();
  g_flags = data[0];
  g_answer = int8_t(data[1]);
  g_count = data[2] % (kMaxPlayers + 1);
  for (uint32_t i = 0; i < g_count; ++i) {
    vela::Store8(base, Player(i), data[3 + i]);
    vela::Store8(base, Player(i) + 56, data[3 + i] >> 7);
  }
  vela::Store32(base, kListed, g_flags & 1u);
  vela::Store8(base, kFightStarted, (g_flags >> 3) & 1u);
  vela::Store32(base, kActiveUser, 0);
  const uint32_t length = uint32_t(size - kInput);
  const uint32_t message = kMessagePage + kGuestPage - length;
  ZeroGuest(kMessagePage, kGuestPage);
  if (length) std::memcpy(base + message, data + kInput, length);
  std::vector<std::vector<uint8_t>> before;
  for (const Range& r : kPages) before.emplace_back(base + r.start, base + r.start + r.size);

  vela::PPCContext ctx{};
  ctx.r3.u64 = message;
  ctx.r4.u64 = length;
  CallGuest(ctx, addr::GameLobby_OnMessage);

  for (size_t k = 0; k < std::size(kPages); ++k) {
    const Range& r = kPages[k];
    for (uint32_t i = 0; i < r.size; ++i) {
      if (base[r.start + i] != before[k][i]) FUZZ_CHECK(MayChange(r.start + i));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < kInput || size - kInput > kGuestPage) return 0;
  RunReceiver(base, data, size, guest::game_lobby::kReleaseSlotRecords);
  // The Title Update's receiver in the release routine's place, then the release routine back.
  Place(addr::GameLobby_OnMessage, &TitleUpdateReceiver);
  RunReceiver(base, data, size, guest::game_lobby::kTitleUpdateSlotRecords);
  Place(addr::GameLobby_OnMessage, &guest::GameLobby_OnMessage);
  return 0;
}
