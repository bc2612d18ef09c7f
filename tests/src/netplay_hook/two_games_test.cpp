// Two games, each with its own fight runtime and netplay session, over a slow lossy in-memory link: a small game
// on synthetic guest memory whose fight state and lasting state (a roll that every frame's inputs move, and a
// count of fights) follow both sides' inputs. The test process has one guest memory, so each game's own bytes
// are put in place before its frame and taken out after it. Whatever either game plays alone (a run taken
// back, the last frames of a fight the peer ended first, a fight the peer left), both begin every fight they
// share from the same frame-zero state.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "runtime/vela/ppc/memory.h"
#include "src/netplay/netplay_session.h"
#include "src/netplay/state_compare.h"
#include "src/netplay_hook/fight_runtime.h"
#include "src/netplay_hook/netplay_traits.h"
#include "src/netplay_hook/session_adapter.h"
#include "src/netplay_hook/thread_flags.h"
#include "tests/src/netplay/lossy_link.h"
#include "tests/src/netplay_hook/stand_in_session.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace pugil::netplay::two_games_test {
namespace {

using Traits = Base013Netplay;
using testing_support::kLiveArena;
using testing_support::kSnapshotArena;

// The game's places: the fight's frame and its hash of the inputs in the live arena; the roll and the count of
// fights in the globals block (they last from fight to fight, as the game's random state does).
constexpr uint32_t kFrameWord = kLiveArena + 0x00;
constexpr uint32_t kFightHash = kLiveArena + 0x04;
constexpr uint32_t kRoll = Traits::kGlobalsBlock + 0x10;
constexpr uint32_t kFightsPlayed = Traits::kGlobalsBlock + 0x14;
constexpr uint32_t kRecord = 156;

uint32_t InputOf(uint8_t* base, int side) { return vela::Load32(base, Traits::kInputTable + side * kRecord + 8) & 0xFFFF; }

// One logic step: in the fight, both sides' input words move the fight's hash and the lasting roll; in the
// game's menus nothing of that changes.
void GameStep(vela::PPCContext&, uint8_t* base) {
  if (vela::Load32(base, Traits::kModeHandler) != Traits::kFightControl) return;
  const uint32_t in0 = InputOf(base, 0), in1 = InputOf(base, 1);
  vela::Store32(base, kFrameWord, vela::Load32(base, kFrameWord) + 1);
  vela::Store32(base, kFightHash, vela::Load32(base, kFightHash) * 31u + in0 * 7u + in1 * 13u);
  vela::Store32(base, kRoll, vela::Load32(base, kRoll) * 17u + (in0 ^ (in1 << 3)));
}

// The game's netplay callback: save and load copy the live arena, set-input fills a side's record, the
// checksum is the fight's hash, and a step runs the logic step.
void GameCallback(vela::PPCContext& ctx, uint8_t* base) {
  const uint32_t arg = ctx.r4.u32;
  switch (ctx.r3.u32) {
    case 0: vela::GuestCopy(base, kSnapshotArena, kLiveArena, kArenaSize); break;
    case 1: vela::GuestCopy(base, kLiveArena, kSnapshotArena, kArenaSize); break;
    case 2: {
      const uint32_t record = Traits::kInputTable + vela::Load32(base, arg) * kRecord;
      vela::Store32(base, record + 8, vela::Load32(base, arg + 4));
      vela::Store32(base, record + 12, vela::Load32(base, arg + 8));
      break;
    }
    case 4: vela::Store32(base, arg, vela::Load32(base, kFightHash)); break;
    case 5: GameStep(ctx, base); break;
    default: break;
  }
}

// The guest bytes that are one game's own.
struct Range {
  uint32_t address, size;
};
constexpr Range kOwnBytes[] = {{kLiveArena, 0x400},         {Traits::kGlobalsBlock, 0x100},
                               {Traits::kInputTable, 2 * kRecord}, {Traits::kModeHandler, 4},
                               {Traits::kLiveArenaPointer, 4}};

struct Game {
  Game(int role, Transport& transport, Endpoint peer) {
    NetplaySessionConfig config{role, peer, &transport};
    session = std::make_unique<NetplaySession>(config);
    adapter = std::make_unique<SessionAdapter>(*session);
    runtime.AttachSession(adapter.get(), false, 0);
    for (const Range& r : kOwnBytes) own.emplace_back(r.size, 0);
  }
  void PutIn(uint8_t* base) {
    for (size_t i = 0; i < own.size(); ++i) vela::GuestWrite(base, kOwnBytes[i].address, own[i].data(), kOwnBytes[i].size);
  }
  void TakeOut(uint8_t* base) {
    for (size_t i = 0; i < own.size(); ++i) vela::GuestRead(base, kOwnBytes[i].address, own[i].data(), kOwnBytes[i].size);
  }

