// Engine service start-up and shut-down: the resource allocator, the asset tables, the resource tree with its
// root group, the shader presets, the scene defaults and the worker pool, taken down in the reverse order.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/engine_services/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_engine_services {

// The word every resource allocation goes through, and the allocator it names when the engine gives none.
constexpr uint32_t kAllocatorWord = 0x83E5F3F8u, kDefaultAllocator = 0x83A4E8E4u;

void Sink(Caller& call, int times) {
  for (int i = 0; i < times; ++i) call(addr::DebugOutputSink);
}

}  // namespace presentation_engine_services

// r3 = the allocator, or 0 for the default one. The worker pool starts last, so nothing before it runs
// beside the worker threads.
PPC_FUNC(EngineServices_Start) {
  using namespace presentation_engine_services;
  Caller call(ctx, base, addr::EngineServices_Start);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t allocator = ctx.r3.u32;
  vela::Store32(base, GA(kAllocatorWord), allocator != 0 ? allocator : GA(kDefaultAllocator));
  call(addr::Asset_ResetTables);
  Sink(call, 4);
  call(addr::Asset_ResetWords);
  call(addr::ResourceTree_Init);
  call(addr::ShaderPresets_Start);
  Sink(call, 1);
  call(addr::SceneDefaults_Init);
  Sink(call, 1);
  call(addr::WorkerPool_Start);
}

// The worker pool goes first and the resource tree last; the allocator word keeps the allocator Start gave.
PPC_FUNC(EngineServices_Stop) {
  using namespace presentation_engine_services;
  Caller call(ctx, base, addr::EngineServices_Stop);
  StackFrame<0x60> frame(ctx, base);
  call(addr::WorkerPool_Stop);
  Sink(call, 3);
  call(addr::ShaderPresets_Stop);
  call(addr::ResourceTree_Shutdown);
  Sink(call, 6);
}

}  // namespace guest
