// The netplay hooks' entries in the two images' function tables, each in front of the routine it stands for.
#include "guest/startup/additive_random/routines.h"
#include "src/netplay_hook/netplay_hooks.h"

namespace pugil::netplay {

PPC_FUNC(NetplayTraceCallerHook_base013) { NetplayTraceCaller(ctx, base, &guest::AdditiveRandom_Next); }
PPC_FUNC(NetplayTraceCallerHook_tu023) { NetplayTraceCaller(ctx, base, &guest::AdditiveRandom_Next); }

}  // namespace pugil::netplay
