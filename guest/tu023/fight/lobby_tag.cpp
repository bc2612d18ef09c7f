// The Title Update's tag-10 announcement of the lobby: the release announcement without the refresh of the
// lobby's QoS listen data.
#include "guest/core/call.h"
#include "guest/network/lobby/tag10.h"
#include "guest/tu023/fight/routines.h"

namespace guest::tu023 {

PPC_FUNC(Lobby_QueueTag10) {
  Caller call(ctx, base, addr::Lobby_EndSession);
  ctx.r3.u64 = lobby_state::QueueTag10(call, base, false);
}

}  // namespace guest::tu023
