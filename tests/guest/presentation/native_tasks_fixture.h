// The native task drawing on synthetic guest memory: tasks laid out in the task pool and linked into the two
// lists, the screen mapping and the game constants the drawing reads, with every callee stubbed.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/presentation/native_tasks/routines.h"
#include "tests/guest/assets/guest_calls.h"
#include "tests/support/guest_fixture.h"

namespace native_tasks_test {

namespace addr = guest::addr;

inline constexpr uint32_t kPool = 0x83CA3338u, kTaskSize = 228, kHeads = 0x83CA3328u;
inline constexpr uint32_t kDepthCounter = 0x83BE9DF4u, kDepthStart = 0x82004BD0u, kDepthStep = 0x82004BACu;
inline constexpr uint32_t kScaleX = 0x83CD629Cu, kScaleY = 0x83CD6298u;
inline constexpr uint32_t kOffsetX = 0x83CB1780u, kOffsetY = 0x83CB177Cu, kOffsetYBase = 0x82000AD4u;
inline constexpr uint32_t kChannelScale = 0x82004BB0u;

// One call of a draw service with the vertices it was handed, read while the call ran.
struct DrawCall {
  uint32_t target, count, r5, r6;
  std::vector<float> floats;      // per vertex: the float fields in order
  std::vector<uint32_t> colours;  // per vertex
};

class NativeTasksTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_native_tasks);
    PutFloat(kDepthStart, 0.5f);
    PutFloat(kDepthStep, 0.25f);
    PutFloat(kChannelScale, 255.0f);
  }

  static uint32_t Task(uint32_t i) { return kPool + kTaskSize * i; }

  // Links the pool's tasks `order` into list `list`, head first.
  void LinkList(uint32_t list, std::initializer_list<uint32_t> order) {
    uint32_t previous = 0;
    for (const uint32_t i : order) {
      if (previous == 0) {
        PutU32(kHeads + 4 * list, Task(i));
      } else {
        PutU32(previous + 0x0C, Task(i));
      }
      PutU8(Task(i) + 0x01, uint8_t(list));
      previous = Task(i);
    }
    if (previous != 0) PutU32(previous + 0x0C, 0);
  }

  uint32_t Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    guest_calls::SetArguments(ctx(), args);
    CallGuest(routine);
    return ctx().r3.u32;
  }

  std::vector<uint32_t> Targets() const { return guest_calls::TargetsOf(Calls()); }

  // The arcade rounding service, stubbed to round toward zero so a rounded value shows in the result.
  void StubRounding() {
    Stub(addr::ArcadeSvc_RoundShifted, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::trunc(c.f1.f64); });
  }

  // A draw service whose calls are kept with their vertices (`fields` floats and one colour per vertex,
  // `size` bytes apart; the colour is the last word).
  void StubDraw(uint32_t target, uint32_t size, uint32_t fields) {
    Stub(target, [this, target, size, fields](vela::PPCContext& c, uint8_t*) {
      DrawCall d{target, c.r4.u32, c.r5.u32, c.r6.u32, {}, {}};
      for (uint32_t v = 0; v < c.r4.u32 && v < 8; ++v) {
        const uint32_t at = c.r3.u32 + size * v;
        for (uint32_t f = 0; f < fields; ++f) d.floats.push_back(Float(at + 4 * f));
        d.colours.push_back(U32(at + size - 4));
      }
      draws_.push_back(d);
    });
  }

  // Guest memory a drawing routine may write besides what a test names: its stack.
  static constexpr std::pair<uint32_t, uint32_t> kStack{kStackTop - kStackSize, kStackSize};

  std::vector<DrawCall> draws_;
};

}  // namespace native_tasks_test
