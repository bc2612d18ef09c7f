// Animation players: a transform player gives each channel a position and a rotation from 16-bit keys, a
// parameter player one 32-bit value per channel for a block parameter, interpolated as a float, as a rounded
// integer, or held. The time runs on the clip's duration and wraps; the key cursors only move forward, and a
// backward step of time rewinds them first.
#include <bit>
#include <cmath>
#include <cstdint>

#include "guest/assets/models/models.h"
#include "guest/assets/models/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::models {

namespace anim_player_detail {

using guest_values::Constant;
using guest_values::FloatAt;
void StoreSingle(uint8_t* base, uint32_t address, double v) {
  vela::StoreFloat(base, address, ConsoleNaN(float(v)));
}

// The rounding constant with the sign of `v`, added to it and converted toward zero.
int32_t RoundToInt(const uint8_t* base, double v) {
  const uint32_t rounding = vela::Load32(base, GA(kRounding)) | (std::bit_cast<uint32_t>(float(v)) & 0x80000000u);
  return TruncToS32(AddS(v, double(std::bit_cast<float>(rounding))));
}

uint32_t OutputEntry(const uint8_t* base, uint32_t p, uint32_t i) {
  return p + vela::Load32(base, p + player::kOutputs) + vela::Load32(base, p + player::kEntrySize) * i;
}

// The interpolation weight of a position between two keys' time positions; false when the keys do not span
// a time (the first key's value stands).
bool Weight(int32_t position, uint32_t from, uint32_t to, double& t) {
  const int32_t d = int32_t(to) - int32_t(from);
  if (d <= 0) return false;
  t = DivS(double(position - int32_t(from)), double(d));
  return true;
}

// A transform key's position (scale and bias per lane) and rotation (one scale), each step in single
// precision.
void TransformKey(const uint8_t* base, uint32_t key, const double scale[3], const double bias[3], double c,
                  double position[3], double rotation[4]) {
  for (uint32_t lane = 0; lane < 3; ++lane) {
    position[lane] = AddS(MulS(double(int16_t(vela::Load16(base, key + 2 * lane))), scale[lane]), bias[lane]);
  }
  for (uint32_t lane = 0; lane < 4; ++lane) {
    rotation[lane] = MulS(double(int16_t(vela::Load16(base, key + 8 + 2 * lane))), c);
  }
}

void EvaluateTransforms(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t clip_record,
                        int32_t position, int32_t active) {
  const uint32_t header = clip_record + vela::Load32(base, clip_record + clip::kHeader);
  double scale[3], bias[3];
  for (uint32_t lane = 0; lane < 3; ++lane) {
    scale[lane] = FloatAt(base, header + 4 * lane);
    bias[lane] = FloatAt(base, header + 12 + 4 * lane);
  }
  const double c = Constant(base, kRotationScale), one = Constant(base, kOne);
  // The two rotations and the blend's result, 16-byte aligned, for the spherical blend.
  StackFrame<0x50> frame(ctx, base, 48);
  const uint32_t q0 = frame.Local(0), q1 = frame.Local(16), blended = frame.Local(32);
  for (int32_t i = 0; i < active; ++i) {
    const uint32_t k = vela::Load32(base, p + player::kCursors + 4 * uint32_t(i)), next = k + 16;
    const uint32_t e = OutputEntry(base, p, uint32_t(i));
    double p0[3], r0[4];
    TransformKey(base, k, scale, bias, c, p0, r0);
    double t = 0;
    if (!Weight(position, vela::Load16(base, k + 6), vela::Load16(base, next + 6), t)) {
      for (uint32_t lane = 0; lane < 3; ++lane) StoreSingle(base, e + 4 * lane, p0[lane]);
      for (uint32_t lane = 0; lane < 4; ++lane) StoreSingle(base, e + 16 + 4 * lane, r0[lane]);
      continue;
    }
    double p1[3], r1[4];
    TransformKey(base, next, scale, bias, c, p1, r1);
    const double rest = SubS(one, t);
    for (uint32_t lane = 0; lane < 3; ++lane) {
      StoreSingle(base, e + 4 * lane, MaddS(p0[lane], rest, MulS(t, p1[lane])));
    }
    for (uint32_t lane = 0; lane < 4; ++lane) {
      StoreSingle(base, q0 + 4 * lane, r0[lane]);
      StoreSingle(base, q1 + 4 * lane, r1[lane]);
    }
    call(addr::Quaternion_Slerp, {blended, q0, 0, q1}, {t});
    const uint32_t result = ctx.r3.u32;
    for (uint32_t lane = 0; lane < 4; ++lane) {
      vela::Store32(base, e + 16 + 4 * lane, vela::Load32(base, result + 4 * lane));
    }
  }
}

uint32_t ParameterValue(const uint8_t* base, uint32_t k, uint32_t next, uint32_t mode, int32_t position) {
  const uint32_t value = vela::Load32(base, k + 4);
  if ((vela::Load16(base, k + 2) & 2) != 0 || (vela::Load16(base, next + 2) & 1) != 0) return value;
  double t = 0;
  if (mode > 1 || !Weight(position, vela::Load16(base, k), vela::Load16(base, next), t)) return value;
  const double one = Constant(base, kOne), rest = SubS(one, t);
  const uint32_t next_value = vela::Load32(base, next + 4);
  if (mode == 0) {
    const double v = double(std::bit_cast<float>(value)), w = double(std::bit_cast<float>(next_value));
    return std::bit_cast<uint32_t>(ConsoleNaN(float(MaddS(rest, v, MulS(t, w)))));
  }
  const double v = double(float(int32_t(value))), w = double(float(int32_t(next_value)));
  return uint32_t(RoundToInt(base, MaddS(rest, v, MulS(t, w))));
}

}  // namespace anim_player_detail

