// Handler references: one word naming a compiled script function of a module or an engine native; making
// them, finding a module's function table, and running a reference with an argument record.
#include "guest/ui/screen_sets/screen_sets.h"

namespace guest {

using namespace ::guest::guest_values;

namespace handler_refs_detail {

using namespace ::guest::screen_sets;

constexpr uint32_t kGlobalModuleTable = 0x84819E10u, kSecondModuleTable = 0x84819E14u;
constexpr uint32_t kModuleHook = 0x84819E18u;
constexpr uint32_t kSlotCountRecord = 0x83A4EB00u, kSlotCount = 0x254;
// The stride is the address of a word read at run time, as are the record pointers beside it,
// while the 0x1F28 and 0x254 are plain byte offsets.
constexpr uint32_t kSlotRecords = 0x83C1A8B8u, kFirstSlotRecord = 0x1F28, kSlotStride = 0x84817E7Cu;
constexpr uint32_t kSlotFunctionTable = 0x130;
constexpr uint32_t kNatives = 0x8480BD88u, kNativeSize = 12, kNativeRoutine = 4;
constexpr uint32_t kArgObjectKind = 15, kArgRecordKind = 16;

// A reference packs three fields: the kind in bits 26 to 29, the module in bits 18 to 25 and the
// index in bits 0 to 17. The word 0x080C0005 splits into kind 2, module 3 and index 5.
uint32_t Kind(uint32_t ref) { return (ref >> 26) & 0xF; }
uint32_t Index(uint32_t ref) { return ref & 0x3FFFF; }
uint32_t Module(uint32_t ref) { return (ref >> 18) & 0xFF; }

// The code address of a kind-2 reference's function, or 0.
uint32_t ScriptCode(Caller& call, const uint8_t* base, uint32_t ref) {
  const uint32_t module = Module(ref);
  if (call(addr::ReturnTrueStoreArg, {module}) == 0) return 0;
  const uint32_t table = call(addr::ScriptModule_GetFunctionTable, {module});
  // A function table starts with its count, then the address of an array of code addresses. The
  // bound is checked before the array is read, so an index equal to the count already answers 0.
  if (table == 0 || Index(ref) >= vela::Load32(base, table)) return 0;
  return vela::Load32(base, vela::Load32(base, table + 4) + 4 * Index(ref));
}

}  // namespace handler_refs_detail

namespace hrd = handler_refs_detail;

// Ids are compared as signed, so a negative one matches no branch and answers 0. The id 254 is
// tested last: it names the second table only while the slot count does not reach past it.
PPC_FUNC(ScriptModule_GetFunctionTable) {
  const int32_t id = int32_t(ctx.r3.u32);
  if (id == 255) {
    ctx.r3.u64 = Word(base, hrd::kGlobalModuleTable);
    return;
  }
  const int32_t slots = int32_t(vela::Load32(base, Word(base, hrd::kSlotCountRecord) + hrd::kSlotCount));
  if (id >= 0 && id < slots) {
    // A set hook replaces the slot lookup entirely. It is entered as a tail call with the id still
    // in r3, and what it leaves there is the answer.
    if (const uint32_t hook = Word(base, hrd::kModuleHook)) {
      Caller call(ctx, base, addr::ScriptModule_GetFunctionTable);
      call.TailAt(hook);
      return;
    }
    const uint32_t first = vela::Load32(base, Word(base, hrd::kSlotRecords) + hrd::kFirstSlotRecord);
    const uint32_t record = first + uint32_t(id) * Word(base, hrd::kSlotStride);
    ctx.r3.u64 = vela::Load32(base, record + hrd::kSlotFunctionTable);
    return;
  }
  ctx.r3.u64 = id == 254 ? Word(base, hrd::kSecondModuleTable) : 0;
}

// Takes the address of a reference, not the word itself.
PPC_FUNC(HandlerRef_GetScriptCode) {
  const uint32_t ref = vela::Load32(base, ctx.r3.u32);
  if (hrd::Kind(ref) != 2) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::HandlerRef_GetScriptCode);
  ctx.r3.u64 = hrd::ScriptCode(call, base, ref);
}

