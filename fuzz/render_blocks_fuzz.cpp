// The render-state blocks on any bytes: the input's first 16 bytes are parameter identifiers and values, the
// rest fills a stage block (320 bytes), its owner's eight texture slot bits and a combiner block (3328
// bytes), as the shader readers leave them from a game file. Each block lies in a heap block that ends
// against an inaccessible page, the owner and its textures too, and the combiner's stream goes into a block of
// exactly the longest stream form (3432 bytes). Then: the stage block's three setters with the input's
// identifier and value, its owner update, its three binders; the combiner block's getter and setter with the
// input's identifier and value, its owner update and its writer. The platform layer's calls and the
// natural-order converters are stood in for here.
// Properties: nothing is read or written outside the blocks, the owner, the program objects, the stream and
// the constants (the guarded pages stop the run); the binders set up only device stages 0 to 4 from stage
// records inside the block; the stream is as long as its counts say, at most 3432 bytes, and goes through the
// writers with the cursor word's address; a combiner identifier outside 59 to 932 reads 0 and changes nothing.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/assets/render_blocks/program_params.h"
#include "guest/assets/render_blocks/render_blocks.h"
#include "guest/assets/render_blocks/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;
namespace rb = guest::render_blocks;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x01000000u;
constexpr uint32_t kCursorPage = 0x00D00000u;  // the stream's cursor word and the binders' vectors
constexpr uint32_t kCursor = kCursorPage, kVectors = kCursorPage + 0x100u;
constexpr uint32_t kWriters = 0x82FF0200u;
constexpr uint32_t kLongestStream = 3432;
// Pages of the game's data the routines read or write: the constants, the writers' table, the program objects.
constexpr uint32_t kConstantPages[] = {0x82000000u, 0x82001000u, 0x82004000u, 0x8200E000u, 0x83B73000u,
                                       0x83E5F000u};

GuardedHeap g_heap(kHeapBase, kHeapSpan);

struct Run {
  uint32_t stream = 0;
  uint32_t switch2 = 0;  // the binder's ninth argument
};
Run g_run;

// The appenders: each at the cursor word, inside the stream block.
void Append(uint8_t* base, uint32_t cursor, uint32_t width, uint32_t value) {
  FUZZ_CHECK(cursor == kCursor);
  const uint32_t at = vela::Load32(base, cursor);
  FUZZ_CHECK(at >= g_run.stream && at + width <= g_run.stream + kLongestStream);
  if (width == 2) vela::Store16(base, at, uint16_t(value));
  if (width == 4) vela::Store32(base, at, value);
  vela::Store32(base, cursor, at + width);
}
PPC_FUNC(Write16) { Append(base, ctx.r3.u32, 2, ctx.r4.u32); }
PPC_FUNC(Write32) { Append(base, ctx.r3.u32, 4, ctx.r4.u32); }
PPC_FUNC(WriteFloat) { Append(base, ctx.r3.u32, 4, std::bit_cast<uint32_t>(float(ctx.f1.f64))); }
PPC_FUNC(EquationStandIn) { ctx.r3.u64 = rb::BlendEquation_FromIndex(ctx.r3.u32); }
PPC_FUNC(FactorStandIn) { ctx.r3.u64 = rb::BlendFactor_FromIndexNatural(ctx.r3.u32); }
PPC_FUNC(FaceStandIn) { ctx.r3.u64 = ctx.r3.u32 == 0 ? 0 : ctx.r3.u32 == 1 ? 0x404 : 0x405; }
PPC_FUNC(StageStandIn) { FUZZ_CHECK(ctx.r3.u32 < 5); }
// Calls the switched binder as its callers do, with the ninth argument on the stack.
PPC_FUNC(FlagsCaller) {
  vela::Store32(base, ctx.r1.u32 + 0x54, g_run.switch2);
  vela::Call(ctx, base, addr::StageBlock_BindProgramFlags, kFuzzReturn);
}
constexpr uint32_t kFlagsCaller = 0x82FF0440u;

void Prepare(uint8_t* base) {
  OpenGuest(kCursorPage, kGuestPage);
  for (const uint32_t page : kConstantPages) OpenGuest(page, kGuestPage);
  InstallRoutines(guest::routine_lists::assets_render_blocks);
  Place({
      {addr::BlendEquation_ToCode, &EquationStandIn},
      {addr::BlendFactor_ToCode, &FactorStandIn},
      {addr::CullFace_ToCode, &FaceStandIn},
      {addr::Render_SetTextureFilterEx, &StageStandIn},
      {addr::Render_SetTextureAddressMode, &StageStandIn},
      {kWriters, &Write16},
      {kWriters + 0x10, &Write32},
      {kWriters + 0x20, &WriteFloat},
      {0x82FF0400u, &rb::StageBlock_SyncOwner},
      {0x82FF0410u, &rb::CombinerBlock_GetParam},
      {0x82FF0420u, &rb::CombinerBlock_SetParam},
      {0x82FF0430u, &rb::CombinerBlock_SyncOwner},
      {kFlagsCaller, &FlagsCaller},
  });
  // The constants, with values of the game's kind.
  vela::StoreFloat(base, rb::kOne, 1.0f);
  vela::StoreFloat(base, rb::kHalf, 0.5f);
  vela::StoreFloat(base, rb::kColourScale, 255.0f);
  vela::StoreFloat(base, rb::kLevelScale, 256.0f);
  vela::StoreFloat(base, rb::kColourUnscale, 1.0f / 255.0f);
  vela::StoreFloat(base, rb::kBiasScale, 16.0f);
  vela::StoreFloat(base, rb::kBiasUnscale, 1.0f / 16.0f);
}

