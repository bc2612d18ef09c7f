// The lobby packets another console sends: the host's receive routine, the joining side's, or the routine
// both share, over any packet, from any peer index, in or out of a session, hosting or not, accepted or not.
//
// Input: byte 0 chooses the routine and the lobby's state (bits 0-1: the host's, the shared, the joining
// side's routine; bit 2 in a session, bit 3 hosting, bit 4 game data delivered at once, bit 5 accepted by the
// host), byte 1 the peer index, the rest is the packet, placed in a heap
// block that ends against an inaccessible page. Guest memory is open only for the lobby state, the stack, the
// lookup, the game's tag names and the packet.
// Properties: nothing is read or written outside those; every range the routines hand on (game data, talker
// lists, player records and lists, answers sent back) lies inside the packet or the routine's own stack; lists
// hold at most eight records; early game packets stay in their buffer; talker counts are at most 4;
// round-trip times are stored only for peers 0 to 15 and answers only for peers 0 to 7.
#include <cstdint>
#include <span>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

namespace ls = guest::lobby_state;
namespace addr = guest::addr;
using pugil::fuzz::GuardedHeap;

constexpr uint32_t kStateStart = 0x847D4000u, kStateEnd = 0x847F9000u;
constexpr uint32_t kSlots = 0x60000000u;  // 16 fake table slots of 2,532 bytes
constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x00400000u;
constexpr uint32_t kPayloadRoutine = 0x82320000u;
constexpr uint32_t kTagNames = 0x83A4E000u;

struct Run {
  uint32_t packet = 0, length = 0;
  GuardedHeap heap{kHeapBase, kHeapSpan};
};
Run* g_run = nullptr;

bool InPacket(uint32_t address, uint64_t size) {
  return address >= g_run->packet && uint64_t(address) + size <= uint64_t(g_run->packet) + g_run->length;
}
bool InPacketOrStack(uint32_t address, uint64_t size) {
  return InPacket(address, size) || pugil::fuzz::OnFuzzStack(address, size);
}

PPC_FUNC(Nothing) { ctx.r3.u64 = 0; }
PPC_FUNC(GetSlot) {
  const uint32_t peer = ctx.r4.u32;
  ctx.r3.u64 = peer < 16 ? kSlots + 2532 * peer : 0;
}
PPC_FUNC(SlotSend) {
  FUZZ_CHECK(ctx.r3.u32 >= kSlots && ctx.r3.u32 < kSlots + 16 * 2532);
  FUZZ_CHECK(InPacketOrStack(ctx.r4.u32, ctx.r5.u32));
  ctx.r3.u64 = ctx.r5.u32;
}
PPC_FUNC(SendAll) {
  FUZZ_CHECK(InPacketOrStack(ctx.r4.u32, ctx.r5.u32));
  ctx.r3.u64 = 0;
}
PPC_FUNC(ApplyList) {
  FUZZ_CHECK(ctx.r4.u32 <= 8);
  const uint64_t bytes = 80 * uint64_t(ctx.r4.u32);
  FUZZ_CHECK(InPacket(ctx.r3.u32, bytes) || ctx.r3.u32 == guest::GA(0x847F8360u) || bytes == 0);
}
PPC_FUNC(RecordArgument) {
  FUZZ_CHECK(InPacketOrStack(ctx.r3.u32, 80));
  ctx.r3.u64 = ctx.r4.u32;  // the slot asked for
}
PPC_FUNC(PayloadRoutine) { FUZZ_CHECK(InPacket(ctx.r3.u32, ctx.r4.u32)); }
PPC_FUNC(AddTalkers) { FUZZ_CHECK(ctx.r5.u32 <= 4 && InPacket(ctx.r4.u32, 8 * uint64_t(ctx.r5.u32))); }
PPC_FUNC(RemoveTalkers) { FUZZ_CHECK(ctx.r4.u32 <= 4 && InPacket(ctx.r3.u32, 8 * uint64_t(ctx.r4.u32))); }
PPC_FUNC(MuteCall) { FUZZ_CHECK(ctx.r3.u32 < 4); }
PPC_FUNC(ListXuids) {
  FUZZ_CHECK(pugil::fuzz::OnFuzzStack(ctx.r3.u32, 32) && pugil::fuzz::OnFuzzStack(ctx.r4.u32, 1));
  vela::Store8(base, ctx.r4.u32, 1);
}
PPC_FUNC(AddRemote) {
  FUZZ_CHECK(InPacketOrStack(ctx.r3.u32, 80));
  ctx.r3.u64 = 3;
}
PPC_FUNC(PlayerBySlot) { ctx.r3.u64 = ctx.r3.u32 < 8 ? guest::GA(ls::kSession) + 264 + 80 * ctx.r3.u32 : 0; }
PPC_FUNC(PlayerOfPeer) {
  ctx.r3.u64 = ctx.r3.u32 < 8 ? guest::GA(ls::kSession) + 264 + 80 * ctx.r3.u32 : 0;
}
PPC_FUNC(LocalRecord) { ctx.r3.u64 = ctx.r3.u32 < 4 ? 0x847F8A00u + 80 * ctx.r3.u32 : 0; }
PPC_FUNC(DropAtAddress) {
  const uint32_t session = guest::GA(ls::kSession);
  FUZZ_CHECK(ctx.r3.u32 >= session + 264 && ctx.r3.u32 < session + 264 + 8 * 80);
}
PPC_FUNC(IsHost) { ctx.r3.u64 = 1; }

