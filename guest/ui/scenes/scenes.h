// A user-interface scene: one running instance of a script state machine (its description), with its
// current, previous and pending states, flags, count-down timer, float slots and variable table.
#pragma once

#include <cstdint>

namespace guest::ui_scene {

// The scene record (96 bytes).
inline constexpr uint32_t kDescription = 0, kCurrent = 4, kPrevious = 8, kPending = 12, kOwner = 16;
inline constexpr uint32_t kEventArgA = 20, kEventArgB = 24, kClearedA = 28, kClearedB = 32, kRequestValue = 36;
inline constexpr uint32_t kFlags = 40, kFloats = 44, kInitialFloats = 60, kFloatSlots = 4, kTimer = 76;
inline constexpr uint32_t kClearedC = 84, kVarTable = 88, kPublishMode = 92, kSceneSize = 96;

// Flag bits of kFlags.
inline constexpr uint32_t kStarted = 0x001, kRunning = 0x002, kRanInPass = 0x004, kRanInFrame = 0x008;
inline constexpr uint32_t kDoneInPass = 0x010, kDoneInFrame = 0x020, kChangePending = 0x080;
inline constexpr uint32_t kTimeoutPosted = 0x100, kStopEvaluating = 0x200, kFrozen = 0x400;

// The description (a script state machine object).
inline constexpr uint32_t kStateTable = 0, kStateCount = 4, kGlobalList = 32, kStartNode = 52;
// A state entry (48 bytes) and its method table.
inline constexpr uint32_t kStateSize = 48, kMethods = 0, kModeValue = 4, kNodeKind = 8, kReenter = 28;
inline constexpr uint32_t kTransitionList = 32, kListData = 0, kListCount = 12;  // list fields from kTransitionList
inline constexpr uint32_t kMethodEnter = 8, kMethodExit = 12, kMethodNext = 16;
inline constexpr uint32_t kStateNodeKind = 1, kReenterBit = 1;
// Transition records of the lists (12 bytes): a state's {event, condition, transition}, the global
// list's {event, transition, condition}.
inline constexpr uint32_t kRecordSize = 12, kRecordEvent = 0, kStateRecordCondition = 4, kStateRecordTransition = 8;
inline constexpr uint32_t kGlobalRecordTransition = 4, kGlobalRecordCondition = 8;
// A transition.
inline constexpr uint32_t kTarget = 4, kHandler = 8, kTransitionFlags = 16, kInternal = 2;
inline constexpr uint32_t kHandlerKindBits = 0x3C000000u;

// Events of fixed ids.
inline constexpr uint32_t kTimeoutEvent = 0xBE048B88u, kRequestEvent = 0x04D27185u;
// Owners whose object's flags hold one of these bits stop the queue walk.
inline constexpr uint32_t kOwnerObject = 16, kObjectFlags = 36, kOwnerStopBits = 0x20500u;
inline constexpr uint32_t kMaxPasses = 32;

// Globals.
inline constexpr uint32_t kCurrentHeapWord = 0x83A4EB08u, kDefaultEventQueue = 0x8480BD80u;
inline constexpr uint32_t kGlobalVarTable = 0x8484BC68u;

}  // namespace guest::ui_scene
