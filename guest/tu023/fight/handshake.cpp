// The Title Update's connection handshake: the release pool's handshake with the protocol word 0x0700, so a
// console of one image passes over the connection requests of the other.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/transport/handshake.h"
#include "guest/tu023/fight/routines.h"

namespace guest::tu023 {

PPC_FUNC(NetHost_OnListenMessage) {
  Caller call(ctx, base, addr::NetHost_OnListenMessage);
  StackFrame<0x50> frame(ctx, base, 32);
  net_pool::OnListenMessage(ctx, call, base, frame.Local(0), net_pool::kTitleUpdateProtocol);
}

PPC_FUNC(NetPoolSlot_Update) {
  Caller call(ctx, base, addr::NetPoolSlot_Update);
  net_pool::UpdateSlot(ctx, call, base, net_pool::kTitleUpdateProtocol);
}

}  // namespace guest::tu023
