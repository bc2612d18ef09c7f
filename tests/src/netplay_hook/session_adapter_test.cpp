// The fight runtime's ports over the netplay library: a host and a joiner session joined over loopback UDP,
// seen through the adapters, connect, arm the fight, agree on frame zero in comparable form and run a rollback
// fight; the determinism test's diagnostics come from the state comparison.
#include "src/netplay_hook/session_adapter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "src/netplay/state_compare.h"
#include "src/netplay/transport.h"
#include "tests/src/netplay/session_link.h"
#include "tests/src/netplay/stand_in_simulation.h"

namespace pugil::netplay::session_adapter_test {
namespace {

using testing_support::StandInSimulation;

// Both sessions live in one process and move only when a test advances an injected clock and ticks
// them, so no peer machine is needed. The adapter calls follow the order a fight needs: connect,
// mark the local fight active on both sides, offer each frame zero, settle on one state, then
// begin the rollback and step it. One test meets with equal comparable states, another with a
// differing block that the joiner adopts from the host. The last test needs no session and pins
// the exact text of the state comparison's lines.
constexpr uint32_t kLoopback = 0x7F000001u;
constexpr uint32_t kBlockBase = 0x82000000u;

// A complete saved state with a recognisable pattern; `input_noise` fills the input table's words that the two
// PCs need not hold alike.
std::vector<uint8_t> FrameZeroState(uint8_t input_noise) {
  std::vector<uint8_t> state(kSavedStateBytes);
  // The byte wraps at 256, so offsets 0, 1 and 37 hold 3, 10 and 6. Two calls give the same bytes
  // everywhere outside the noise.
  for (size_t i = 0; i < state.size(); ++i) state[i] = uint8_t(i * 7 + 3);
  // Overwrites 0x70 bytes of the pattern, offsets 0x20 to 0x8F of the input table.
  for (size_t i = 0x20; i < 0x90; ++i) state[kStateInputTableOffset + i] = input_noise;
  return state;
}

class LoopbackPair : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose a free port. Both sockets must be open before either config is
    // built, because each session is told the port the other socket was bound to.
    ASSERT_TRUE(host_socket_.Open(0, true));
    ASSERT_TRUE(joiner_socket_.Open(0, true));
    NetplaySessionConfig config{kRoleHost, {kLoopback, joiner_socket_.BoundPort()}, &host_socket_};
    host_ = std::make_unique<NetplaySession>(config);
    config = {kRoleJoiner, {kLoopback, host_socket_.BoundPort()}, &joiner_socket_};
    joiner_ = std::make_unique<NetplaySession>(config);
    host_port_ = std::make_unique<SessionAdapter>(*host_);
    joiner_port_ = std::make_unique<SessionAdapter>(*joiner_);
    host_->Start(now_);
    joiner_->Start(now_);
  }
  // Ticks both sessions on the injected clock until `done` holds; false after `limit` ticks of 10 ms.
  bool TickUntil(const std::function<bool()>& done, int limit = 500) {
    // The default limit is 500 ticks, or 5 seconds of injected time; the loop never sleeps.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      now_ += 10;
      host_->Tick(now_);
      joiner_->Tick(now_);
    }
    // Checked once more so that a condition met by the very last tick still counts.
    return done();
  }

  // Members are destroyed in reverse order, so the adapters go before the sessions they were built
  // on, and the sessions before the sockets whose addresses they were given.
  UdpTransport host_socket_, joiner_socket_;
  std::unique_ptr<NetplaySession> host_, joiner_;
  std::unique_ptr<SessionAdapter> host_port_, joiner_port_;
  uint64_t now_ = 1000;
};

