// The Title Update's reader of a received rating message (kind 3: slot, rating kind, mean, deviation) on any
// eleven bytes, run in image B on the Title Update's rows of 40 bytes (160 per slot).
// Properties: the message is read only inside its eleven bytes (it ends against an inaccessible page); the
// reader changes nothing but the mean, deviation and shown rating of image B's row of the slot and kind it
// names, and only for slots 0..7 and kinds 0..3; a stored row holds the message's mean (a number) as it came.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "fuzz/support/rating_floats.h"
#include "guest/core/image.h"
#include "guest/game/lobby/routines.h"
#include "guest/tu023/records/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
using rating_floats::GetFloat;
using rating_floats::kConstants;
using rating_floats::kShownScale;
using rating_floats::SubScaledFloorZero;
namespace addr = guest::addr;

constexpr uint32_t kTable = 0x83C31C60u, kSlotStride = 160, kRowSize = 40, kTableSize = 8 * kSlotStride;
constexpr uint32_t kDataPages = 0x83C31000u, kDataSize = 0x2000u;
constexpr uint32_t kMessageSize = 11;
constexpr uint32_t kMessage = 0x40000000u + kGuestPage - kMessageSize;  // ends against an inaccessible page
// Image B's places of the callees whose image B address no list gives (this target's own choice), and of the
// two the lists pair.
constexpr uint32_t kDecodeB = 0x823C2A50u, kGetFloatB = 0x823C2680u;
constexpr uint32_t kFloorZeroB = 0x8242B720u, kToShownB = 0x823BDA20u;
constexpr guest::CodeRelocation kMoved[] = {
    {addr::SkillRating_Decode, addr::SkillRating_Decode + 4, int32_t(kDecodeB - addr::SkillRating_Decode)},
    {addr::ByteCursor_GetFloat, addr::ByteCursor_GetFloat + 4, int32_t(kGetFloatB - addr::ByteCursor_GetFloat)}};

void Prepare(uint8_t* base) {
  OpenGuest(kConstants, kGuestPage);
  OpenGuest(kDataPages, kDataSize);
  OpenGuest(0x40000000u, kGuestPage);
  guest::SetActiveImage(guest::Image::TitleUpdate023);
  guest::SetCodeRelocations({kMoved, 2});
  Place({{guest::addr_b::SkillRating_Receive, &guest::tu023::SkillRating_Receive},
         {kDecodeB, &guest::SkillRating_Decode},
         {kGetFloatB, &GetFloat},
         {kFloorZeroB, &SubScaledFloorZero},
         {kToShownB, &guest::Rating_ToShown}});
  (void)base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < kMessageSize) return 0;
  ZeroGuest(kDataPages, kDataSize);
  vela::StoreFloat(base, kShownScale, 10.0f);
  for (uint32_t i = 0; i < kTableSize; i += 4) vela::Store32(base, kTable + i, 0x3F800000u);
  std::memcpy(base + kMessage, data, kMessageSize);
  const std::vector<uint8_t> before(base + kDataPages, base + kDataPages + kDataSize);
  vela::PPCContext ctx{};
  ctx.r3.u64 = kMessage;
  CallGuest(ctx, guest::addr_b::SkillRating_Receive);
  const int32_t slot = int8_t(data[1]);
  const uint32_t kind = data[2];
  const bool stored = slot >= 0 && slot < 8 && kind < 4;
  const uint32_t row = kTable + kSlotStride * uint32_t(slot) + kRowSize * kind;
  for (uint32_t i = 0; i < kDataSize; ++i) {
    const uint32_t address = kDataPages + i;
    if (base[address] == before[i]) continue;
    FUZZ_CHECK(stored && address >= row + 4 && address < row + 16);
  }
  const uint32_t mean = uint32_t(data[3]) << 24 | uint32_t(data[4]) << 16 | uint32_t(data[5]) << 8 | data[6];
  const bool number = (mean & 0x7F800000u) != 0x7F800000u || (mean & 0x007FFFFFu) == 0;
  if (stored && number) FUZZ_CHECK(vela::Load32(base, row + 8) == mean);
  return 0;
}
