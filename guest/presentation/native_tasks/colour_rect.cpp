// A colour rectangle task drawn as one untextured quad with a colour per corner.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/native_tasks/native_tasks.h"
#include "guest/presentation/native_tasks/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_native_tasks {

// A depth below the threshold is turned positive; the numerator over it gives the quad's z.
constexpr uint32_t kDepthSignThreshold = 0x82000AA0u, kRectDepthNumerator = 0x82000A30u;

}  // namespace presentation_native_tasks

// r3 = the task. Its position is used unrounded and takes no scale.
PPC_FUNC(NativeTask_DrawColorRect) {
  using namespace presentation_native_tasks;
  Caller call(ctx, base, addr::NativeTask_DrawColorRect);
  StackFrame<0x60> frame(ctx, base, kQuadVertices * kColorVertexSize);
  const uint32_t task = ctx.r3.u32, quad = frame.Local(0);
  const ScreenMapping map(base);
  const double x0 = AddS(FloatAt(base, task + kTaskX), FloatAt(base, task + kTaskRectX));
  const double y0 = AddS(FloatAt(base, task + kTaskY), FloatAt(base, task + kTaskRectY));
  const double x1 = AddS(x0, FloatAt(base, task + kTaskRectWidth));
  const double y1 = AddS(y0, FloatAt(base, task + kTaskRectHeight));
  const double left = map.X(x0), right = map.X(x1), top = map.Y(y0), bottom = map.Y(y1);
  double d = SubS(Constant(base, kTaskDepthCounter), FloatAt(base, task + kTaskDepthBias));
  if (d < Constant(base, kDepthSignThreshold)) d = -d;
  const double z = DivS(Constant(base, kRectDepthNumerator), d);
  const double xs[kQuadVertices] = {left, left, right, right}, ys[kQuadVertices] = {top, bottom, top, bottom};
  for (uint32_t k = 0; k < kQuadVertices; ++k) {
    const uint32_t colour =
        PackColour(call, base, FloatAt(base, task + kTaskCornerAlpha + 4 * k), FloatAt(base, task + kTaskCornerRed + 4 * k),
                   FloatAt(base, task + kTaskCornerGreen + 4 * k), FloatAt(base, task + kTaskCornerBlue + 4 * k));
    PutColorVertex(base, quad + kColorVertexSize * k, xs[k], ys[k], z, colour);
  }
  call(addr::ArcadeSvc_DrawColouredStrip, {quad, kQuadVertices, 1});
  StepTaskDepth(base);
}

}  // namespace guest
