// The users' settings records as a save gives them back, any bytes, read and stepped by the option natives,
// committed, reverted and read for the audio levels, in any order.
// Input: 16 bytes of state (the active user, the settings user, the alternative music byte, the music that
// plays, a level for the level native, the committed levels' bytes), then the 800 bytes of the four edit and
// the four applied copies (short input leaves the rest zero), then one byte per operation.
// Properties: nothing is read or written outside the records and the game words they go to (the guest space
// has no other page open); without an active user no native changes a record; each stepped option ends as its
// rule says from whatever it held (a cycled option above its range starts again at 1, a toggled one at 2 or
// above goes back to 0, a lowered level stops at the floor); a commit makes the applied copy the edit copy
// marked 101; a settings record not marked present gives the unscaled levels.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/game/audio/routines.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kEdit = 0x83C31C48u, kApplied = 0x83C31DD8u, kBytes = 100, kRecordsBytes = 800;
constexpr uint32_t kActiveUser = 0x83A38770u, kSettingsUser = 0x83A38628u, kCommitted = 0x83A38618u;
constexpr uint32_t kAltMusic = 0x83A38784u, kCurrentMusic = 0x83A37DA8u, kSides = 0x83A37C08u;
constexpr uint32_t kBusy = 0x83C338F8u;
constexpr uint32_t kHeader = 16;
constexpr size_t kMaxOperations = 64;
constexpr float kDefaultLevel = 1.0f, kFloor = 0.125f, kStep = 0.25f;

uint32_t Edit(uint32_t u) { return kEdit + kBytes * u; }
uint32_t Applied(uint32_t u) { return kApplied + kBytes * u; }

PPC_FUNC(Nothing) {}

void Prepare(uint8_t* base) {
  for (uint32_t page : {0x82000000u, 0x82004000u, 0x8200B000u, 0x83A21000u, 0x83A37000u, 0x83A38000u, 0x83C1A000u,
                        0x83C27000u, 0x83C31000u, 0x83C33000u, 0x83CD5000u, 0x83E09000u, 0x83E37000u})
    OpenGuest(page, kGuestPage);
  InstallRoutines(guest::routine_lists::game_natives);
  InstallRoutines(guest::routine_lists::game_audio);
  Place({{addr::SoundVoice_SetVolume, &Nothing},
         {addr::SoundBank_LoadCommon, &Nothing},
         {addr::UserSettings_Save, &Nothing},
         {addr::ContentThread_Start, &Nothing},
         {addr::NativeSvc_RunWithRegs, &Nothing}});
  vela::StoreFloat(base, 0x82000A30u, kDefaultLevel);
  vela::StoreFloat(base, 0x82000AA0u, 0.0f);
  vela::StoreFloat(base, 0x82000E1Cu, kStep);
  vela::StoreFloat(base, 0x82000E08u, kFloor);
  vela::StoreFloat(base, 0x82000AD8u, 0.5f);
  vela::StoreFloat(base, 0x82004A4Cu, 0.25f);
  vela::StoreFloat(base, 0x8200B5CCu, 0.75f);
  vela::StoreFloat(base, 0x82004B1Cu, 0.5f);
}

int32_t UserOf(uint8_t b) { return int32_t(b % 5) - 1; }  // -1 .. 3

std::vector<uint8_t> Records(uint8_t* base) {
  return std::vector<uint8_t>(base + kEdit, base + kEdit + kApplied - kEdit + 4 * kBytes);
}

double Run(uint8_t* base, uint32_t routine, double f1 = 0.0) {
  vela::PPCContext ctx{};
  ctx.f1.f64 = f1;
  CallGuest(ctx, routine);
  (void)base;
  return ctx.f1.f64;
}
uint32_t RunWord(uint32_t routine) {
  vela::PPCContext ctx{};
  CallGuest(ctx, routine);
  return ctx.r3.u32;
}

