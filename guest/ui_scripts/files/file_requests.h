// The asynchronous file requests: a ring of 32 request records used as a first-in first-out queue (pushed at
// the front, served from the back), 128 path slots the requests share, and handles of serial x 32 + index.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest::file_requests {

inline constexpr uint32_t kFileRequests = 0x84817D4Cu;
// The time budget FileRequest_Wait hands the executor.
inline constexpr uint32_t kWaitBudget = 0x82000E1Cu;

// FileRequestQueue.
inline constexpr uint32_t kQueueSlots = 0, kQueueRecords = 4, kQueueRing = 8, kQueueSerial = 24, kQueueCallback = 28;
inline constexpr uint32_t kSlotCount = 128, kSlotSize = 324, kRequestCount = 32, kRequestSize = 40;
inline constexpr uint32_t kSlotsBytes = kSlotCount * kSlotSize, kRecordsBytes = kRequestCount * kRequestSize;
inline constexpr uint32_t kLastSerial = 0x7FFFFFEu;
// IndexRing.
inline constexpr uint32_t kRingFront = 0, kRingBack = 4, kRingCapacity = 8, kRingArray = 12;
// FileRequestSlot.
inline constexpr uint32_t kSlotInUse = 0, kSlotPath = 1, kSlotMode = 257, kSlotBasePosition = 292;
inline constexpr uint32_t kSlotHandle = 296, kSlotOverlapped = 300, kSlotTransferred = 320;
// FileRequest.
inline constexpr uint32_t kRequestKind = 0, kRequestStatus = 4, kRequestFailures = 8, kRequestSlot = 12;
inline constexpr uint32_t kRequestDestination = 16, kRequestCount_ = 20, kRequestPosition = 24;
inline constexpr uint32_t kRequestCancel = 32, kRequestSerial = 36;
enum Kind : uint32_t { kOpen = 0, kRead = 1, kClose = 3 };
enum Status : uint32_t { kFinished = 0, kQueued = 1, kInProgress = 2 };
inline constexpr uint32_t kNoRequest = 0xFFFFFFFFu;

// The index ring's arithmetic, as the game's ring helpers give it.
bool IndexRing_IsEmpty(const uint8_t* base, uint32_t ring);
int32_t IndexRing_NextIndex(const uint8_t* base, uint32_t ring, int32_t index);
bool IndexRing_IsOccupied(const uint8_t* base, uint32_t ring, int32_t index);
void IndexRing_PopBack(Caller& call, uint8_t* base, uint32_t ring);
void IndexRing_Init(Caller& call, uint8_t* base, uint32_t ring, uint32_t array, uint32_t capacity);
// Element access on a ring of 40-byte records.
uint32_t IndexRing_At(const uint8_t* base, uint32_t ring, int32_t index);
uint32_t IndexRing_Front(const uint8_t* base, uint32_t ring);
uint32_t IndexRing_Back(const uint8_t* base, uint32_t ring);
int32_t IndexRing_IndexOf(const uint8_t* base, uint32_t ring, uint32_t element);
uint32_t IndexRing_NextElement(const uint8_t* base, uint32_t ring, uint32_t element);
uint32_t IndexRing_PushFront(Caller& call, uint8_t* base, uint32_t ring);

// The queue's operations whose addresses are not known yet.
void FileRequestQueue_Init(Caller& call, uint8_t* base, uint32_t queue);
void FileRequestQueue_SetCallback(uint8_t* base, uint32_t queue, uint32_t callback);
uint32_t FileRequest_Alloc(Caller& call, uint8_t* base, uint32_t out, uint32_t queue);
uint32_t FileRequest_Find(const uint8_t* base, uint32_t queue, uint32_t handle);
bool FileRequest_IsDone(const uint8_t* base, uint32_t record);
void FileRequest_Wait(Caller& call, uint8_t* base, uint32_t queue, uint32_t record);
void FileRequestHandle_SetNone(uint8_t* base, uint32_t handle_word);

}  // namespace guest::file_requests
