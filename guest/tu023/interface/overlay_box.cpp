// The Title Update's start-up overlay box: the release panel engine with the Title Update's member.
#include "guest/startup/memory_use/memory_use.h"
#include "guest/tu023/interface/routines.h"

namespace guest::tu023 {

PPC_FUNC(OverlayBox_Init) { memory_use::InitPanel(ctx, base, memory_use::kTitleUpdatePanel); }

}  // namespace guest::tu023
