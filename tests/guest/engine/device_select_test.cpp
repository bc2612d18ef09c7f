// Device selection of the save storage manager with the system's selector and device state stubbed: the
// selector's flags, the no-device and device-lost boxes, refused and pending dialogs, missing texts, and the
// save's wait for a pending content create.
#include <gtest/gtest.h>

#include <deque>

#include "tests/guest/engine/storage_test_support.h"

namespace {

using storage_test::StorageTest;
namespace st = storage_test;

// Device selection is driven through the fixture's select, save and load calls, while the system's
// dialogs answer from scripts. Selector answers are taken from the front of a queue, and the flags
// of each request are kept for the checks. The outcome lives in the manager's record: a settled
// byte says that the player has decided, and the word behind it holds the device, with 0 for none.
// Tests about saving or loading therefore run a select first, so that a device is in place.
constexpr uint32_t kSettled0 = st::kRecord + 344;
constexpr uint32_t kDevice0 = st::kRecord + 348;

class DeviceSelectTest : public StorageTest {
 protected:
  void SetUp() override {
    // The base setup runs first, and the stubs below are then added on top of it.
    StorageTest::SetUp();
    // The selector answers from a script: each answer the call's status and the device it picked.
    Stub(guest::addr::XamShowDeviceSelectorUI, [this](vela::PPCContext& c, uint8_t* b) {
      std::lock_guard lock(mutex_);
      selector_flags_.push_back(c.r5.u32);
      // An exhausted script answers with status 0 and device 0, the same as a player who picks
      // nothing.
      Pick p = picks_.empty() ? Pick{} : picks_.front();
      if (!picks_.empty()) picks_.pop_front();
      // The device is stored at once, even for a pending request; the manager learns from the
      // overlapped block when the request has ended.
      vela::Store32(b, c.r7.u32, p.device);
      // 997 means pending. The final status goes into the first word and the word at +24 of the
      // overlapped block, so the request is already complete when the manager looks at it.
      if (p.status == 997) {
        vela::Store32(b, c.r8.u32, p.final_status);
        vela::Store32(b, c.r8.u32 + 24, p.final_status);
      }
      c.r3.u64 = p.status;
    });
    // The call is passed on to the real routine, so handles are closed as usual while the stub
    // records how often.
    Stub(guest::addr::Console_CloseHandle, [](vela::PPCContext& c, uint8_t* b) { guest::Console_CloseHandle(c, b); });
    Stub(guest::addr::XamContentGetDeviceState, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = pulled_.count(c.r3.u32) ? 1167 : 0;
    });
  }

  struct Pick {
    uint32_t status = 0;
    uint32_t device = 0;
    uint32_t final_status = 0;
  };
  std::deque<Pick> picks_;
  std::vector<uint32_t> selector_flags_;
  std::set<uint32_t> pulled_;
};

TEST_F(DeviceSelectTest, NobodySignedInEndsAtOnce) {
  guest::console::SetSigninState(0, 0);
  // The byte is cleared beforehand, so the last check shows that a select without a user does not
  // count as a decision.
  PutU8(kSettled0, 0);
  EXPECT_EQ(Select(), 0);
  EXPECT_TRUE(selector_flags_.empty());
  EXPECT_EQ(U8(kSettled0), 0u);
}

TEST_F(DeviceSelectTest, AChosenDeviceIsKeptAndNotAskedForAgain) {
  picks_ = {{997, 7, 0}};
  // The old size of 100 differs from the 4096 expected below, so a selector call that used the
  // stored size would be noticed.
  PutU32(st::kRecord + 340, 100);  // the size of the last request
  EXPECT_EQ(Select(), 0);
  EXPECT_EQ(U32(kDevice0), 7u);
  EXPECT_EQ(U8(kSettled0), 1u);
  EXPECT_EQ(Select(), 0);
  ASSERT_EQ(selector_flags_, (std::vector<uint32_t>{0})) << "the second select shows no selector";
  const auto sel = CallsTo(guest::addr::XamShowDeviceSelectorUI);
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].r3(), 0u) << "user";
  EXPECT_EQ(sel[0].r4(), 1u) << "saved games";
  EXPECT_EQ(sel[0].r6(), 4096u) << "room the content-size calculation asks for";
  // Index 5 counts from r3, so this is r8, the overlapped block inside the record.
  EXPECT_EQ(sel[0].r[5], uint64_t(st::kRecord + 48));
  EXPECT_EQ(CallsTo(guest::addr::Console_CloseHandle).size(), 1u) << "the selector's event is closed";

  picks_ = {{0, 9, 0}};
  EXPECT_EQ(Select(1), 0) << "force asks again";
  // The forced select passes 512 where the first one passed 0.
  EXPECT_EQ(selector_flags_.back(), 512u);
  EXPECT_EQ(U32(kDevice0), 9u);
}

