// The script objects' handle records (112 bytes, addressed by 16-bit handles): resolving a handle, a record's
// empty state, and the name hashes computed once and kept.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/script_objects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace handles_detail {

// A handle record: the class payload, name hash, a word, the handler routine, a float, a word, the three
// link halfwords (next, second link, own handle) and two bytes.
constexpr uint32_t kRecordBytes = 112, kPayloadBytes = 0x54;
constexpr uint32_t kNameHash = 0x54, kWord58 = 0x58, kHandler = 0x5C, kValue = 0x60, kWord64 = 0x64;
constexpr uint32_t kNextLink = 0x68, kSecondLink = 0x6A, kOwnHandle = 0x6C, kByte6E = 0x6E, kKindBits = 0x6F;
constexpr uint16_t kNoLink = 0xFFFF;
constexpr uint32_t kHandleIndexMask = 0x1FF;
constexpr uint32_t kEmptyValue = 0x82000AA0u;  // the float a fresh record's value starts at

void Links(uint8_t* base, uint32_t record) {
  vela::Store16(base, record + kNextLink, kNoLink);
  vela::Store16(base, record + kSecondLink, kNoLink);
  vela::Store16(base, record + kOwnHandle, kNoLink);
}

void Empty(uint8_t* base, uint32_t record, uint32_t handler) {
  Links(base, record);
  vela::GuestFill(base, record, 0, kPayloadBytes);
  vela::Store32(base, record + kNameHash, 0);
  vela::Store32(base, record + kWord58, 0);
  vela::StoreFloat(base, record + kValue, float(guest_values::Constant(base, kEmptyValue)));
  Links(base, record);
  vela::Store32(base, record + kWord64, 0);
  vela::Store8(base, record + kByte6E, 0);
  vela::Store8(base, record + kKindBits, 0);
  vela::Store32(base, record + kHandler, handler);
}

struct CachedHash {
  uint32_t self, guard, hash, name;
};
constexpr uint32_t kComputed = 0x1;
constexpr CachedHash kHash1{addr::CachedNameHash_Get1, 0x8484B5ECu, 0x8484B5E8u, 0x82027EDCu};
constexpr CachedHash kHash2{addr::CachedNameHash_Get2, 0x8484B5F4u, 0x8484B5F0u, 0x82027EECu};
constexpr CachedHash kHash3{addr::CachedNameHash_Get3, 0x8484B5FCu, 0x8484B5F8u, 0x82027F04u};
constexpr CachedHash kHash4{addr::CachedNameHash_Get4, 0x8484B62Cu, 0x8484B628u, 0x82027F1Cu};
constexpr CachedHash kHash5{addr::CachedNameHash_Get5, 0x8484B634u, 0x8484B630u, 0x82027F2Cu};

// The guard is set before the name is hashed.
uint32_t Cached(vela::PPCContext& ctx, uint8_t* base, const CachedHash& m) {
  namespace gv = guest_values;
  Caller call(ctx, base, m.self);
  const uint32_t guard = gv::Word(base, m.guard);
  if ((guard & kComputed) != 0) return gv::Word(base, m.hash);
  gv::SetWord(base, m.guard, guard | kComputed);
  const uint32_t hash = call(addr::HashName, {GA(m.name)});
  gv::SetWord(base, m.hash, hash);
  return hash;
}

}  // namespace handles_detail

// (table, address of a handle) -> the handle's record, or 0 when the handle is not live. The handle is read
// once, into a slot of the frame that the table's check reads.
PPC_FUNC(HandleTable112_Get) {
  namespace d = handles_detail;
  Caller call(ctx, base, addr::HandleTable112_Get);
  StackFrame<0x50> frame(ctx, base, 0x10);
  const uint32_t table = ctx.r3.u32;
  const uint16_t handle = vela::Load16(base, ctx.r4.u32);
  const uint32_t slot = frame.Local(0);
  vela::Store16(base, slot, handle);
  const bool live = call(addr::HandleTable112_CheckHandle, {table, slot}) != 0;
  ctx.r3.u64 = live ? table + d::kRecordBytes * (handle & d::kHandleIndexMask) : 0;
}

PPC_FUNC(HandleTable112Record_InitB) {
  handles_detail::Empty(base, ctx.r3.u32, GACode(addr::RotationTween_Update));
}

PPC_FUNC(HandleTable112Record_InitA) {
  namespace d = handles_detail;
  Caller call(ctx, base, addr::HandleTable112Record_InitA);
  const uint32_t record = ctx.r3.u32;
  d::Empty(base, record, GACode(addr::BehaviourGroup_Update));
  vela::Store32(base, record + d::kNameHash, call(addr::CachedNameHash_Get1));
}

PPC_FUNC(CachedNameHash_Get1) { ctx.r3.u64 = handles_detail::Cached(ctx, base, handles_detail::kHash1); }
PPC_FUNC(CachedNameHash_Get2) { ctx.r3.u64 = handles_detail::Cached(ctx, base, handles_detail::kHash2); }
PPC_FUNC(CachedNameHash_Get3) { ctx.r3.u64 = handles_detail::Cached(ctx, base, handles_detail::kHash3); }
PPC_FUNC(CachedNameHash_Get4) { ctx.r3.u64 = handles_detail::Cached(ctx, base, handles_detail::kHash4); }
PPC_FUNC(CachedNameHash_Get5) { ctx.r3.u64 = handles_detail::Cached(ctx, base, handles_detail::kHash5); }

}  // namespace guest