  std::unique_ptr<NetplaySession> session;
  std::unique_ptr<SessionAdapter> adapter;
  FightRuntime runtime{TakeoverImageOf<Traits>()};
  std::vector<std::vector<uint8_t>> own;
  bool in_fight = false;
  uint64_t enter_at = 0;
  uint32_t leave_next_fight_at = UINT32_MAX;  // this game's player leaves the next fight at this frame
  uint32_t leave_at_frame = UINT32_MAX;
  bool leave_at_peer_begin = false;       // or as soon as the peer begins it
  uint64_t entered_at = 0;
  uint64_t leave_at_frame_zero_after = UINT64_MAX;  // or at its frame zero, this long after entering
  std::map<uint32_t, std::vector<uint8_t>> begun;  // the comparable begin state by the fight counter after the begin
  std::vector<uint32_t> taken_back;                // the fight counter of each run taken back
  std::vector<uint32_t> played_alone;              // the fight counter of each run whose fight was played out alone
  bool alone = false;
};

class TwoGamesTest : public testing::GuestTest {
 protected:
  static constexpr uint32_t kFightFrames = 150;

  void SetUp() override {
    GuestTest::SetUp();
    ResetCodeMatchesForTest();
    CurrentThreadFlags() = {};
    for (const auto& [address, word] : ExpectedCodeWords(NetplayImage::Base013)) PutU32(address, word);
    PutU32(Traits::kSnapshotArenaPointer, kSnapshotArena);
    PutU8(Traits::kOnlineMatchFlag, 0);
    for (Game* g : {&host_, &joiner_}) {
      g->runtime.now_ms = [this] { return now_; };
      g->TakeOut(base());
      g->enter_at = 1000;
    }
    host_.session->Start(now_);
    joiner_.session->Start(now_);
  }
  void TearDown() override {
    ResetCodeMatchesForTest();
    CurrentThreadFlags() = {};
    GuestTest::TearDown();
  }

  // A fight begins in the game: a fresh fight state; what lasts stays.
  void Enter(Game& g) {
    g.in_fight = true;
    g.alone = false;
    g.entered_at = now_;
    g.leave_at_frame = std::exchange(g.leave_next_fight_at, UINT32_MAX);
    PutU32(kFrameWord, 0);
    PutU32(kFightHash, 0x5EED);
    PutU32(Traits::kModeHandler, Traits::kFightControl);
    PutU32(Traits::kLiveArenaPointer, kLiveArena);
    g.leave_at_frame_zero_after = UINT64_MAX;
    if (moving_) {
      // This entry's frame zero has bytes of its own in the arena, the globals or both, and one entry in two is
      // left at its frame zero.
      const uint32_t where = random_() % 3;
      if (where != 1) PutU8(kLiveArena + 0x40 + random_() % 0x3C0, static_cast<uint8_t>(random_()));
      if (where != 0) PutU8(Traits::kGlobalsBlock + 0x40 + random_() % 0xC0, static_cast<uint8_t>(random_()));
      if (random_() % 2 == 0) g.leave_at_frame_zero_after = random_() % 1200;
    }
  }
  void Leave(Game& g, bool played_to_the_end, uint64_t back_after = 300) {
    g.in_fight = false;
    if (played_to_the_end) PutU32(kFightsPlayed, vela::Load32(base(), kFightsPlayed) + 1);
    PutU32(Traits::kModeHandler, 0);
    g.enter_at = now_ + back_after;
  }

