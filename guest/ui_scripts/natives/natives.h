// The script native registry and the native signature records: where they live in guest memory, and the
// registry's two steps that stand as helpers of this folder.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::script_natives {

// The registry: 2,048 entries of 12 bytes {+0 signature id, +4 routine, +8 name hash}, the count in use and
// the largest count allowed.
inline constexpr uint32_t NativeTable = 0x8480BD88u;
inline constexpr uint32_t NativeCount = 0x84811D88u;
inline constexpr uint32_t NativeCapacity = 0x83A4EDA0u;
inline constexpr uint32_t kNativeEntryBytes = 12;
inline constexpr uint32_t kNativeTableSlots = 2048;
inline constexpr uint32_t kNoNative = 0xFFFFFFFFu;

// The signature records: 471 of 52 bytes {+0 id, +4 result kind, +8 count, +12 operand measure, +16
// conversion mask, +20 eight parameter kinds}.
inline constexpr uint32_t NativeSignatureTable = 0x84811D90u;
inline constexpr uint32_t kSignatureBytes = 52;
inline constexpr uint32_t kSignatureCount = 471;
inline constexpr uint32_t kSigResultKind = 4;
inline constexpr uint32_t kSigCount = 8;
inline constexpr uint32_t kSigMeasure = 12;
inline constexpr uint32_t kSigMask = 16;
inline constexpr uint32_t kSigKinds = 20;
inline constexpr uint32_t kMaxParameters = 8;
// The operand measure of a signature whose parameter is the raw operand block, and the kind that stands
// for that block.
inline constexpr int32_t kOperandBlock = -2;
inline constexpr uint32_t kKindOperandBlock = 10;
// The result kinds the marshaller tells apart: no result and a float; every other kind is a word.
inline constexpr uint32_t kResultNone = 1;
inline constexpr uint32_t kKindFloat = 5;

// The script result cell: the result of the last native call, a word or float bits.
inline constexpr uint32_t ScriptResultCell = 0x8484B648u;
// A routine for native calls the marshaller cannot make, or 0.
inline constexpr uint32_t NativeFallbackHandler = 0x8484B638u;

inline uint32_t EntryAddress(uint32_t index) { return GA(NativeTable) + kNativeEntryBytes * index; }
inline uint32_t SignatureAddress(uint32_t id) { return GA(NativeSignatureTable) + kSignatureBytes * id; }
inline uint32_t RegisteredNatives(const uint8_t* base) { return vela::Load32(base, GA(NativeCount)); }

}  // namespace guest::script_natives

namespace guest {

// The registry's reset: no entries, room for 2,048; every entry's signature id and routine become 0, its
// name hash word stays as it was.
void NativeTable_Reset(uint8_t* base);
// The next free index (the count, which then grows by one), or -1 when the count has reached the capacity.
uint32_t NativeTable_AllocSlot(uint8_t* base);

}  // namespace guest

namespace guest {

// The natives on the script result cell whose guest addresses are not known yet: routines of this folder, not in
// the function table (its two readers are).
PPC_FUNC(ScriptResult_AddWord);
PPC_FUNC(ScriptResult_DivideFloat);

}  // namespace guest

namespace guest {

// Natives beside the marshaller that forward to an object's virtual operations, and the script object natives
// and helpers whose guest addresses are not known yet (routines of this folder, not in the function table).
PPC_FUNC(ScriptObject_InvokeSlot9);
PPC_FUNC(ScriptObject_InvokeSlot18);
PPC_FUNC(ScriptObject_InvokeSlot52);
PPC_FUNC(ScriptObject_GetWordAt);
PPC_FUNC(ScriptObject_TouchNames);
PPC_FUNC(ScriptObject_SetFlagByName);
PPC_FUNC(ScriptObject_Inert);
PPC_FUNC(ScriptObject_BoneCount);
PPC_FUNC(ObjectTask_KillLast);
PPC_FUNC(ObjectTimer_IsRunning);
PPC_FUNC(ObjectTimer_Remaining);
PPC_FUNC(ObjectTimer_Elapsed);
PPC_FUNC(ObjectTimer_Progress);
PPC_FUNC(KeyedList_GetFirstEntry);
PPC_FUNC(ScriptObject_IssueRequest115);
PPC_FUNC(ScriptObject_SetEntryFlag);
PPC_FUNC(ScriptObject_SetEntryFlagChecked);
PPC_FUNC(ScriptObject_SetValueWithEvent);
PPC_FUNC(ObjectComponent_SetRateNative);
// Every entry of every group of the record (count +16, group addresses at the word +12) whose id is `id` gets
// its flag byte set (on non-zero) or cleared, one group at a time through the model part's own step.
void EntryGroups_SetFlag(Caller& call, const uint8_t* base, uint32_t groups, uint32_t id, uint32_t on);
// The n-th word of 15 or more in the pad slot's list of the key (0 when the key, the list or the word is
// missing).
uint32_t KeyedList_GetEntry(const uint8_t* base, uint32_t key, uint32_t n, uint32_t slot);
// Writes the 4x4 matrix of a bone of a posed script object (-1: its model node's own) to `out`: the bone's
// matrix times the node's, or the object's fallback bone record's; 1 when a matrix was written.
uint32_t ScriptObject_BoneMatrix(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t out,
                                 int32_t bone);
// The component natives' bodies: the value of the object's component (+352) set (0.0 stands for the
// executable's stand-in value) or cleared; nothing without a component.
void ObjectComponent_SetValueNative(uint8_t* base, uint32_t object, double value);
void ObjectComponent_ClearValueNative(uint8_t* base, uint32_t object);
// Writes three floats byte by byte at the cursor word's address and moves the cursor on by 12.
void Stream_WriteVec3(uint8_t* base, uint32_t source, uint32_t cursor);

}  // namespace guest
