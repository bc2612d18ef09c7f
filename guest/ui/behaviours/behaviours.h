// Behaviours: 112-byte records of the script task table that change a UI object's values frame by frame.
// The common fields (+84 onward) are the task record's; the first 84 bytes are each kind's own.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/ui_scripts/runtime/script_tasks.h"

namespace guest::behaviour {

using script_tasks::kCallback;
using script_tasks::kElapsed;
using script_tasks::kKey;
using script_tasks::kState;
inline constexpr uint32_t kDataBytes = script_tasks::kDataBytes, kRecordSize = script_tasks::kRecordBytes;
inline constexpr uint32_t kOwnerField = script_tasks::kUserWord;  // the UI object whose chain holds it

// Update results.
inline constexpr uint32_t kUnknownState = 0, kHoldBack = 1, kGoOn = 2, kFinished = 3;
// States the updates look at.
inline constexpr uint8_t kLinked = script_tasks::kAdding, kNew = script_tasks::kNew;
inline constexpr uint8_t kRunning = script_tasks::kRunning, kStopping = script_tasks::kReleasing;

// A UI object: its record (+16) and its behaviour chain header (+336); the slot-1 "target" object's value.
inline constexpr uint32_t kObjectRecord = 16, kObjectChain = 336, kTargetSlot = 1, kTargetValue = 68;

// Float constants of the game's data.
inline constexpr uint32_t kZero = 0x82000AA0u, kUnit = 0x82000A30u, kReflectBase = 0x82000AE0u;

// The native registry: 12-byte entries {+0 signature id, +4 routine, +8 name hash}.
inline constexpr uint32_t kNatives = 0x8480BD88u, kNativeSize = 12, kNativeSignature = 0, kNativeRoutine = 4;
inline uint32_t NativeEntry(uint32_t natives, int32_t index) { return natives + kNativeSize * uint32_t(index); }

// Group: a child chain header at +0.
// Watcher.
inline constexpr uint32_t kWatchHandle = 0, kWatchObject = 4, kWatchRef0 = 8, kWatchRef1 = 9, kWatchRefTail = 10;
inline constexpr uint32_t kWatchNative = 12;
// Pulse.
inline constexpr uint32_t kPulseSpeed = 0, kPulseDirection = 16;
// Timed value.
inline constexpr uint32_t kTvTarget = 0, kTvDuration = 4, kTvRate = 8, kTvDistance = 12, kTvResult = 16;
// Wait.
inline constexpr uint32_t kWaitTag = 0, kWaitDuration = 4, kWaitResult = 8;

// The common part of every initialiser: links cleared, data cleared, the update routine stored.
void InitCommon(uint8_t* base, uint32_t record, uint32_t update);

}  // namespace guest::behaviour
