// The display hold, blank frames, the view copy, the exit request and the other frame services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/engine/frame/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

// Checks frame services by the order of the display calls they make and by the words they change
// in guest memory. The hold update compares a requested mode with the mode in force and, on a
// change, either opens a frame or presents the open one and hands over to the blank-frame routine.
// That routine asks the display whether a frame is open and must leave it in the same state. The
// stubbed display keeps that state in the fixture, so begin and present affect later answers. The
// remaining tests cover copying, the exit message and small state changes.
constexpr uint32_t kDisplayHoldMode = 0x8480BCA4u;
constexpr uint32_t kDisplayHoldRequest = 0x8480BCA8u;
constexpr uint32_t kExitMessage = 0x8480BBE0u;
constexpr uint32_t kExitRequested = 0x8480BC94u;
constexpr uint32_t kDeviceSelectPending = 0x8480BC95u;
constexpr uint32_t kUnitDepth = 0x82000A30u;

constexpr uint32_t kDebugPoint = 0x8394B190u;
constexpr uint32_t kBeginFrame = 0x823F6DB0u;
constexpr uint32_t kPresent = 0x823F73C8u;
constexpr uint32_t kGetModeFlag = 0x823F3E38u;
constexpr uint32_t kRenderClear = 0x823F44D8u;
constexpr uint32_t kStringTableGetText = 0x823C2158u;
constexpr uint32_t kStorageDeviceSelectStart = 0x82457580u;
constexpr uint32_t kBlankFrames = 0x824350B0u;

class FrameServicesTest : public GuestTest {
 protected:
  // A display whose frame-open flag follows begin and present.
  void StubDisplay(bool open) {
    // The stubs capture the fixture and not the argument, so the flag query answers the state at
    // the moment of the call.
    open_ = open;
    Stub(kGetModeFlag, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = open_ ? 1 : 0; });
    Stub(kBeginFrame, [this](vela::PPCContext&, uint8_t*) { open_ = true; });
    Stub(kPresent, [this](vela::PPCContext&, uint8_t*) { open_ = false; });
    Stub(kRenderClear);
    Stub(kDebugPoint);
    // The clears take their depth from this word, and the hold test finds it again as the first
    // float argument.
    PutFloat(kUnitDepth, 1.0f);
  }
  size_t Count(uint32_t target) const { return CallsTo(target).size(); }
  bool open_ = false;
};

TEST_F(FrameServicesTest, HoldUpdateDoesNothingWhileTheRequestIsInForce) {
  StubDisplay(false);
  PutU32(kDisplayHoldRequest, 1);
  PutU32(kDisplayHoldMode, 1);
  Run(guest::DisplayHold_Update);
  EXPECT_TRUE(Calls().empty()) << "not even a debug output point";
}

TEST_F(FrameServicesTest, EnteringTheHoldOpensAFrameThatStaysOpen) {
  StubDisplay(false);
  // The mode word is not written here and differs from the request, so the update sees a change
  // and acts on it.
  PutU32(kDisplayHoldRequest, 1);
  Run(guest::DisplayHold_Update);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kDebugPoint, kDebugPoint, kBeginFrame}));
  EXPECT_EQ(U32(kDisplayHoldMode), 1u);
  EXPECT_TRUE(open_);
}

TEST_F(FrameServicesTest, LeavingTheHoldPresentsFourFramesInAll) {
  StubDisplay(true);
  // The real routine is installed to get the full count: the update presents the held frame, and
  // the blank-frame routine, finding none open, presents three more.
  Install(kBlankFrames, guest::Display_PresentBlankFrames);
  PutU32(kDisplayHoldMode, 1);
  PutU32(kDisplayHoldRequest, 0);
  Run(guest::DisplayHold_Update);
  EXPECT_EQ(Count(kPresent), 4u);
  EXPECT_EQ(Calls().at(0).target, kRenderClear);
  EXPECT_EQ(Calls().at(1).target, kPresent);
  EXPECT_EQ(U32(kDisplayHoldMode), 0u);
  EXPECT_FALSE(open_);
  for (const auto& clear : CallsTo(kRenderClear)) {
    EXPECT_EQ(clear.r3(), 7u);
    EXPECT_EQ(clear.r4(), 0u);
    EXPECT_EQ(clear.r5(), 0u);
    EXPECT_EQ(clear.f[0], 1.0);
  }
}

TEST_F(FrameServicesTest, AnyOtherRequestCountsAsOff) {
  StubDisplay(true);
  Stub(kBlankFrames);
  PutU32(kDisplayHoldMode, 1);
  PutU32(kDisplayHoldRequest, 5);
  Run(guest::DisplayHold_Update);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kRenderClear, kPresent, kBlankFrames}));
  // The request is stored as it came, 5 and not 0, so the same request compares equal to the mode
  // on the next update.
  EXPECT_EQ(U32(kDisplayHoldMode), 5u);
}

TEST_F(FrameServicesTest, BlankFramesWithoutAnOpenFramePresentThreeAndLeaveNoneOpen) {
  StubDisplay(false);
  Run(guest::Display_PresentBlankFrames);
  std::vector<uint32_t> expected = {kGetModeFlag};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {kBeginFrame, kRenderClear, kPresent});
  EXPECT_EQ(Targets(Calls()), expected);
  EXPECT_FALSE(open_);
}