bool SameFloat(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
// A level goes to the native widened to a double in f1, and a signalling NaN comes back from that quiet: two NaN
// levels count as the same, any other level keeps its bits.
bool SameLevel(float stored, float level) {
  return SameFloat(stored, level) || (std::isnan(stored) && std::isnan(level));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < kHeader) return 0;
  const int32_t active = UserOf(data[0]);
  vela::Store32(base, kActiveUser, uint32_t(active));
  vela::Store32(base, kSettingsUser, uint32_t(UserOf(data[1])));
  vela::Store8(base, kAltMusic, data[2] & 1);
  const int32_t music = data[3] % 80 == 79 ? -1 : int32_t(data[3] % 80);
  vela::Store32(base, kCurrentMusic, uint32_t(music));
  float level;
  std::memcpy(&level, data + 4, 4);
  std::memcpy(base + kCommitted, data + 8, 8);
  std::memset(base + kCommitted + 8, 0, 8);
  vela::Store8(base, kBusy, 0);
  vela::Store32(base, kSides, uint32_t(UserOf(data[2] >> 1)));
  vela::Store32(base, kSides + 4, uint32_t(UserOf(data[2] >> 4)));

  std::memset(base + kEdit, 0, kApplied - kEdit + 4 * kBytes);
  const size_t records = size - kHeader < kRecordsBytes ? size - kHeader : kRecordsBytes;
  std::memcpy(base + kEdit, data + kHeader, records > 4 * kBytes ? 4 * kBytes : records);
  if (records > 4 * kBytes) std::memcpy(base + kApplied, data + kHeader + 4 * kBytes, records - 4 * kBytes);

  const uint8_t* ops = data + kHeader + records;
  const size_t count = size - kHeader - records;
  for (size_t i = 0; i < count && i < kMaxOperations; ++i) {
    const std::vector<uint8_t> before = Records(base);
    const uint32_t edit = active >= 0 ? Edit(uint32_t(active)) : 0;
    const uint32_t option8 = edit != 0 ? vela::Load32(base, edit + 8) : 0;
    const uint32_t option12 = edit != 0 ? vela::Load32(base, edit + 12) : 0;
    const float level44 = edit != 0 ? vela::LoadFloat(base, edit + 44) : 0.0f;
    bool changes_records = true;
    switch (ops[i] % 15) {
      case 0:
        FUZZ_CHECK(RunWord(addr::SettingsNative_GetOption4) == (edit != 0 ? vela::Load32(base, edit + 4) : 3u));
        changes_records = false;
        break;
      case 1:
        FUZZ_CHECK(RunWord(addr::SettingsNative_GetOption8Odd) == (edit != 0 ? 2 * option8 - 1 : 0u));
        changes_records = false;
        break;
      case 2:
        Run(base, addr::SettingsNative_CycleOption8);
        if (edit != 0) {
          const int32_t next = int32_t(option8 + 1);
          FUZZ_CHECK(vela::Load32(base, edit + 8) == (next > 3 ? 1u : uint32_t(next)));
        }
        break;
      case 3:
        Run(base, addr::SettingsNative_ToggleOption12);
        if (edit != 0) {
          const int32_t next = int32_t(option12 + 1);
          FUZZ_CHECK(vela::Load32(base, edit + 12) == (next >= 2 ? 0u : uint32_t(next)));
        }
        break;
      case 4:
        FUZZ_CHECK(RunWord(addr::SettingsNative_GetOption84) == (edit != 0 ? vela::Load32(base, edit + 84) : 0u));
        changes_records = false;
        break;
      case 5:
        Run(base, addr::SettingsNative_DefaultGame);
        break;
      case 6:
        Run(base, addr::SettingsNative_ClearSlots);
        if (edit != 0) FUZZ_CHECK(vela::Load32(base, Applied(uint32_t(active)) + 28) == 0xFFFFFFFFu);
        break;
      case 7:
        Run(base, addr::SettingsNative_SetEffectsLevel, double(level));
        if (edit != 0) FUZZ_CHECK(SameLevel(vela::LoadFloat(base, Applied(uint32_t(active)) + 32), level));
        break;
      case 8: {
        Run(base, addr::SettingsNative_LowerLevel44);
        if (edit != 0) {
          const float now = vela::LoadFloat(base, edit + 44);
          FUZZ_CHECK(std::isnan(level44) || now >= kFloor);
        }
        break;
      }
      case 9:
        Run(base, addr::SettingsNative_GetLevel48);
        changes_records = false;
        break;
      case 10:
        Run(base, addr::UserSettings_Commit);
        if (edit != 0) {
          const uint32_t applied = Applied(uint32_t(active));
          FUZZ_CHECK(vela::Load32(base, applied) == 101);
          FUZZ_CHECK(std::memcmp(base + applied + 4, base + edit + 4, kBytes - 4) == 0);
        }
        FUZZ_CHECK(vela::Load8(base, kBusy) == 0);
        break;
      case 11:
        Run(base, addr::UserSettings_Revert);
        if (edit != 0) FUZZ_CHECK(std::memcmp(base + Applied(uint32_t(active)), base + edit, kBytes) == 0);
        break;
      case 12:
        Run(base, addr::UserSettings_RevertSides);
        break;
      case 13:
      case 14: {
        const int32_t user = int32_t(vela::Load32(base, kSettingsUser));
        const float got =
            float(Run(base, ops[i] % 15 == 13 ? addr::Audio_GetEffectsVolume : addr::Audio_GetMusicVolume));
        if (user == -1 || vela::Load32(base, Applied(uint32_t(user))) == 0) {
          const bool scaled =
              ops[i] % 15 == 14 && vela::Load8(base, kAltMusic) != 0 && music != -1 && music != 52 && music != 72;
          FUZZ_CHECK(SameFloat(got, scaled ? kDefaultLevel * 0.75f : kDefaultLevel));
        }
        changes_records = false;
        break;
      }
    }
    if (!changes_records || (edit == 0 && ops[i] % 15 != 12)) FUZZ_CHECK(Records(base) == before);
  }
  return 0;
}
