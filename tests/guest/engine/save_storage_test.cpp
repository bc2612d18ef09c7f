// The save storage manager: its construction, device selection with the game's message boxes, and the save and
// load of the player's file, each from its request to its completion routine through a worker thread, over the
// console stand-in's storage device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/guest/engine/storage_test_support.h"

namespace {

using storage_test::StorageTest;
namespace st = storage_test;

// These are words of the manager's record. The word at +44 is nonzero while a worker runs and
// turns new requests away. The byte at +344 says that device selection is over, even if no device
// was chosen, and +348 holds the device or 0. The content list begins at +368, just after its
// count.
constexpr uint32_t kBusy = st::kRecord + 44;
constexpr uint32_t kSettled0 = st::kRecord + 344;
constexpr uint32_t kDevice0 = st::kRecord + 348;
constexpr uint32_t kListCount = st::kRecord + 364;

class SaveStorageTest : public StorageTest {};

TEST_F(SaveStorageTest, ConstructionMakesTheFirstRecordTheInstance) {
  EXPECT_EQ(U32(st::kInstance), st::kRecord);
  EXPECT_EQ(String(st::kRecord + 76), "save") << "the root name from its format";
  EXPECT_EQ(U16(st::kRecord + 162), u'P');
  // The display name is UTF-16, two bytes a character, so the terminator of its seven characters
  // is at index 7.
  EXPECT_EQ(U16(st::kRecord + 162 + 2 * 7), 0u) << "the display name copied whole";
  EXPECT_EQ(U32(kBusy), 0u);
  EXPECT_EQ(U32(st::kRecord + 40), 0u);

  constexpr uint32_t kSecond = 0x847FB188u;
  auto snap = Snapshot();
  // The instance word is already set, so constructing a second record has to do nothing but return
  // its address.
  ctx().r3.u64 = kSecond;
  CallGuest(guest::addr::SaveStorage_Construct);
  EXPECT_EQ(ctx().r3.u32, kSecond);
  EXPECT_EQ(U32(st::kInstance), st::kRecord) << "the first record stays the instance";
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty()) << "the second is left as it is";

  // With the instance word at 0 the same call does construct. The pattern fills the record
  // beforehand, so a word that was cleared can be told from one never written.
  PutU32(st::kInstance, 0);
  for (uint32_t i = 0; i < 6528; i += 4) PutU32(kSecond + i, 0xA5A5A5A5u);
  ctx().r3.u64 = kSecond;
  CallGuest(guest::addr::SaveStorage_Construct);
  EXPECT_EQ(U32(kSecond + 0), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kSecond + 36), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kSecond + 44), 0u);
  EXPECT_EQ(U32(kSecond + 48), 0u) << "the overlapped record cleared";
  EXPECT_EQ(U32(kSecond + 344), 0u);
  EXPECT_EQ(U32(kSecond + 364), 0u);
  // 368 + 6156 is 6524, the last word of the 6528-byte record, so the clearing has to reach its
  // very end.
  EXPECT_EQ(U32(kSecond + 368 + 6156), 0u) << "the content list cleared";
  EXPECT_EQ(U32(kSecond + 332), 0xA5A5A5A5u) << "the request words are not touched";
}

