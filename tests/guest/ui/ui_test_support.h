// What the user-interface tests share: a call of a routine with its integer and float arguments set.
#pragma once

#include <initializer_list>

#include "tests/support/guest_fixture.h"

namespace ui_test {

template <typename Base>
class WithCalls : public Base {
 protected:
  // Runs the routine with r3.. and f1.. set from the lists; answers r3's low word.
  uint32_t Call(vela::PPCFunc* fn, std::initializer_list<uint64_t> args, std::initializer_list<double> floats = {}) {
    int r = 3;
    for (uint64_t a : args) this->ctx().gpr(r++).u64 = a;
    int f = 1;
    for (double v : floats) this->ctx().fpr(f++).f64 = v;
    this->Run(fn);
    return this->ctx().r3.u32;
  }
};

}  // namespace ui_test
