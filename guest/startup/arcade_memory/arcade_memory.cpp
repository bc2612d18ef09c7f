// Builds the arcade program's machine block once at start-up, with the game-file load buffer and the
// netplay save block, and publishes every region's address.
#include "guest/startup/arcade_memory/arcade_memory.h"

#include "guest/console/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/arcade_memory/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

PPC_FUNC(ArcadeMemory_Init) {
  using namespace arcade_memory;
  Caller call(ctx, base, addr::ArcadeMemory_Init);
  StackFrame<0x60> frame(ctx, base);

  const uint32_t raw = call(addr::Mem_Alloc, {kRawBlockSize});
  vela::Store32(base, Global(kRawBlockWord), raw);
  vela::Store32(base, Global(kGameFileBufferWord), call(addr::Mem_Alloc, {kGameFileBufferSize}));
  // Without a block there is nothing to publish: the base word says so with 0, and the region words keep
  // what they held rather than pointing at the bottom of the guest space, which the clear would wipe.
  const uint32_t block = raw ? (raw + 0xFFFFu) & ~0xFFFFu : 0;
  vela::Store32(base, Global(kBlockBaseWord), block);
  if (vela::Load32(base, Global(kSaveBlockWord)) == 0) {
    vela::Store32(base, Global(kSaveBlockWord), call(addr::Mem_Alloc, {kSaveBlockSize}));
  }

  if (block) {
    vela::Store32(base, Global(RegionWord(0)), block);
    call(addr::Console_memset, {block, 0, kWorkRamSize});
    for (uint32_t i = 1; i < kRegionCount; ++i) {
      vela::Store32(base, Global(RegionWord(i)), block + kRegionOffsets[i]);
    }
    for (uint32_t i = 0; i < kAliasCount; ++i) {
      const uint32_t region = vela::Load32(base, Global(RegionWord(kAliasSources[i].region)));
      vela::Store32(base, Global(AliasWord(i)), region + kAliasSources[i].add);
    }
  }

  vela::Store8(base, Global(kOptions + 4), 1);
  vela::Store8(base, Global(kOptions + 24), 0);
  vela::Store8(base, Global(kOptions + 5), 1);
}

}  // namespace guest
