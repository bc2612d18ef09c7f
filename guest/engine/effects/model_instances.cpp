// The model instance passes: a model's parts are drawn in three passes, and within a pass every part that
// belongs to it is drawn once per instance, with the instance's matrix as the world matrix and its vector in
// vertex constant c14.
#include "guest/engine/effects/effects_common.h"
#include "guest/engine/effects/routines.h"

namespace guest {

namespace model_instances_detail {

using namespace fx;

constexpr uint32_t kPartWord = 0x83E5F408u;
constexpr uint32_t kPartHandlers = 0x8201E2ECu;
constexpr uint32_t kPartCount = 124, kParts = 128, kPartEntrySize = 8;
constexpr uint32_t kPartHandlerArg = 8, kPartHandlerIndex = 12, kPartPass = 13;
// Room for the draw context of the part routines, and the constant vector handed to c14.
constexpr uint32_t kContextSize = 256;
constexpr uint32_t kConstantLocal = kContextSize;

}  // namespace model_instances_detail

namespace mid = model_instances_detail;

// Model_DrawInstances(model, instance count n).
PPC_FUNC(Model_DrawInstances) {
  using namespace fx;
  const uint32_t model = ctx.r3.u32;
  const int32_t n = ctx.r4.s32;
  StackFrame<0x60> frame(ctx, base, mid::kContextSize + 16);
  Caller call(ctx, base, addr::Model_DrawInstances);
  const uint32_t context = frame.Local(0);
  const uint32_t constant = frame.Local(mid::kConstantLocal);
  call(kModelDrawInitContext, {context});
  for (uint32_t pass = 1; pass <= 3; ++pass) {
    if (call(kModelHasPass, {model, pass}) == 0) continue;
    const uint32_t pass_value = pass == 1 ? 3 : pass;
    call(kModelDrawBeginPass, {pass_value});
    for (int32_t k = 0; k < S32(base, model + mid::kPartCount); ++k) {
      const uint32_t entry = model + mid::kParts + mid::kPartEntrySize * uint32_t(k);
      const uint32_t part = U32(base, entry);
      if (vela::Load8(base, part + mid::kPartPass) != pass) continue;
      call(kModelPartPrepare, {part, context});
      for (int32_t i = 0; i < n; ++i) {
        call(kRenderSetWorldMatrix, {GA(kInstanceMatrices) + 64 * uint32_t(i)});
        vela::GuestCopy(base, constant, GA(kInstanceConstants) + 16 * uint32_t(i), 16);
        call(kRenderWriteStateWord, {constant});
        call(kMeshDraw, {U32(base, entry + 4), 0});
      }
      Put32(base, GA(mid::kPartWord), 0);
      const uint32_t handler =
          U32(base, GA(mid::kPartHandlers) + 4 * vela::Load8(base, part + mid::kPartHandlerIndex));
      call.At(handler, {U32(base, part + mid::kPartHandlerArg), context});
    }
    call(kModelDrawEndPass, {pass_value});
  }
}

}  // namespace guest
