// LoadGameFile on any game file: the file is read whole into the load buffer (of its full size, ending against
// an inaccessible page) and its chunk stream walked to the first resource block. The disk-file layer, the
// resource tree and the chunk reader are stood in for here, the reader as the engine's: the kind word at the
// cursor while the cursor is inside the data (0 past it), a skip past the kind word, the length word and that
// many bytes.
// The file's first byte 0xFF makes the reader refuse the stream header; a resource block whose length word is
// odd makes nothing.
// Properties: every stand-in gets its arguments inside the routine's frame, the load buffer and the name; the
// walk ends (a bounded number of skips) with the result a walk of the same stream gives: the resource of the
// first kind-3 block, linked under the current group, or 0 at any other kind, at the end of the data, and at a
// block length that does not move the cursor on.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/startup/game_files/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kLoadBuffer = 0x50000000u, kLoadBufferSize = 0x500000u, kLoadBufferWord = 0x83C339E4u;
constexpr uint32_t kName = 0x60000000u;
constexpr uint32_t kPrefix = 0x8200D0C0u, kSuffix = 0x82000A34u, kReadMode = 0x82000A9Cu;
constexpr uint32_t kGroup = 0x00D00000u, kResourceBase = 0x00C00000u;
constexpr uint32_t kResourceKind = 3;

struct Run {
  const uint8_t* file = nullptr;
  uint32_t size = 0;
  uint32_t skips = 0;
  uint32_t made = 0;      // the resource LoadChild gave
  uint32_t parented = 0;  // the resource SetParent got
  bool opened = false, closed = false;
};
Run g_run;

// The file's big-endian word at an offset into the load buffer; bytes past the buffer read as 0.
uint32_t BufferWord(uint8_t* base, uint32_t offset) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint64_t at = uint64_t(offset) + i;
    v = v << 8 | (at < kLoadBufferSize ? vela::Load8(base, uint32_t(kLoadBuffer + at)) : 0u);
  }
  return v;
}

// The chunk reader's three words: data, cursor, size.
struct Reader {
  uint32_t data, cursor, size;
};
Reader ReaderAt(uint8_t* base, uint32_t reader) {
  FUZZ_CHECK(OnFuzzStack(reader, 12));
  return {vela::Load32(base, reader), vela::Load32(base, reader + 4), vela::Load32(base, reader + 8)};
}

PPC_FUNC(FindByNameStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kName);
  ctx.r3.u64 = 0;
}
PPC_FUNC(AddRefStandIn) { FUZZ_CHECK(false); }
PPC_FUNC(DiscErrorStandIn) { FUZZ_CHECK(false); }

PPC_FUNC(OpenStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 28) && ctx.r5.u32 == kReadMode);
  FUZZ_CHECK(TextInside(base, ctx.r4.u32, kFuzzStackBase, kFuzzStackSize) == "game:\\ui\\title.res");
  FUZZ_CHECK(!g_run.opened);
  g_run.opened = true;
  ctx.r3.u64 = 1;
}
PPC_FUNC(GetSizeStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 28) && g_run.opened);
  ctx.r3.u64 = g_run.size;
}
PPC_FUNC(ReadStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 28) && ctx.r4.u32 == kLoadBuffer && ctx.r5.u32 == g_run.size);
  if (g_run.size) std::memcpy(base + kLoadBuffer, g_run.file, g_run.size);
  ctx.r3.u64 = 1;
}
PPC_FUNC(CloseStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 28) && g_run.opened && !g_run.closed);
  g_run.closed = true;
}

