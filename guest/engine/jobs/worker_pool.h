// The pool of five worker threads, one on each of the console's hardware threads 1 to 5, and the geometry
// jobs they run in batches: each worker has a record through which a batch is handed over, a scratch context
// in a thread-local slot, and two output arenas.
//
// The hand-over (which nothing in the game performs): write the batch's array address and job count into the
// worker's record (+8, +12), release its start semaphore once, and wait on its done semaphore; the batch's
// outputs are then in the worker's arenas. One batch per release.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest::workers {

inline constexpr uint32_t kWorkerCount = 5;
inline constexpr uint32_t kRecords = 0x83E5FB30u;
inline constexpr uint32_t kRecordSize = 20;
inline constexpr uint32_t kStoredThree = 0x83E5FBA0u;  // 64-bit words set at creation, read by nothing
inline constexpr uint32_t kStoredTen = 0x83E5FBA8u;
inline constexpr uint32_t kCreatedFlag = 0x83E5FBB0u;  // byte
inline constexpr uint32_t kTlsSlotWord = 0x83E5FBB4u;
inline constexpr uint32_t kEdgeArenas = 0x83E5FBB8u;   // first arena of worker i: + kArenaStride x i
inline constexpr uint32_t kCapArenas = 0x840DFBE0u;    // second arena of worker i
inline constexpr uint32_t kArenaStride = 0x80008u;
inline constexpr uint32_t kArenaData = 0x80000u;
inline constexpr uint32_t kContexts = 0x8435FC10u;
inline constexpr uint32_t kContextSize = 927520;

// The pseudo-handle that names the calling thread.
inline constexpr uint32_t kCurrentThreadHandle = 0xFFFFFFFEu;

// WorkerRecord fields.
inline constexpr uint32_t kStartSemaphore = 0;
inline constexpr uint32_t kDoneSemaphore = 4;
inline constexpr uint32_t kBatch = 8;
inline constexpr uint32_t kBatchCount = 12;
inline constexpr uint32_t kWorkerIndex = 16;

// WorkerArena fields.
inline constexpr uint32_t kArenaCount = 0;
inline constexpr uint32_t kArenaCursor = 4;

// Runs one geometry job on the calling worker thread, with the worker's context from its thread-local slot.
void WorkerJob_Run(Caller& call, uint8_t* base, uint32_t job, uint32_t worker_index);

}  // namespace guest::workers