  // One presented frame of one game: its player's input, the logic step the takeover runs or replaces, the
  // game's own end of the fight, and the session's tick.
  void Frame(Game& g, Game& peer) {
    g.PutIn(base());
    NetplaySession& s = *g.session;
    if (!g.in_fight && now_ >= g.enter_at) Enter(g);
    const uint32_t phase_before = g.runtime.begin().phase();
    // The game reads its player's controller into the table while its fight steps; at frame zero the fight
    // stands still and so does the table.
    if (phase_before == kPhaseRollback) {
      const uint32_t frame = vela::Load32(base(), kFrameWord);
      PutU32(Traits::kInputTable + s.local_side() * kRecord + 8, (frame * 2654435761u + s.local_side() * 40503u) >> 9);
    }
    const NetplaySessionState state_before = s.state();
    g.runtime.Takeover(ctx(), base(), &GameStep, &GameCallback);
    const uint32_t phase = g.runtime.begin().phase();
    if (phase_before != kPhaseRollback && phase == kPhaseRollback) {
      g.begun[s.fight_counter()] = MaskStateForComparison(g.runtime.begin().begin_state());
    }
    if (phase_before == kPhaseRollback && phase == kPhaseBarrier) g.taken_back.push_back(s.fight_counter());
    if (phase_before == kPhaseRollback && phase == kPhaseRollback &&
        state_before == NetplaySessionState::Connected && !g.alone) {
      g.alone = true;
      g.played_alone.push_back(s.fight_counter());
    }
    if (g.in_fight) {
      const uint32_t now_frame = vela::Load32(base(), kFrameWord);
      const bool peer_began = peer.session->state() == NetplaySessionState::Running;
      if (now_frame >= kFightFrames) {
        Leave(g, true);
      } else if (now_frame >= g.leave_at_frame ||
                 (g.leave_at_peer_begin && peer_began && phase != kPhaseRollback)) {
        g.leave_at_frame = UINT32_MAX;
        g.leave_at_peer_begin = peer.leave_at_peer_begin = false;
        ++leaves_;
        Leave(g, false);
      } else if (phase != kPhaseRollback && g.leave_at_frame_zero_after != UINT64_MAX &&
                 now_ >= g.entered_at + g.leave_at_frame_zero_after) {
        ++frame_zero_leaves_;
        Leave(g, false, 50 + random_() % 100);  // and back at once
      }
    }
    s.Tick(now_);
    g.TakeOut(base());
  }
  // Runs until `done` holds, for at most `for_ms`.
  template <class Done>
  void Play(uint64_t for_ms, Done done) {
    const uint64_t until = now_ + for_ms;
    while (now_ < until && !HasFailure() && !done()) {
      now_ += 16;
      link_.now = now_;
      Frame(host_, joiner_);
      Frame(joiner_, host_);
      ASSERT_LE(host_.session->state(), NetplaySessionState::Running) << "at " << now_ << " ms";
      ASSERT_LE(joiner_.session->state(), NetplaySessionState::Running) << "at " << now_ << " ms";
    }
  }
  testing_support::LinkConditions Conditions() {
    testing_support::LinkConditions c;
    c.delay_ms[0] = 60;
    c.delay_ms[1] = 45;
    c.jitter_ms = 20;
    c.loss = 0.1;
    c.duplicate = 0.02;
    return c;
  }

  // Every fight both games began, both began from one state; neither played a fight the other never began.
  void ExpectBegunAlike() {
    for (const auto& [fight, state] : host_.begun) {
      SCOPED_TRACE(fight);
      const bool host_took_it_back = std::count(host_.taken_back.begin(), host_.taken_back.end(), fight) != 0;
      if (host_took_it_back) continue;
      ASSERT_TRUE(joiner_.begun.count(fight));
      EXPECT_TRUE(state == joiner_.begun[fight]) << "the two games began fight " << fight << " from other states";
    }
    for (const Game* g : {&host_, &joiner_}) {
      const Game& other = g == &host_ ? joiner_ : host_;
      for (const uint32_t fight : g->played_alone) EXPECT_TRUE(other.begun.count(fight)) << fight;
    }
  }

