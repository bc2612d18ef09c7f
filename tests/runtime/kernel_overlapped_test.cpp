/*
 * Checks how the kernel state completes overlapped requests in guest memory, and which listeners a
 * broadcast notification reaches. A record takes its result at offset 0, a length at 4 and an
 * extended error at 24. An immediate completion writes them before it returns, while a deferred
 * one marks the record pending with 997 and runs the queued functions in order on another thread.
 * Destroying the kernel state finishes that queue first, which the tests use to wait for it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/console/kernel/imports.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "runtime/vela/ppc/posted_word.h"

namespace {

constexpr uint32_t kOverlapped = 0x40001000u;
// Lies 0x40 bytes past the first record, so writes up to offset 24 of one do not touch the other.
constexpr uint32_t kSecond = 0x40001040u;

class KernelOverlappedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(memory_.Initialize());
    base_ = memory_.virtual_membase();
    kernel_ = std::make_unique<vela::system::KernelState>(&memory_);
  }
  // The result words are posted by the completion thread: read as a polling guest reads them.
  uint32_t Word(uint32_t address) const { return vela::LoadAcquire32(base_, address); }
  // Polls the record's result word until it no longer reads pending (or two seconds pass).
  uint32_t AwaitResult(uint32_t overlapped) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // After two seconds this gives up and returns 997, so the caller's comparison fails and the
    // test does not hang.
    while (Word(overlapped) == 997 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Word(overlapped);
  }

  // Declared before kernel_ and so destroyed after it: requests that finish as the kernel ends
  // still have memory to write to.
  vela::memory::Memory memory_;
  uint8_t* base_ = nullptr;
  std::unique_ptr<vela::system::KernelState> kernel_;
};

TEST_F(KernelOverlappedTest, AnImmediateCompletionWritesResultLengthAndExtendedError) {
  for (const uint32_t result : {0u, 1627u}) {
    // Junk in the length word proves that the zero read below was written by the completion.
    vela::Store32(base_, kOverlapped + 4, 0xAAAAAAAAu);
    vela::Store32(base_, kOverlapped + 12, 0x1234u);  // the event handle stays
    kernel_->CompleteOverlappedImmediate(kOverlapped, result);
    EXPECT_EQ(Word(kOverlapped), result);
    EXPECT_EQ(Word(kOverlapped + 4), 0u);
    EXPECT_EQ(Word(kOverlapped + 12), 0x1234u);
    EXPECT_EQ(Word(kOverlapped + 24), result);
  }
  kernel_->CompleteOverlappedImmediate(0, 5);  // no record: nothing to write
  EXPECT_EQ(Word(0), 0u);
}

TEST_F(KernelOverlappedTest, ADeferredCompletionReadsPendingUntilItsFunctionReturns) {
  std::atomic<bool> release{false};
  std::mutex order_mutex;
  std::vector<std::string> order;
  // Called from the test's lambdas on the completion thread, hence the lock around the list.
  const auto note = [&](const char* what) {
    std::lock_guard lock(order_mutex);
    order.emplace_back(what);
  };
  kernel_->CompleteOverlappedDeferred(
      [&] {
        note("run");
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0u;
      },
      kOverlapped, [&] { note("before"); },
      [&] {
        EXPECT_EQ(Word(kOverlapped), 0u) << "the result is posted before the after callback";
        note("after");
      });
  // Queued behind a function that blocks until release is set, so it cannot run before then and
  // its record must stay pending.
  kernel_->CompleteOverlappedDeferred([&] { note("second"); return 122u; }, kSecond, {}, {});
  EXPECT_EQ(Word(kOverlapped), 997u) << "pending at once, before the function runs";
  EXPECT_EQ(Word(kSecond), 997u);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Word(kOverlapped), 997u) << "still pending while the function blocks";
  release = true;
  EXPECT_EQ(AwaitResult(kOverlapped), 0u);
  EXPECT_EQ(AwaitResult(kSecond), 122u);
  EXPECT_EQ(Word(kSecond + 24), 122u);
  // Ends the completion work, so that order can be read without the lock.
  kernel_.reset();
  EXPECT_EQ(order, (std::vector<std::string>{"before", "run", "after", "second"}));
}

TEST_F(KernelOverlappedTest, TheKernelsEndCompletesTheRequestsStillQueued) {
  kernel_->CompleteOverlappedDeferred(
      [] {
        // The pause keeps the first request running when the kernel is destroyed, with the second
        // still in the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return 0u;
      },
      kOverlapped, {}, {});
  kernel_->CompleteOverlappedDeferred([] { return 7u; }, kSecond, {}, {});
  kernel_.reset();
  EXPECT_EQ(Word(kOverlapped), 0u);
  EXPECT_EQ(Word(kSecond), 7u);
}

TEST_F(KernelOverlappedTest, ABroadcastNotificationReachesTheListenersOfItsArea) {
  guest::console::ResetNotifications();
  constexpr uint32_t kInviteAccepted = 0x02000002u;  // the Live area
  // The mask has one bit for each area, so this listener gets only the area of the message sent
  // below.
  guest::console::AddNotificationListener(0x100, uint64_t(1) << guest::console::NotificationArea(kInviteAccepted));
  guest::console::AddNotificationListener(0x104, uint64_t(1) << 0);  // the system area only
  kernel_->BroadcastNotification(kInviteAccepted, 2);
  uint32_t id = 0, data = 0;
  ASSERT_TRUE(guest::console::NextNotification(0x100, 0, &id, &data));
  EXPECT_EQ(id, kInviteAccepted);
  EXPECT_EQ(data, 2u);
  EXPECT_FALSE(guest::console::NextNotification(0x104, 0, &id, &data));
  // Listeners are kept outside the fixture, so they are cleared before and after the test.
  guest::console::ResetNotifications();
}

}  // namespace
