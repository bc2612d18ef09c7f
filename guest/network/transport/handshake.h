// The connection handshake of the transport's connection pool, which both images run: the request carries a
// protocol word, and a listening pool takes only the requests whose high byte is its own.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::net_pool {

inline constexpr uint16_t kReleaseProtocol = 0x0600;
inline constexpr uint16_t kTitleUpdateProtocol = 0x0700;

// r3 table, r4 payload, r5 message, r6 length: a connection request from a peer no slot serves gets a slot;
// `text` is 32 bytes on the routine's own stack for the peer's address text.
void OnListenMessage(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t text, uint16_t protocol);
// r3 slot, r5 byte budget, r6 packet budget, r7 packets-sent counter, f1 elapsed seconds: the slot's
// handshake, keep-alive and time-outs, ending in the connection's own update (a tail branch).
void UpdateSlot(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint16_t protocol);

}  // namespace guest::net_pool