TEST_F(LoopbackPair, TheTakeoverSessionCallsRunARollbackFightBetweenTwoRealSessions) {
  ASSERT_TRUE(TickUntil(
      [&] { return host_port_->State() == hook::kConnected && joiner_port_->State() == hook::kConnected; }));
  EXPECT_EQ(host_port_->LocalSide(), 0u);
  EXPECT_EQ(joiner_port_->LocalSide(), 1u);
  // Being connected is not enough: the fight arms only after both sides have marked their local
  // fight active below.
  EXPECT_FALSE(host_port_->FightArmed());

  host_port_->SetLocalFightActive(true);
  joiner_port_->SetLocalFightActive(true);
  // Local readiness shows at once, with no tick in between; arming needs ticks to reach the other
  // side.
  EXPECT_TRUE(host_port_->LocalReady());
  ASSERT_TRUE(TickUntil([&] { return host_port_->FightArmed() && joiner_port_->FightArmed(); }));
  EXPECT_TRUE(host_port_->RemoteReady());
  EXPECT_TRUE(joiner_port_->RemoteReady());

  // The states differ only in input-table words that the comparable form leaves out: they agree.
  host_port_->OfferFrameZero(FrameZeroState(0x11), kBlockBase, {1, 2, 3});
  joiner_port_->OfferFrameZero(FrameZeroState(0x99), kBlockBase, {1, 2, 3});
  ASSERT_TRUE(TickUntil([&] {
    return host_port_->FrameZeroStatus() == hook::kAgreed && joiner_port_->FrameZeroStatus() == hook::kAgreed;
  }));
  ASSERT_NE(joiner_port_->FrameZeroCheck(), nullptr);
  // The check exists once a frame zero has been offered, but agreeing states leave nothing to
  // adopt.
  EXPECT_FALSE(joiner_port_->FrameZeroCheck()->ReadyToAdopt());
  EXPECT_FALSE(joiner_port_->FrameZeroCheck()->TakePendingLog().empty());
  // Taking the log empties it, so the second call finds no lines.
  EXPECT_TRUE(joiner_port_->FrameZeroCheck()->TakePendingLog().empty());

  StandInSimulation host_game, joiner_game;
  hook::EngineReport report;
  // There is no engine to report on until BeginRollback has succeeded.
  EXPECT_FALSE(host_port_->Engine(report));
  ASSERT_TRUE(host_port_->BeginRollback(host_game, now_));
  ASSERT_TRUE(joiner_port_->BeginRollback(joiner_game, now_));
  EXPECT_EQ(host_port_->State(), hook::kRunning);
  EXPECT_EQ(host_port_->FightCounter(), 1u);

  constexpr uint32_t kFrames = 240;
  uint32_t host_frames = 0, joiner_frames = 0;
  // Allows up to 5000 rounds of 4 ms, 20 seconds of injected time. Each side stops stepping at its
  // own 240 frames while both sessions keep ticking for the slower one.
  for (int i = 0; i < 5000 && (host_frames < kFrames || joiner_frames < kFrames); ++i) {
    now_ += 4;
    // Only a result of 0 counts as a frame played. After another result the counter stays, so the
    // next round offers the same input again: 1 for frame 0, 4 for frame 1.
    if (host_frames < kFrames && host_port_->Step(uint16_t(host_frames * 3 + 1), now_) == 0) ++host_frames;
    if (joiner_frames < kFrames && joiner_port_->Step(uint16_t(joiner_frames * 5 + 2), now_) == 0) ++joiner_frames;
    host_->Tick(now_);
    joiner_->Tick(now_);
  }
  ASSERT_EQ(host_frames, kFrames);
  ASSERT_EQ(joiner_frames, kFrames);
  // Stepping has ended, so only ticks can bring the last inputs across. The wait ends when both
  // engines have confirmed frame 238 or later.
  ASSERT_TRUE(TickUntil([&] {
    hook::EngineReport a, b;
    return host_port_->Engine(a) && joiner_port_->Engine(b) && a.confirmed_frame + 2 >= kFrames &&
           b.confirmed_frame + 2 >= kFrames;
  }));
  hook::EngineReport joiner_report;
  ASSERT_TRUE(host_port_->Engine(report));
  ASSERT_TRUE(joiner_port_->Engine(joiner_report));
  EXPECT_EQ(report.stats[0], kFrames);
  EXPECT_GT(report.stats[5] + joiner_report.stats[5], 0u);
  EXPECT_FALSE(report.desync);
  EXPECT_FALSE(joiner_report.desync);
  EXPECT_EQ(report.stats[6], 0u);
  EXPECT_EQ(joiner_report.stats[6], 0u);
}