int32_t TimelinePosition(const uint8_t* base, uint32_t p) {
  using namespace anim_player_detail;
  const uint32_t clip_record = vela::Load32(base, p + player::kClip);
  const double q = MulS(DivS(FloatAt(base, p + player::kTime), FloatAt(base, clip_record + clip::kDuration)),
                        Constant(base, kTimelineScale));
  const int32_t position = RoundToInt(base, q);
  return position < 0 ? 0 : position > 65535 ? 65535 : position;
}

void AnimPlayer_ResetOutputs(uint8_t* base, uint32_t p) {
  using namespace anim_player_detail;
  const int32_t active = vela::LoadS32(base, p + player::kActive);
  const uint32_t kind = vela::Load32(base, p + player::kKind);
  const uint32_t clip_record = vela::Load32(base, p + player::kClip);
  for (int32_t i = 0; i < active; ++i) {
    const uint32_t e = OutputEntry(base, p, uint32_t(i));
    if (kind == 0) {
      for (uint32_t lane = 0; lane < 4; ++lane) {
        vela::Store32(base, e + 4 * lane, vela::Load32(base, GA(kRowW) + 4 * lane));
        vela::Store32(base, e + 16 + 4 * lane, vela::Load32(base, GA(lane == 3 ? kOne : kZero)));
      }
    } else if (kind == 1) {
      const uint32_t channel = clip_record + vela::Load32(base, clip_record + clip::kChannelTable) + 8 * uint32_t(i);
      vela::Store32(base, e, vela::Load32(base, channel));
      vela::Store32(base, e + 4, vela::Load32(base, channel + 4));
      vela::Store32(base, e + 8, 0);
    }
  }
}

void AnimPlayer_Evaluate(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t p) {
  using namespace anim_player_detail;
  const uint32_t clip_record = vela::Load32(base, p + player::kClip);
  if (clip_record == 0) return;  // nothing to evaluate without a clip
  const int32_t position = TimelinePosition(base, p);
  const int32_t active = vela::LoadS32(base, p + player::kActive);
  const uint32_t kind = vela::Load32(base, p + player::kKind);
  if (kind == 0) {
    EvaluateTransforms(call, ctx, base, p, clip_record, position, active);
  } else if (kind == 1) {
    for (int32_t i = 0; i < active; ++i) {
      const uint32_t k = vela::Load32(base, p + player::kCursors + 4 * uint32_t(i));
      const uint32_t e = OutputEntry(base, p, uint32_t(i));
      vela::Store32(base, e + 8, ParameterValue(base, k, k + 8, vela::Load32(base, e + 4), position));
    }
  }
}

}  // namespace guest::models

namespace guest {

namespace anim_player_advance_detail {

// Wrapping by whole durations one step at a time, as the console does; a step that no longer changes the
// time (a time far beyond the duration) or a wrap that would take too many steps finishes with the remainder.
double Wrap(double time, double duration, bool upward) {
  constexpr int kSteps = 1 << 16;
  for (int steps = 0; upward ? time < 0 : time >= duration; ++steps) {
    const double next = upward ? AddS(time, duration) : SubS(time, duration);
    if (next == time || steps == kSteps) {
      double rest = double(float(std::fmod(time, duration)));
      if (rest < 0) rest = AddS(rest, duration);
      return rest >= duration ? 0.0 : rest;
    }
    time = next;
  }
  return time;
}

}  // namespace anim_player_advance_detail

PPC_FUNC(AnimPlayer_Advance) {
  using namespace models;
  Caller call(ctx, base, addr::AnimPlayer_Advance);
  const uint32_t p = ctx.r3.u32;
  const double step = ctx.f1.f64;
  const uint32_t clip_record = vela::Load32(base, p + player::kClip);
  if (clip_record == 0 || vela::Load32(base, p + player::kHold) != 0) return;
  const double old = double(vela::LoadFloat(base, p + player::kTime));
  double time = AddS(old, step);
  const double zero = double(vela::LoadFloat(base, GA(kZero)));
  const double duration = double(vela::LoadFloat(base, clip_record + clip::kDuration));
  // A clip without a positive duration has nowhere to wrap to: its time stays at the start.
  if (!(duration > zero)) {
    time = zero;
  } else if (time < zero) {
    vela::Store32(base, p + player::kWrapped, 1);
    time = anim_player_advance_detail::Wrap(time, duration, true);
  } else if (time >= duration) {
    vela::Store32(base, p + player::kWrapped, 1);
    time = anim_player_advance_detail::Wrap(time, duration, false);
  }
  vela::StoreFloat(base, p + player::kTime, ConsoleNaN(float(time)));
  if (time < old) call(addr::Pose_ResetKeyCursors, {p});
  call(addr::Pose_SeekKeyCursors, {p});
  AnimPlayer_Evaluate(call, ctx, base, p);
}

}  // namespace guest
