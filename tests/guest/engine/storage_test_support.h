// The save storage tests' fixture: the manager record laid out as the game's start-up leaves it, the console
// stand-in's threads, files and content calls over a temporary content folder, the game's string table, text
// conversion, timer and message boxes stubbed, and the completion routines recording their results.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "guest/console/crt_format/routines.h"
#include "guest/console/crt_string/routines.h"
#include "guest/console/crt_thread/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/engine/storage/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "tests/support/guest_fixture.h"
#include "tests/support/temp_folder.h"

namespace storage_test {

inline constexpr uint32_t kRecord = 0x83C31F78u;
inline constexpr uint32_t kInstance = 0x8481A2A4u;
// Each of these words holds the address of a completion routine. SetUp fills them with the three
// stubbed addresses below, so a finished worker ends up in the recorder that feeds results_.
inline constexpr uint32_t kLoadDoneWord = 0x8481A2A8u;
inline constexpr uint32_t kSaveDoneWord = 0x8481A2ACu;
inline constexpr uint32_t kSelectDoneWord = 0x8481A2B0u;
inline constexpr uint32_t kRootFormat = 0x8200B668u;
inline constexpr uint32_t kDisplayNameText = 0x8202555Cu;
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kSeparator = 0x8200E008u;

inline constexpr uint32_t kGetText = 0x823C2158u;
inline constexpr uint32_t kTimerStart = 0x823F1A00u;
inline constexpr uint32_t kTimerElapsed = 0x823F1A60u;
inline constexpr uint32_t kNormalizePath = 0x823F27F0u;
inline constexpr uint32_t kMemFree = 0x8242D3B0u;
inline constexpr uint32_t kToWide = 0x82454558u;
inline constexpr uint32_t kMessageBox = 0x839C3D48u;

inline constexpr uint32_t kSelectDone = 0x82500000u;
inline constexpr uint32_t kSaveDone = 0x82500010u;
inline constexpr uint32_t kLoadDone = 0x82500020u;

inline constexpr uint32_t kName = 0x83010000u;
inline constexpr uint32_t kData = 0x83010100u;
inline constexpr uint32_t kBuffer = 0x83010200u;
inline constexpr uint32_t kTexts = 0x83200000u;  // the string table's texts: id x 0x40
inline constexpr uint32_t kWide = 0x83300000u;   // the converted texts

// String ids of the manager's boxes: +4 ... +36 hold 101 ... 109.
inline constexpr uint32_t kIdOk = 101, kIdNoDevice0 = 102, kIdNoDevice1 = 103, kIdLostTitle = 104, kIdLostText = 105,
                          kIdNoDeviceTitle = 106, kIdNoDeviceText = 107, kIdCorruptTitle = 108, kIdCorruptText = 109;

// title, text and first_button are string ids, turned back from converted text addresses through
// wide_id_. user, buttons and style are the raw register values of the call.
struct BoxShown {
  uint32_t user, title, text, buttons, first_button, style;
};

class StorageTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    guest::console::ResetKernel();
    guest::console::AttachMemory(&pugil::testing::TestMemory());
    guest::console::SetContentFolder(folder_.path());
    // The real routines go in before the stubs, so that the later stubs for sleeping and thread
    // creation are the ones that stay at their addresses.
    for (const auto* list : {guest::routine_lists::console_crt_format, guest::routine_lists::console_crt_string,
                             guest::routine_lists::console_crt_thread, guest::routine_lists::console_kernel,
                             guest::routine_lists::engine_storage}) {
      InstallTable(list);
    }
    PutString(kRootFormat, "save");
    PutWideString(kDisplayNameText, u"Pugilon");
    PutFloat(kOne, 1.0f);
    PutString(kSeparator, ":\\");
    Stub(guest::addr::Console_Sleep);
    // No text is written at the returned address; the address itself carries the id. Id 104 gives
    // 0x83201A00, and the conversion stub divides the offset by 0x40 to get 104 back.
    Stub(kGetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTexts + 0x40 * (c.r3.u32 & 0xFF); });
    Stub(kToWide, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t id = (c.r3.u32 - kTexts) / 0x40;
      std::lock_guard lock(mutex_);
      // Each successful conversion gets a new address 0x100 further on, so converting one id twice
      // gives two addresses that both map to it. An id in missing_ makes the conversion fail with
      // 0 and uses up no address.
      c.r3.u64 = missing_.count(id) ? 0 : kWide + 0x100 * made_++;
      if (c.r3.u64) wide_id_[c.r3.u32] = id;
    });
    Stub(kMemFree);
    Stub(kTimerStart, [this](vela::PPCContext&, uint8_t*) { elapsed_ = 0.0; });
    // Time moves by reads, not by the clock: after a start the reads give 0, 0.25, 0.5 and so on.
    // A loop waiting for one second ends on its fifth read without any real delay.
    Stub(kTimerElapsed, [this](vela::PPCContext& c, uint8_t*) {
      c.f1.f64 = elapsed_;
      elapsed_ += 0.25;
    });
    Stub(kMessageBox, [this](vela::PPCContext& c, uint8_t* b) {
      std::lock_guard lock(mutex_);
      // An address that came from no conversion is recorded as id 0, because the map's operator[]
      // inserts a zero for it. Of the button texts that r7 points to, just the first is read.
      boxes_.push_back({c.r3.u32, wide_id_[c.r4.u32], wide_id_[c.r5.u32], c.r6.u32,
                        wide_id_[vela::Load32(b, c.r7.u32)], c.r9.u32});
      // r3 to r10 are taken by the first eight arguments, so this one is read from the caller's
      // stack.
      const uint32_t overlapped = vela::Load32(b, c.r1.u32 + 0x54);
      // Answers are used up in order, one for each box. With none queued the box reports status 0
      // and button 0.
      Answer a = answers_.empty() ? Answer{} : answers_.front();
      if (!answers_.empty()) answers_.pop_front();
      if (a.status == 997) {
        vela::Store32(b, overlapped, 0);
        vela::Store32(b, overlapped + 24, 0);
      }
      vela::Store32(b, c.r10.u32, a.button);
      c.r3.u64 = a.status;
    });
    for (uint32_t done : {kSelectDone, kSaveDone, kLoadDone}) {
      Stub(done, [this, done](vela::PPCContext& c, uint8_t*) {
        std::lock_guard lock(mutex_);
        results_.push_back({done, c.r3.s32});
        // This runs with mutex_ held, and std::mutex is not recursive. on_done_ may start another
        // worker, but must not call Result or reach the text conversion or message box stubs on
        // this thread.
        if (on_done_) on_done_(c, done);
        cv_.notify_all();
      });
    }
    // The workers' threads, each waited for at the end of the test.
    Stub(guest::addr::Console_CreateThread, [this](vela::PPCContext& c, uint8_t* b) {
      // The real routine is called directly and still creates the thread; the stub just adds the
      // handle to the list that TearDown waits on. A failed creation, handle 0, is left out.
      guest::Console_CreateThread(c, b);
      std::lock_guard lock(threads_mutex_);
      if (c.r3.u32 != 0) threads_.push_back(c.r3.u32);
    });
    PutU32(kSelectDoneWord, kSelectDone);
    PutU32(kSaveDoneWord, kSaveDone);
    PutU32(kLoadDoneWord, kLoadDone);
    Construct();
    PutString(kName, "profile");
    for (uint32_t i = 0; i < 100; ++i) PutU8(kData + i, uint8_t(i + 1));
  }

  void TearDown() override {
    std::vector<uint32_t> threads;
    {
      // The list is copied so that the lock is free during the waits, when a worker may still need
      // it to record a thread.
      std::lock_guard lock(threads_mutex_);
      threads = threads_;
    }
    // The workers use guest memory and kernel state, so they have to end before both are taken
    // away below. Each wait has its own context and allows ten seconds; a result of 0 means the
    // thread ended.
    for (uint32_t thread : threads) {
      vela::PPCContext c{};
      c.r3.u64 = thread;
      c.r4.u64 = 10000;
      guest::Console_WaitForSingleObjectEx(c, base());
      EXPECT_EQ(c.r3.u32, 0u) << "a worker that never ended";
    }
    guest::console::AttachMemory(nullptr);
    guest::console::ResetKernel();
    GuestTest::TearDown();
  }

  void Construct() {
    ctx().r3.u64 = kRecord;
    CallGuest(guest::addr::SaveStorage_Construct);
    // Written after the constructor, so these ids are what the tests see: +4 gets 101 and, at i =
    // 8, +36 gets 109.
    for (uint32_t i = 0; i < 9; ++i) PutU32(kRecord + 4 + 4 * i, 101 + i);
  }

  // The arguments go into r3 upwards, which leaves room for eight. The return value is the low
  // half of r3.
  uint32_t Call(uint32_t routine, std::initializer_list<uint32_t> args) {
    uint32_t n = 3;
    for (uint32_t a : args) ctx().gpr(n++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }

  // The result the completion routine `done` was called with, waiting for the worker; nothing after 10 s.
  std::optional<int32_t> Result(uint32_t done) {
    std::unique_lock lock(mutex_);
    for (;;) {
      // The queue is searched before waiting, so a result that arrived earlier is returned at
      // once. The oldest match is removed and results of other routines stay queued. Every wake-up
      // that brings no match starts a new ten-second wait.
      for (auto it = results_.begin(); it != results_.end(); ++it) {
        if (it->first == done) {
          const int32_t r = it->second;
          results_.erase(it);
          return r;
        }
      }
      if (cv_.wait_for(lock, std::chrono::seconds(10)) == std::cv_status::timeout) return std::nullopt;
    }
  }

  // An empty result means either that the start routine returned non-zero, so nothing is waited
  // for, or that no completion came in time. Save and Load follow the same rule.
  std::optional<int32_t> Select(uint32_t force = 0) {
    if (Call(guest::addr::SaveStorage_StartSelect, {kRecord, force}) != 0) return std::nullopt;
    return Result(kSelectDone);
  }
  std::optional<int32_t> Save(uint32_t size = 100) {
    if (Call(guest::addr::SaveStorage_StartSave, {kRecord, kName, kData, size}) != 0) return std::nullopt;
    return Result(kSaveDone);
  }
  // Loads into kBuffer and not over kData, so a test can compare the two. They lie 0x100 bytes
  // apart.
  std::optional<int32_t> Load(uint32_t size = 100) {
    if (Call(guest::addr::SaveStorage_StartLoad, {kRecord, kName, kBuffer, size}) != 0) return std::nullopt;
    return Result(kLoadDone);
  }

  // Reads the host's file directly, past the guest routines. A missing file gives an empty vector,
  // just as an empty file does.
  std::vector<uint8_t> SavedFile() const {
    std::ifstream in(folder_.path() / "0" / "profile" / "profile", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  struct Answer {
    uint32_t status = 0;
    uint32_t button = 0;
  };

  pugil::testing::TempFolder folder_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::pair<uint32_t, int32_t>> results_;
  // Optional hook called by the completion stubs with the worker's context and the address of the
  // routine that was reached.
  std::function<void(vela::PPCContext&, uint32_t)> on_done_;
  std::set<uint32_t> missing_;
  std::map<uint32_t, uint32_t> wide_id_;
  uint32_t made_ = 0;
  double elapsed_ = 0.0;
  std::deque<Answer> answers_;
  std::vector<BoxShown> boxes_;
  std::mutex threads_mutex_;  // a completion routine may start the next worker while it holds mutex_
  std::vector<uint32_t> threads_;
};

}  // namespace storage_test
