// The game layer's globals that its start-up, frame and services share.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::game_app {

inline constexpr uint32_t kModeHandler = 0x83C1A820u;     // routine the game update calls on each pass; 0 = none
inline constexpr uint32_t kUiStepEnable = 0x83E37F57u;    // byte: the UI step runs only when non-zero
inline constexpr uint32_t kUiStepSuppress = 0x83E38488u;  // byte: ... and only when this is zero
inline constexpr uint32_t kUiRoot = 0x8480BD80u;          // the UI root object (2,076 bytes)
inline constexpr uint32_t kUiTimeStep = 0x820084A4u;      // float: the UI step's time step
inline constexpr uint32_t kPendingEntryKey = 0x83C1A840u, kPendingEntry = 0x83C1A844u;
inline constexpr uint32_t kContextReady = 0x83A378BCu;    // 1 once the game context exists
inline constexpr uint32_t kUiStepEarly = 0x83C1A8A4u;     // the UI step ran before the context was ready
inline constexpr uint32_t kGameScene = 0x83C1A880u;       // the 68-byte game scene
inline constexpr uint32_t kUiEventEachStep = 0x83C1A8A8u; // non-zero: send the step event each UI step
inline constexpr uint32_t kUiStepEvent = 0x753F3A21u;
inline constexpr uint32_t kSlotStride = 0x84817E7Cu;      // size of one per-slot record of the game state
inline constexpr uint32_t kGameState = 0x83C1A8B8u;
inline constexpr uint32_t kDisplayObject = 0x847FAF4Cu;   // the engine's display object
inline constexpr uint32_t kBootScript = 0x83C1A824u;
inline constexpr uint32_t kMemoryTag = 0x83A4EB08u;       // 255 = untagged allocations
inline constexpr uint32_t kUntagged = 255;

// The game context block: what a restart puts back into the engine.
inline constexpr uint32_t kContextStringTable = 0x83C1A860u, kContextHandlerTable = 0x83C1A864u;
inline constexpr uint32_t kContextDisplay = 0x83C1A86Cu, kContextEngineA = 0x83C1A870u;
inline constexpr uint32_t kContextEngineB = 0x83C1A874u, kContextEngineC = 0x83C1A878u;
inline constexpr uint32_t kContextBootScript = 0x83C1A87Cu, kContextUiState = 0x83C1A884u;

// The four rows of the default matrix, in the executable's read-only data.
inline constexpr uint32_t kDefaultRows[4] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u, 0x8200DAF0u};

// The primary and secondary string tables and the language that picks each table's text array.
inline constexpr uint32_t kPrimaryTable = 0x84817E6Cu, kSecondaryTable = 0x84817E68u;
inline constexpr uint32_t kLanguage = 0x8481A29Cu;
inline constexpr uint32_t kEmptyText = 0x8200354Bu;

// Two engine services of the platform configuration that stand as routines of this folder: the disk
// interface the file layer takes (the word 0x83A4EDA4), and the system notification listener (areas 237)
// with the engine's notification state reset.
void File_SetDiskInterface(uint8_t* base, uint32_t disk);
void Notify_CreateListener(Caller& call, uint8_t* base);

// The main view's word +0x1E8 (its projection selector), which the engine services' set-up clears after the
// view is initialised.
void ViewRecord_SetWord1E8(uint8_t* base, uint32_t view, uint32_t value);

}  // namespace guest::game_app
