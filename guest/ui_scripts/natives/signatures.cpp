// The native signature records: one per signature id, with the operand measure and the conversion mask worked
// out from the parameter kinds, built once at start-up.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace script_natives;

namespace {

// The mask byte a parameter kind sets, the first that applies: kind 16 byte 2, kind 23 byte 1, an object
// reference byte 0, a context value byte 3.
uint32_t MaskBitOfKind(Caller& call, uint32_t kind) {
  if (kind == 16) return 0x10000u;
  if (kind == 23) return 0x100u;
  if (call(addr::ScriptKind_Check, {kind}) != 0) return 1u;
  if (call(addr::ScriptKind_IsContextValue, {kind}) != 0) return 0x1000000u;
  return 0;
}

}  // namespace

// (record): the operand measure and the conversion mask again from the count and the kinds.
PPC_FUNC(NativeSignature_Finish) {
  Caller call(ctx, base, addr::NativeSignature_Finish);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  vela::Store32(base, record + kSigMeasure, 0);
  for (uint32_t i = 0; i < vela::Load32(base, record + kSigCount); ++i) {
    const int32_t measure = int32_t(vela::Load32(base, record + kSigMeasure));
    if (measure == kOperandBlock) break;
    const uint32_t kind = vela::Load32(base, record + kSigKinds + 4 * i);
    const int32_t cells =
        kind == kKindOperandBlock ? kOperandBlock : WrapAdd(measure, int32_t(call(addr::ScriptKind_Classify, {kind})));
    vela::Store32(base, record + kSigMeasure, uint32_t(cells));
  }
  if (vela::Load32(base, record + kSigCount) > kMaxParameters) vela::Store32(base, record + kSigCount, kMaxParameters);
  vela::Store32(base, record + kSigMask, 0);
  for (uint32_t i = 0; i < vela::Load32(base, record + kSigCount); ++i) {
    const uint32_t bit = MaskBitOfKind(call, vela::Load32(base, record + kSigKinds + 4 * i)) << i;
    vela::Store32(base, record + kSigMask, vela::Load32(base, record + kSigMask) | bit);
  }
}

// (id, result kind, count, kind 1 .. kind 8; kinds 6 to 8 on the stack): fills one record and finishes it;
// an id of 471 or more or a count above 8 is ignored.
PPC_FUNC(NativeSignature_Set) {
  Caller call(ctx, base, addr::NativeSignature_Set);
  const uint32_t caller_sp = ctx.r1.u32;
  const uint32_t id = ctx.r3.u32, result = ctx.r4.u32, count = ctx.r5.u32;
  uint32_t kinds[kMaxParameters] = {ctx.r6.u32, ctx.r7.u32, ctx.r8.u32, ctx.r9.u32, ctx.r10.u32};
  for (uint32_t n = 0; n < 3; ++n) kinds[5 + n] = vela::Load32(base, caller_sp + 0x54 + 8 * n);
  if (id >= kSignatureCount || count > kMaxParameters) return;
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = SignatureAddress(id);
  vela::Store32(base, record + 0, id);
  vela::Store32(base, record + kSigResultKind, result);
  vela::Store32(base, record + kSigCount, count);
  vela::Store32(base, record + kSigMeasure, uint32_t(-1));
  for (uint32_t i = 0; i < kMaxParameters; ++i) vela::Store32(base, record + kSigKinds + 4 * i, kinds[i]);
  call(addr::NativeSignature_Finish, {record});
}

// (extra builder or 0) -> 1: every record empty, the built-in rows, the extra builder, then every record
// finished again.
PPC_FUNC(NativeSignatureTable_Init) {
  Caller call(ctx, base, addr::NativeSignatureTable_Init);
  StackFrame<0x70> frame(ctx, base);
  const uint32_t builder = ctx.r3.u32;
  for (uint32_t id = 0; id < kSignatureCount; ++id) {
    frame.Arg<0>(0);
    frame.Arg<1>(0);
    frame.Arg<2>(0);
    call(addr::NativeSignature_Set, {id, kResultNone, 0, 0, 0, 0, 0, 0});
  }
  call(addr::BuildNativeSignatures);
  if (builder != 0) call.At(builder);
  for (uint32_t id = 0; id < kSignatureCount; ++id) call(addr::NativeSignature_Finish, {SignatureAddress(id)});
  ctx.r3.u64 = 1;
}

}  // namespace guest
