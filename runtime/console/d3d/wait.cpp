// The Direct3D runtime's single poll of a GPU wait record (r3). The recording device finishes every piece of GPU
// work the moment it is submitted, so a record has always been reached: the poll answers 0 and the caller's
// loop ends.
#include "guest/console/d3d/routines.h"

namespace guest {

PPC_FUNC(D3D_PollWaitRecord) { ctx.r3.u64 = 0; }

}  // namespace guest
