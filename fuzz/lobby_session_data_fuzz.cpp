// The game lobby's readers of what other consoles send about a session: a received rating message (kind 3:
// slot, rating kind, mean, deviation) and the properties of a newly opened session, chosen by the input's
// first byte.
// Properties: a rating message changes nothing but the mean, deviation and shown rating of the record of the
// slot and kind it names, and only for slots 0..7 and kinds 0..3; the property check writes nothing but the
// information block's words +0x00..+0x27, raises at most one error (1, 300), and none for the nine expected
// properties each given once with type 1 and the asked match setting.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/rating_floats.h"
#include "guest/game/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
using rating_floats::GetFloat;
using rating_floats::kConstants;
using rating_floats::kShownScale;
using rating_floats::SubScaledFloorZero;
namespace addr = guest::addr;

constexpr uint32_t kTable = 0x83C318C8u, kTableSize = 896;     // the rating table
constexpr uint32_t kInfo = 0x83C24D90u, kInfoWords = 0x28;      // the game-lobby information block
constexpr uint32_t kDataPages = 0x83C24000u, kDataSize = 0xE000u;
constexpr uint32_t kMessage = 0x40000001u;                      // unaligned, as the lobby hands messages on
constexpr uint32_t kSession = 0x40010000u, kHolder = 0x40010100u, kProperties = 0x40011000u;
constexpr uint32_t kPropertySize = 24;

uint32_t g_errors = 0, g_last_code = 0, g_last_level = 0;

PPC_FUNC(Error) {
  ++g_errors;
  g_last_code = ctx.r3.u32;
  g_last_level = ctx.r4.u32;
}

void Prepare(uint8_t* base) {
  OpenGuest(kConstants, kGuestPage);
  OpenGuest(kDataPages, kDataSize);
  OpenGuest(0x40000000u, kGuestPage);
  OpenGuest(kSession, 0x3000);
  InstallRoutines(guest::routine_lists::game_lobby);
  Place({{addr::ByteCursor_GetFloat, &GetFloat}, {addr::Float_SubScaledFloorZero, &SubScaledFloorZero},
         {addr::SetError, &Error}});
  (void)base;
}

void RatingMessage(uint8_t* base, const uint8_t* data, size_t size) {
  if (size < 11) return;
  std::memcpy(base + kMessage, data, 11);
  const std::vector<uint8_t> before(base + kDataPages, base + kDataPages + kDataSize);
  vela::PPCContext ctx{};
  ctx.r3.u64 = kMessage;
  CallGuest(ctx, addr::SkillRating_Receive);
  const int32_t slot = int8_t(data[1]);
  const uint32_t kind = data[2];
  const bool stored = slot >= 0 && slot < 8 && kind < 4;
  const uint32_t record = kTable + 112 * uint32_t(slot) + 28 * kind;
  for (uint32_t i = 0; i < kDataSize; ++i) {
    const uint32_t address = kDataPages + i;
    if (base[address] == before[i]) continue;
    FUZZ_CHECK(stored && address >= record + 4 && address < record + 16);
  }
}

void SessionProperties(uint8_t* base, const uint8_t* data, size_t size) {
  if (size < 5) return;
  const uint32_t asked = uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
  const uint32_t count = std::min<uint32_t>(data[4], uint32_t((size - 5) / kPropertySize));
  vela::Store32(base, kSession + 16, asked);
  vela::Store32(base, kSession + 24, kHolder);
  vela::Store32(base, kHolder + 4, kProperties);
  vela::Store8(base, kHolder + 8, uint8_t(count));
  std::memcpy(base + kProperties, data + 5, kPropertySize * count);
  g_errors = 0;
  const std::vector<uint8_t> before(base + kDataPages, base + kDataPages + kDataSize);
  vela::PPCContext ctx{};
  ctx.r3.u64 = kSession;
  CallGuest(ctx, addr::GameLobby_CheckSessionProperties);
  for (uint32_t i = 0; i < kDataSize; ++i) {
    const uint32_t address = kDataPages + i;
    if (base[address] != before[i]) FUZZ_CHECK(address >= kInfo && address < kInfo + kInfoWords);
  }
  FUZZ_CHECK(g_errors <= 1);
  if (g_errors) FUZZ_CHECK(g_last_code == 1 && g_last_level == 300);
  FUZZ_CHECK(vela::Load32(base, kInfo + 0x10) == 0xFFFFFFFFu);
  // The expected set: each of the nine ids once, type 1, the asked setting.
  static const uint32_t kIds[9] = {0x1000000Eu, 0x1000000Du, 0x1000000Bu, 0x10000009u, 0x1000000Au,
                                   0x1000008Fu, 0x1000000Fu, 0x10000020u, 0x10000021u};
  uint32_t seen[9] = {};
  bool sound = true;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t p = kProperties + kPropertySize * i, id = vela::Load32(base, p);
    for (uint32_t k = 0; k < 9; ++k) {
      if (id != kIds[k]) continue;
      ++seen[k];
      if (vela::Load8(base, p + 8) != 1 || (id == 0x1000000Au && vela::Load32(base, p + 16) != asked)) sound = false;
    }
  }
  for (const uint32_t s : seen) sound = sound && s == 1;
  if (sound) FUZZ_CHECK(g_errors == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < 1) return 0;
  ZeroGuest(kDataPages, kDataSize);
  vela::StoreFloat(base, kShownScale, 10.0f);
  for (uint32_t i = 0; i < kTableSize; i += 4) vela::Store32(base, kTable + i, 0x3F800000u);
  if (data[0] & 1) {
    SessionProperties(base, data + 1, size - 1);
  } else {
    RatingMessage(base, data + 1, size - 1);
  }
  return 0;
}
