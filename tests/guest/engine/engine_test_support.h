// Helpers shared by the engine routines' tests.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/support/guest_fixture.h"

namespace engine_test {

using pugil::testing::Targets;

// The guest fixture with four-float vectors, as the vector unit keeps them, laid out and read back.
class VectorTest : public pugil::testing::GuestTest {
 protected:
  void PutVec(uint32_t at, float x, float y, float z, float w) {
    PutFloat(at, x);
    PutFloat(at + 4, y);
    PutFloat(at + 8, z);
    PutFloat(at + 12, w);
  }
  std::array<float, 4> Vec(uint32_t at) const { return {Float(at), Float(at + 4), Float(at + 8), Float(at + 12)}; }
};

// The guest fixture with a call of a routine by its image A address, integer arguments from r3; returns r3.
class CallTest : public pugil::testing::GuestTest {
 protected:
  uint32_t Call(uint32_t routine, std::initializer_list<uint32_t> args) {
    uint32_t n = 3;
    for (uint32_t a : args) ctx().gpr(n++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
};

}  // namespace engine_test
