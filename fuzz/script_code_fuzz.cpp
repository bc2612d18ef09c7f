// A script code block from the game's files, linked once (ScriptCode_LinkWords) and then run by the interpreter
// (ScriptVM_Run) with a registry of stand-in natives of several signatures. The block ends against an
// inaccessible page, and the bytes before it in its first page must stay as they were: neither the link pass
// nor a run may read or write outside the block.
// Properties: the link pass writes only inside the block and leaves it marked linked (bit 16 of its first
// word), or turns its first word into a linked end marker when the block breaks its own bounds; a run ends
// (every loop included), writes nothing into the code, and hands an operand-block native an address inside
// the block; every stand-in gets the argument shapes its signature gives.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/ui_scripts/interpreter/routines.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/natives/routines.h"
#include "guest/ui_scripts/registry/routines.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kCodeEnd = 0x40100000u;
constexpr uint32_t kCodeSpan = 0x10000u;  // the largest block taken
constexpr uint32_t kWorld = 0x41000000u;  // game record, slot records, slot layout, argument record
constexpr uint32_t kArgs = 0x41020000u;
constexpr uint32_t kNatives = 0x83900000u;

uint32_t g_code = 0;

PPC_FUNC(SumStandIn) { ctx.r3.u64 = uint32_t(ctx.r3.u32 + ctx.r4.u32); }
PPC_FUNC(NothingStandIn) {}
PPC_FUNC(HalfStandIn) { ctx.f1.f64 = 0.5; }
PPC_FUNC(BlockStandIn) { FUZZ_CHECK(ctx.r3.u32 > g_code && ctx.r3.u32 <= kCodeEnd); }
PPC_FUNC(AcceptStandIn) { ctx.r3.u64 = 1; }
PPC_FUNC(IsValidStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 4));
  ctx.r3.u64 = vela::Load32(base, ctx.r3.u32) & 1;
}
PPC_FUNC(EvaluateStandIn) { FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 4)); }
PPC_FUNC(ElementStandIn) { ctx.r3.u64 = ctx.r3.u32 & 0x10 ? kWorld : 0; }
PPC_FUNC(TextStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 64));
  vela::Store8(base, ctx.r3.u32, 0);
}
PPC_FUNC(IntTextStandIn) { ctx.r3.u64 = kWorld + 0x2000u; }
PPC_FUNC(HandlerStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 4) && ctx.r4.u32 == kArgs);
  ctx.r3.u64 = vela::Load32(base, ctx.r3.u32) & 0xFF;
}
PPC_FUNC(TraceStandIn) {}
PPC_FUNC(ScriptCodeStandIn) {
  FUZZ_CHECK(OnFuzzStack(ctx.r3.u32, 4));
  ctx.r3.u64 = 0;
}
PPC_FUNC(RequestStandIn) { ctx.r3.u64 = ctx.r5.u32; }
PPC_FUNC(FindIdStandIn) { ctx.r3.u64 = ctx.r3.u32 & 0xFFFF; }
PPC_FUNC(ZeroStandIn) { ctx.r3.u64 = 0; }
// The object search's list from the engine heap: room in the world block; its release does nothing.
PPC_FUNC(SearchListStandIn) {
  vela::Store32(base, ctx.r3.u32, kWorld + 0x20000u);
  vela::Store32(base, ctx.r3.u32 + 4, ctx.r4.u32);
  vela::Store32(base, ctx.r3.u32 + 8, ctx.r5.u32);
}

struct NativeStandIn {
  uint32_t signature;
  vela::PPCFunc* routine;
};
constexpr NativeStandIn kRegistry[] = {
    {57, &SumStandIn},        // (2, 2) -> word
    {166, &NothingStandIn},   // (5) -> none
    {208, &BlockStandIn},     // the raw operand block
    {60, &NothingStandIn},    // no marshalling case
    {127, &NothingStandIn},   // (32) -> none
    {101, &NothingStandIn},   // (15, 2) -> none: bound first
    {31, &HalfStandIn},       // () -> float
    {213, &NothingStandIn},   // () -> none
};

// Links the block with the calls of the link pass; it has no guest address, so it runs from a stand-in
// routine's frame as its loader's would.
constexpr uint32_t kLinker = 0x83900F00u;
uint32_t g_link_size = 0;
PPC_FUNC(LinkStandIn) {
  guest::Caller call(ctx, base, kLinker);
  guest::ScriptCode_LinkWords(call, ctx, base, 0, 0, g_code, g_link_size);
}

