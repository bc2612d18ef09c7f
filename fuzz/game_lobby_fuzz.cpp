// The game lobby's reader of a received join notice (message kind 2: slot, join setting, side setting) on
// any bytes, over a lobby of up to four players whose slot bytes, session answer and local entry the input
// also chooses; the player table it builds goes into a real deferred-send pool.
// Each input runs twice: on the release's 608-byte slot records and, with the Title Update's reader, on its
// 616-byte records (their settings 4 bytes higher).
// Properties: the reader writes nothing but the two setting bytes (+597 and +598, or +601 and +602) of a slot
// record 0 to 7 (of the slot the notice names, when the lobby has a player there), one pool entry and its
// buffer, and the stack; a queued table is the 104 bytes with the match setting at +1 and the first lobby
// player at +100.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/lobby_players.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/lobby/slot_record_routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
using namespace pugil::fuzz::lobby_players;
namespace addr = guest::addr;

// The game lobby's data pages: the slot table (8 records from 0x83C23A90), the session info words and the
// deferred-send pool with its entries.
constexpr uint32_t kLobbyPages = 0x83C1E000u, kLobbyPagesSize = 0x7000u;
constexpr uint32_t kSlotTable = 0x83C23A90u, kSlots = 8;
using guest::game_lobby::SlotRecordLayout;
const SlotRecordLayout* g_records = &guest::game_lobby::kReleaseSlotRecords;
constexpr uint32_t kMatchType = 0x83C24DACu, kMatchSetting = 0x83C24DBFu;
constexpr uint32_t kPool = 0x83C1E0FCu, kPoolArray = 0x83C1E200u, kEntry = 0x83C1E300u, kEntryData = 0x83C1E400u;
constexpr uint32_t kPoolEntries = 2, kLargest = 1200;
constexpr uint32_t kNotice = 0x40010000u;
constexpr uint32_t kInput = 12;  // notice (4), match type, session answer, local entry, count, 4 slot bytes

int32_t g_answer = 0;
uint32_t g_local_entry = 0;

PPC_FUNC(First) { ctx.r3.u64 = g_count ? Player(0) : 0; }
PPC_FUNC(Next) {
  const uint32_t p = ctx.r3.u32;
  ctx.r3.u64 = IsPlayer(p) && p + kPlayerSize < Player(g_count) ? p + kPlayerSize : 0;
}
PPC_FUNC(Name) { ctx.r3.u64 = IsPlayer(ctx.r3.u32) ? ctx.r3.u32 + 60 : 0; }
PPC_FUNC(Answer) { ctx.r3.s64 = g_answer; }
PPC_FUNC(LocalEntry) { ctx.r3.u64 = g_local_entry; }
PPC_FUNC(Nothing) {}
PPC_FUNC(ProfileTags) { FUZZ_CHECK(ctx.r5.u32 == 1); }
PPC_FUNC(FillEntry) {
  const uint32_t record = g_records->size;
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 12));
  FUZZ_CHECK(ctx.r4.u32 >= kSlotTable && ctx.r4.u32 < kSlotTable + record * kSlots);
  FUZZ_CHECK(ctx.r5.u32 < kSlots && ctx.r4.u32 == kSlotTable + record * ctx.r5.u32);
}
PPC_FUNC(TitleUpdateReader) {
  guest::slot_records::GameLobby_AddPlayerFromSlot(ctx, base, guest::game_lobby::kTitleUpdateSlotRecords);
}
PPC_FUNC(Finish) { FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 104)); }

void Prepare(uint8_t* base) {
  OpenGuest(kLobbyPages, kLobbyPagesSize);
  OpenGuest(kPlayers, kGuestPage);
  OpenGuest(kNotice, kGuestPage);
  InstallRoutines(guest::routine_lists::game_lobby);
  Place({{addr::GameLobby_LocalPlayer, &LocalEntry},     {addr::Lobby_GetPlayerBySlot, &BySlot},
         {addr::LobbyPlayer_IsValid, &Valid},            {addr::LobbyPlayer_GetSlot, &Slot},
         {addr::Lobby_FirstPlayer, &First},              {addr::Lobby_NextPlayer, &Next},
         {addr::LobbyPlayer_Field60, &Name},             {addr::SessionRef_AddPlayer, &Answer},
         {addr::SessionRef_FindPlayerEntry, &Answer},    {addr::Lobby_PutTags32And33, &ProfileTags},
         {addr::GameLobby_RefreshQos, &Nothing},         {addr::SetError, &Nothing},
         {addr::PlayerTableEntry_Fill, &FillEntry},      {addr::PlayerTable_Finish, &Finish},
         {addr::PlayerTable_Send, &Nothing}});
  (void)base;
}

