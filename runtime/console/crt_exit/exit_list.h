// The console C runtime's exit list. The game registers routines with atexit while its static objects are
// built; after GameMain returns, the C runtime's exit runs them, the last registered first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace guest::console_exit {

// The list holds this many routines; a registration past it fails (-1). The C standard asks for at least 32.
// The game registers one routine for each of its static objects with an exit routine (its initialiser table
// has 255 slots) and more for objects built on first use, so the list is four times the initialiser table.
inline constexpr size_t kMostExitFunctions = 1024;

// Runs every registered routine, the last registered first, on the given register file; each is called with
// no arguments at the guest address it was registered with. A routine registered while they run is run too,
// before the older ones. The list is empty afterwards.
void RunExitFunctions(vela::PPCContext& ctx, uint8_t* base);

// How many routines wait to be run.
size_t ExitFunctionCount();

// Forgets every registered routine without running it.
void ClearExitFunctions();

}  // namespace guest::console_exit
