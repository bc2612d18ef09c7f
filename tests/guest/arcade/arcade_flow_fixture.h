// The shared set-up of the arcade flow tests: a synthetic work RAM in A5, the flow's routines installed
// from their lists, recording stubs for the neighbours a case names, and the order of the calls made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/core/arc.h"
#include "tests/support/guest_fixture.h"

namespace pugil::testing {

class ArcadeFlowTest : public GuestTest {
 public:
  static constexpr uint32_t kRam = 0x40030000u;
  static constexpr uint32_t kWorkRamBaseWord = 0x83E09CC0u;
  static constexpr uint32_t kSide1 = kRam + 0x700, kSide2 = kRam + 0xB00;

 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutU32(kWorkRamBaseWord, kRam);
    arc().SetA(5, kRam);
    ctx().r1.u64 = kStackTop;
  }
  void StubAll(std::initializer_list<uint32_t> targets) {
    for (uint32_t t : targets) Stub(t);
  }
  // The targets of the recorded calls, in order.
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& call : Calls()) out.push_back(call.target);
    return out;
  }
  // The targets among `watched`, in the order they were called.
  std::vector<uint32_t> Targets(std::initializer_list<uint32_t> watched) const {
    std::vector<uint32_t> out;
    for (const auto& call : Calls())
      for (uint32_t w : watched)
        if (call.target == w) out.push_back(w);
    return out;
  }
  size_t Count(uint32_t target) const { return CallsTo(target).size(); }
  void Run(uint32_t routine) { CallGuest(routine); }
  // Gives FR (and D0) the answer of a yes/no neighbour.
  void Answer(uint32_t target, int32_t fr) {
    Stub(target, [fr](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(0, uint32_t(fr));
      a.SetFA(0);
      a.SetFR(fr);
    });
  }
  // Lays a draw list out as the object phase leaves it: the objects' 16-bit work RAM offsets pushed in order,
  // each on top of the last, downwards from `stack_base`; the list's count byte and pointer long set.
  void PushDrawList(uint32_t count, uint32_t pointer, uint32_t stack_base, std::initializer_list<uint32_t> objects) {
    uint32_t at = stack_base;
    for (uint32_t object : objects) {
      at -= 2;
      PutU16(at, uint16_t(object - kRam));
    }
    PutU32(kRam + pointer, at);
    SetB(count, uint8_t(objects.size()));
  }
  uint16_t W(uint32_t offset) const { return U16(kRam + offset); }
  uint8_t B(uint32_t offset) const { return U8(kRam + offset); }
  void SetW(uint32_t offset, uint16_t v) { PutU16(kRam + offset, v); }
  void SetB(uint32_t offset, uint8_t v) { PutU8(kRam + offset, v); }
  std::pair<uint32_t, uint32_t> Stack() const { return {kStackTop - 0x2000, 0x2000}; }
  std::pair<uint32_t, uint32_t> Registers() const { return {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}; }
};

}  // namespace pugil::testing