void Prepare(uint8_t* base) {
  using namespace guest::script_runtime;
  OpenGuest(kCodeEnd - kCodeSpan - kGuestPage, kCodeSpan + kGuestPage);
  OpenGuest(0x84800000u, 0x50000u);  // registry, signatures, accumulator and hook words, named entries
  OpenGuest(0x83A4E000u, kGuestPage);  // registry capacity, slot layout pointer
  OpenGuest(0x83C1A000u, kGuestPage);  // game record pointer
  OpenGuest(kWorld, 0x30000u);
  InstallRoutines(guest::routine_lists::ui_scripts_natives);
  InstallRoutines(guest::routine_lists::ui_scripts_runtime);
  InstallRoutines(guest::routine_lists::ui_scripts_interpreter);
  Place({
      {addr::HandlerRef_Invoke, &HandlerStandIn},     {addr::ReturnTrueStoreArg, &AcceptStandIn},
      {addr::ScriptValue_IsValid, &IsValidStandIn},   {addr::ScriptValue_EvaluateCall, &EvaluateStandIn},
      {addr::UI_FindElementLogged, &ElementStandIn},  {addr::ScriptValue_FormatText, &TextStandIn},
      {addr::FormatString, &TextStandIn},             {addr::FormatIntTemp, &IntTextStandIn},
      {addr::HandlerRef_GetScriptCode, &ScriptCodeStandIn}, {addr::NamedEntryTable_Request, &RequestStandIn},
      {addr::StringTable_FindId, &FindIdStandIn},     {addr::DebugOutputSink, &TraceStandIn},
      {addr::Stub_ReturnZero, &ZeroStandIn},
      // The search of objects by identifier is the script registries' own routine.
      {addr::ScriptObject_FindAcrossSlots, &guest::ScriptObject_FindAcrossSlots},
      {addr::WordArray_Init, &SearchListStandIn},     {addr::FixedArray_Release, &NothingStandIn},
  });
  for (uint32_t i = 0; i < sizeof(kRegistry) / sizeof(kRegistry[0]); ++i) Place(kNatives + 16 * i, kRegistry[i].routine);
  Place(kLinker, &LinkStandIn);

  // A game record with eight empty slots and no child slots.
  vela::Store32(base, GameRecordPtr, kWorld);
  vela::Store32(base, kWorld + kSlotRecords, kWorld + 0x10000u);
  vela::Store32(base, SlotRecordStride, 0x400u);
  vela::Store32(base, SlotLayoutPtr, kWorld + 0x1000u);
  vela::Store32(base, kWorld + 0x1000u + kLayoutSlotCount, 8);

  vela::PPCContext ctx{};
  ctx.r3.u64 = 0;
  CallGuest(ctx, addr::NativeSignatureTable_Init);
  guest::NativeTable_Reset(base);
  for (uint32_t i = 0; i < sizeof(kRegistry) / sizeof(kRegistry[0]); ++i) {
    ctx.r3.u64 = 0x1000u + i;
    ctx.r4.u64 = kRegistry[i].signature;
    ctx.r5.u64 = kNatives + 16 * i;
    CallGuest(ctx, addr::NativeTable_Insert);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  const uint32_t words = uint32_t(std::min<size_t>(size, kCodeSpan) / 4);
  const uint32_t page = kCodeEnd - kCodeSpan - kGuestPage;
  ZeroGuest(page, kCodeSpan + kGuestPage);
  g_code = kCodeEnd - 4 * words;
  if (words) vela::GuestWrite(base, g_code, data, 4 * words);
  vela::Store32(base, guest::script_natives::ScriptResultCell, 0);

  g_link_size = 4 * words;
  vela::PPCContext ctx{};
  CallGuest(ctx, kLinker);
  for (uint32_t at = page; at < g_code; at += 4) FUZZ_CHECK(vela::Load32(base, at) == 0);
  if (words == 0) return 0;
  const uint32_t first = vela::Load32(base, g_code);
  FUZZ_CHECK((first >> 16) & 1);
  if (first == 0x000100FFu) return 0;

  std::vector<uint8_t> linked(4 * words);
  vela::GuestRead(base, g_code, linked.data(), 4 * words);
  ctx = vela::PPCContext{};
  ctx.r3.u64 = kArgs;
  ctx.r4.u64 = g_code;
  CallGuest(ctx, addr::ScriptVM_Run);
  std::vector<uint8_t> after(4 * words);
  vela::GuestRead(base, g_code, after.data(), 4 * words);
  FUZZ_CHECK(after == linked);
  return 0;
}
