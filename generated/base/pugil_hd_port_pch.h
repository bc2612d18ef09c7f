// The header every translated guest routine includes: the register file, guest memory, calls through the
// function table, the image address chooser, the arcade registers, and the trap handler.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

// Called by a translated routine at a trap instruction whose condition holds; logs and lets the guest go on.
void ppc_trap(vela::PPCContext& ctx, uint8_t* base, uint16_t code);
