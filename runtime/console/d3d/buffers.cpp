// The console Direct3D runtime's vertex and index buffers, with their Direct3D 9 meaning: a buffer is an object
// of the stand-in's arena {type, reference count, length, data address} whose data follows it; locking gives
// the data's address, releasing drops one reference. A buffer of no bytes, or one the arena cannot hold, is not
// made (0 is returned).
#include <utility>

#include "guest/console/d3d/routines.h"
#include "runtime/console/d3d/device.h"
#include "runtime/console/d3d/stand_in.h"
#include "runtime/vela/ppc/memory.h"

namespace vela::imports {

namespace d3d_buffers_detail {

using vela::d3d::Call;
using vela::d3d::Op;
inline constexpr uint32_t kObjectSize = 16;
inline constexpr uint32_t kLength = 8, kData = 12;

// Create(length r3, ...): the new buffer in r3.
void Create(vela::PPCContext& ctx, uint8_t* base, Op op, uint32_t routine, uint32_t type) {
  Call call = guest::d3d_stand_in::Begin(op, routine, ctx);
  const uint32_t length = ctx.r3.u32;
  uint32_t object = 0;
  if (length != 0 && length <= 0x7FFFFFFFu) {
    object = vela::d3d::Log().Allocate(base, kObjectSize + length);
    if (object != 0) {
      vela::Store32(base, object, type);
      vela::Store32(base, object + 4, 1);
      vela::Store32(base, object + kLength, length);
      vela::Store32(base, object + kData, object + kObjectSize);
    }
  }
  call.value = object;
  ctx.r3.u64 = object;
  vela::d3d::Log().Append(std::move(call));
}

// Lock(buffer r3, offset r4, length r5, flags r6): the data's address at the offset, or 0 for no buffer or an
// offset past its end.
void Lock(vela::PPCContext& ctx, uint8_t* base, Op op, uint32_t routine) {
  Call call = guest::d3d_stand_in::Begin(op, routine, ctx);
  const uint32_t object = ctx.r3.u32, offset = ctx.r4.u32;
  uint32_t address = 0;
  if (object != 0 && offset <= vela::Load32(base, object + kLength)) {
    address = vela::Load32(base, object + kData) + offset;
  }
  call.value = address;
  ctx.r3.u64 = address;
  vela::d3d::Log().Append(std::move(call));
}

void Unlock(vela::PPCContext& ctx, Op op, uint32_t routine) {
  vela::d3d::Log().Append(guest::d3d_stand_in::Begin(op, routine, ctx));
}

}  // namespace d3d_buffers_detail

PPC_FUNC(__imp__D3D_CreateVertexBuffer) {
  d3d_buffers_detail::Create(ctx, base, d3d::Op::kCreateVertexBuffer, guest::addr::D3D_CreateVertexBuffer,
                             d3d::tex::kTypeVertexBuffer);
}

PPC_FUNC(__imp__D3D_CreateIndexBuffer) {
  d3d_buffers_detail::Create(ctx, base, d3d::Op::kCreateIndexBuffer, guest::addr::D3D_CreateIndexBuffer,
                             d3d::tex::kTypeIndexBuffer);
}

PPC_FUNC(__imp__D3D_LockVertexBuffer) {
  d3d_buffers_detail::Lock(ctx, base, d3d::Op::kLockVertexBuffer, guest::addr::D3D_LockVertexBuffer);
}

PPC_FUNC(__imp__D3D_LockIndexBuffer) {
  d3d_buffers_detail::Lock(ctx, base, d3d::Op::kLockIndexBuffer, guest::addr::D3D_LockIndexBuffer);
}

PPC_FUNC(__imp__D3D_UnlockVertexBuffer) {
  d3d_buffers_detail::Unlock(ctx, d3d::Op::kUnlockVertexBuffer, guest::addr::D3D_UnlockVertexBuffer);
}

PPC_FUNC(__imp__D3D_UnlockIndexBuffer) {
  d3d_buffers_detail::Unlock(ctx, d3d::Op::kUnlockIndexBuffer, guest::addr::D3D_UnlockIndexBuffer);
}

// ReleaseResource(object r3): lowers the object's reference count (never below 0).
PPC_FUNC(__imp__D3D_ReleaseResource) {
  d3d::Call call = guest::d3d_stand_in::Begin(d3d::Op::kReleaseResource, guest::addr::D3D_ReleaseResource, ctx);
  guest::d3d_stand_in::DropReference(base, call, ctx.r3.u32);
  d3d::Log().Append(std::move(call));
}

}  // namespace vela::imports