TEST(SessionAdapter, TheJoinerTakesTheHostsBytesOfAFewDifferingBlocksThroughThePort) {
  testing_support::LinkedSessions link(true);
  SessionAdapter host(*link.host), joiner(*link.joiner);
  link.Run(200);
  host.SetLocalFightActive(true);
  joiner.SetLocalFightActive(true);
  link.Run(300);
  ASSERT_TRUE(host.FightArmed() && joiner.FightArmed());
  // Armed, but with no frame zero offered yet, the port has no check to hand out.
  EXPECT_EQ(joiner.FrameZeroCheck(), nullptr);

  std::vector<uint8_t> host_state = FrameZeroState(0);
  std::vector<uint8_t> joiner_state = FrameZeroState(0x55);  // its own input-table words stay its own
  // Inverting a byte makes it differ from the host's whatever the pattern holds there, so exactly
  // 40 bytes differ in the globals.
  for (size_t i = 0; i < 40; ++i) joiner_state[kStateGlobalsOffset + 0x300 + i] ^= 0xFF;
  host.OfferFrameZero(host_state, kBlockBase, {7});
  joiner.OfferFrameZero(joiner_state, kBlockBase, {7});
  link.Run(1000);
  EXPECT_EQ(joiner.FrameZeroStatus(), hook::kDiffersAdoptable);
  hook::FrameZeroCheckPort* check = joiner.FrameZeroCheck();
  ASSERT_NE(check, nullptr);
  ASSERT_TRUE(check->ReadyToAdopt());
  std::vector<uint8_t> patched = joiner_state;
  const hook::AppliedBlocks applied = check->ApplyHostBlocks(patched);
  EXPECT_TRUE(applied.valid);
  // The 40 neighbouring bytes fall in a single block, and the byte count covers just what
  // differed.
  EXPECT_EQ(applied.blocks, 1u);
  EXPECT_EQ(applied.bytes, 40u);
  // Everything from the globals up to the input table must now equal the host's, not just the 40
  // patched bytes.
  EXPECT_TRUE(std::equal(patched.begin() + kStateGlobalsOffset, patched.begin() + kStateInputTableOffset,
                         host_state.begin() + kStateGlobalsOffset));
  // Offset 0x40 lies inside the noise range, where the host holds 0; adopting must leave the
  // joiner's own 0x55.
  EXPECT_EQ(patched[kStateInputTableOffset + 0x40], 0x55);
  // Patching a copy settles nothing by itself: the result has to be offered back before both sides
  // report agreement.
  joiner.OfferAdoptedFrameZero(patched);
  link.Run(1000);
  EXPECT_EQ(joiner.FrameZeroStatus(), hook::kAgreed);
  EXPECT_EQ(host.FrameZeroStatus(), hook::kAgreed);
  // The raw states still differ in the input table, so equal descriptions show that those words
  // are left out.
  EXPECT_EQ(joiner.DescribeState(patched), host.DescribeState(host_state));
}

TEST(LibraryStateDiagnostics, ComparisonsAndRunsAreTheStateComparisonsLines) {
  LibraryStateDiagnostics diagnostics(77);
  std::vector<uint8_t> a(64, 1), b = a;
  const StateDiagnostics::Comparison same = diagnostics.CompareStates("roundtrip", a, b, 0);
  EXPECT_TRUE(same.equal);
  EXPECT_EQ(same.lines, std::vector<std::string>{"netplay frame=77 roundtrip=match"});
  b[5] = 9;
  b[30] = 9;
  const StateDiagnostics::Comparison differs = diagnostics.CompareStates("resim", a, b, 0);
  EXPECT_FALSE(differs.equal);
  ASSERT_EQ(differs.lines.size(), 1u);
  // A position of 0 from rfind means the line starts with this text; what follows the byte count
  // is left open.
  EXPECT_EQ(differs.lines[0].rfind("netplay frame=77 resim=MISMATCH first=arena+0x5 bytes=2 ", 0), 0u);
  EXPECT_TRUE(diagnostics.CompareStates("native", a, b, 5).equal);
  const std::vector<StateDiagnostics::Run> runs = diagnostics.DiffRuns(a, b);
  ASSERT_EQ(runs.size(), 2u);  // 24 equal bytes apart: more than the 16 that join two runs
  EXPECT_EQ(runs[0].offset, 5u);
  // The total of 3 is the caller's, not the two runs passed in, so the text ends in dots. Offset
  // 30 appears as 0x1E, and each +1 is a run's length.
  EXPECT_EQ(diagnostics.DiffRunsText("leak", 0x83BE0000u, runs, 3),
            "netplay frame=77 leak runs=3 83BE0005+1 83BE001E+1 ...");
}

}  // namespace
}  // namespace pugil::netplay::session_adapter_test