void LayOutPool(uint8_t* base) {
  vela::Store32(base, kPool + 4, kPoolEntries);
  vela::Store32(base, kPool + 8, kLargest);
  vela::Store32(base, kPool + 12, kPoolArray);
  for (uint32_t i = 0; i < kPoolEntries; ++i) {
    vela::Store32(base, kPoolArray + 4 * i, kEntry + 32 * i);
    vela::Store32(base, kEntry + 32 * i + 12, kEntryData + kLargest * i);
  }
  vela::Store8(base, kEntry, 1);  // the first entry is taken: the table goes into the second
}

bool MayChange(uint32_t address) {
  const SlotRecordLayout& l = *g_records;
  if (address >= kSlotTable && address < kSlotTable + l.size * kSlots) {
    const uint32_t offset = (address - kSlotTable) % l.size;
    return offset == l.join_setting || offset == l.side_setting;
  }
  const uint32_t second = kEntry + 32;
  return (address >= second && address < second + 20) ||
         (address >= kEntryData + kLargest && address < kEntryData + kLargest + 104);
}

// One run of the reader on the input, over the records of `records`.
void RunReader(uint8_t* base, const uint8_t* data, const SlotRecordLayout& records) {
  g_records = &records;
  ZeroGuest(kLobbyPages, kLobbyPagesSize);
  ZeroGuest(kPlayers, kGuestPage);
  LayOutPool(base);
  std::memcpy(base + kNotice, data, 4);
  vela::Store32(base, kMatchType, data[4] & 1u);
  vela::Store8(base, kMatchSetting, data[4]);
  g_answer = int8_t(data[5]);
  g_local_entry = data[6] ? 0x40020000u : 0;
  g_count = data[7] % (kMaxPlayers + 1);
  for (uint32_t i = 0; i < g_count; ++i) vela::Store8(base, Player(i), data[8 + i]);
  for (uint32_t s = 0; s < kSlots; ++s) {
    vela::Store32(base, kSlotTable + records.size * s + 4, 0x40030000u + 0x100 * s);
  }
  const std::vector<uint8_t> before(base + kLobbyPages, base + kLobbyPages + kLobbyPagesSize);

  vela::PPCContext ctx{};
  ctx.r3.u64 = kNotice;
  CallGuest(ctx, addr::GameLobby_AddPlayerFromSlot);

  for (uint32_t i = 0; i < kLobbyPagesSize; ++i) {
    if (base[kLobbyPages + i] != before[i]) FUZZ_CHECK(MayChange(kLobbyPages + i));
  }
  const uint8_t slot = data[1];
  for (uint32_t s = 0; s < kSlots; ++s) {
    const uint32_t record = kSlotTable + records.size * s;
    if (s == slot) continue;
    FUZZ_CHECK(vela::Load8(base, record + records.join_setting) == 0 &&
               vela::Load8(base, record + records.side_setting) == 0);
  }
  if (vela::Load8(base, kEntry + 32)) {
    const uint32_t table = kEntryData + kLargest;
    FUZZ_CHECK(vela::Load32(base, kEntry + 32 + 16) == 104);
    FUZZ_CHECK(vela::Load8(base, table + 1) == data[4]);
    FUZZ_CHECK(vela::Load32(base, table + 100) == Player(0));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < kInput) return 0;
  RunReader(base, data, guest::game_lobby::kReleaseSlotRecords);
  // The Title Update's reader in the release routine's place, then the release routine back.
  Place(addr::GameLobby_AddPlayerFromSlot, &TitleUpdateReader);
  RunReader(base, data, guest::game_lobby::kTitleUpdateSlotRecords);
  Place(addr::GameLobby_AddPlayerFromSlot, &guest::GameLobby_AddPlayerFromSlot);
  return 0;
}
