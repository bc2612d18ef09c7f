// A save file's check on any file image: the bytes a unit hands back in the transfer buffer, with the data
// place and size that the image's parse reports (here taken from the input, the place kept inside the
// transfer buffer as a parsed image's data is), for either file.
// Properties: the check answers 0 or -191; it writes nothing but the file's own record; an accepted settings
// file has the record's size, version 6 and both checksums right, an accepted data file the record's size.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/presentation/storage/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kRecord0 = 0x83B73970u, kRecord1 = 0x83B73B88u, kTransfer = 0x83B83928u, kTransferSize = 4096;
constexpr uint32_t kRecordPages = 0x83B73000u, kRecordPagesSize = 0x2000u;
constexpr uint32_t kTransferPages = 0x83B83000u, kTransferPagesSize = 0x2000u;
constexpr uint32_t kSizes[2] = {532, 2432};
constexpr uint32_t kRecords[2] = {kRecord0, kRecord1};
constexpr uint32_t kInputHeader = 7;  // file, data offset (16 bits), data size (32 bits)
constexpr uint8_t kMarker = 0xC3;

uint32_t g_data = 0, g_size = 0;

PPC_FUNC(ParseStandIn) {
  FUZZ_CHECK(ctx.r4.u32 == kTransfer);
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 96));
  vela::Store32(base, ctx.r3.u32 + 88, g_data);
  vela::Store32(base, ctx.r3.u32 + 92, g_size);
  ctx.r3.u64 = 0;
}

PPC_FUNC(CopyStandIn) {
  const uint32_t to = ctx.r3.u32, from = ctx.r4.u32, size = ctx.r5.u32;
  FUZZ_CHECK(from >= kTransfer && uint64_t(from) + size <= uint64_t(kTransfer) + kTransferSize);
  vela::GuestCopy(base, to, from, size);
}

void Prepare(uint8_t*) {
  OpenGuest(kRecordPages, kRecordPagesSize);
  OpenGuest(kTransferPages, kTransferPagesSize);
  InstallRoutines(guest::routine_lists::presentation_storage);
  Place({{addr::Stub_Args2Ret0, &ParseStandIn}, {addr::ArcadeSvc_CopyMemory, &CopyStandIn}});
}

uint8_t Sum8(const uint8_t* p, uint32_t n) {
  uint8_t s = 0;
  for (uint32_t i = 0; i < n; ++i) s = uint8_t(s + p[i]);
  return s;
}

uint8_t WeightedSum8(const uint8_t* p, uint32_t n) {
  uint8_t s = 0;
  for (uint32_t i = 0; i < n; ++i) s = uint8_t(s + (i % 2 == 0 ? 1 : 2) * p[i]);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < kInputHeader || size - kInputHeader > kTransferSize) return 0;
  const uint32_t file = data[0] & 1u;
  g_size = uint32_t(data[3]) << 24 | uint32_t(data[4]) << 16 | uint32_t(data[5]) << 8 | data[6];
  const uint32_t offset = (uint32_t(data[1]) << 8 | data[2]) % kTransferSize;
  const uint32_t span = g_size < kTransferSize ? g_size : kTransferSize;
  g_data = kTransfer + (offset <= kTransferSize - span ? offset : 0);

  std::memset(base + kRecordPages, kMarker, kRecordPagesSize);
  std::vector<uint8_t> before(base + kRecordPages, base + kRecordPages + kRecordPagesSize);
  ZeroGuest(kTransferPages, kTransferPagesSize);
  std::memcpy(base + kTransfer, data + kInputHeader, size - kInputHeader);

  vela::PPCContext ctx{};
  ctx.r3.u64 = file;
  CallGuest(ctx, addr::SaveFile_Unpack);
  const int32_t result = ctx.r3.s32;
  FUZZ_CHECK(result == 0 || result == -191);

  const uint32_t record = kRecords[file], record_size = kSizes[file];
  for (uint32_t at = 0; at < kRecordPagesSize; ++at) {
    const uint32_t address = kRecordPages + at;
    if (address >= record && address < record + record_size) continue;
    FUZZ_CHECK(base[address] == before[at]);
  }
  if (result == 0) {
    FUZZ_CHECK(g_size == record_size && vela::Load32(base, kTransfer + 72) == record_size);
    FUZZ_CHECK(std::memcmp(base + record, base + g_data, record_size) == 0);
    if (file == 0) {
      const uint8_t* r = base + record;
      FUZZ_CHECK(r[144] == 6 && Sum8(r, 530) == r[528] && WeightedSum8(r, 530) == r[530]);
    }
  }
  return 0;
}
