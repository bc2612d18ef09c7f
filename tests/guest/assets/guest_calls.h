// What the presentation and assets fixtures share about calls: the arguments laid in r3.. and f1.. before a
// call, and the targets of the calls that reached stubs, in order.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/vela/ppc/context.h"
#include "tests/support/guest_fixture.h"

namespace guest_calls {

// r3.. from `ints`, f1.. from `floats`.
template <typename Ints, typename Floats = std::vector<double>>
void SetArguments(vela::PPCContext& ctx, const Ints& ints, const Floats& floats = {}) {
  int r = 3;
  for (const auto a : ints) ctx.gpr(r++).u64 = a;
  int f = 1;
  for (const auto v : floats) ctx.fpr(f++).f64 = v;
}

inline std::vector<uint32_t> TargetsOf(const std::vector<pugil::testing::StubCall>& calls) {
  std::vector<uint32_t> out;
  for (const auto& c : calls) out.push_back(c.target);
  return out;
}

}  // namespace guest_calls