TEST_F(SaveStorageTest, ASaveAndALoadRunFromRequestToCompletionThroughTheWorkers) {
  // The steps build on each other: a save needs the device that selection stored, and the load
  // needs the file the save wrote. ASSERT ends the test at the first step that fails.
  ASSERT_EQ(Select(), 0);
  EXPECT_EQ(U32(kDevice0), guest::console::kStorageDevice);
  EXPECT_EQ(U8(kSettled0), 1u);
  EXPECT_EQ(U32(kBusy), 0u) << "idle again";

  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(SavedFile(), Bytes(st::kData, 100));
  EXPECT_EQ(U32(st::kRecord + 332), st::kName) << "the request words stay";
  EXPECT_EQ(U32(st::kRecord + 340), 100u);

  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(Bytes(st::kBuffer, 100), Bytes(st::kData, 100));
  EXPECT_EQ(U32(kListCount), 1u);
  // The first list entry has its display name at +8 and its file name at +264.
  EXPECT_EQ(String(st::kRecord + 368 + 264), "profile");
  EXPECT_EQ(U16(st::kRecord + 368 + 8), u'P') << "the display name the save gave it";
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(SaveStorageTest, APulledDeviceMidSaveEndsWithNoDeviceAndKeepsThePreviousSave) {
  ASSERT_EQ(Select(), 0);
  ASSERT_EQ(Save(), 0);
  const std::vector<uint8_t> previous = SavedFile();
  // The new data differs from the old, so a partly written save could not pass for the previous
  // one.
  for (uint32_t i = 0; i < 100; ++i) PutU8(st::kData + i, 0xEE);
  // The device is pulled first and the call then goes on to the real write, so the failure arises
  // inside the write and not in a check ahead of it.
  Stub(guest::addr::Console_WriteFile, [](vela::PPCContext& c, uint8_t* b) {
    guest::console::SetStorageDeviceConnected(false);
    guest::Console_WriteFile(c, b);
  });
  EXPECT_EQ(Save(), -8);
  // A failed write is not tried again.
  EXPECT_EQ(CallsTo(guest::addr::Console_WriteFile).size(), 1u);
  // The device has to be back before the file is read and the load can run.
  guest::console::SetStorageDeviceConnected(true);
  EXPECT_EQ(SavedFile(), previous);
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(Bytes(st::kBuffer, 100), previous);
}

TEST_F(SaveStorageTest, AFullDeviceEndsWithTheSystemsErrorAndKeepsThePreviousSave) {
  ASSERT_EQ(Select(), 0);
  ASSERT_EQ(Save(), 0);
  const std::vector<uint8_t> previous = SavedFile();
  for (uint32_t i = 0; i < 100; ++i) PutU8(st::kData + i, 0xEE);
  guest::console::SetStorageDeviceCapacity(150);  // the new save and the old one do not both fit
  // 112 is the Win32 code for a full disk. System errors come through as positive numbers, while
  // the manager's own results, such as -8 for no device, are negative.
  EXPECT_EQ(Save(200), 112) << "the device is full";
  EXPECT_EQ(SavedFile(), previous);
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(Bytes(st::kBuffer, 100), previous);
}

TEST_F(SaveStorageTest, ADamagedSaveShowsTheCorruptBoxAndLeavesTheBufferAsItWas) {
  ASSERT_EQ(Select(), 0);
  ASSERT_EQ(Save(), 0);
  {
    std::ofstream grow(folder_.path() / "0" / "profile" / "profile", std::ios::binary | std::ios::app);
    grow << "damage";
  }
  // The pattern shows up any byte the load might copy before it finds the damage.
  for (uint32_t i = 0; i < 100; ++i) PutU8(st::kBuffer + i, 0x5A);
  answers_ = {{997, 0}};
  // The result is 0 as for a good load, so the caller cannot tell the two apart by the result
  // alone. The box and the unchanged buffer make the difference here.
  EXPECT_EQ(Load(), 0) << "the player acknowledged the box";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, st::kIdCorruptTitle);
  EXPECT_EQ(boxes_[0].text, st::kIdCorruptText);
  EXPECT_EQ(boxes_[0].buttons, 1u);
  EXPECT_EQ(boxes_[0].first_button, st::kIdOk);
  EXPECT_EQ(boxes_[0].style, 1u);
  EXPECT_EQ(Bytes(st::kBuffer, 100), std::vector<uint8_t>(100, 0x5A));
  EXPECT_EQ(CallsTo(st::kMemFree).size(), 3u) << "title, text and button freed";
}

TEST_F(SaveStorageTest, WithoutADeviceALoadAndASaveEndAtOnce) {
  // The player closes the selector without a device, then continues without one.
  guest::console::SetStorageDeviceConnected(false);
  answers_ = {{0, 1}};
  ASSERT_EQ(Select(), 0);
  EXPECT_EQ(U8(kSettled0), 1u);
  EXPECT_EQ(U32(kDevice0), 0u);
  // The device is back, so the two failures below come from the empty device word and not from a
  // missing device.
  guest::console::SetStorageDeviceConnected(true);
  EXPECT_EQ(Load(), -7);
  EXPECT_EQ(Save(), -8);
  // The single box is the one from the selection. A load or save without a device does not reopen
  // the question.
  EXPECT_EQ(boxes_.size(), 1u) << "not asked again";
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "0" / "profile"));
}

