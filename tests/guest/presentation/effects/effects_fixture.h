// The guest fixture of the particle-effect tests: vectors in guest memory, and pools on buffers as the
// engine builds the effect managers' pools.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/engine/pools/routines.h"
#include "guest/presentation/effects/routines.h"
#include "tests/support/guest_fixture.h"

namespace effects_test {

// The effect routines and the engine's pools over them, and the game's 0.0 and 1.0.
class EffectsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_effects);
    InstallTable(guest::routine_lists::engine_pools);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
  }
  void Vec(uint32_t a, float x, float y, float z, float w) {
    PutFloat(a, x);
    PutFloat(a + 4, y);
    PutFloat(a + 8, z);
    PutFloat(a + 12, w);
  }
  std::vector<float> V(uint32_t a) const { return {Float(a), Float(a + 4), Float(a + 8), Float(a + 12)}; }
  // A pool of `size`-byte elements, 16-byte aligned, carved out of `bytes` bytes at `buffer`.
  void BufferPool(uint32_t pool, uint32_t size, uint32_t buffer, uint32_t bytes) {
    ctx().r3.u64 = pool;
    ctx().r4.u64 = size;
    ctx().r5.u64 = 16;
    ctx().r6.u64 = buffer;
    ctx().r7.u64 = bytes;
    CallGuest(guest::addr::Pool_InitInBuffer);
  }
};

}  // namespace effects_test
