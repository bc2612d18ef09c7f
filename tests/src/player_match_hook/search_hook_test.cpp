/*
 * Runs the session search hook against a counting replacement for the console's wrapper and a fake
 * service, and checks which of two paths a search takes. On the deferred path the caller gets 997
 * at once, the wrapper stays uncalled, and the guest's results and overlapped word are filled in
 * later. On the immediate path the wrapper runs and the service's current list reaches the guest
 * before the call returns, unless the wrapper refuses. The fixture lays out the guest words, the
 * tests steer the fake service, and the outcome is read from guest memory and the log.
 */
#include "src/player_match_hook/search_hook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "runtime/vela/kernel/kernel_state.h"
#include "src/player_match_hook/session_records.h"
#include "tests/src/player_match_hook/fake_player_match_service.h"

namespace search_hook_test {
namespace {

namespace pm = pugil::player_match;
const pm::PlayerMatchImage& kImage = pm::kPlayerMatchBase013;
constexpr uint32_t kSize = 0x40080000u;
// Starts 0x100 past the size word and ends well before kOverlapped, 0xFF00 further on, so even a
// full buffer of 5312 bytes touches neither of them.
constexpr uint32_t kResults = 0x40080100u;
constexpr uint32_t kOverlapped = 0x40090000u;
// Eight bytes of header and 1326 for each of four results, 5312 in all. One byte less and a search
// for four is no longer deferred, although the records really written take just 92 bytes each.
constexpr uint32_t kFullBuffer = 8 + 1326 * 4;

int g_console_calls = 0;
uint32_t g_console_result = 0;
void Console(vela::PPCContext& ctx, uint8_t*) {
  ++g_console_calls;
  ctx.r3.u64 = g_console_result;
}

// One digit after fifteen zeros makes the sixteen hex digits a session key needs, so n may be ten
// at most; index 10 would give seventeen digits and no usable key.
std::vector<pugil::online::SessionRecord> Sessions(int n) {
  std::vector<pugil::online::SessionRecord> sessions;
  for (int i = 0; i < n; ++i) sessions.push_back({.session = "000000000000000" + std::to_string(i), .player = "h"});
  return sessions;
}

class SearchHookTest : public pugil::testing::PlayerMatchKernelTest {
 protected:
  void SetUp() override {
    PlayerMatchKernelTest::SetUp();
    g_console_calls = 0;
    g_console_result = 0;
    // The throttle outlives a test. Left as it was, it could fold this test's first line into an
    // earlier one and spoil the log counts.
    pm::ResetSearchLogThrottle();
    PutU32(kSize, kFullBuffer);
    // A marker no search writes as a count, so an untouched result word can be told from a written
    // 0.
    PutU32(kResults, 0xEEEEEEEEu);
  }
  void Search(uint32_t max_results, uint32_t overlapped, uint32_t size_address = kSize) {
    ctx().r3.u64 = 1;
    ctx().r4.u64 = 0;
    ctx().r5.u64 = max_results;
    // Logged as properties=2, so the upper half of the register is dropped.
    ctx().r7.u64 = 0x10002;
    ctx().r8.u64 = 3;
    // The last three arguments no longer fit in registers; they lie on the guest stack in slots
    // eight bytes apart, each value in the low word of its slot.
    PutU32(ctx().r1.u32 + 0x54, size_address);
    PutU32(ctx().r1.u32 + 0x5C, kResults);
    PutU32(ctx().r1.u32 + 0x64, overlapped);
    pm::SessionSearchEx(ctx(), base(), kImage, &Console);
  }
  // Polls until the overlapped word leaves 997. After three seconds it gives up and returns the
  // 997, so a lost completion fails the caller's comparison and does not hang the run.
  uint32_t AwaitCompletion() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (U32(kOverlapped) == 997 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return U32(kOverlapped);
  }
};

TEST_F(SearchHookTest, AFirstAsynchronousSearchIsCompletedOnceTheServiceAnswers) {
  service_.search = {5, true};
  service_.current_search = 5;
  service_.search_pending = true;
  service_.sessions = Sessions(6);
  Search(4, kOverlapped);
  EXPECT_EQ(ctx().r3.u32, 997u);
  EXPECT_EQ(g_console_calls, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(U32(kOverlapped), 997u) << "pending while the service has not answered";
  service_.search_pending = false;
  EXPECT_EQ(AwaitCompletion(), 0u);
  EXPECT_EQ(U32(kResults), 4u) << "capped at the maximum";
  EXPECT_EQ(U32(kResults + 4), kResults + 8);
  // AwaitCompletion watches the overlapped word alone, so its return is no promise that the log
  // line is out; the kernel state is torn down before the line is counted.
  kernel_.reset();
  EXPECT_EQ(log_.Count("player_match search results=4 written_to_guest=4 deferred=true"), 1);
}

TEST_F(SearchHookTest, ADeferredSearchDeliversWhatTheServiceHoldsForItWhenItsTimeIsUp) {
  struct Case {
    const char* label;
    int32_t current;
    int sessions;
    uint32_t written;
  };
  // The completion for search 5 is called directly with a limit of 40 ms. While 5 is still pending
  // it waits that long and then writes what is listed, 0 or 2 sessions. Once the service has moved
  // on to search 6, the two listed sessions belong to that one and none are written.
  const Case cases[] = {
      {"unanswered, nothing listed", 5, 0, 0},
      {"unanswered, sessions listed", 5, 2, 2},
      {"superseded by another search", 6, 2, 0},
  };
  for (const Case& c : cases) {
    service_.current_search = c.current;
    service_.search_pending = c.current == 5;
    service_.sessions = Sessions(c.sessions);
    PutU32(kResults + 4, 0xEEEEEEEEu);
    const auto completion =
        pm::CompleteSearchWhenAnswered(kImage, base(), 5, kSize, kResults, 4, std::chrono::milliseconds(40));
    EXPECT_EQ(completion(), 0u) << c.label;
    EXPECT_EQ(U32(kResults), c.written) << c.label;
    EXPECT_EQ(U32(kResults + 4), c.written == 0 ? 0u : kResults + 8) << c.label;
  }
}

TEST_F(SearchHookTest, OtherCallsRunTheWrapperAndGetTheCurrentList) {
  service_.sessions = Sessions(3);
  struct Case {
    const char* label;
    bool pending;
    uint32_t max;
    uint32_t overlapped;
    uint32_t size;
    uint32_t written;
  };
  // A search is deferred only if it is pending, has an overlapped block, a maximum above 0 and a
  // buffer of full size; every row lacks at least one of these. The last row offers 192 bytes,
  // enough for two of the three records.
  const Case cases[] = {
      {"answered already", false, 4, kOverlapped, kFullBuffer, 3},
      {"synchronous", true, 4, 0, kFullBuffer, 3},
      {"maximum 0", true, 0, kOverlapped, kFullBuffer, 0},
      {"buffer below the wrapper's size", true, 4, kOverlapped, kFullBuffer - 1, 3},
      {"list longer than the maximum", false, 2, kOverlapped, kFullBuffer, 2},
      {"too small for the records", false, 4, 0, 8 + 92 * 2, 0},
  };
  for (const Case& c : cases) {
    service_.search = {1, c.pending};
    PutU32(kSize, c.size);
    PutU32(kResults, 0xEEEEEEEEu);
    const int before = g_console_calls;
    Search(c.max, c.overlapped);
    EXPECT_EQ(g_console_calls, before + 1) << c.label;
    EXPECT_EQ(ctx().r3.u32, 0u) << c.label;
    if (c.written != 0 || c.max == 0) EXPECT_EQ(U32(kResults), c.written) << c.label;
  }
  EXPECT_EQ(service_.searches, 6);
}

TEST_F(SearchHookTest, WithoutLiveOrWithA122TheWrapperAloneAnswers) {
  service_.sessions = Sessions(2);
  service_.search = {1, true};
  g_console_result = 122;
  PutU32(kSize, kFullBuffer - 1);
  Search(4, kOverlapped);
  EXPECT_EQ(ctx().r3.u32, 122u) << "not deferred: the buffer is too small";
  PutU32(kSize, 8);
  Search(4, 0);
  EXPECT_EQ(ctx().r3.u32, 122u);
  EXPECT_EQ(U32(kResults), 0xEEEEEEEEu);
  service_.live.signed_in = false;
  g_console_result = 0;
  PutU32(kSize, kFullBuffer);
  Search(4, kOverlapped);
  // Still the two searches from above: the service was asked even though the wrapper answered 122.
  EXPECT_EQ(service_.searches, 2) << "no search without Live";
  EXPECT_EQ(U32(kResults), 0xEEEEEEEEu);
  Search(4, kOverlapped, 0);
  EXPECT_EQ(log_.Count("XSessionSearchEx"), 0);
}

TEST(SearchLogThrottleTest, SameAnswersWithinASecondFoldIntoTheNextLine) {
  struct Step {
    uint32_t written;
    double now;
    std::optional<uint32_t> calls;
  };
  // The zeros at 10.2 and 10.9 stay silent; at 11.0 a full second has passed, so the line reports
  // 3 calls. A changed count is reported at once: 2 at 11.1 gives 1 call, and 0 at 11.6 gives 2,
  // itself and the silent one at 11.5.
  const Step steps[] = {
      {0, 10.0, 1}, {0, 10.2, std::nullopt}, {0, 10.9, std::nullopt}, {0, 11.0, 3},
      {2, 11.1, 1}, {2, 11.5, std::nullopt}, {0, 11.6, 2},
  };
  pm::SearchLogThrottle throttle;
  for (const Step& step : steps) EXPECT_EQ(throttle.Note(step.written, step.now), step.calls) << step.now;
}

TEST_F(SearchHookTest, TheImmediatePathLogsTheCallAndWhatItWrote) {
  service_.sessions = Sessions(1);
  Search(4, 0);
  Search(4, 0);
  // The second search repeated the first answer within the second and was folded. The new count
  // forces a line, which reports calls=2 for the folded search and this one.
  service_.sessions = Sessions(2);
  Search(4, 0);
  EXPECT_EQ(log_.Count("XSessionSearchEx procedure=1 user=0 max=4 properties=2 contexts=3 calls=1"), 1);
  EXPECT_EQ(log_.Count("player_match search results=1 written_to_guest=1"), 1);
  EXPECT_EQ(log_.Count("XSessionSearchEx procedure=1 user=0 max=4 properties=2 contexts=3 calls=2"), 1);
  EXPECT_EQ(log_.Count("player_match search results=2 written_to_guest=2"), 1);
}

}  // namespace
}  // namespace search_hook_test
