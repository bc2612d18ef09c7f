// The engine's native registration, the job natives that hand script work to the job queue, the pools of the
// user-interface objects' list links, and the record of the object whose script handler is running.
#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace natives_detail {

constexpr uint32_t kScriptHandlerTarget = 0x8480BD70u;
constexpr uint32_t kJobQueue = 0x847CBFB0u;

constexpr uint32_t kRegisterEngineNatives = ::guest::addr::RegisterEngineNatives;
constexpr uint32_t kUiNativesRegisterA = ::guest::addr::UiNatives_RegisterA;
constexpr uint32_t kUiNativesRegisterB = ::guest::addr::UiNatives_RegisterB;
constexpr uint32_t kUiNativesCacheIndexes = ::guest::addr::UiNatives_CacheIndexes;
constexpr uint32_t kJobQueueCancelById = ::guest::addr::JobQueue_CancelById;
constexpr uint32_t kJobQueueSubmit = ::guest::addr::JobQueue_Submit;

constexpr uint32_t kPoolHeaderSize = 44;

struct LinkPool {
  uint32_t word;
  uint32_t element_size;
  uint32_t alignment;
  uint32_t count;
};
constexpr LinkPool kLinkPools[] = {
    {0x8480BD74u, 60, 16, 128},
    {0x8480BD78u, 64, 16, 640},
    {0x8480BD7Cu, 20, 16, 384},
};

// Submits a job with the float arguments (and an integer after them) in a block on the caller's stack.
inline void SubmitWithBlock(vela::PPCContext& ctx, uint8_t* base, uint32_t job, std::initializer_list<double> floats,
                            bool with_integer, uint32_t from) {
  const uint32_t integer = ctx.r7.u32;
  StackFrame<0x60> frame(ctx, base, 32);
  const uint32_t block = frame.Local(0);
  uint32_t offset = 0;
  for (double f : floats) {
    uie::StoreF(base, block + offset, float(f));
    offset += 4;
  }
  if (with_integer) vela::Store32(base, block + offset, integer);
  Caller(ctx, base, from)(kJobQueueSubmit, {GA(kJobQueue), job, 0, block});
}

}  // namespace natives_detail

namespace nd = natives_detail;

// RegisterAllNatives: the engine's natives, then the user interface's.
PPC_FUNC(RegisterAllNatives) {
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::RegisterAllNatives);
  for (uint32_t registrar :
       {nd::kRegisterEngineNatives, nd::kUiNativesRegisterA, nd::kUiNativesRegisterB, nd::kUiNativesCacheIndexes}) {
    call(registrar);
  }
}

// Native_RestartJob(id): cancels the job (all of jobs 0 to 2, which exclude each other) and submits it again.
PPC_FUNC(Native_RestartJob) {
  const uint32_t id = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::Native_RestartJob);
  if (id < 3) {
    for (uint32_t j = 0; j < 3; ++j) call(nd::kJobQueueCancelById, {GA(nd::kJobQueue), j});
  } else {
    call(nd::kJobQueueCancelById, {GA(nd::kJobQueue), id});
  }
  call(nd::kJobQueueSubmit, {GA(nd::kJobQueue), id, 0, 0});
}

PPC_FUNC(Native_SubmitJob9) {
  nd::SubmitWithBlock(ctx, base, 9, {ctx.f1.f64, ctx.f2.f64, ctx.f3.f64}, false, addr::Native_SubmitJob9);
}

PPC_FUNC(Native_SubmitJob3) {
  nd::SubmitWithBlock(ctx, base, 3, {ctx.f1.f64, ctx.f2.f64, ctx.f3.f64}, false, addr::Native_SubmitJob3);
}

PPC_FUNC(Native_SubmitJob12) {
  nd::SubmitWithBlock(ctx, base, 12, {ctx.f1.f64, ctx.f2.f64, ctx.f3.f64, ctx.f4.f64}, true,
                      addr::Native_SubmitJob12);
}

// UiLinkPools_Init: creates each of the three link pools that does not exist yet.
PPC_FUNC(UiLinkPools_Init) {
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UiLinkPools_Init);
  for (const nd::LinkPool& pool : nd::kLinkPools) {
    if (vela::Load32(base, GA(pool.word)) != 0) continue;
    const uint32_t header = call(uie::kMemAlloc, {nd::kPoolHeaderSize});
    vela::Store32(base, GA(pool.word), header);
    if (header != 0) call(eng::kPoolInit, {header, pool.element_size, pool.alignment, pool.count, 0});
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(ScriptHandlerTarget_Set) { vela::Store32(base, GA(nd::kScriptHandlerTarget), ctx.r3.u32); }

}  // namespace guest
