// Globals, neighbouring routines and call helpers shared by the engine's user-interface routines.
#pragma once

#include <cmath>
#include <cstdint>

#include "guest/engine/ui/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/engine/engine_support.h"
#include "guest/console/routines.h"
#include "guest/engine/debug/routines.h"
#include "guest/engine/memory/routines.h"

namespace guest::uie {

// Globals.
using eng::kUiRootPtr;
// Holds the address of a pointer, not of the object: callers load the word at GA(kUserInputPtr)
// first and pass what it contains.
inline constexpr uint32_t kUserInputPtr = 0x8480BD30u;
inline constexpr uint32_t kDrawContextPtr = 0x8481899Cu;
inline constexpr uint32_t kZeroFloat = 0x82000AA0u;

// The memory manager and the debug prints.
using eng::kMemAlloc;
inline constexpr uint32_t kMemAllocTagged = ::guest::addr::Mem_AllocTagged;
inline constexpr uint32_t kMemFreeTagged = ::guest::addr::Mem_FreeTagged;
inline constexpr uint32_t kMemDeleteObject = ::guest::addr::Mem_DeleteObject;
// Create and destroy are used as a pair around a load, both given the same size and choice. A
// result left in r3 must be saved before the destroy call, which reuses that register.
inline constexpr uint32_t kMemCreateScopedHeap = ::guest::addr::Mem_CreateScopedHeap;
inline constexpr uint32_t kMemDestroyScopedHeap = ::guest::addr::Mem_DestroyScopedHeap;
using eng::kEngineAllocThunk;
inline constexpr uint32_t kDebugLogPrintA = ::guest::addr::DebugLogPrintA;
inline constexpr uint32_t kDebugLogPrintB = ::guest::addr::DebugLogPrintB;
inline constexpr uint32_t kDebugLogChannelPrint = ::guest::addr::DebugLogChannelPrint;
using eng::kDebugOutputSink;
inline constexpr uint32_t kHashName = ::guest::addr::HashName;
inline constexpr uint32_t kFormatIntTemp = ::guest::addr::FormatIntTemp;

// The console C runtime.
inline constexpr uint32_t kConsoleMemcpy = ::guest::addr::Console_memcpy;
// Resolves to Console_stricmp, so letter case does not affect a match; zero means equal.
inline constexpr uint32_t kConsoleStrcmp = ::guest::addr::Console_stricmp;

// Element and container routines of the user interface.
inline constexpr uint32_t kDynArrayAt = ::guest::addr::DynArray_At;
inline constexpr uint32_t kDynArrayCreate = ::guest::addr::DynArray_Create;
inline constexpr uint32_t kDynArrayAppend = ::guest::addr::DynArray_Append;
inline constexpr uint32_t kDynArrayClear = ::guest::addr::DynArray_Clear;
inline constexpr uint32_t kDynArrayRemoveAt = ::guest::addr::DynArray_RemoveAt;
inline constexpr uint32_t kIntMapCreate = ::guest::addr::IntMap_Create;
inline constexpr uint32_t kIntMapInsert = ::guest::addr::IntMap_Insert;
inline constexpr uint32_t kIntMapFindValue = ::guest::addr::IntMap_FindValue;
inline constexpr uint32_t kIntMapForEach = ::guest::addr::IntMap_ForEach;
inline constexpr uint32_t kIntMapClearWith = ::guest::addr::IntMap_ClearWith;

inline float LoadF(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, address); }
using ::guest::NegMsubS;
inline void StoreF(uint8_t* base, uint32_t address, float v) { vela::StoreFloat(base, address, v); }
// Other bits of the word survive: 0x2 with bits 0x800 becomes 0x802.
inline void OrWord(uint8_t* base, uint32_t address, uint32_t bits) {
  vela::Store32(base, address, vela::Load32(base, address) | bits);
}
// Bits that are already clear stay clear, so a whole group can be passed: 0x832 with bits 0x38
// becomes 0x802.
inline void ClearBits(uint8_t* base, uint32_t address, uint32_t bits) {
  vela::Store32(base, address, vela::Load32(base, address) & ~bits);
}
// Writing through s64 sign-extends the value, so -1 fills all 64 bits of r3 and not just the low
// word.
inline void SetResult(vela::PPCContext& ctx, int32_t value) { ctx.r3.s64 = value; }

// The debug prints, called through the routine's Caller: a message address of the game's data (r3) and its
// arguments (from r4).
inline void LogTo(Caller& call, uint32_t printer, uint32_t message) { call(printer, {GA(message)}); }
// N is deduced from the braced list at the call. Only the message goes through GA; the arguments
// are passed as given.
template <size_t N>
void LogTo(Caller& call, uint32_t printer, uint32_t message, const uint64_t (&args)[N]) {
  // The message adds one entry, so N + 1 values must fit in the argument registers.
  static_assert(N < kRegisterArguments, "the message takes r3");
  // For {id_text, index} the array becomes message, id_text, index, which land in r3, r4 and r5.
  uint64_t all[N + 1] = {GA(message)};
  for (size_t i = 0; i < N; ++i) all[i + 1] = args[i];
  // The call also takes over r3, so a routine that logs sets its own result afterwards, as
  // UIAnim_PrepareTracks does with -1.
  call(printer, all);
}
// The callers here use this channel for failures, such as a root that could not be allocated.
inline void LogChannel(Caller& call, uint32_t message) { LogTo(call, kDebugLogChannelPrint, message); }
template <size_t N>
void LogChannel(Caller& call, uint32_t message, const uint64_t (&args)[N]) {
  LogTo(call, kDebugLogChannelPrint, message, args);
}
inline void LogA(Caller& call, uint32_t message) { LogTo(call, kDebugLogPrintA, message); }
template <size_t N>
void LogA(Caller& call, uint32_t message, const uint64_t (&args)[N]) {
  LogTo(call, kDebugLogPrintA, message, args);
}
// Used here for progress messages, such as the name of a screen set about to load.
inline void LogB(Caller& call, uint32_t message) { LogTo(call, kDebugLogPrintB, message); }
template <size_t N>
void LogB(Caller& call, uint32_t message, const uint64_t (&args)[N]) {
  LogTo(call, kDebugLogPrintB, message, args);
}

}  // namespace guest::uie
