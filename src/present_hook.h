// The hook at the title's VdSwap import thunk (both images): every frame the game presents passes through it.
// It hands the frame to the runtime's swap, then counts it for the window title and the overlays and runs the
// per-present pump (src/window_host).
#pragma once

#include "runtime/vela/ppc/context.h"

namespace pugil {

// The VdSwap thunk's guest address in each image.
inline constexpr uint32_t kVdSwapThunkBase013 = 0x83A1BB74u;
inline constexpr uint32_t kVdSwapThunkTu023 = 0x83A1C35Cu;

// Guest thread that presents. Sets no result register.
PPC_FUNC(VdSwapHook);

}  // namespace pugil
