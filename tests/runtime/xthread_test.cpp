/*
 * These tests run guest threads over a real guest memory and follow them from creation to release.
 * A hook at a fixed guest address records the argument and stack pointer it was given, then spins
 * until the test lets it go, so the test can look at the thread while it is suspended, running and
 * ended. The globals are how the two threads talk, and each test sets `g_release` before it
 * resumes a thread. The system heap serves as the witness for stack ownership: a block of the same
 * size comes back at the same address once the stack has been freed.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>

#include "runtime/vela/kernel/xthread.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/call.h"

namespace {

std::atomic<uint32_t> g_seen_argument{0};
std::atomic<uint64_t> g_seen_stack{0};
std::atomic<bool> g_release{false};
// -1 has every bit set, SS_DISABLE included, so the check fails if the entry never fills this in.
std::atomic<int> g_signal_stack_flags{-1};

// Reports what the thread was started with, then holds it until `g_release` is set. The value left
// in r3 becomes the exit code.
PPC_FUNC(Entry) {
  g_seen_argument = ctx.r3.u32;
  g_seen_stack = ctx.r1.u64;
  stack_t current{};
  // With a null first argument sigaltstack changes nothing and only reports the calling thread's
  // alternate stack, so it has to be asked on the guest thread itself.
  if (::sigaltstack(nullptr, &current) == 0) g_signal_stack_flags = current.ss_flags;
  while (!g_release) std::this_thread::yield();
  ctx.r3.u64 = 42;
}

TEST(XThreadTest, RunsTheEntryOnItsOwnStackAndSignalsAtTheEnd) {
  vela::memory::Memory memory;
  ASSERT_TRUE(memory.Initialize());
  vela::RegisterHook(memory.virtual_membase(), 0x82600000u, &Entry);
  g_release = false;
  vela::system::XThread* thread = vela::system::XThread::Create(&memory, 0x82600000u, 0x1234u);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(thread->type(), vela::system::XObject::Type::kThread);
  // A negative timeout is relative and counted in 100 ns units: 10000 of them make the
  // millisecond.
  const int64_t short_wait = -10000;  // 1 ms
  EXPECT_EQ(thread->Wait(0, 0, false, &short_wait), vela::system::kWaitTimeout) << "suspended until resumed";
  // Starts at a value Resume would not give, so the 1 below proves that the previous suspend count
  // was written.
  uint32_t count = 9;
  EXPECT_EQ(thread->Resume(&count), 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(thread->Wait(0, 0, false, &short_wait), vela::system::kWaitTimeout) << "still running";
  g_release = true;
  EXPECT_EQ(thread->Wait(0, 0, false, nullptr), vela::system::kWaitSuccess);
  EXPECT_EQ(g_seen_argument.load(), 0x1234u);
  EXPECT_GT(g_seen_stack.load(), thread->stack_base());
  EXPECT_LT(g_seen_stack.load(), uint64_t(thread->stack_base()) + thread->stack_size());
  EXPECT_EQ(thread->exit_code(), 42u);
  EXPECT_EQ(g_signal_stack_flags.load() & SS_DISABLE, 0) << "a fault on the thread has a stack to be reported on";
  EXPECT_EQ(thread->Resume(&count), 0u);
  EXPECT_EQ(count, 0u) << "a second resume starts nothing";
  thread->Release();
}

TEST(XThreadTest, NoStackNoThread) {
  vela::memory::Memory memory;
  ASSERT_TRUE(memory.Initialize());
  // The heap has 0x1000 bytes and the thread asks for a stack of 0x10000, so the allocation cannot
  // succeed.
  memory.SetSystemHeapRange(0x70000000u, 0x1000u);
  EXPECT_EQ(vela::system::XThread::Create(&memory, 0x82600000u, 0, 0x10000u), nullptr);
  EXPECT_EQ(vela::system::XThread::Create(nullptr, 0x82600000u, 0), nullptr);
}

TEST(XThreadTest, TheStackGoesBackWhenTheRoutineReturns) {
  vela::memory::Memory memory;
  ASSERT_TRUE(memory.Initialize());
  vela::RegisterHook(memory.virtual_membase(), 0x82600000u, &Entry);
  // Set before the resume so that the entry passes its loop at once.
  g_release = true;
  vela::system::XThread* thread = vela::system::XThread::Create(&memory, 0x82600000u, 0, 0x10000u);
  ASSERT_NE(thread, nullptr);
  thread->Resume();
  EXPECT_EQ(thread->Wait(0, 0, false, nullptr), vela::system::kWaitSuccess);
  EXPECT_EQ(memory.SystemHeapAlloc(0x10000u, 0x1000u, 1), thread->stack_base())
      << "the ended thread's block, while its object still lives";
  thread->Release();

  // A thread that never ran gives its stack back with its object.
  vela::system::XThread* idle = vela::system::XThread::Create(&memory, 0x82600000u, 0, 0x10000u);
  ASSERT_NE(idle, nullptr);
  // Read while the object still exists; after Release `idle` may no longer be used.
  const uint32_t idle_stack = idle->stack_base();
  idle->Release();
  EXPECT_EQ(memory.SystemHeapAlloc(0x10000u, 0x1000u, 1), idle_stack);
}

}  // namespace
