// The Direct3D runtime's device reset and its persist-display call, which hands a texture to the kernel's
// VdPersistDisplay so that the display keeps showing it while the next executable starts. Both are recorded;
// the persisted texture is the device's last picture.
#include "guest/console/d3d/routines.h"
#include "runtime/console/d3d/stand_in.h"

namespace vela::imports {

// Reset(device r3, presentation parameters r4): the parameters' 124 bytes are kept with the call; r3 = 0.
PPC_FUNC(__imp__D3D_Reset) {
  d3d::Call call = guest::d3d_stand_in::Begin(d3d::Op::kReset, guest::addr::D3D_Reset, ctx);
  if (ctx.r4.u32 != 0) {
    call.data.resize(124);
    vela::GuestRead(base, ctx.r4.u32, call.data.data(), 124);
  }
  d3d::Log().Append(std::move(call));
  ctx.r3.u64 = 0;
}

// PersistDisplay(device r3, texture r4, scaler parameters r5 or 0): r3 = 0.
PPC_FUNC(__imp__D3D_PersistDisplay) {
  d3d::Call call = guest::d3d_stand_in::Begin(d3d::Op::kPersistDisplay, guest::addr::D3D_PersistDisplay, ctx);
  call.value = ctx.r4.u32;
  d3d::Log().Append(std::move(call));
  ctx.r3.u64 = 0;
}

}  // namespace vela::imports