// HandlerRef_Invoke(reference, argument record): runs a script function, or a native of the four
// signatures that take one object, and answers its result; 0 when nothing ran.
PPC_FUNC(HandlerRef_Invoke) {
  const uint32_t at = ctx.r3.u32, args = ctx.r4.u32;
  if (args == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::HandlerRef_Invoke);
  const uint32_t ref = vela::Load32(base, at);
  uint32_t result = 0;
  if (hrd::Kind(ref) == 2) {
    if (const uint32_t code = hrd::ScriptCode(call, base, ref)) result = call(addr::ScriptVM_Run, {args, code});
  } else if (hrd::Kind(ref) == 4) {
    // An argument record is a run of eight-byte pairs, value then kind. A native sees only the
    // first pair, and any kind other than 15 or 16 leaves the object 0, so no routine is called.
    const uint32_t value = vela::Load32(base, args), kind = vela::Load32(base, args + 4);
    uint32_t object = 0;
    if (kind == hrd::kArgObjectKind) object = value;
    if (kind == hrd::kArgRecordKind) object = vela::Load32(base, value + 16);
    // Index 5 gives the entry 60 bytes into the table, with its signature there and its routine at
    // byte 64.
    const uint32_t entry = GA(hrd::kNatives) + hrd::kNativeSize * hrd::Index(ref);
    const uint32_t signature = vela::Load32(base, entry), routine = vela::Load32(base, entry + hrd::kNativeRoutine);
    // The control record's object, for the natives that take it.
    auto controlled = [&]() -> uint32_t {
      if (object == 0) return 0;
      const uint32_t control = vela::Load32(base, object + 220);
      return control != 0 ? vela::Load32(base, control + 36) : 0;
    };
    // Signatures 35 and 78 pass the object itself, 43 and 106 the one reached through its control
    // record. For 78 and 106 the result stays 0 although the routine ran, so a 0 does not prove
    // that nothing was called.
    switch (signature) {
      case 35:
        if (object != 0) result = call.At(routine, {object});
        break;
      case 43:
        if (const uint32_t target = controlled()) result = call.At(routine, {target});
        break;
      case 78:
        if (object != 0) call.At(routine, {object});
        break;
      case 106:
        if (const uint32_t target = controlled()) call.At(routine, {target});
        break;
      default:
        break;
    }
  }
  ctx.r3.u64 = result;
}

// Builds a two-pair record in its own stack frame, valid only until this returns. A script
// function is handed the whole record, but a native receives only the first object.
PPC_FUNC(HandlerRef_InvokeWithObjects) {
  const uint32_t ref = ctx.r3.u32, a = ctx.r4.u32, b = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::HandlerRef_InvokeWithObjects);
  const uint32_t record = frame.Local(0);
  vela::Store32(base, record, a);
  vela::Store32(base, record + 4, hrd::kArgObjectKind);
  vela::Store32(base, record + 8, b);
  vela::Store32(base, record + 12, hrd::kArgObjectKind);
  ctx.r3.u64 = call(addr::HandlerRef_Invoke, {ref, record});
}

PPC_FUNC(HandlerRef_BindNative) {
  const uint32_t at = ctx.r3.u32, hash = ctx.r4.u32;
  // Stored before the lookup, so a hash that is not found leaves the reference unset rather than
  // holding its old value.
  vela::Store32(base, at, hrd::kUnsetHandler);
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::HandlerRef_BindNative);
  const uint32_t index = call(addr::NativeTable_FindByHash, {hash});
  // The not-found value must be tested before masking, which would turn it into the ordinary index
  // 0x3FFFF.
  if (index != UINT32_MAX) vela::Store32(base, at, hrd::kKindNative | (index & 0x3FFFF));
}

PPC_FUNC(HandlerRef_MakeScript) {
  // The masks keep each field out of its neighbour: module 0x103 is stored as 3 instead of
  // spilling into the kind bits, and index 0x40000 wraps to 0.
  vela::Store32(base, ctx.r3.u32, hrd::kKindScript | (ctx.r4.u32 & 0xFF) << 18 | (ctx.r5.u32 & 0x3FFFF));
}

}  // namespace guest