uint32_t Call(uint32_t target, std::initializer_list<uint32_t> args) {
  vela::PPCContext ctx{};
  int r = 3;
  for (const uint32_t a : args) ctx.gpr(r++).u64 = a;
  ctx.r1.u64 = kFuzzStackPointer;
  CallGuest(ctx, target);
  return ctx.r3.u32;
}

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  constexpr size_t kHead = 16 + 1;
  if (size < kHead) return 0;
  std::vector<uint8_t> rest(data + kHead, data + size);
  rest.resize(rb::stage::kSize + rb::combiner::kSize, 0);
  const uint32_t stage_id = Word(data), stage_value = Word(data + 4);
  const uint32_t combiner_id = Word(data + 8), combiner_value = Word(data + 12);
  const uint8_t texture_slots = data[16];

  const uint32_t stage = g_heap.Alloc(rb::stage::kSize), combiner = g_heap.Alloc(rb::combiner::kSize);
  const uint32_t owner = g_heap.Alloc(160), textures = g_heap.Alloc(8 * 0x100);
  g_run.stream = g_heap.Alloc(kLongestStream);
  FUZZ_CHECK(stage && combiner && owner && textures && g_run.stream);
  std::memcpy(base + stage, rest.data(), rb::stage::kSize);
  std::memcpy(base + combiner, rest.data() + rb::stage::kSize, rb::combiner::kSize);
  // The owner is the one shader the blocks may name; any other owner word becomes it or no owner.
  vela::Store32(base, stage + rb::stage::kOwner, (vela::Load32(base, stage + rb::stage::kOwner) & 1) ? owner : 0);
  vela::Store32(base, combiner + rb::combiner::kOwner, (vela::Load32(base, combiner) & 1) ? owner : 0);
  for (uint32_t k = 0; k < 8; ++k) {
    vela::Store32(base, owner + rb::kShaderTextures + 4 * k, (texture_slots >> k) & 1 ? textures + 0x100 * k : 0);
  }
  ZeroGuest(kCursorPage, kGuestPage);
  vela::Store32(base, rb::kStreamWriters, kWriters);
  vela::Store32(base, rb::kStreamWriters + 4, kWriters + 0x10);
  vela::Store32(base, rb::kStreamWriters + 8, kWriters + 0x20);

  for (const uint32_t setter : {addr::StageBlock_SetParam1, addr::StageBlock_SetParam2, addr::StageBlock_SetParam3}) {
    Call(setter, {stage, stage_id, stage_value});
  }
  Call(0x82FF0400u, {stage});
  Call(addr::StageBlock_BindProgram4, {stage, 0, 0, 0, kVectors});
  Call(addr::StageBlock_BindProgram5, {stage, 0, 0, 0, kVectors});
  g_run.switch2 = data[16] >> 4;
  Call(kFlagsCaller, {stage, 0, kVectors, kVectors + 16, kVectors + 32, data[16] & 1u, data[16] & 2u,
                      data[16] & 4u});

  const std::vector<uint8_t> before(base + combiner, base + combiner + rb::combiner::kSize);
  const uint32_t read = Call(0x82FF0410u, {combiner, combiner_id});
  Call(0x82FF0420u, {combiner, combiner_id, combiner_value});
  if (int32_t(combiner_id) < rb::combiner::kFirstId || int32_t(combiner_id) > rb::combiner::kLastId) {
    FUZZ_CHECK(read == 0);
    FUZZ_CHECK(std::memcmp(before.data(), base + combiner, rb::combiner::kSize) == 0);
  }
  Call(0x82FF0430u, {combiner});
  vela::Store32(base, kCursor, g_run.stream);
  Call(addr::CombinerBlock_Write, {combiner, kCursor});
  auto held = [&](uint32_t offset, int32_t capacity) {
    const int32_t count = int32_t(vela::Load32(base, combiner + offset));
    return count < 0 ? 0 : count > capacity ? capacity : count;
  };
  const int32_t e12 = (held(12, 16) + 1) & ~1, e16 = (held(16, 4) + 1) & ~1;
  const uint32_t length = uint32_t(504 + 56 * held(4, 2) + 64 * held(8, 8) + 140 * e12 + 16 * e16);
  FUZZ_CHECK(vela::Load32(base, kCursor) == g_run.stream + length);
  g_heap.Reset();
  return 0;
}