  uint64_t now_ = 1000;
  int leaves_ = 0, frame_zero_leaves_ = 0;
  bool moving_ = false;
  std::mt19937 random_{84};
  testing_support::LossyLink link_{Conditions(), 78};
  Game host_{kRoleHost, link_.host(), testing_support::kLossyJoinerAt};
  Game joiner_{kRoleJoiner, link_.joiner(), testing_support::kLossyHostAt};
};

TEST_F(TwoGamesTest, EveryFightBothBeginStartsFromOneStateWhateverEitherPlayedAlone) {
  testing::LogLines lines;
  const auto begun = [this](size_t n) { return [this, n] { return host_.begun.size() >= n && joiner_.begun.size() >= n; }; };
  // The first fights are played to their end on both; a side whose run the other's end stopped a few frames
  // before its own plays those out alone on predicted input.
  Play(15000, begun(3));
  // The player of the side that begins last leaves as the other begins, before its own begin: the other's run
  // is taken back, and both meet at the next frame zero.
  for (int i = 0; i < 6 && host_.taken_back.empty() && joiner_.taken_back.empty(); ++i) {
    host_.leave_at_peer_begin = joiner_.leave_at_peer_begin = true;
    const size_t fights = host_.begun.size() + joiner_.begun.size();
    Play(8000, [&] { return host_.begun.size() + joiner_.begun.size() > fights + 1 && !host_.in_fight; });
  }
  // The joiner's player leaves a second into a fight: the host plays the rest out alone.
  joiner_.leave_next_fight_at = 60;
  Play(20000, [&] { return !host_.played_alone.empty(); });
  // Both meet at the next frame zero (the joiner waits for the host's play-out) and begin from one state.
  Play(20000, begun(std::max(host_.begun.size(), joiner_.begun.size()) + 1));
  ASSERT_FALSE(HasFailure());
  EXPECT_GE(leaves_, 2);
  EXPECT_TRUE(lines.Has("netplay agree adopted=host")) << "no frame zero differed after a fight played alone";
  EXPECT_FALSE(host_.taken_back.empty() && joiner_.taken_back.empty()) << "no run was taken back";
  EXPECT_FALSE(host_.played_alone.empty()) << "the host played no fight out alone";
  // Both games began the same fights, each from the same state, and played none the peer never began.
  ExpectBegunAlike();
  EXPECT_GE(host_.begun.size(), 4u);
  EXPECT_EQ(host_.runtime.engine_stats()[6], 0u) << "a checksum differed";
}

TEST_F(TwoGamesTest, FrameZerosThatMoveWithEveryEntryAndAreLeftStillBeginEveryFightFromOneState) {
  testing::LogLines lines;
  // The two games' frame zeros differ in blocks that move with every entry; players leave at their frame zero
  // and come back at once; the link is slow, loses a fifth of what it carries and jitters by 300 ms, so that
  // much of it comes out of order.
  testing_support::LinkConditions conditions = Conditions();
  conditions.delay_ms[0] = conditions.delay_ms[1] = 200;
  conditions.jitter_ms = 300;
  conditions.loss = 0.2;
  link_.set_conditions(conditions);
  moving_ = true;
  Play(600000, [this] { return host_.begun.size() >= 20 && joiner_.begun.size() >= 20; });
  ASSERT_FALSE(HasFailure());
  EXPECT_GE(host_.begun.size(), 20u) << "the games stand at a frame zero";
  EXPECT_GE(frame_zero_leaves_, 3);
  EXPECT_GE(lines.Count("netplay agree adopted=host"), 3);
  EXPECT_FALSE(lines.Has("netplay match ended"));
  ExpectBegunAlike();
  EXPECT_EQ(host_.runtime.engine_stats()[6], 0u) << "a checksum differed";
}

}  // namespace
}  // namespace pugil::netplay::two_games_test