void Prepare(uint8_t*) {
  pugil::fuzz::OpenGuest(kStateStart, kStateEnd - kStateStart);
  pugil::fuzz::OpenGuest(kSlots, 16 * 2532);
  pugil::fuzz::OpenGuest(kTagNames, pugil::fuzz::kGuestPage);  // the game's tag names, read for the log
  pugil::fuzz::Place({
      {addr::Lobby_HandlePacket, guest::Lobby_HandlePacket},
      {addr::Lobby_HandleCommonPacket, guest::Lobby_HandleCommonPacket},
      {addr::Lobby_DeliverGamePayload, guest::Lobby_DeliverGamePayload},
      {addr::Lobby_IsValidSlot, guest::Lobby_IsValidSlot},
      {addr::PlayerList_GetBySlot, guest::PlayerList_GetBySlot},
      {addr::PlayerList_First, guest::PlayerList_First},
      {addr::PlayerList_Next, guest::PlayerList_Next},
      {addr::LobbyPlayer_IsValid, guest::LobbyPlayer_IsValid},
      {addr::PropertyList_Copy, guest::PropertyList_Copy},
      {addr::LobbyMsg_PutTag, guest::LobbyMsg_PutTag},
      {addr::LobbyMsg_PutBlob, guest::LobbyMsg_PutBlob},
      {addr::LobbyMsg_Append, guest::LobbyMsg_Append},
      {addr::LobbyMsg_TagName, guest::LobbyMsg_TagName},
      {addr::LobbyMsg_DefaultTagName, guest::LobbyMsg_DefaultTagName},
      {addr::NetPrintf, Nothing},
      {addr::Lobby_LeaveOnError, Nothing},
      {addr::Lobby_UpdateQosListen, Nothing},
      {addr::Lobby_SendMuteLists, Nothing},
      {addr::NetHostSlot_Drop, Nothing},
      {addr::NetHost_GetSlot, GetSlot},
      {addr::NetHostSlot_Send, SlotSend},
      {addr::NetConnPool_SendAll, SendAll},
      {addr::Lobby_ReceiveJoinerPacket, guest::Lobby_ReceiveJoinerPacket},
      {addr::Lobby_BufferGamePacket, guest::Lobby_BufferGamePacket},
      {addr::LobbyMsg_RemoveTag, guest::LobbyMsg_RemoveTag},
      {addr::LobbyMsg_Reset, guest::LobbyMsg_Reset},
      {addr::LobbyMsg_IsEmpty, guest::LobbyMsg_IsEmpty},
      {addr::LobbyMsg_Peek, guest::LobbyMsg_Peek},
      {addr::LobbyMsg_Read, guest::LobbyMsg_Read},
      {addr::LobbyMsg_PeekTag, guest::LobbyMsg_PeekTag},
      {addr::LobbyMsg_GetTag, guest::LobbyMsg_GetTag},
      {addr::LobbyMsg_GetBlob, guest::LobbyMsg_GetBlob},
      {addr::Lobby_ApplyPlayerList, ApplyList},
      {addr::Lobby_AddPlayer, RecordArgument},
      {addr::Lobby_DropPlayer, RecordArgument},
      {addr::Lobby_ConnectToPlayer, Nothing},
      {addr::Lobby_GetPlayerBySlot, PlayerBySlot},
      {addr::Lobby_PostEvent, Nothing},
      {kPayloadRoutine, PayloadRoutine},
      {addr::Talker_AddRemoteTalkers, AddTalkers},
      {addr::Talkers_RemoveList, RemoveTalkers},
      {addr::Talker_ClearMutedByRemote, MuteCall},
      {addr::Talker_SetMutedByRemote, MuteCall},
      {addr::Lobby_ListLocalXuids, ListXuids},
      {addr::Lobby_AddRemotePlayer, AddRemote},
      {addr::Lobby_FindPlayerByConnectionIndex, PlayerOfPeer},
      {addr::LocalUser_GetRecord, LocalRecord},
      {addr::Lobby_DropPlayersAtAddress, DropAtAddress},
      {addr::Lobby_CurrentUserIsHost, IsHost},
      {addr::LobbyPlayer_AddressIsLocal, Nothing},
  });
}

