// The fight frame, which both images run: the network layer tells its two match tests apart by their return
// addresses, which lie at other distances from the routine's start in the Title Update.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/startup/frame/routines.h"

namespace guest::fight_frame {

struct CallSites {
  uint32_t self;                  // the routine's address in its image
  uint32_t wish_test_return;      // distance of the catch-up wish's match test's return address
  uint32_t takeover_test_return;  // distance of the frame services' takeover test's return address
};
inline constexpr CallSites kReleaseCallSites{addr::FightFrame, 0x108, 0x3F0};

// One fight frame; the caller keeps the routine's stack frame.
void RunFightFrame(vela::PPCContext& ctx, Caller& call, uint8_t* base, const CallSites& sites);

}  // namespace guest::fight_frame
