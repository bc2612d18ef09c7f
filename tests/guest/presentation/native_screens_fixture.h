// The native screens' task families on synthetic guest memory: a task pool handed out by a stubbed native
// service, the routine tables the game's data would hold laid out by the test, the sine and cosine of the
// arcade angle stubbed, and a frame runner that calls every task's handler in list order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

#include "guest/core/image.h"
#include "guest/presentation/native_screens/routines.h"
#include "guest/presentation/native_tasks/routines.h"
#include "tests/support/guest_fixture.h"

namespace native_screens_test {

namespace addr = guest::addr;

inline constexpr uint32_t kPool = 0x83CA3338u, kTaskSize = 228;
inline constexpr uint32_t kBlinkRequest = 0x83C9F0E2u;

// One request made of the native service that hands out tasks.
struct Dispatched {
  uint32_t reference, list, mode, task;
};

class NativeScreensTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_native_tasks);
    InstallTable(guest::routine_lists::presentation_native_screens);
    // The service hands out the pool's records in order, zero-filled, unless the test refuses one.
    Stub(addr::NativeSvc_Dispatch, [this](vela::PPCContext& c, uint8_t*) {
      const size_t n = dispatched_.size();
      uint32_t task = 0;
      if (refused_.count(n) == 0 && next_ < kPoolTasks) {
        task = Task(next_++);
        for (uint32_t i = 0; i < kTaskSize; ++i) PutU8(task + i, 0);
        tasks_.push_back(task);
        Link(task, c.r3.u32, c.r5.u32);
      }
      dispatched_.push_back({c.r3.u32, c.r4.u32, c.r5.u32, task});
      c.r3.u64 = task;
    });
    // The arcade sine answers angle / 65536 and the cosine 1 - angle / 65536, so a result shows its angle.
    Stub(addr::ArcadeSvc_TrigOfAngleA, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = Sine(c.r3.u32); });
    Stub(addr::ArcadeSvc_TrigOfAngleB, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = Cosine(c.r3.u32); });
  }

  static constexpr uint32_t kPoolTasks = 64;
  static uint32_t Task(uint32_t i) { return kPool + kTaskSize * i; }
  static double Sine(uint32_t angle) { return double(float(double(int32_t(angle)) / 65536.0)); }
  static double Cosine(uint32_t angle) { return double(float(1.0 - double(int32_t(angle)) / 65536.0)); }

  uint32_t Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    return ctx().r3.u32;
  }

  // Lays out a routine table of the game's data: the routines' addresses in the running image.
  void PutTable(uint32_t table, std::initializer_list<uint32_t> routines) {
    uint32_t at = guest::GA(table);
    for (const uint32_t r : routines) {
      PutU32(at, guest::GACode(r));
      at += 4;
    }
  }

  // Link mode 0 puts a task at the head of the list, 1 at its tail, 2 before the reference task.
  void Link(uint32_t task, uint32_t reference, uint32_t mode) {
    auto at = order_.begin();
    if (mode == 1) at = order_.end();
    if (mode == 2) at = std::find(order_.begin(), order_.end(), reference);
    order_.insert(at, task);
  }

  // One frame of the task lists: every live task's handler in list order (tasks made during the frame
  // run from the next one).
  void RunFrame() {
    const std::vector<uint32_t> tasks = order_;
    for (const uint32_t task : tasks) {
      if (freed_.count(task) == 0) Call(U32(task + 0x18), {task});
    }
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
  }

  // Stubs the freeing service: the task is hidden and taken out of the frame runner.
  void StubFree() {
    Stub(addr::NativeTask_Free, [this](vela::PPCContext& c, uint8_t*) {
      PutU8(c.r3.u32 + 0x02, 0);
      freed_.insert(c.r3.u32);
    });
  }

  // A stub that answers a fixed r3.
  void StubAnswer(uint32_t routine, uint32_t answer) {
    Stub(routine, [answer](vela::PPCContext& c, uint8_t*) { c.r3.u64 = answer; });
  }

  void ExpectFloats(uint32_t at, std::initializer_list<float> values) {
    uint32_t a = at;
    for (const float v : values) {
      EXPECT_EQ(Float(a), v) << "at 0x" << std::hex << a;
      a += 4;
    }
  }

  // Guest memory a routine may write besides what a test names: its stack.
  static constexpr std::pair<uint32_t, uint32_t> kStack{kStackTop - kStackSize, kStackSize};

  std::vector<Dispatched> dispatched_;
  std::vector<uint32_t> tasks_;  // in the order they were made
  std::vector<uint32_t> order_;  // in list order
  std::set<size_t> refused_;  // requests (by number, from 0) answered with no task
  std::set<uint32_t> freed_;
  uint32_t next_ = 0;
};

}  // namespace native_screens_test
