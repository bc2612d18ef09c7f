/*
 * Drives VdSwapHook with hand-built guest registers and stack words, and checks what reaches the
 * swap, what the frame counter sees and when the present pumps run. The swap leaves its arguments
 * and a frame count in a shared record, which the fixture resets before a test and the tests read
 * back with ReadVdSwapRecord. Pumps go in through AddPump, so that TearDown can remove those a
 * test left registered. The last test enters one level higher, at D3D_Present, and gets to the
 * same hook through each image's function table.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "guest/console/d3d/routines.h"
#include "guest/core/tables.h"
#include "runtime/vela/kernel/vd_swap.h"
#include "src/present_hook.h"
#include "src/window_host.h"
#include "tests/src/overlay_test_support.h"
#include "tests/support/guest_fixture.h"

namespace pugil {
namespace {

using vela::kernel::xboxkrnl::ReadVdSwapRecord;

int64_t SteadyNowNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

uint32_t ThunkOf(guest::Image image) {
  return image == guest::Image::Base013 ? kVdSwapThunkBase013 : kVdSwapThunkTu023;
}

class PresentHookTest : public testing::GuestTest, protected testing::HostFixtureBase {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    vela::kernel::xboxkrnl::ResetVdSwapRecord();
  }
  void TearDown() override {
    // The pumps capture locals of the test body by reference, so one left registered would write
    // to dead variables on the next test's present.
    for (uint64_t id : pumps_) RemovePresentPump(id);
    GuestTest::TearDown();
  }
  uint64_t AddPump(PresentPumpFunction function) {
    const uint64_t id = AddPresentPump(std::move(function));
    pumps_.push_back(id);
    return id;
  }
  // The host address the swap should receive for a guest address.
  const void* Mapped(uint32_t guest_address) const {
    if (guest_address == 0) return nullptr;
    // Guest addresses from 0xE0000000 up sit one 4096-byte page further on in host memory:
    // 0xE0001234 maps to base + 0xE0002234, while 0xDFFFFFFC stays at base + 0xDFFFFFFC. The sum
    // is done on the pointer, so 0xFFFFF000 gives base + 0x100000000 and does not wrap to 0.
    return base() + guest_address + (guest_address >= 0xE0000000u ? 4096u : 0u);
  }

  std::vector<uint64_t> pumps_;
};

TEST_F(PresentHookTest, TheTenArgumentsReachTheSwapAsMappedPointers) {
  struct Case {
    const char* name;
    std::array<uint32_t, 10> args;  // r3..r10, then the words at r1+0x54 and r1+0x5C
  };
  const Case cases[] = {
      {"ordinary", {0x40001000u, 0x40002000u, 0x40003000u, 0x40004000u, 0x40005000u, 0x40006000u, 0x40007000u,
                    0x40008000u, 0x40009000u, 0x4000A000u}},
      {"null and high", {0u, 0xE0000000u, 0xDFFFFFFCu, 0xE0001234u, 0u, 0xFFFFF000u, 0u, 0x9E000000u, 0u,
                         0xE0000010u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vela::PPCRegister* regs[8] = {&ctx().r3, &ctx().r4, &ctx().r5, &ctx().r6,
                                  &ctx().r7, &ctx().r8, &ctx().r9, &ctx().r10};
    for (int i = 0; i < 8; ++i) regs[i]->u64 = 0xFFFFFFFF00000000ull | c.args[i];  // only the low word counts
    const uint32_t sp = ctx().r1.u32;
    PutU32(sp + 0x54, c.args[8]);
    PutU32(sp + 0x58, 0x12345678u);  // between the two stack arguments, read by nobody
    PutU32(sp + 0x5C, c.args[9]);
    const uint64_t r3_before = ctx().r3.u64;
    // Taken after the stack words are written, so that a reported change can come from the hook
    // alone.
    const testing::MemorySnapshot snapshot = Snapshot();

    Run(&VdSwapHook);

    const auto record = ReadVdSwapRecord();
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(record.last_guest[i], c.args[i]) << "argument " << i + 1;
      EXPECT_EQ(record.last_host[i], Mapped(c.args[i])) << "argument " << i + 1;
    }
    EXPECT_EQ(ctx().r3.u64, r3_before);  // no result
    EXPECT_TRUE(snapshot.Changes().empty()) << testing::DescribeChanges(snapshot.Changes());
  }
}

TEST_F(PresentHookTest, EachPresentIsCountedAndRunsThePumpOnceAfterTheSwap) {
  InstallWindowHost(&window_, &context_, {});
  std::vector<uint64_t> swaps_seen_by_pump;
  AddPump([&](uint8_t* guest_base) {
    EXPECT_EQ(guest_base, base());
    // Reading the count inside the pump proves the order: the first call sees 1, which it could
    // not if the pump ran before the swap.
    swaps_seen_by_pump.push_back(ReadVdSwapRecord().frames);
  });
  Run(&VdSwapHook);  // starts the frame clock
  Run(&VdSwapHook);
  Run(&VdSwapHook);
  EXPECT_EQ(ReadVdSwapRecord().frames, 3u);
  EXPECT_EQ(swaps_seen_by_pump, (std::vector<uint64_t>{1, 2, 3}));
  // Two presents after the one that started the clock: one more frame two seconds on closes a window of three.
  CountGuestFrame(SteadyNowNs() + 2'000'000'000);
  // The timestamp two seconds ahead closes the window without a sleep: two counted presents plus
  // this call make three.
  EXPECT_EQ(ReadGuestFrameStats().presented_frames, 3u);
}

TEST_F(PresentHookTest, WithoutTheWindowHostTheFrameIsStillSwappedAndPumpedButNotCounted) {
  int pumped = 0;
  AddPump([&](uint8_t*) { ++pumped; });
  Run(&VdSwapHook);
  Run(&VdSwapHook);
  EXPECT_EQ(ReadVdSwapRecord().frames, 2u);
  EXPECT_EQ(pumped, 2);
  InstallWindowHost(&window_, &context_, {});
  CountGuestFrame(SteadyNowNs());  // the clock starts only now
  EXPECT_EQ(ReadGuestFrameStats().presented_frames, 0u);
}

TEST_F(PresentHookTest, TheDirect3DPresentReachesTheHookThroughEachImagesTable) {
  for (guest::Image image : testing::kBothImages) {
    testing::ImageScope scope(image);
    SCOPED_TRACE(image == guest::Image::Base013 ? "base013" : "tu023");
    // SetUp resets the record once per test, but this loop expects a count of 1 for each image.
    vela::kernel::xboxkrnl::ResetVdSwapRecord();
    InstallTable(image == guest::Image::Base013 ? guest::kBase013FunctionTable
                                                : guest::kTitleUpdate023FunctionTable);
    ASSERT_EQ(vela::LookupFunction(base(), ThunkOf(image)), &VdSwapHook);
    int pumped = 0;
    AddPump([&](uint8_t*) { ++pumped; });
    constexpr uint32_t kDevice = 0x40100000u;
    constexpr uint32_t kFrontBuffer = 0x40200000u;
    ctx().r3.u64 = kDevice;
    ctx().r4.u64 = kFrontBuffer;
    Run(&guest::D3D_Present);
    const auto record = ReadVdSwapRecord();
    EXPECT_EQ(record.frames, 1u);
    // Index 1 is the second argument, r4, where the front buffer was put above.
    EXPECT_EQ(record.last_guest[1], kFrontBuffer);
    EXPECT_EQ(record.last_host[1], Mapped(kFrontBuffer));
    EXPECT_EQ(pumped, 1);
    // The pump refers to this pass's `pumped`, so it has to go before the pass ends. Dropping its
    // id as well keeps TearDown from removing it a second time.
    RemovePresentPump(pumps_.back());
    pumps_.pop_back();
  }
}

}  // namespace
}  // namespace pugil