TEST_F(SaveStorageTest, ALoadFindsItsFileOrEndsWithNotFound) {
  ASSERT_EQ(Select(), 0);
  EXPECT_EQ(Load(), -6) << "no save content at all";
  EXPECT_EQ(U32(kListCount), 0u);
  PutString(st::kName, "first");
  ASSERT_EQ(Save(), 0);
  PutString(st::kName, "second");
  // The second file gets other contents, so loading the first entry by mistake would fail the
  // comparison.
  for (uint32_t i = 0; i < 100; ++i) PutU8(st::kData + i, uint8_t(200 - i));
  ASSERT_EQ(Save(), 0);
  ASSERT_EQ(Load(), 0) << "the second listed entry";
  EXPECT_EQ(U32(kListCount), 2u);
  EXPECT_EQ(Bytes(st::kBuffer, 100), Bytes(st::kData, 100));
  PutString(st::kName, "Second");
  EXPECT_EQ(Load(), -6) << "names compare with their case";
}

TEST_F(SaveStorageTest, AStarterWhileAWorkerRunsReturnsBusy) {
  // An empty stub means that a thread started in error would be recorded but not run.
  Stub(guest::addr::Console_CreateThread);
  // Any nonzero word makes the manager look busy, and the value must still be there afterwards.
  PutU32(kBusy, 0x1234);
  EXPECT_EQ(Call(guest::addr::SaveStorage_StartSelect, {st::kRecord, 0}), uint32_t(-4));
  EXPECT_EQ(Call(guest::addr::SaveStorage_StartSave, {st::kRecord, st::kName, st::kData, 7}), uint32_t(-4));
  EXPECT_EQ(Call(guest::addr::SaveStorage_StartLoad, {st::kRecord, st::kName, st::kBuffer, 7}), uint32_t(-4));
  // The size 7 differs from what the record held, so it would show if a starter stored its request
  // before checking the busy word.
  EXPECT_NE(U32(st::kRecord + 340), 7u) << "a refused request stores nothing";
  EXPECT_TRUE(CallsTo(guest::addr::Console_CreateThread).empty());
  EXPECT_EQ(U32(kBusy), 0x1234u);
}

TEST_F(SaveStorageTest, ASelectDoneCallbackMayStartALoadAtOnce) {
  ASSERT_EQ(Select(), 0);
  ASSERT_EQ(Save(), 0);
  // It starts at 1, so the check below also fails if the callback never runs.
  uint32_t started = 1;
  on_done_ = [&](vela::PPCContext& c, uint32_t done) {
    // Other completions come through the same hook, among them that of the load started here.
    // Without this check each load would start the next.
    if (done != st::kSelectDone) return;
    c.r3.u64 = st::kRecord;
    c.r4.u64 = st::kName;
    c.r5.u64 = st::kBuffer;
    c.r6.u64 = 100;
    vela::Call(c, base(), guest::addr::SaveStorage_StartLoad, 0x82500004u);
    started = c.r3.u32;
  };
  ASSERT_EQ(Select(1), 0);
  // The busy word has to be cleared before the callback is called, or this nested start would
  // return -4.
  EXPECT_EQ(started, 0u) << "the manager is idle when the callback runs";
  ASSERT_EQ(Result(st::kLoadDone), 0);
  EXPECT_EQ(Bytes(st::kBuffer, 100), Bytes(st::kData, 100));
}

TEST_F(SaveStorageTest, ACreateThatFailsLeavesTheManagerIdleWithoutCallback) {
  Stub(guest::addr::Console_CreateThread, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  // The starter returns 0 here, as it does for a start that succeeds. The failure shows only in
  // the idle manager and the callback that never comes.
  EXPECT_EQ(Call(guest::addr::SaveStorage_StartSelect, {st::kRecord, 0}), 0u);
  // A busy word left set would turn away every later request, since no worker exists to clear it.
  EXPECT_EQ(U32(kBusy), 0u);
  ASSERT_EQ(CallsTo(guest::addr::Console_CreateThread).size(), 1u);
  const auto c = CallsTo(guest::addr::Console_CreateThread)[0];
  EXPECT_EQ(c.r4(), 8192u) << "the worker's stack";
  EXPECT_EQ(c.r5(), guest::addr::SaveStorage_SelectWorker);
  EXPECT_TRUE(CallsTo(st::kSelectDone).empty());
}

}  // namespace
