// A call whose arguments are floats only (f1, f2...), for the callers of the start-up area that pass sizes,
// positions and bounds without an integer argument.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest {

inline uint32_t CallFloats(Caller& call, vela::PPCContext& ctx, uint32_t target, std::initializer_list<double> floats) {
  int n = 1;
  for (double v : floats) ctx.fpr(n++).f64 = v;
  return call(target);
}

}  // namespace guest
