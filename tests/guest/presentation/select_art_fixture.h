// The select-screen art on synthetic guest memory: the area's routines installed from its list, every
// service they call stubbed, and readers for the art slot words and the art command ring.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "guest/presentation/select_art/routines.h"
#include "tests/guest/assets/guest_calls.h"
#include "tests/support/guest_fixture.h"

namespace select_art_test {

namespace addr = guest::addr;

inline constexpr uint32_t kSlots[6] = {0x83BE9530u, 0x83BE9532u, 0x83BE9534u,
                                       0x83BE9538u, 0x83BE953Au, 0x83BE953Cu};
inline constexpr uint32_t kRing = 0x83BE9620u, kRingIndex = 0x83BE9A53u, kRingCount = 0x83BE9A54u;
inline constexpr uint16_t kLoad = 0, kMark = 0xFFFE;

// One art command as the ring holds it.
struct Command {
  uint16_t op;
  uint16_t value;
  uint32_t address;
  bool operator==(const Command&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Command& c) {
  return out << "{op " << std::hex << c.op << ", value " << c.value << ", address " << c.address << "}";
}

class SelectArtTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_select_art);
  }

  // Stubs every listed routine (a neighbour, or one of the area's own routines to see it called).
  void StubAll(std::initializer_list<uint32_t> targets) {
    for (const uint32_t t : targets) Stub(t);
  }

  uint32_t Call(uint32_t routine, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = r3;
    ctx().r4.u64 = r4;
    ctx().r5.u64 = r5;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // A selection as the callers pass it: a 32-bit signed value in r3.
  void Request(uint32_t member, int32_t selection) { Call(member, uint64_t(int64_t(selection))); }

  int16_t Slot(int n) const { return int16_t(U16(kSlots[n])); }
  void SetSlot(int n, int16_t v) { PutU16(kSlots[n], uint16_t(v)); }
  void SetAllSlots(int16_t v) {
    for (int n = 0; n < 6; ++n) SetSlot(n, v);
  }

  // The commands pushed since the ring was empty (index and count 0), oldest first.
  std::vector<Command> Ring() const {
    std::vector<Command> out;
    const uint32_t count = U8(kRingIndex);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t e = kRing + 8 * i;
      out.push_back({U16(e), U16(e + 2), U32(e + 4)});
    }
    return out;
  }

  std::vector<uint32_t> Targets() const { return guest_calls::TargetsOf(Calls()); }

  static constexpr std::pair<uint32_t, uint32_t> kStack{kStackTop - kStackSize, kStackSize};
  // The ring with its index and count, the slot words.
  static constexpr std::pair<uint32_t, uint32_t> kRingRange{kRing, 128 * 8};
  static constexpr std::pair<uint32_t, uint32_t> kRingWords{kRingIndex, 2};
  static constexpr std::pair<uint32_t, uint32_t> kSlotRange{0x83BE9530u, 14};
};

}  // namespace select_art_test