PPC_FUNC(BeginStandIn) {
  FUZZ_CHECK(g_run.closed && ctx.r4.u32 == kLoadBuffer && ctx.r5.u32 == g_run.size);
  ReaderAt(base, ctx.r3.u32);
  vela::Store32(base, ctx.r3.u32, ctx.r4.u32);
  vela::Store32(base, ctx.r3.u32 + 4, ctx.r4.u32 + 8);
  vela::Store32(base, ctx.r3.u32 + 8, ctx.r5.u32);
  ctx.r3.u64 = g_run.size >= 8 && g_run.file[0] != 0xFF ? 1 : 0;
}
PPC_FUNC(PeekStandIn) {
  const Reader r = ReaderAt(base, ctx.r3.u32);
  ctx.r3.u64 = r.cursor - r.data < r.size ? BufferWord(base, r.cursor - kLoadBuffer) : 0;
}
PPC_FUNC(SkipStandIn) {
  const Reader r = ReaderAt(base, ctx.r3.u32);
  ++g_run.skips;
  FUZZ_CHECK(g_run.skips <= g_run.size + 1);
  vela::Store32(base, ctx.r3.u32 + 4, r.cursor + 8 + BufferWord(base, r.cursor - kLoadBuffer + 4));
}
PPC_FUNC(LoadChildStandIn) {
  const Reader r = ReaderAt(base, ctx.r3.u32);
  FUZZ_CHECK(ctx.r4.u32 == 0 && ctx.r5.u32 == kName && g_run.made == 0);
  const uint32_t offset = r.cursor - kLoadBuffer;
  FUZZ_CHECK(BufferWord(base, offset) == kResourceKind);
  g_run.made = BufferWord(base, offset + 4) & 1 ? 0 : kResourceBase + (offset & 0xFFFFu) + 4;
  ctx.r3.u64 = g_run.made;
}
PPC_FUNC(GetCurrentStandIn) { ctx.r3.u64 = kGroup; }
PPC_FUNC(SetParentStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kGroup && ctx.r4.u32 == g_run.made && g_run.made != 0 && g_run.parented == 0);
  g_run.parented = ctx.r4.u32;
}

// The walk over the same stream, as the game file loader must make it.
uint32_t ExpectedResult(uint8_t* base) {
  if (g_run.size < 8 || g_run.file[0] == 0xFF) return 0;
  uint32_t offset = 8;
  for (;;) {
    const uint32_t kind = offset < g_run.size ? BufferWord(base, offset) : 0;
    if (kind == kResourceKind) return BufferWord(base, offset + 4) & 1 ? 0 : kResourceBase + (offset & 0xFFFFu) + 4;
    if (kind != 0 || offset >= g_run.size) return 0;
    const uint32_t next = offset + 8 + BufferWord(base, offset + 4);
    if (next <= offset) return 0;
    offset = next;
  }
}

void Prepare(uint8_t* base) {
  OpenGuest(kLoadBuffer, kLoadBufferSize);
  OpenGuest(kName, kGuestPage);
  for (const uint32_t page : {0x82000000u, 0x8200D000u, 0x83C33000u}) OpenGuest(page, kGuestPage);
  vela::GuestWrite(base, kPrefix, "game:\\ui\\", 10);
  vela::GuestWrite(base, kSuffix, ".res", 5);
  vela::GuestWrite(base, kName, "title", 6);
  vela::Store32(base, kLoadBufferWord, kLoadBuffer);
  InstallRoutines(guest::routine_lists::startup_game_files);
  Place({
      {addr::Resource_FindByName, &FindByNameStandIn}, {addr::Resource_AddRef, &AddRefStandIn},
      {addr::HandleDiscReadError, &DiscErrorStandIn},  {addr::DiskFile_Open, &OpenStandIn},
      {addr::DiskFile_GetSize, &GetSizeStandIn},       {addr::DiskFile_Read, &ReadStandIn},
      {addr::DiskFile_Close, &CloseStandIn},           {addr::ParseTexture, &BeginStandIn},
      {addr::ChunkReader_PeekWord, &PeekStandIn},      {addr::ChunkReader_SkipBlock, &SkipStandIn},
      {addr::ChunkReader_LoadChild, &LoadChildStandIn}, {addr::ResourceGroup_GetCurrent, &GetCurrentStandIn},
      {addr::Resource_SetParent, &SetParentStandIn},
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size > kLoadBufferSize) return 0;
  g_run = Run{};
  g_run.file = data;
  g_run.size = uint32_t(size);

  vela::PPCContext ctx{};
  ctx.r3.u64 = kName;
  CallGuest(ctx, addr::LoadGameFile);
  const uint32_t result = ctx.r3.u32;

  FUZZ_CHECK(g_run.opened && g_run.closed);
  FUZZ_CHECK(result == ExpectedResult(base));
  FUZZ_CHECK(result == g_run.made);
  FUZZ_CHECK(g_run.parented == result);
  FUZZ_CHECK(size == 0 || std::memcmp(base + kLoadBuffer, data, size) == 0);  // the stream is read, never changed
  FUZZ_CHECK(vela::Load32(base, kLoadBufferWord) == kLoadBuffer);
  FUZZ_CHECK(TextInside(base, kName, kName, kGuestPage) == "title");

  std::memset(base + kLoadBuffer, 0, size);
  return 0;
}