// A session of three players (slots 2, 0, 5 in join order) with two local users present.
void LayLobby(uint8_t* base, uint8_t mode) {
  pugil::fuzz::ZeroGuest(kStateStart, kStateEnd - kStateStart);
  const uint32_t session = guest::GA(ls::kSession);
  for (uint32_t s = 0; s < 8; ++s) vela::Store8(base, session + 264 + 80 * s, 0xFF);
  const uint32_t order[] = {2, 0, 5};
  for (uint32_t i = 0; i < 3; ++i) {
    vela::Store32(base, session + 228 + 4 * i, order[i]);
    vela::Store8(base, session + 264 + 80 * order[i], uint8_t(order[i]));
    vela::Store64(base, session + 264 + 80 * order[i] + 8, 0x1000 + order[i]);
  }
  vela::Store32(base, session + 904, 3);
  vela::Store32(base, guest::GA(ls::kFlags), ((mode & 4) ? ls::kFlagSession : 0) | ((mode & 8) ? ls::kFlagHosting : 0));
  vela::Store8(base, guest::GA(ls::kSessionReady), (mode & 16) ? 1 : 0);
  vela::Store8(base, guest::GA(ls::kAccepted), (mode & 32) ? 1 : 0);
  vela::Store32(base, guest::GA(ls::kPayloadRoutine), kPayloadRoutine);
  vela::Store32(base, guest::GA(ls::kConnectionTable) + ls::kTableJoined, 12);
  vela::Store32(base, guest::GA(0x847F8B4Cu), 0x3);
  vela::Store32(base, guest::GA(0x847F8B54u), 0x3);
  vela::Store64(base, 0x847F8A00u + 8, 0x1002);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  uint8_t* base = pugil::fuzz::PreparedGuest(Prepare);
  Run run;
  g_run = &run;
  const uint8_t mode = data[0];
  const uint32_t peer = data[1];
  LayLobby(base, mode);
  run.length = uint32_t(size - 2);
  run.packet = run.heap.Alloc(run.length == 0 ? 1 : run.length);
  FUZZ_CHECK(run.packet != 0);
  vela::GuestWrite(base, run.packet, data + 2, run.length);
  vela::PPCContext ctx{};
  ctx.r3.u64 = guest::GA(ls::kConnectionTable);
  ctx.r4.u64 = peer;
  ctx.r5.u64 = run.packet;
  ctx.r6.u64 = run.length;
  ctx.r7.u64 = 0x77;
  ctx.r8.u64 = 0x88;
  const uint32_t routines[] = {addr::Lobby_HandlePacket, addr::Lobby_HandleCommonPacket,
                               addr::Lobby_ReceiveJoinerPacket, addr::Lobby_ReceiveJoinerPacket};
  pugil::fuzz::CallGuest(ctx, routines[mode & 3]);
  // Early game packets stay inside their 2,048-byte buffer.
  FUZZ_CHECK(vela::Load32(base, guest::GA(0x847F7BECu)) <= 2048);
  // Answers exist for peers 0 to 7, round-trip times for 0 to 15: nothing past them was written (the words
  // behind each array were zero and no packet type writes them).
  const uint8_t type = run.length != 0 ? data[2] : 0xFF;
  if (type == 13) FUZZ_CHECK(vela::Load32(base, guest::GA(ls::kAllAcknowledged)) == 0);
  if (type == 15) FUZZ_CHECK(vela::Load32(base, guest::GA(ls::kPlayerRecordsIn)) == 0);
  FUZZ_CHECK(vela::Load32(base, guest::GA(ls::kRoundTrips) + 4 * 16) == 0);
  run.heap.Reset();
  g_run = nullptr;
  return 0;
}
