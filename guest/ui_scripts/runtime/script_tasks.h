// The script task table: 511 records of 112 bytes named by 16-bit handles, and the task list header that each
// owner keeps; with the table and list operations that have no guest address of their own.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest::script_tasks {

inline constexpr uint32_t HandleTable112Ptr = 0x8484B694u;
inline constexpr uint32_t kRecords = 511, kRecordBytes = 112;
inline constexpr uint32_t kFreeStack = 57232, kFreeTop = 59276, kSerial = 59280;
inline constexpr uint16_t kNoTask = 0xFFFF;
// Record fields.
inline constexpr uint32_t kDataBytes = 84;
inline constexpr uint32_t kKey = 84, kUserWord = 88, kCallback = 92, kElapsed = 96, kOwner = 100;
inline constexpr uint32_t kNext = 104, kPrevious = 106, kOwnHandle = 108, kAnswer = 110, kState = 111;
// States.
inline constexpr uint8_t kFree = 0, kAllocated = 1, kAdding = 8, kNew = 16, kRunning = 32, kReleasing = 64,
                         kReleased = 128;
// Callback answers.
inline constexpr uint32_t kAnswerContinue = 2, kAnswerFinished = 3;
// List header fields: first, last, count (u16), flags (u16: 0x0100 busy, 0x0200 release pending), nesting.
inline constexpr uint32_t kFirst = 0, kLast = 2, kCount = 4, kFlags = 6, kNesting = 8;
inline constexpr uint16_t kBusy = 0x0100, kReleasePending = 0x0200;
// The start step: the 0.0 of the game executable's data.
inline constexpr uint32_t kStartStep = 0x82000AA0u;

inline constexpr bool NamesRecord(uint16_t handle) { return handle >= 512 && (handle & 0x1FF) != 0x1FF; }

// Table base in the pointer word.
uint32_t Table(const uint8_t* base);

// A new handle (0xFFFF when the table is exhausted even after collecting orphans) into `out`.
void HandleTable112_Alloc(Caller& call, uint8_t* base, uint32_t out, uint32_t table);
// Frees the records that are in use but lost from their owners' lists.
void HandleTable112_Collect(Caller& call, uint8_t* base, uint32_t table);
// The first record from the start handle's index on that the owner owns, into `out` (0xFFFF when none).
void HandleTable112_FindOwnedBy(uint8_t* base, uint32_t out, uint32_t table, uint32_t owner, uint32_t start);
// Adds a task from a template at the front of a list; its handle (or 0xFFFF) into `out`.
void TaskList_AddFront(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t list,
                       uint32_t user_word, uint32_t task_template);
// Sets a list's header up, dropping the tasks of an earlier set-up; and tears a list down.
void TaskList_Init(Caller& call, uint8_t* base, uint32_t list);
void TaskList_Destroy(Caller& call, uint8_t* base, uint32_t list);
void TaskList_KillAllThunk(Caller& call, uint32_t list);

}  // namespace guest::script_tasks
