// The view matrices of the large UI text draw, and the function record a packed script reference names.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/element_natives/element_natives.h"
#include "guest/ui_scripts/element_natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace view_records_detail {

constexpr uint32_t kMatrixBytes = 64, kRowBytes = 16, kRows = 4;
// The global copy of the view matrix, the combined matrix, and the switch that skips the combination.
constexpr uint32_t kViewCopy = 0x8484C0C0u;
constexpr uint32_t kCombined = 0x8484C080u;
constexpr uint32_t kSkipCombination = 0x83A4EC68u;
// The two scale vectors and the lane mask that chooses between them (its set bits take the second).
constexpr uint32_t kScaleA = 0x8200DB00u, kScaleB = 0x8201EC70u, kScaleMask = 0x8200DB80u;

// The script system record: the highest slot, the per-slot records and their stride; a slot's function
// records (96 bytes each).
constexpr uint32_t kScriptSystem = 0x83C1A8B8u;
constexpr uint32_t kSlotStride = 0x84817E7Cu;
constexpr uint32_t kHighestSlot = 8, kSlotRecords = 7976;
constexpr uint32_t kFunctionCount = 296, kFunctions = 300, kFunctionBytes = 96;
constexpr uint32_t kRefSlot = 1, kRefIndex = 2;

void CopyMatrix(uint8_t* base, uint32_t to, uint32_t from) {
  for (uint32_t row = 0; row < kRows; ++row) StoreVec(base, to + kRowBytes * row, LoadVec(base, from + kRowBytes * row));
}

}  // namespace view_records_detail

PPC_FUNC(ViewMatrix_PrepareGlobals) {
  namespace vr = view_records_detail;
  Caller call(ctx, base, addr::ViewMatrix_PrepareGlobals);
  StackFrame<0x60> frame(ctx, base, 2 * vr::kMatrixBytes);
  const uint32_t view = call(addr::GetEngineGlobal8480BAC0);
  const uint32_t copy = GA(vr::kViewCopy);
  vr::CopyMatrix(base, copy, view);
  if (vela::Load32(base, GA(vr::kSkipCombination)) != 0) {
    ctx.r3.u64 = copy;
    return;
  }
  const uint32_t second = call(addr::RenderGlobals_Update);
  const uint32_t scale = frame.Local(vr::kMatrixBytes);
  VectorSelectBits(base, scale, GA(vr::kScaleB), GA(vr::kScaleA), GA(vr::kScaleMask));
  const Vec4 s = LoadVec(base, scale);
  for (uint32_t row = 0; row < vr::kRows; ++row) {
    Vec4 v = LoadVec(base, copy + vr::kRowBytes * row);
    for (uint32_t lane = 0; lane < 4; ++lane) {
      v.e[lane] = VectorOp(v.e[lane], s.e[lane], [](double p, double q) { return p * q; });
    }
    StoreVec(base, copy + vr::kRowBytes * row, v);
  }
  const uint32_t product = frame.Local(0);
  call(addr::Matrix44_Multiply, {product, copy, second});
  vr::CopyMatrix(base, GA(vr::kCombined), product);
  ctx.r3.u64 = GA(vr::kCombined);
}

PPC_FUNC(ScriptFunction_RecordFromRef) {
  namespace vr = view_records_detail;
  Caller call(ctx, base, addr::ScriptFunction_RecordFromRef);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t reference = ctx.r3.u32;
  const uint32_t system = vela::Load32(base, GA(vr::kScriptSystem));
  const int32_t slot = int32_t(vela::Load8(base, reference + vr::kRefSlot));
  if (slot > vela::LoadS32(base, system + vr::kHighestSlot)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t record = vela::Load32(base, system + vr::kSlotRecords) +
                          uint32_t(slot) * vela::Load32(base, GA(vr::kSlotStride));
  const int32_t index = int32_t(vela::Load16(base, reference + vr::kRefIndex));
  if (index >= vela::LoadS32(base, record + vr::kFunctionCount) || call(addr::ScriptPacked4_IsSet, {reference}) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = vela::Load32(base, record + vr::kFunctions) + vr::kFunctionBytes * uint32_t(index);
}

}  // namespace guest
