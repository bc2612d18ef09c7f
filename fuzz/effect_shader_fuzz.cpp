// The effect shader's stream reader on any bytes: the input (its first 304 bytes, the rest of the form zero)
// is the stream form in a heap block of exactly 304 bytes, read into a record block of exactly 320 bytes, both
// ending against an inaccessible page; the record is then saved again through stream writers stood in for
// here.
// Properties: nothing is read or written outside the form and the record (the guarded pages stop the run);
// the cursor ends exactly 304 bytes on; the record's spare bytes keep their value; the form is unchanged; the
// saved form is the input with its spare bytes as 0 (a float field may come back as another NaN, since the
// host's float registers quiet a signalling one).
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;
namespace sh = guest::shaders;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x01000000u;
constexpr uint32_t kPage = 0x00D00000u, kStream = kPage, kOutStream = kPage + 0x10u;
constexpr uint32_t kWriterTable = 0x83B738F8u, kConstants = 0x8200D000u;
constexpr uint32_t kWrite16 = 0x82FF0000u, kWrite32 = 0x82FF0010u, kWriteFloat = 0x82FF0020u;
constexpr uint32_t kFormSize = 304, kRecordSize = 320, kSpareFill = 0xA5;

GuardedHeap g_heap(kHeapBase, kHeapSpan);

uint32_t Advance(uint8_t* base, uint32_t stream, uint32_t width) {
  const uint32_t at = vela::Load32(base, stream);
  vela::Store32(base, stream, at + width);
  return at;
}
PPC_FUNC(Write16) { vela::Store16(base, Advance(base, ctx.r3.u32, 2), uint16_t(ctx.r4.u32)); }
PPC_FUNC(Write32) { vela::Store32(base, Advance(base, ctx.r3.u32, 4), ctx.r4.u32); }
PPC_FUNC(WriteFloat) { vela::StoreFloat(base, Advance(base, ctx.r3.u32, 4), float(ctx.f1.f64)); }
PPC_FUNC(WriteVec3) {
  for (uint32_t i = 0; i < 3; ++i)
    vela::Store32(base, Advance(base, ctx.r4.u32, 4), vela::Load32(base, ctx.r3.u32 + 4 * i));
}

void Prepare(uint8_t* base) {
  OpenGuest(kPage, kGuestPage);
  OpenGuest(kWriterTable & ~(kGuestPage - 1), kGuestPage);
  OpenGuest(kConstants, kGuestPage);
  Place({
      {addr::EffectShader_Read, &guest::EffectShader_Read},
      {addr::EffectShader_Save, &guest::EffectShader_Save},
      {addr::Stream_WriteVec4, &guest::Stream_WriteVec4},
      {addr::Stream_WriteVec3, &WriteVec3},
      {kWrite16, &Write16},
      {kWrite32, &Write32},
      {kWriteFloat, &WriteFloat},
  });
  vela::Store32(base, kWriterTable, kWrite16);
  vela::Store32(base, kWriterTable + 4, kWrite32);
  vela::Store32(base, kWriterTable + 8, kWriteFloat);
  // The reference vector (0, 0, 0, 1) and the lane mask of its element 3.
  vela::Store32(base, sh::kNeutralAdd + 12, 0x3F800000u);
  for (uint32_t i = 12; i < 16; ++i) vela::Store8(base, 0x8200DBB0u + i, 0xFF);
}

bool FloatField(uint32_t offset) { return (offset >= 4 && offset < 76) || offset == 268; }
bool SpareInForm(uint32_t offset) {
  return offset >= 302 || (offset >= 76 && offset < 268 && (offset - 76) % 24 >= 22);
}
bool SpareInRecord(uint32_t offset) {
  return offset >= 314 || (offset >= 88 && offset < 280 && (offset - 88) % 24 >= 22);
}
bool IsNaN(uint32_t bits) { return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  std::vector<uint8_t> form(kFormSize, 0);
  std::memcpy(form.data(), data, size < kFormSize ? size : kFormSize);
  const uint32_t stream = g_heap.Alloc(kFormSize), record = g_heap.Alloc(kRecordSize);
  const uint32_t out = g_heap.Alloc(kFormSize);
  FUZZ_CHECK(stream != 0 && record != 0 && out != 0);
  std::memcpy(base + stream, form.data(), kFormSize);
  std::memset(base + record, int(kSpareFill), kRecordSize);
  vela::Store32(base, kStream, stream);

  vela::PPCContext ctx{};
  ctx.r3.u64 = record;
  ctx.r4.u64 = kStream;
  CallGuest(ctx, addr::EffectShader_Read);
  FUZZ_CHECK(ctx.r3.u32 == record);
  FUZZ_CHECK(vela::Load32(base, kStream) == stream + kFormSize);
  FUZZ_CHECK(std::memcmp(base + stream, form.data(), kFormSize) == 0);
  for (uint32_t i = 0; i < kRecordSize; ++i)
    if (SpareInRecord(i)) FUZZ_CHECK(vela::Load8(base, record + i) == kSpareFill);

  vela::Store32(base, kOutStream, out);
  ctx = vela::PPCContext{};
  ctx.r3.u64 = record;
  ctx.r4.u64 = kOutStream;
  CallGuest(ctx, addr::EffectShader_Save);
  FUZZ_CHECK(vela::Load32(base, kOutStream) == out + kFormSize);
  for (uint32_t i = 0; i < kFormSize; i += 4) {
    const uint32_t saved = vela::Load32(base, out + i), given = vela::Load32(base, stream + i);
    if (FloatField(i) && IsNaN(given)) {
      FUZZ_CHECK(IsNaN(saved));
      continue;
    }
    for (uint32_t j = 0; j < 4; ++j) {
      const uint8_t want = SpareInForm(i + j) ? 0 : form[i + j];
      FUZZ_CHECK(vela::Load8(base, out + i + j) == want);
    }
  }
  g_heap.Reset();
  return 0;
}
