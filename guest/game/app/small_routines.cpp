// Small routines of the game layer: the game state's per-slot records and its construction, word setters,
// small objects and list headers, the entry table singleton, the shared text buffer and a stream float.
#include <bit>
#include <cstdint>

#include "guest/console/crt_format/routines.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/app/app_common.h"
#include "guest/game/app/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace small_routines_detail {

constexpr uint32_t kVtObject16Class = 0x82008540u;
constexpr uint32_t kEntryTable = 0x83C25AD0u, kEntryTableGuard = 0x83C26B08u;
constexpr uint32_t kSharedText = 0x83C22120u;
// The shared text buffer ends before the game-lobby byte 0x83C22221: 256 characters and a terminator.
constexpr uint32_t kSharedTextRoom = 256;
constexpr uint32_t kGameStateMembers[] = {7976, 7988, 8000, 8012, 8024};
constexpr uint32_t kDestroyedMembers[] = {456, 56, 44, 20};
constexpr uint32_t kListInlineCapacity = 16;

}  // namespace small_routines_detail

// The per-slot record `slot` of an array whose base is the word at r3.
PPC_FUNC(GameState_SlotRecord) {
  const uint32_t stride = guest_values::Word(base, game_app::kSlotStride);
  ctx.r3.u64 = uint32_t(vela::Load32(base, ctx.r3.u32) + ctx.r4.u32 * stride);
}

PPC_FUNC(Word_SetBits) {
  const uint32_t value = vela::Load32(base, ctx.r3.u32) | ctx.r4.u32;
  vela::Store32(base, ctx.r3.u32, value);
  ctx.r3.u64 = value;
}

PPC_FUNC(Word_Clear) { vela::Store32(base, ctx.r3.u32, 0); }

// A member with nothing to construct.
PPC_FUNC(Member_ConstructEmpty) {}

// The game state's list headers need no construction; r3 stays the game state.
PPC_FUNC(GameState_Construct) {
  const uint32_t state = ctx.r3.u32;
  Caller call(ctx, base, addr::GameState_Construct);
  StackFrame<0x50> frame(ctx, base);
  for (const uint32_t member : small_routines_detail::kGameStateMembers) {
    call(addr::Member_ConstructEmpty, {state + member});
  }
  ctx.r3.u64 = state;
}

PPC_FUNC(GameObject_DestroyMembers) {
  const uint32_t object = ctx.r3.u32;
  Caller call(ctx, base, addr::GameObject_DestroyMembers);
  StackFrame<0x50> frame(ctx, base);
  for (const uint32_t member : small_routines_detail::kDestroyedMembers) call(addr::Stub_Args1, {object + member});
}

// A list header over its own 16-byte inline area.
PPC_FUNC(ListHeader_Construct) {
  const uint32_t header = ctx.r3.u32;
  Caller call(ctx, base, addr::ListHeader_Construct);
  StackFrame<0x50> frame(ctx, base);
  call(addr::Member_ConstructEmpty, {header});
  call(addr::ListHeader_Init, {header, header + 16, small_routines_detail::kListInlineCapacity});
  ctx.r3.u64 = header;
}

PPC_FUNC(ListHeader_Init) {
  const uint32_t header = ctx.r3.u32;
  vela::Store32(base, header + 12, ctx.r4.u32);
  vela::Store32(base, header + 8, ctx.r5.u32);
  vela::Store32(base, header + 0, 0xFFFFFFFFu);
  vela::Store32(base, header + 4, 0xFFFFFFFFu);
}

PPC_FUNC(Pair_SetNone) {
  vela::Store32(base, ctx.r3.u32 + 4, 0xFFFFFFFFu);
  vela::Store32(base, ctx.r3.u32 + 0, 0xFFFFFFFFu);
}

PPC_FUNC(VtObject16_Construct) {
  const uint32_t object = ctx.r3.u32;
  vela::Store32(base, object, GA(small_routines_detail::kVtObject16Class));
  for (const uint32_t word : {4u, 8u, 12u}) vela::Store32(base, object + word, 0);
}

PPC_FUNC(VtObject16_Destruct) { vela::Store32(base, ctx.r3.u32, GA(small_routines_detail::kVtObject16Class)); }

PPC_FUNC(VtObject16_DeletingDestructor) {
  const uint32_t object = ctx.r3.u32;
  const uint32_t flags = ctx.r4.u32;
  Caller call(ctx, base, addr::VtObject16_DeletingDestructor);
  StackFrame<0x50> frame(ctx, base);
  call(addr::VtObject16_Destruct, {object});
  if (flags & 1) call(addr::Mem_DeleteObject, {object});
  ctx.r3.u64 = object;
}

// The entry table, built on the first call.
PPC_FUNC(EntryTable_Instance) {
  namespace d = small_routines_detail;
  const uint32_t table = GA(d::kEntryTable);
  const uint32_t guard = guest_values::Word(base, d::kEntryTableGuard);
  if (!(guard & 1)) {
    Caller call(ctx, base, addr::EntryTable_Instance);
    StackFrame<0x50> frame(ctx, base);
    guest_values::SetWord(base, d::kEntryTableGuard, guard | 1);
    call(addr::EntryTable_Construct, {table});
  }
  ctx.r3.u64 = table;
}

// Formats into the shared text buffer. The values in r4..r10 go to their slots of the caller's argument
// area, where any further ones already follow them, and the argument list starts at the slot of r4. Names of
// lobby players are among the values, so the text is cut at the buffer's end (and terminated there).
PPC_FUNC(Text_FormatShared) {
  namespace d = small_routines_detail;
  const uint32_t sp = ctx.r1.u32;
  const uint32_t format = ctx.r3.u32;
  for (int r = 4; r <= 10; ++r) vela::Store64(base, sp + 0x10 + 8u * uint32_t(r - 3), ctx.gpr(r).u64);
  const uint32_t buffer = GA(d::kSharedText);
  Caller call(ctx, base, addr::Text_FormatShared);
  const KeepReturnAddress keep(ctx);
  const uint32_t written = call(addr::Console_vsnprintf, {buffer, d::kSharedTextRoom, format, sp + 0x18});
  if (int32_t(written) < 0 || written >= d::kSharedTextRoom) vela::Store8(base, buffer + d::kSharedTextRoom, 0);
}

// The big-endian float in the next 4 bytes at the cursor, read byte by byte; the cursor moves past it.
PPC_FUNC(Stream_ReadFloat) {
  const uint32_t cursor = vela::Load32(base, ctx.r3.u32);
  uint32_t bits = 0;
  for (uint32_t i = 0; i < 4; ++i) bits = (bits << 8) | vela::Load8(base, cursor + i);
  ctx.f1.f64 = double(std::bit_cast<float>(bits));
  vela::Store32(base, ctx.r3.u32, cursor + 4);
}

// Entry r4 (24 bytes each, from the word +12) of an array object, when the array has it.
PPC_FUNC(Array24_EntryIfValid) {
  const uint32_t object = ctx.r3.u32, index = ctx.r4.u32;
  Caller call(ctx, base, addr::Array24_EntryIfValid);
  StackFrame<0x50> frame(ctx, base);
  const bool valid = call(addr::Array24_IsValid, {object, index}) != 0;
  ctx.r3.u64 = valid ? uint32_t(vela::Load32(base, object + 12) + 24 * index) : 0;
}

}  // namespace guest
