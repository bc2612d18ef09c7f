// The worker pool's creation and destruction, and the workers' thread routine: bind to its hardware thread,
// keep its context in the thread-local slot, then serve one batch per release of its start semaphore.
#include "guest/console/kernel/routines.h"
#include "guest/engine/jobs/routines.h"
#include "guest/engine/jobs/worker_pool.h"

namespace guest {

PPC_FUNC(WorkerPool_Create) {
  using namespace workers;
  Caller call(ctx, base, addr::WorkerPool_Create);
  // The slot exists before any worker starts: each stores its context there first.
  vela::Store32(base, GA(kTlsSlotWord), call(addr::KeTlsAlloc));
  for (uint32_t i = 0; i < kWorkerCount; ++i) {
    const uint32_t record = GA(kRecords) + kRecordSize * i;
    call(addr::Sema_Create, {record + kStartSemaphore, 0});
    call(addr::Sema_Create, {record + kDoneSemaphore, 0});
    vela::Store32(base, record + kWorkerIndex, i);
    vela::Store32(base, record + kBatch, 0);
    vela::Store32(base, record + kBatchCount, 0);
    call(addr::Thread_Start, {0, GA(addr::WorkerThreadMain), record});
  }
  vela::Store64(base, GA(kStoredThree), 3);
  vela::Store64(base, GA(kStoredTen), 10);
  vela::Store8(base, GA(kCreatedFlag), 1);
}

// r3 = the worker's record. Never returns.
PPC_FUNC(WorkerThreadMain) {
  using namespace workers;
  Caller call(ctx, base, addr::WorkerThreadMain);
  const uint32_t record = ctx.r3.u32;
  const uint32_t index = vela::Load32(base, record + kWorkerIndex);
  call(addr::Thread_BindToHardwareThread, {kCurrentThreadHandle, index + 1});
  call(addr::KeTlsSetValue, {vela::Load32(base, GA(kTlsSlotWord)), GA(kContexts) + kContextSize * index});
  for (;;) {
    call(addr::Sema_Wait, {record + kStartSemaphore});
    for (uint32_t k = 0; int32_t(k) < vela::LoadS32(base, record + kBatchCount); ++k) {
      const uint32_t batch = vela::Load32(base, record + kBatch);
      WorkerJob_Run(call, base, vela::Load32(base, batch + 4 * k), index);
    }
    call(addr::Sema_Release, {record + kDoneSemaphore});
  }
}

// The threads are neither stopped nor joined: they stay blocked on the semaphores closed here, and the
// process is ending.
PPC_FUNC(WorkerPool_Destroy) {
  using namespace workers;
  Caller call(ctx, base, addr::WorkerPool_Destroy);
  for (uint32_t i = 0; i < kWorkerCount; ++i) {
    const uint32_t record = GA(kRecords) + kRecordSize * i;
    call(addr::Handle_Close, {record + kStartSemaphore});
    call(addr::Handle_Close, {record + kDoneSemaphore});
  }
  call(addr::KeTlsFree, {vela::Load32(base, GA(kTlsSlotWord))});
  vela::Store8(base, GA(kCreatedFlag), 0);
}

}  // namespace guest
