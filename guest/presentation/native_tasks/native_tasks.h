// What the drawing of the arcade program's native tasks shares: the task record's drawing fields, the task
// lists, the depth counter, the arcade-to-screen mapping, the colour packing and the two vertex records the
// arcade draw services take.
#pragma once

#include <cstdint>

#include "guest/core/guest_values.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/presentation/native_tasks/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::presentation_native_tasks {

// NativeTask fields (228-byte records; the pool, the lists and the handlers belong to the native services).
inline constexpr uint32_t kTaskDrawFlag = 0x02, kTaskBlinkPhase = 0x06, kTaskNext = 0x0C;
inline constexpr uint32_t kTaskKindFlags = 0x1D, kTaskSprite = 0x1E;
inline constexpr uint32_t kTaskX = 0x20, kTaskY = 0x24, kTaskDepthBias = 0x28;
inline constexpr uint32_t kTaskScaleX = 0x2C, kTaskScaleY = 0x30;
inline constexpr uint32_t kTaskAlpha = 0x50, kTaskRed = 0x54, kTaskGreen = 0x58, kTaskBlue = 0x5C;
inline constexpr uint32_t kTaskBlinkCounter = 0x64, kTaskAngle = 0x66, kTaskOriginU = 0x68, kTaskOriginV = 0x6C;
inline constexpr uint32_t kTaskPulseStarted = 0x70, kTaskPulseStep = 0x72;
inline constexpr uint32_t kTaskRectX = 0x80, kTaskRectWidth = 0x84, kTaskRectY = 0x90, kTaskRectHeight = 0x94;
inline constexpr uint32_t kTaskCornerAlpha = 0xA0, kTaskCornerRed = 0xB0, kTaskCornerGreen = 0xC0;
inline constexpr uint32_t kTaskCornerBlue = 0xD0;

// Kind flags at +0x1D.
inline constexpr uint8_t kKindTextureOrigin = 0x02, kKindRotated = 0x04, kKindColourRect = 0x08;
inline constexpr uint8_t kKindNoBlendHint = 0x10;

// The two task lists' head words, and the pool size that bounds a walk along one.
inline constexpr uint32_t kListHeads = 0x83CA3328u, kListCount = 2, kPoolTasks = 64;

// The depth of the next task drawn, its start value for each list and its step per task drawn.
inline constexpr uint32_t kTaskDepthCounter = 0x83BE9DF4u, kDepthStart = 0x82004BD0u, kDepthStep = 0x82004BACu;

// The arcade-to-screen mapping: X = SX * x + OX, Y = SY * y + (OY - Q).
inline constexpr uint32_t kScaleX = 0x83CD629Cu, kScaleY = 0x83CD6298u;
inline constexpr uint32_t kOffsetX = 0x83CB1780u, kOffsetY = 0x83CB177Cu, kOffsetYBase = 0x82000AD4u;

// A colour channel is scaled by this before it is rounded to a whole number.
inline constexpr uint32_t kChannelScale = 0x82004BB0u;

// ImageVertex: x, y, z, u, v, colour (24 bytes); ColorVertex: x, y, z, colour (16 bytes). Quads are four
// vertices: top-left, bottom-left, top-right, bottom-right.
inline constexpr uint32_t kImageVertexSize = 24, kColorVertexSize = 16, kQuadVertices = 4;

using guest_values::Constant;
using guest_values::FloatAt;
using guest_values::PutFloat;

struct ScreenMapping {
  double sx, sy, ox, oy_minus_q;
  explicit ScreenMapping(const uint8_t* base)
      : sx(Constant(base, kScaleX)),
        sy(Constant(base, kScaleY)),
        ox(Constant(base, kOffsetX)),
        oy_minus_q(SubS(Constant(base, kOffsetY), Constant(base, kOffsetYBase))) {}
  double X(double x) const { return AddS(MulS(sx, x), ox); }
  double Y(double y) const { return AddS(MulS(sy, y), oy_minus_q); }
};

// A float channel scaled and rounded to a whole number by the arcade rounding service.
inline uint32_t Channel(Caller& call, double value, double scale) {
  call.FloatsOnly(addr::ArcadeSvc_RoundShifted, {MulS(value, scale)});
  return uint32_t(TruncToS32(call.F1()));
}

// (alpha << 24) | (red << 16) | (green << 8) | blue in 32 bits; the channels are not masked. The channels
// are rounded in the order alpha, red, green, blue.
inline uint32_t PackColour(Caller& call, const uint8_t* base, double alpha, double red, double green,
                           double blue) {
  const double scale = Constant(base, kChannelScale);
  const uint32_t a = Channel(call, alpha, scale), r = Channel(call, red, scale);
  const uint32_t g = Channel(call, green, scale), b = Channel(call, blue, scale);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

inline void PutImageVertex(uint8_t* base, uint32_t at, double x, double y, double z, double u, double v,
                           uint32_t colour) {
  PutFloat(base, at, x);
  PutFloat(base, at + 4, y);
  PutFloat(base, at + 8, z);
  PutFloat(base, at + 12, u);
  PutFloat(base, at + 16, v);
  vela::Store32(base, at + 20, colour);
}

inline void PutColorVertex(uint8_t* base, uint32_t at, double x, double y, double z, uint32_t colour) {
  PutFloat(base, at, x);
  PutFloat(base, at + 4, y);
  PutFloat(base, at + 8, z);
  vela::Store32(base, at + 12, colour);
}

// One task drawn: the depth counter moves on by one step.
inline void StepTaskDepth(uint8_t* base) {
  const uint32_t counter = GA(kTaskDepthCounter);
  PutFloat(base, counter, AddS(FloatAt(base, counter), Constant(base, kDepthStep)));
}

}  // namespace guest::presentation_native_tasks
