// The element natives and helpers: the records they read and the game's read-only data they load, and the
// routines of this folder whose own guest addresses are not known yet (they are not in the function table; a
// caller reaches them directly).
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest::element_natives {

// The calls of routines whose own address is not known yet are made as from this address.
inline constexpr uint32_t kUnplacedRoutine = 0;

// Constants and texts of the game's read-only data.
inline constexpr uint32_t kZeroFloat = 0x82000AA0u;      // 0.0
inline constexpr uint32_t kOneFloat = 0x82000A30u;       // 1.0
inline constexpr uint32_t kZeroVector = 0x8200DAF0u;     // the added term of the vector products
inline constexpr uint32_t kOnesVector = 0x8200DB00u;     // the start of the size and colour factors
inline constexpr uint32_t kPathJoinText = 0x820270B0u;   // between the path prefix and a string-table text

// UI element words of the handle natives.
inline constexpr uint32_t kElementRecord = 16;           // +36 of the record: bit 0x02000000 not replicated
inline constexpr uint32_t kRecordFlags = 36;
inline constexpr uint32_t kNotReplicated = 0x02000000u;
inline constexpr uint32_t kElementRemoteRef = 92;
inline constexpr uint32_t kElementHandle = 260;
inline constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
// The prefix text in the lazily made 280-byte block, and the local buffer the path is built in.
inline constexpr uint32_t kBlockPrefixText = 136;
inline constexpr uint32_t kPathBufferBytes = 256;
// The replicated events the natives record, and the word of the event record they fill.
inline constexpr uint32_t kEventValue = 106, kEventStop = 115, kEventWord = 4;

// A transition record: four pairs of start and end vectors, then the element the blend is written into.
namespace transition {
inline constexpr uint32_t kPairBytes = 32;
inline constexpr uint32_t kPosition = 0, kSize = 32, kRotation = 64, kColour = 96;
inline constexpr uint32_t kEnd = 16;
inline constexpr uint32_t kElement = 128;
}  // namespace transition
// The settings a screen gives its element transitions: four curve kinds and the progress.
namespace settings {
inline constexpr uint32_t kPositionCurve = 0, kSizeCurve = 4, kRotationCurve = 8, kColourCurve = 12;
inline constexpr uint32_t kProgress = 16;
inline constexpr uint32_t kCurrent = 0x8484C070u;  // the settings in force while a screen updates
// The screen-set value names: position, size, rotation, colour curves, then the progress.
inline constexpr uint32_t kCurveNames[4] = {0x82029468u, 0x8202945Cu, 0x82029450u, 0x82029444u};
inline constexpr uint32_t kProgressName = 0x82029430u;
}  // namespace settings
// UI element fields a transition writes.
namespace element {
inline constexpr uint32_t kState = 112;
inline constexpr uint32_t kTransitionsOn = 0x01;
inline constexpr uint32_t kTransformAndLayoutStale = 0x18;
inline constexpr uint32_t kPosition = 128, kSize = 144, kColour = 160, kRotation = 176;
inline constexpr uint32_t kAuthoredSize = 220, kAuthoredColour = 256;
// The chain of elements a container holds, and each element's key.
inline constexpr uint32_t kChainFirst = 128, kChainNext = 360, kKey = 20;
}  // namespace element

// Engine objects and attachment links.
namespace link {
inline constexpr uint32_t kParent = 0, kChild = 4, kNext = 8, kDescriptor = 12, kIndex = 14, kOffset = 16;
inline constexpr uint32_t kSmooth = 32;
inline constexpr uint16_t kFollowBone = 0x0001, kFollowPoint = 0x0002;
}  // namespace link
namespace object {
inline constexpr uint32_t kRender = 16;          // the render record: +0 position, +16 orientation, +36 flags
inline constexpr uint32_t kRenderPosition = 0, kRenderOrientation = 16, kRenderFlags = 36;
inline constexpr uint32_t kRenderNoPrepare = 0x00000001u;
inline constexpr uint32_t kPositionCopy = 64;
inline constexpr uint32_t kScale = 32;
inline constexpr uint32_t kPoints = 200;         // the attach point (node) table
inline constexpr uint32_t kFirstLink = 264, kOwnLink = 268;
inline constexpr uint32_t kPrepareSlot = 9;      // the class table's tenth word
inline constexpr uint32_t kPoseSlot = 2;         // entry +8: the object's pose
}  // namespace object
// An attach point table: the count, the 176-byte entries (+0 name hash, +80 the point's matrix).
namespace points {
inline constexpr uint32_t kCount = 0, kEntries = 8, kEntryBytes = 176, kMatrix = 80;
}  // namespace points

// The named render slots: count, capacity, first record; a record's track block and level.
namespace slot {
inline constexpr uint32_t kTrackBlock = 12, kLevel = 160;
inline constexpr uint32_t kSwitchOn = 2, kSwitchOff = 0;
}  // namespace slot

}  // namespace guest::element_natives

namespace guest {

// The cue natives (a cue named by a key; a cue with a position).
PPC_FUNC(ScriptNative_CueByKey);
PPC_FUNC(ScriptNative_CueAtPosition);
// The render entry native that toggles the queue flag of an entry's track block.
PPC_FUNC(RenderEntryNative_ToggleQueueFlag);
// The element transitions' per-frame step.
PPC_FUNC(ElementTransition_Update);
// The scene objects: the attach nodes' world matrices, a bone or node named by hash, and following a leader.
PPC_FUNC(SceneObject_UpdateAttachNodes);
PPC_FUNC(Model_ResolveNodeRef);
PPC_FUNC(FollowRecord_Set);
// The flow programs: the next instruction, and a position and a vector packed byte by byte.
PPC_FUNC(FlowProgram_NextInstruction);
PPC_FUNC(FlowRecord_PackVectors);

// The helpers of those routines, on the calling routine's Caller: an instruction's length in bytes, and
// three or four floats written at a cursor one byte at a time (the cursor word advances by 4 per float).
uint32_t FlowInsn_Length(Caller& call, const uint8_t* base, uint32_t instruction);
void Vec3_StoreBytes(uint8_t* base, uint32_t vector, uint32_t cursor);
void Vec4_StoreBytes(uint8_t* base, uint32_t vector, uint32_t cursor);

}  // namespace guest
