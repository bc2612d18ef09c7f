// What the tests of the lobby's online-profile requests share: the lobby's queue and request record stubbed
// (the blobs the game queued are fed to the request handlers, those the lobby queues are kept), a bump heap
// behind the C runtime's allocator, and the console's calls stubbed with answers each test sets.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace live_profile_test {

inline constexpr uint32_t kOverlapped = 0x847D4608u;

// One request the lobby queued: its tag and the bytes of each block.
struct Queued {
  uint32_t tag;
  std::vector<std::vector<uint8_t>> blobs;
};

class LiveProfileTest : public pugil::testing::GuestTest {
 protected:
  static constexpr uint32_t kHeap = 0x52000000u;

  void SetUp() override {
    GuestTest::SetUp();
    namespace addr = guest::addr;
    InstallTable(guest::routine_lists::network_lobby);
    Stub(addr::LobbyMsg_PutTag, [this](vela::PPCContext& c, uint8_t*) { queued_.push_back({c.r4.u32, {}}); });
    Stub(addr::LobbyMsg_PutBlob, [this](vela::PPCContext& c, uint8_t*) {
      if (!queued_.empty()) queued_.back().blobs.push_back(Bytes(c.r4.u32, c.r5.u32));
    });
    Stub(addr::LobbyMsg_GetBlob, [this](vela::PPCContext& c, uint8_t*) {
      if (feed_.empty() || feed_.front().size() != c.r5.u32) {
        c.r3.u64 = 0;
        return;
      }
      PutBytes(c.r4.u32, feed_.front());
      feed_.pop_front();
      c.r3.u64 = c.r5.u32;
    });
    Stub(addr::Lobby_PrepareOverlapped, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 4; });
    Stub(addr::Console_malloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_;
      next_ += (c.r3.u32 + 15u) & ~15u;
    });
    Stub(addr::Console_free);
    Stub(addr::Console_memset);
    Stub(addr::Console_CloseHandle, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = close_answer_; });
    Stub(addr::Console_GetLastError, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 6; });
    for (const uint32_t call :
         {addr::Console_XFriendsCreateEnumerator, addr::Console_XUserWriteAchievements, addr::Console_XUserReadStats,
          addr::Console_XUserCreateStatsEnumeratorByRank, addr::Console_XUserCreateStatsEnumeratorByXuid,
          addr::Console_XUserCreateAchievementEnumerator, addr::Console_XEnumerate}) {
      Stub(call, [this, call](vela::PPCContext& c, uint8_t*) {
        const auto size = sizes_.find(call);
        // The creations name the buffer size through their size word (r6, r7 or r9 by the call).
        if (size != sizes_.end()) PutU32(SizeWord(call, c), size->second);
        const auto answer = answers_.find(call);
        c.r3.u64 = answer == answers_.end() ? 0 : answer->second;
      });
    }
  }

  static uint32_t SizeWord(uint32_t call, const vela::PPCContext& c) {
    namespace addr = guest::addr;
    if (call == addr::Console_XFriendsCreateEnumerator) return c.r6.u32;
    if (call == addr::Console_XUserCreateAchievementEnumerator) return c.r9.u32;
    if (call == addr::Console_XUserReadStats) return c.r8.u32;
    return c.r8.u32;  // the statistics enumerators
  }

  // Blocks the game queued behind a request tag, as the handler reads them.
  void FeedWord(uint32_t v) { feed_.push_back({uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }
  void FeedBytes(std::vector<uint8_t> bytes) { feed_.push_back(std::move(bytes)); }

  std::vector<pugil::testing::StubCall> Without(std::initializer_list<uint32_t> targets) const {
    std::vector<pugil::testing::StubCall> kept;
    for (const auto& c : Calls()) {
      bool drop = false;
      for (const uint32_t t : targets) drop |= c.target == t;
      if (!drop) kept.push_back(c);
    }
    return kept;
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> targets;
    for (const auto& c : Calls()) targets.push_back(c.target);
    return targets;
  }

  std::deque<std::vector<uint8_t>> feed_;
  std::vector<Queued> queued_;
  std::map<uint32_t, uint32_t> answers_, sizes_;
  uint32_t close_answer_ = 1;
  uint32_t next_ = kHeap;
};

}  // namespace live_profile_test
