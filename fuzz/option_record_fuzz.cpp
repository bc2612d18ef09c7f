// A user's stored option record as the storage gives it back, any bytes, taken by the load completion, then
// read and stepped by the option natives of the active user's record.
// Input: 5 bytes of state (the load's status, the storage user, the first user, the music set byte, the track
// that plays), the 100 bytes of the stored record (short input leaves the rest zero), then one byte per
// operation (an option native and an item number).
// Properties: nothing is read or written outside the option records and the game words the load sets (the
// guest space has no other page open); a load takes the stored record into the live one only when it is marked
// 101 or the record is reset first, and any other status starts the load again with the live record untouched;
// the music set byte, the option flag byte and the set-changed byte end as 0 or 1 (the changed one 0), and the
// common banks reload exactly when the stored music set differs from the one that was running; an item's state
// is 0, 1 or 2 and setting it gives back what was set.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/game/options/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kLive = 0x83C31C48u, kStored = 0x83C31DD8u, kBytes = 100;
constexpr uint32_t kActiveUser = 0x83A38770u, kFirstUser = 0x83A38628u, kCurrentMusic = 0x83A37DA8u;
constexpr uint32_t kMusicSet = 0x83A38784u, kOptionFlag = 0x83A2127Du, kMusicChanged = 0x83C275D8u;
constexpr uint32_t kStorage = 0x83C31F78u;
constexpr uint32_t kHeader = 5;
constexpr size_t kMaxOperations = 64;

struct Run {
  uint32_t resets = 0, restarts = 0, reloads = 0;
};
Run g_run;

PPC_FUNC(SignedIn) { ctx.r3.u64 = 1; }
PPC_FUNC(ResetStandIn) {
  FUZZ_CHECK(ctx.r3.u32 < 4);
  ++g_run.resets;
  std::memset(base + kLive + kBytes * ctx.r3.u32, 0, kBytes);
}
PPC_FUNC(RestartStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kStorage && ctx.r6.u32 == kBytes);
  ++g_run.restarts;
}
PPC_FUNC(ReloadStandIn) { ++g_run.reloads; }
PPC_FUNC(Nothing) {}

void Prepare(uint8_t* base) {
  for (uint32_t page : {0x82000000u, 0x82004000u, 0x8200B000u, 0x83A21000u, 0x83A37000u, 0x83A38000u,
                        0x83C27000u, 0x83C2A000u, 0x83C31000u, 0x83E37000u})
    OpenGuest(page, kGuestPage);
  InstallRoutines(guest::routine_lists::game_options);
  Place({{addr::Console_XamUserGetSigninState, &SignedIn},
         {addr::UserOptions_ResetAll, &ResetStandIn},
         {addr::ContentThread_Start, &RestartStandIn},
         {addr::SoundBank_LoadCommon, &ReloadStandIn},
         {addr::SoundVoice_SetVolume, &Nothing}});
  vela::StoreFloat(base, 0x82000AD8u, 0.5f);
  vela::StoreFloat(base, 0x82004A4Cu, 0.25f);
  vela::StoreFloat(base, 0x8200B5CCu, 0.75f);
}

int32_t UserOf(uint8_t b) { return int32_t(b % 5) - 1; }  // -1 .. 3

uint32_t Call(uint32_t routine, uint32_t r3 = 0, uint32_t r4 = 0) {
  vela::PPCContext ctx{};
  ctx.r3.u64 = r3;
  ctx.r4.u64 = r4;
  CallGuest(ctx, routine);
  return ctx.r3.u32;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < kHeader) return 0;
  g_run = {};
  constexpr int32_t kStatuses[] = {0, -6, -7, -5, -8, 1};
  const int32_t status = kStatuses[data[0] % 6];
  const int32_t user = UserOf(data[1]);
  const int32_t first = data[2] & 0x80 ? user : UserOf(data[2]);
  const uint8_t music_set = data[3] & 0x80 ? data[3] : data[3] & 1;
  const int32_t tracks[] = {-1, 52, 72, 60};
  vela::Store32(base, kStorage + 40, uint32_t(user));
  vela::Store32(base, kFirstUser, uint32_t(first));
  vela::Store8(base, kMusicSet, music_set);
  vela::Store32(base, kCurrentMusic, uint32_t(tracks[data[4] % 4]));
  vela::Store32(base, kActiveUser, uint32_t(user));
  std::memset(base + kLive, 0xEE, 4 * kBytes);
  std::memset(base + kStored, 0, 4 * kBytes);
  const size_t stored = size - kHeader < kBytes ? size - kHeader : kBytes;
  const uint32_t record = kStored + kBytes * uint32_t(user < 0 ? 0 : user);
  std::memcpy(base + record, data + kHeader, stored);
  const std::vector<uint8_t> given(base + record, base + record + kBytes);

  vela::PPCContext ctx{};
  ctx.r3.s64 = status;
  CallGuest(ctx, addr::Options_OnLoaded);

  if (user < 0) {
    FUZZ_CHECK(g_run.resets + g_run.restarts + g_run.reloads == 0);
    return 0;
  }
  const uint32_t live = kLive + kBytes * uint32_t(user);
  const bool known = status == 0 || status == -6 || status == -7;
  FUZZ_CHECK(g_run.restarts == (known ? 0u : 1u));
  if (!known) {
    FUZZ_CHECK(vela::Load32(base, live) == 0xEEEEEEEEu);
    return 0;
  }
  const bool valid = status == 0 && given[0] == 0 && given[1] == 0 && given[2] == 0 && given[3] == 101;
  FUZZ_CHECK(g_run.resets == (valid ? 0u : 1u));
  FUZZ_CHECK(vela::Load32(base, record) == 101);
  FUZZ_CHECK(std::memcmp(base + live, base + record, kBytes) == 0);
  if (first == user) {
    FUZZ_CHECK(vela::Load8(base, kMusicSet) <= 1 && vela::Load8(base, kOptionFlag) <= 1);
    FUZZ_CHECK(vela::Load8(base, kMusicChanged) == 0);
    FUZZ_CHECK(g_run.reloads == (vela::Load32(base, record + 40) != music_set ? 1u : 0u));
  } else {
    FUZZ_CHECK(g_run.reloads == 0);
  }

  // The option natives on the loaded record.
  const uint8_t* ops = data + kHeader + stored;
  const size_t count = size - kHeader - stored;
  for (size_t i = 0; i + 1 < count && i / 2 < kMaxOperations; i += 2) {
    const uint32_t item = ops[i + 1];
    switch (ops[i] % 4) {
      case 0:
        FUZZ_CHECK(Call(addr::OptionsNative_GetItemState, item) <= 2);
        break;
      case 1: {
        const uint32_t state = ops[i] / 4 % 4;
        const uint32_t before = item < 64 ? Call(addr::OptionsNative_GetItemState, item) : 0;
        Call(addr::OptionsNative_SetItemState, item, state);
        FUZZ_CHECK(Call(addr::OptionsNative_GetItemState, item) == (item >= 64 ? 0 : state <= 2 ? state : before));
        break;
      }
      case 2:
        Call(addr::OptionsNative_CycleItemState, item);
        break;
      case 3:
        Call(ops[i] & 0x80 ? addr::OptionsNative_PrevWord8 : addr::OptionsNative_NextWord4);
        break;
    }
  }
  return 0;
}
