// Globals, neighbouring routines and call helpers shared by the engine's user-interface routines.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "guest/engine/ui/routines.h"
#include "guest/core/convert.h"
#include "guest/engine/engine_support.h"
#include "guest/console/routines.h"
#include "guest/engine/debug/routines.h"
#include "guest/engine/memory/routines.h"

namespace guest::uie {

// Globals.
using eng::kUiRootPtr;
inline constexpr uint32_t kUserInputPtr = 0x8480BD30u;
inline constexpr uint32_t kDrawContextPtr = 0x8481899Cu;
inline constexpr uint32_t kZeroFloat = 0x82000AA0u;

// The memory manager and the debug prints.
using eng::kMemAlloc;
inline constexpr uint32_t kMemAllocTagged = ::guest::addr::Mem_AllocTagged;
inline constexpr uint32_t kMemFreeTagged = ::guest::addr::Mem_FreeTagged;
inline constexpr uint32_t kMemDeleteObject = ::guest::addr::Mem_DeleteObject;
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
inline void StoreF(uint8_t* base, uint32_t address, float v) { vela::StoreFloat(base, address, v); }
inline void OrWord(uint8_t* base, uint32_t address, uint32_t bits) {
  vela::Store32(base, address, vela::Load32(base, address) | bits);
}
inline void ClearBits(uint8_t* base, uint32_t address, uint32_t bits) {
  vela::Store32(base, address, vela::Load32(base, address) & ~bits);
}
inline void SetResult(vela::PPCContext& ctx, int32_t value) { ctx.r3.s64 = value; }

// Calls made by one routine: integer arguments go to r3 onward, float arguments are set in ctx by the caller
// beforehand; each call returns r3's low word.
class Caller {
 public:
  Caller(vela::PPCContext& ctx, uint8_t* base, uint32_t from) : ctx_(ctx), base_(base), from_(from) {}

  // A routine at an image A code address.
  uint32_t operator()(uint32_t target, std::initializer_list<uint64_t> args = {}) {
    Load(args);
    CallA(ctx_, base_, target, from_);
    return ctx_.r3.u32;
  }
  // A routine whose guest address was read from memory (already an address of the running image).
  uint32_t At(uint32_t target, std::initializer_list<uint64_t> args = {}) {
    Load(args);
    CallResolved(ctx_, base_, target, from_);
    return ctx_.r3.u32;
  }
  // Virtual operation `slot` of an object: r3 = the object, then the arguments from r4.
  uint32_t Virtual(uint32_t object, uint32_t slot, std::initializer_list<uint64_t> args = {}) {
    const uint32_t target = SlotTarget(base_, object, slot);
    ctx_.r3.u64 = object;
    Load(args, 4);
    CallResolved(ctx_, base_, target, from_);
    return ctx_.r3.u32;
  }
  // The debug prints: a message address of the game's data and its arguments.
  void LogChannel(uint32_t message, std::initializer_list<uint64_t> args = {}) {
    Log(kDebugLogChannelPrint, message, args);
  }
  void LogA(uint32_t message, std::initializer_list<uint64_t> args = {}) { Log(kDebugLogPrintA, message, args); }
  void LogB(uint32_t message, std::initializer_list<uint64_t> args = {}) { Log(kDebugLogPrintB, message, args); }

 private:
  // The arguments into the registers from r`first` on.
  void Load(std::initializer_list<uint64_t> args, int first = 3) {
    int r = first;
    for (uint64_t a : args) ctx_.gpr(r++).u64 = a;
  }
  void Log(uint32_t printer, uint32_t message, std::initializer_list<uint64_t> args) {
    ctx_.r3.u64 = GA(message);
    Load(args, 4);
    CallA(ctx_, base_, printer, from_);
  }

  vela::PPCContext& ctx_;
  uint8_t* base_;
  uint32_t from_;
};

// A sign-extended register value for a signed 32-bit argument.
inline uint64_t S(int32_t v) { return uint64_t(int64_t(v)); }

}  // namespace guest::uie