TEST_F(FrameServicesTest, BlankFramesWithAnOpenFrameReopenOne) {
  StubDisplay(true);
  Run(guest::Display_PresentBlankFrames);
  // The frame already open is cleared and presented first, so that the three blank frames can
  // begin from a closed state. The final begin restores the open frame the caller had.
  std::vector<uint32_t> expected = {kGetModeFlag, kRenderClear, kPresent, kDebugPoint, kDebugPoint};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {kBeginFrame, kRenderClear, kPresent});
  expected.push_back(kBeginFrame);
  EXPECT_EQ(Targets(Calls()), expected);
  EXPECT_TRUE(open_);
}

TEST_F(FrameServicesTest, ViewCopyLeavesWord508Alone) {
  const uint32_t src = 0x40000000u, dst = 0x40001000u;
  // Neighbouring bytes differ, so a shifted copy would show. At offset 508 the source byte is 229
  // (0xE5), unlike the 0xD0 placed in the target, so copying that word would show too.
  for (uint32_t i = 0; i < 528; ++i) PutU8(src + i, uint8_t(i * 7 + 1));
  PutU32(dst + 508, 0xD00DFEEDu);
  auto snap = Snapshot();
  ctx().r3.u64 = dst;
  ctx().r4.u64 = src;
  Run(guest::View_Copy);
  EXPECT_EQ(Bytes(dst, 508), Bytes(src, 508));
  EXPECT_EQ(U32(dst + 508), 0xD00DFEEDu);
  EXPECT_EQ(Bytes(dst + 512, 16), Bytes(src + 512, 16));
  EXPECT_TRUE(snap.ChangesOutside({{dst, 528}}).empty());
}

TEST_F(FrameServicesTest, ExitRequestKeepsAtMost127Characters) {
  struct Case {
    std::string text;
    std::string stored;
  };
  const std::string long_text(200, 'x');
  for (const Case& c : {Case{"Disc unreadable", "Disc unreadable"}, Case{long_text, std::string(127, 'x')},
                        Case{std::string(127, 'y'), std::string(127, 'y')}}) {
    // The filler makes the zeroing visible: after the 15 characters of the first text the other
    // 113 bytes must be 0. A text of 127 or more leaves one byte, the terminator.
    vela::GuestFill(base(), kExitMessage, 0xAA, 128);
    PutU8(kExitRequested, 0);
    PutString(0x82040000u, c.text);
    ctx().r3.u64 = 0x82040000u;
    Run(guest::Engine_RequestExit);
    EXPECT_EQ(String(kExitMessage, 200), c.stored);
    const uint32_t rest = 128 - uint32_t(c.stored.size());
    EXPECT_EQ(Bytes(kExitMessage + uint32_t(c.stored.size()), rest), std::vector<uint8_t>(rest, 0));
    EXPECT_EQ(U8(kExitRequested), 1);
  }
}

TEST_F(FrameServicesTest, ExitRequestWithoutTextLeavesAnEmptyMessage) {
  PutString(kExitMessage, "old");
  ctx().r3.u64 = 0;
  Run(guest::Engine_RequestExit);
  EXPECT_EQ(String(kExitMessage), "");
  // A null text clears just the first byte, so the rest of the old message stays behind the
  // terminator.
  EXPECT_EQ(U8(kExitMessage + 1), 'l');
  EXPECT_EQ(U8(kExitRequested), 1);
}

TEST_F(FrameServicesTest, ExitWithTextUsesTheStringTable) {
  PutString(0x82040100u, "Signed out");
  Stub(kStringTableGetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 42 ? 0x82040100u : 0; });
  // The real exit routine is installed so that the looked-up text ends up in the message buffer,
  // where it can be compared.
  Install(guest::addr::Engine_RequestExit, guest::Engine_RequestExit);
  ctx().r3.u64 = 42;
  Run(guest::Native_ExitWithText);
  EXPECT_EQ(String(kExitMessage), "Signed out");
  EXPECT_EQ(U8(kExitRequested), 1);
  EXPECT_EQ(ctx().lr, kTestReturn);
}

TEST_F(FrameServicesTest, DeviceSelectionStartMarksItPendingAndPassesTheArguments) {
  Stub(kStorageDeviceSelectStart, [this](vela::PPCContext&, uint8_t*) {
    // The flag is tested inside the stub because a check after the return could not tell which
    // came first.
    EXPECT_EQ(U8(kDeviceSelectPending), 1) << "marked before the selector is shown";
  });
  ctx().r3.u64 = 0x11;
  ctx().r4.u64 = 0x22;
  Run(guest::DeviceSelect_Start);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), 0x11u);
  EXPECT_EQ(Calls()[0].r4(), 0x22u);
  EXPECT_EQ(Calls()[0].lr, kTestReturn);
}

TEST_F(FrameServicesTest, FrameRecordResetTouchesThreeFields) {
  const uint32_t record = 0x83A4EB40u;
  // The filler differs from both values the reset writes, 0 and 1, so each of its writes shows up
  // as a change.
  vela::GuestFill(base(), record, 0x55, 256);
  auto snap = Snapshot();
  ctx().r3.u64 = record;
  Run(guest::FrameRecord_Reset);
  EXPECT_EQ(U8(record + 240), 0);
  EXPECT_EQ(U8(record + 241), 1);
  EXPECT_EQ(U32(record + 168), 0u);
  EXPECT_TRUE(snap.ChangesOutside({{record + 240, 2}, {record + 168, 4}}).empty());
}

}  // namespace