TEST_F(DeviceSelectTest, NoDeviceShowsTheGamesBoxUntilThePlayerDecides) {
  // Closed without a device; the box's first button shows the selector again, the second goes on without one.
  picks_ = {{997, 0, 1223}, {0, 0, 0}};
  answers_ = {{0, 0}, {997, 1}};
  EXPECT_EQ(Select(), 0);
  EXPECT_EQ(selector_flags_.size(), 2u);
  ASSERT_EQ(boxes_.size(), 2u);
  for (const auto& box : boxes_) {
    EXPECT_EQ(box.title, st::kIdNoDeviceTitle);
    EXPECT_EQ(box.text, st::kIdNoDeviceText);
    EXPECT_EQ(box.buttons, 2u);
    EXPECT_EQ(box.first_button, st::kIdNoDevice0);
    EXPECT_EQ(box.style, 2u);
  }
  // Going on without a device is a decision too: the settled byte is set although the device stays
  // 0.
  EXPECT_EQ(U8(kSettled0), 1u);
  EXPECT_EQ(U32(kDevice0), 0u);
  EXPECT_EQ(CallsTo(st::kTimerStart).size(), 2u) << "a pause before each box";
  // The bound is 8 sleeps over two boxes, well below the nominal 20, because the number of steps
  // depends on the timer.
  EXPECT_GE(CallsTo(guest::addr::Console_Sleep).size(), 8u) << "a second in 100 ms steps before each box";
  // A box needs a title, a text and two button labels, so two boxes make 2 x 4 = 8 texts.
  EXPECT_EQ(CallsTo(st::kMemFree).size(), 8u) << "every text of both boxes freed";
}

TEST_F(DeviceSelectTest, RefusedDialogsAreTriedAgainAfterAPause) {
  picks_ = {{5, 0, 0}, {5, 0, 0}, {0, 3, 0}};
  EXPECT_EQ(Select(), 0);
  EXPECT_EQ(selector_flags_.size(), 3u);
  EXPECT_EQ(U32(kDevice0), 3u);
  const auto sleeps = CallsTo(guest::addr::Console_Sleep);
  // Two refusals give two sleeps; the third request succeeds and needs none.
  ASSERT_EQ(sleeps.size(), 2u);
  EXPECT_EQ(sleeps[0].r3(), 100u);
}

TEST_F(DeviceSelectTest, AMissingTextEndsWithFailureAndFreesWhatWasMade) {
  picks_ = {{0, 0, 0}};
  // The box is needed because no device was picked, but its body text cannot be found. The three
  // frees below show that it is fetched after the buttons and the title.
  missing_ = {st::kIdNoDeviceText};
  EXPECT_EQ(Select(), -1);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(CallsTo(st::kMemFree).size(), 3u) << "two buttons and the title";
  // A failure is not stored as a decision.
  EXPECT_EQ(U8(kSettled0), 0u);
}

