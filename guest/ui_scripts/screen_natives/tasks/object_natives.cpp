// The engine object parameter natives: parameter 16 of an engine object set through its type's setter, and
// the distance from a script object to what a script value designates.
#include <bit>
#include <cmath>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/files/file_layer.h"
#include "guest/ui_scripts/screen_natives/tasks/routines.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::script_tasks {

double ObjectValue_Distance(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t value) {
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t out = frame.Local(0);
  call(addr::ScriptValue_EvalVector, {out, value});
  const Vec4 v = LoadVec(base, out), p = LoadVec(base, vela::Load32(base, object + kObjectPosition));
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double d = SubS(v.e[i], p.e[i]);
    sum = MaddS(d, d, sum);
  }
  return double(float(std::sqrt(sum)));
}

}  // namespace guest::script_tasks

namespace guest {

namespace st = script_tasks;

PPC_FUNC(ObjectParam16_Set) {
  Caller call(ctx, base, file_layer::kUnplacedRoutine);
  const uint32_t object = ctx.r3.u32;
  if (object == 0) return;
  const uint32_t setter = vela::Load32(base, GA(st::kParameterSetters) + 4 * vela::Load8(base, object + st::kObjectType));
  call.At(setter, {vela::Load32(base, object + st::kObjectHandle), st::kTweenProperty,
                   std::bit_cast<uint32_t>(float(ctx.f1.f64))});
}

}  // namespace guest
