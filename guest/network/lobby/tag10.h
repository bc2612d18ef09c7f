// The lobby's tag-10 announcement, which both images run: the release image also publishes the lobby's QoS
// listen data before it queues the tag.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::lobby_state {

// 5 when the lobby's session has not started (flags 1 and 4), else 0; the tag is queued unless it is pending.
uint32_t QueueTag10(Caller& call, uint8_t* base, bool publishes_qos);

}  // namespace guest::lobby_state
