// The two dispatchers the fight scene calls once per displayed frame on the front-end screens: first the
// backdrop of the current screen mode, then its art (portraits, roster, pictures, images and the marker).
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/frontend/frontend.h"
#include "guest/presentation/frontend/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_frontend {

// The cycle marker, on the screens that have it, while the front end raises it.
void Marker(Caller& call, const uint8_t* base) {
  if (Byte(base, kCycleMarkerFlag) != 0) call(addr::ScreenArt_DrawCycleMarker);
}

}  // namespace presentation_frontend

PPC_FUNC(ScreenArt_Draw) {
  using namespace presentation_frontend;
  if (Byte(base, kScreenArtEnabled) == 0) return;
  Caller call(ctx, base, addr::ScreenArt_Draw);
  StackFrame<0x60> frame(ctx, base);
  switch (const int32_t mode = SWord(base, kScreenModeWord)) {
    case 2:
      vela::Store8(base, GA(kCycleMarkerFlag), 0);
      call(addr::RosterCells_Draw);
      break;
    case 3:
      call(addr::Portrait_DrawMode3);
      for (uint32_t side = 0; side < 2; ++side) {
        if (SWord(base, kSideFighterId[side]) == kBossFighter) call(addr::FighterPicture_Draw, {side});
      }
      Marker(call, base);
      break;
    case 5:
      call(addr::Portrait_DrawMode5);
      Marker(call, base);
      break;
    case 6:
    case 7:
      call(addr::Portrait_DrawMode6And7, {mode == 7 ? 1u : 0u});
      Marker(call, base);
      break;
    case 9:
      call(addr::Portrait_DrawMode9);
      call(addr::ScreenArt_DrawMode9Images);
      Marker(call, base);
      Marker(call, base);  // and mode 10's own, over the first
      break;
    case 10:
      Marker(call, base);
      break;
    default:
      break;
  }
}

PPC_FUNC(ScreenBackdrop_Draw) {
  using namespace presentation_frontend;
  if (Byte(base, kScreenArtEnabled) == 0) return;
  Caller call(ctx, base, addr::ScreenBackdrop_Draw);
  StackFrame<0x60> frame(ctx, base);
  switch (SWord(base, kScreenModeWord)) {
    case 2:
      call(addr::Backdrop_DrawPicture);
      break;
    case 3:
    case 5:
    case 6:
    case 7:
      call(addr::Backdrop_DrawScrolling);
      break;
    case 9:
      call(addr::Backdrop_DrawPicture);
      call(addr::ScreenArt_DrawProgressRow);
      break;
    default:
      break;
  }
}

}  // namespace guest
