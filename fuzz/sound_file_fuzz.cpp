// SoundBank_LoadFile on any sound file: the file is read whole into a physical block (ending against an
// inaccessible page), its chunks walked and its format and data taken into a sound record; the record then
// gets a voice and is freed. The disk-file layer, the physical memory, the engine heap, the byte swaps and the
// audio library are stood in for here.
// Properties: the loader reads and writes only the file buffer, the blocks it was given, the record and its own
// frame (nothing else is open); a format it keeps is a whole 18-byte PCM or 32-byte XMA copy of one stream at
// most, data it keeps holds the data size it records; the file buffer is given back, and after the record's
// release nothing the load took is left.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/game/audio/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kRecord = 0x83C2AEE8u + 28 * 3;
constexpr uint32_t kPath = 0x60000000u, kName = 0x60000100u;
constexpr uint32_t kReadMode = 0x82000A9Cu;
constexpr uint32_t kHeapBase = 0x50000000u, kHeapSpan = 0x04000000u;
constexpr size_t kMaxFile = 0x100000;

GuardedHeap& Heap() {
  static GuardedHeap heap(kHeapBase, kHeapSpan);
  return heap;
}
struct Run {
  const uint8_t* file = nullptr;
  uint32_t size = 0;
  uint32_t buffer = 0;
  bool opened = false, closed = false;
};
Run g_run;

PPC_FUNC(HashStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kName);
  ctx.r3.u64 = 0x5EED;
}
PPC_FUNC(OpenStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 28) && ctx.r5.u32 == kReadMode);
  FUZZ_CHECK(TextInside(base, ctx.r4.u32, kFuzzStackBase, kFuzzStackSize) == "game:\\sound\\3.wav");
  FUZZ_CHECK(!g_run.opened);
  g_run.opened = true;
  ctx.r3.u64 = ctx.r3.u32;
}
PPC_FUNC(GetSizeStandIn) {
  FUZZ_CHECK(g_run.opened);
  ctx.r3.u64 = g_run.size;
}
PPC_FUNC(ReadStandIn) {
  FUZZ_CHECK(g_run.opened && ctx.r5.u32 == g_run.size && Heap().BlockHolding(ctx.r4.u32, ctx.r5.u32) == ctx.r4.u32);
  g_run.buffer = ctx.r4.u32;
  std::memcpy(base + ctx.r4.u32, g_run.file, g_run.size);
  ctx.r3.u64 = 1;
}
PPC_FUNC(CloseStandIn) {
  FUZZ_CHECK(g_run.opened && !g_run.closed);
  g_run.closed = true;
}
// An empty file takes no block: the loader reports the read failure and loads nothing.
PPC_FUNC(DiscErrorStandIn) { FUZZ_CHECK(g_run.size == 0); }
PPC_FUNC(AllocStandIn) { ctx.r3.u64 = Heap().Alloc(ctx.r3.u32); }
PPC_FUNC(FreeStandIn) {
  if (ctx.r3.u32 != 0) FUZZ_CHECK(Heap().Free(ctx.r3.u32));
}
PPC_FUNC(Swap16StandIn) {
  const uint16_t v = vela::Load16(base, ctx.r3.u32);
  vela::Store16(base, ctx.r3.u32, uint16_t(v >> 8 | v << 8));
}
PPC_FUNC(Swap32StandIn) { vela::Store32(base, ctx.r3.u32, __builtin_bswap32(vela::Load32(base, ctx.r3.u32))); }
PPC_FUNC(CreateVoiceStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 92) && ctx.r4.u32 == kRecord + 12);
  vela::Store32(base, ctx.r4.u32, 0x77);
  ctx.r3.u64 = 0;
}
PPC_FUNC(ReleaseVoiceStandIn) { FUZZ_CHECK(ctx.r3.u32 == 0x77); }

void Prepare(uint8_t* base) {
  OpenGuest(0x83C2A000u, 2 * kGuestPage);
  OpenGuest(kPath, kGuestPage);
  InstallRoutines(guest::routine_lists::game_audio);
  Place({{addr::HashName, &HashStandIn},
         {addr::DiskFile_Open, &OpenStandIn},
         {addr::DiskFile_GetSize, &GetSizeStandIn},
         {addr::DiskFile_Read, &ReadStandIn},
         {addr::DiskFile_Close, &CloseStandIn},
         {addr::HandleDiscReadError, &DiscErrorStandIn},
         {addr::Console_XPhysicalAlloc, &AllocStandIn},
         {addr::Console_XPhysicalFree, &FreeStandIn},
         {addr::Mem_Alloc, &AllocStandIn},
         {addr::Mem_Free, &FreeStandIn},
         {addr::ByteSwap16InPlace, &Swap16StandIn},
         {addr::ByteSwap32InPlace, &Swap32StandIn},
         {addr::AudioLib_CreateVoice, &CreateVoiceStandIn},
         {addr::AudioLib_ReleaseVoice, &ReleaseVoiceStandIn}});
  const char path[] = "game:\\sound\\3.wav";
  std::memcpy(base + kPath, path, sizeof path);
  std::memcpy(base + kName, "3", 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size > kMaxFile) return 0;
  g_run = Run{data, uint32_t(size)};
  Heap().Reset();
  std::memset(base + kRecord, 0, 28);

  vela::PPCContext ctx{};
  ctx.r3.u64 = kRecord;
  ctx.r4.u64 = kPath;
  ctx.r5.u64 = 3;
  ctx.r6.u64 = kName;
  CallGuest(ctx, addr::SoundBank_LoadFile);

  FUZZ_CHECK(g_run.opened && g_run.closed);
  FUZZ_CHECK(vela::Load32(base, kRecord + 24) == 0x5EED);
  const uint32_t format = vela::Load32(base, kRecord), sample_data = vela::Load32(base, kRecord + 4);
  const uint32_t data_size = vela::Load32(base, kRecord + 8);
  if (format != 0) {
    const uint16_t tag = vela::Load16(base, format);
    FUZZ_CHECK(tag == 1 || tag == 0x165);
    FUZZ_CHECK(Heap().BlockHolding(format, tag == 1 ? 18 : 32) == format);
    if (tag == 0x165) FUZZ_CHECK(vela::Load16(base, format + 8) <= 1);
  }
  if (sample_data != 0) {
    FUZZ_CHECK(data_size <= size);
    FUZZ_CHECK(Heap().BlockHolding(sample_data, data_size) == sample_data);
  }
  std::set<uint32_t> kept;
  if (format != 0) kept.insert(format);
  if (sample_data != 0) kept.insert(sample_data);
  FUZZ_CHECK(Heap().LiveOnlyAmong(kept));

  ctx = {};
  ctx.r3.u64 = kRecord;
  CallGuest(ctx, addr::SoundVoice_Create);
  ctx = {};
  ctx.r3.u64 = kRecord;
  CallGuest(ctx, addr::SoundBank_Free);
  FUZZ_CHECK(Heap().Live() == 0);
  return 0;
}