TEST_F(DeviceSelectTest, APulledDeviceShowsTheLostBoxOnceThenTheSelector) {
  picks_ = {{0, 7, 0}};
  ASSERT_EQ(Select(), 0);
  // Device 7 was chosen normally and is pulled afterwards, so the save finds a settled choice that
  // no longer works.
  pulled_ = {7};
  picks_ = {{0, 8, 0}};
  answers_ = {{0, 0}};
  // 1235 is returned directly and is not the pending code, so the save passes it on without
  // waiting.
  Stub(guest::addr::XamContentCreateEx, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1235; });
  EXPECT_EQ(Save(), 1235) << "the save goes on with the new device and returns the create's code";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, st::kIdLostTitle);
  EXPECT_EQ(boxes_[0].text, st::kIdLostText);
  EXPECT_EQ(boxes_[0].buttons, 1u);
  EXPECT_EQ(boxes_[0].first_button, st::kIdOk);
  ASSERT_FALSE(selector_flags_.empty());
  EXPECT_EQ(selector_flags_.back(), 512u);
  EXPECT_EQ(U32(kDevice0), 8u);
  const auto create = CallsTo(guest::addr::XamContentCreateEx);
  ASSERT_EQ(create.size(), 1u);
  // r5 of the create points to the content description, whose first word is the device.
  EXPECT_EQ(U32(uint32_t(create[0].r5())), 8u) << "the content is made on the chosen device";
}

TEST_F(DeviceSelectTest, ASaveWaitsForAPendingCreateThenGoesOn) {
  picks_ = {{0, 7, 0}};
  ASSERT_EQ(Select(), 0);
  int polls = 0;
  Stub(guest::addr::XamContentCreateEx, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 997; });
  Stub(guest::addr::XGetOverlappedResult, [&polls](vela::PPCContext& c, uint8_t*) {
    // The counter is raised before the comparison: queries 1 and 2 answer 996, still incomplete,
    // and query 3 answers 31.
    c.r3.u64 = ++polls < 3 ? 996 : 31;
  });
  EXPECT_EQ(Save(), 31) << "the completed status";
  const auto queries = CallsTo(guest::addr::XGetOverlappedResult);
  ASSERT_EQ(queries.size(), 3u);
  for (const auto& q : queries) {
    EXPECT_EQ(q.r3(), st::kRecord + 48);
    EXPECT_EQ(q.r5(), 1u) << "waiting";
  }
  EXPECT_EQ(CallsTo(guest::addr::Console_Sleep).size(), 3u) << "a sleep after each query";
}

TEST_F(DeviceSelectTest, ALoadWithAnEnumerationErrorEndsWithIt) {
  picks_ = {{0, 7, 0}};
  ASSERT_EQ(Select(), 0);
  // A count of 3 left over from an earlier listing must not survive the failed one.
  PutU32(st::kRecord + 364, 3);
  Stub(guest::addr::XamContentCreateEnumerator, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 87; });
  EXPECT_EQ(Load(), 87);
  EXPECT_EQ(U32(st::kRecord + 364), 0u) << "the list is empty after a failed listing";
  EXPECT_EQ(CallsTo(guest::addr::Console_CloseHandle).size(), 1u) << "only the selector's event: no enumerator";
}

TEST_F(DeviceSelectTest, AListedCountPastTheListsRoomIsNotFollowed) {
  picks_ = {{0, 7, 0}};
  ASSERT_EQ(Select(), 0);
  Stub(guest::addr::XamContentCreateEnumerator, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, c.r9.u32, 0x4444);
    c.r3.u64 = 0;
  });
  Stub(guest::addr::XamEnumerate, [](vela::PPCContext& c, uint8_t* b) {
    // The buffer gets 20 records of 308 bytes with a non-zero byte at +264, so there are plausible
    // entries to read if the count were believed.
    for (uint32_t i = 0; i < 20; ++i) vela::Store8(b, c.r4.u32 + 308 * i + 264, 'x');
    vela::Store32(b, c.r6.u32, 0x7FFFFFFF);
    c.r3.u64 = 0;
  });
  // The select above closed its own event; clearing the record leaves the enumerator as the one
  // close to count.
  ClearCalls();
  EXPECT_EQ(Load(), -6);
  EXPECT_EQ(CallsTo(guest::addr::XamContentCreateEx).size(), 0u);
  ASSERT_EQ(CallsTo(guest::addr::Console_CloseHandle).size(), 1u);
  EXPECT_EQ(CallsTo(guest::addr::Console_CloseHandle)[0].r3(), 0x4444u) << "the enumerator is closed";
}

}  // namespace
