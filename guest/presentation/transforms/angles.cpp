// The scalar angle routines: an angle brought back into one turn, and angles in the game's unit from a
// cosine, a sine and a slope.
#include <cstdint>

#include "guest/presentation/transforms/routines.h"
#include "guest/presentation/transforms/transforms_common.h"

namespace guest {

namespace transforms_angles_detail {

using namespace transforms;

// acos or asin of a value clamped into [-1, 1] (the game's constants), in the game's unit. A NaN passes both
// clamp tests unchanged.
float ClampedInverse(const uint8_t* base, float x, float (*fn)(float)) {
  const float low = Constant(base, kMinusOne), high = Constant(base, kOne);
  if (x < low) {
    x = low;
  } else if (x > high) {
    x = high;
  }
  return Mul(fn(x), Constant(base, kRadiansToUnit));
}

}  // namespace transforms_angles_detail

PPC_FUNC(AngleWrap) {
  using namespace transforms_angles_detail;
  const float x = F1(ctx);
  const float zero = Constant(base, kZero), turn = Constant(base, kFullTurn);
  // One step only: at most one full turn comes off or goes on. NaN fails every test and comes back as it was.
  float r = x;
  if (Constant(base, kSnapLow) < x && x < Constant(base, kSnapHigh)) {
    r = zero;
  } else if (x > turn) {
    r = Sub(x, turn);
  } else if (x < zero) {
    r = Add(x, turn);
  }
  SetF1(ctx, r);
}

PPC_FUNC(AngleAcos) {
  using namespace transforms_angles_detail;
  SetF1(ctx, ClampedInverse(base, F1(ctx), LibAcos));
}

PPC_FUNC(AngleAsin) {
  using namespace transforms_angles_detail;
  SetF1(ctx, ClampedInverse(base, F1(ctx), LibAsin));
}

PPC_FUNC(AngleAtan2) {
  using namespace transforms_angles_detail;
  const float y = F1(ctx), x = F2(ctx);
  const float zero = Constant(base, kZero);
  // A zero denominator gives the constant one as it stands (not scaled); a NaN one takes the division.
  float r = Constant(base, kOne);
  if (!(x == zero)) r = Mul(LibAtan(Div(y, x)), Constant(base, kRadiansToUnit));
  // The half turn comes off for every negative denominator, whatever the numerator's sign.
  if (x < zero || (x == zero && y < zero)) r = Sub(r, Constant(base, kHalfTurn));
  SetF1(ctx, r);
}

}  // namespace guest
