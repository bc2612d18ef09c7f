#include "src/netplay/rollback_engine.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/src/netplay/stand_in_simulation.h"

namespace pugil::netplay {
namespace rollback_engine_test {

using testing_support::StandInSimulation;

// One call on the engine: a local step, remote inputs from a first frame, or an acknowledgement.
struct Op {
  enum Kind { kStep, kRemote, kAck, kSteps } kind;
  uint32_t frame = 0;               // kRemote: first frame; kAck: frame; kSteps: how many
  std::vector<uint16_t> inputs{};   // kRemote: the words; kStep: the local input in [0]
};

Op StepWith(uint16_t input) { return {Op::kStep, 0, {input}}; }
Op Steps(uint32_t n) { return {Op::kSteps, n, {}}; }
Op Remote(uint32_t first, std::vector<uint16_t> inputs) { return {Op::kRemote, first, std::move(inputs)}; }
Op Ack(uint32_t frame) { return {Op::kAck, frame, {}}; }

// What the engine and simulation show once the whole op list has run. The deepest rollback is the
// current frame minus the frame loaded: at 105, going back to 103 counts as 2.
struct Expect {
  int last_result;
  uint32_t current;
  uint32_t confirmed;
  uint32_t rollbacks;
  uint32_t deepest;
  uint32_t stalls;
  std::vector<uint32_t> loads;  // the frames rolled back to
  uint32_t next_remote = 0;     // checked when not 0
};

struct RuleCase {
  const char* rule;
  std::vector<Op> ops;
  Expect expect;
};

// Runs the ops with delay 1, window 8, no checksums, start 100; a kSteps op acknowledges as it goes.
Expect RunOps(const std::vector<Op>& ops, StandInSimulation& sim, RollbackEngine& engine) {
  // Keeps the result of the latest step, even when receives or acknowledgements follow it, and
  // stays -1 if the list holds no step.
  int last = -1;
  for (const Op& op : ops) {
    switch (op.kind) {
      case Op::kStep: last = engine.Step(op.inputs[0]); break;
      // Calls Step with inputs 1, 2, 3 and so on and acknowledges none of them. The cases about
      // unacknowledged inputs depend on this, since only a kAck op releases local inputs.
      case Op::kSteps:
        for (uint32_t i = 0; i < op.frame; ++i) last = engine.Step(static_cast<uint16_t>(i + 1));
        break;
      case Op::kRemote: engine.ReceiveRemoteInputs(op.frame, op.inputs.data(), op.inputs.size()); break;
      case Op::kAck: engine.OnInputsAcknowledged(op.frame); break;
    }
  }
  const RollbackCounters& c = engine.counters();
  // The values are matched to Expect by position, so a new field there must take the same place
  // here.
  return {last,    engine.current_frame(), engine.confirmed_frame(), c.rollbacks, c.deepest_rollback, c.stalls,
          sim.loads, engine.next_remote_frame()};
}

TEST(RollbackEngine, Rules) {
  // Stall: with no remote input, frame 101 is still confirmed because frame 100 runs on neutral
  // input, and nine steps reach 109, the full 8 ahead. Gap: with 103 and 105 received but not 104,
  // confirmation stops at 104. Look-ahead: at current frame 101, input 165 is exactly 64 ahead and
  // is kept, while 166 is refused; filling 101 to 164 then moves the next remote frame to 166.
  // Unacknowledged: 32 steps store inputs 101 to 132, and the 33rd stalls.
  const std::vector<RuleCase> cases{
      {"no remote input: delay + 8 frames advance, then a stall",
       {Steps(9), StepWith(7)},
       {kStepStalled, 109, 101, 0, 0, 1, {}}},
      {"a remote input for a frame not simulated yet never rolls back",
       {Steps(2), Remote(101, {0, 0, 0, 5})},
       {kStepAdvanced, 102, 102, 0, 0, 0, {}}},
      {"a late input equal to the prediction does not roll back",
       {Steps(5), Remote(101, {0, 0, 0}), StepWith(1)},
       {kStepAdvanced, 106, 104, 0, 0, 0, {}}},
      {"a late differing input rolls back to its frame",
       {Steps(5), Remote(101, {0, 0, 4}), StepWith(1)},
       {kStepAdvanced, 106, 104, 1, 2, 0, {103}}},
      {"the earliest of two late differing inputs sets the rollback frame (later one first)",
       {Steps(7), Remote(101, {0, 0}), Remote(105, {9}), Remote(103, {4}), StepWith(1)},
       {kStepAdvanced, 108, 104, 1, 4, 0, {103}}},
      {"the earliest of two late differing inputs sets the rollback frame (earlier one first)",
       {Steps(7), Remote(101, {0, 0}), Remote(103, {4}), Remote(105, {9}), StepWith(1)},
       {kStepAdvanced, 108, 104, 1, 4, 0, {103}}},
      {"inputs more than 64 frames ahead are dropped with the rest of their packet",
       {Steps(1), Remote(165, {3, 3}), Remote(101, std::vector<uint16_t>(64, 0))},
       {kStepAdvanced, 101, 101, 0, 0, 0, {}, 166}},
      {"more than 31 unacknowledged local inputs stall",
       {Remote(101, std::vector<uint16_t>(40, 0)), Steps(31), StepWith(1), StepWith(1)},
       {kStepStalled, 132, 132, 0, 0, 1, {}}},
      {"an acknowledgement lets the local inputs go on",
       {Remote(101, std::vector<uint16_t>(40, 0)), Steps(33), Ack(120), StepWith(1)},
       {kStepAdvanced, 133, 133, 0, 0, 1, {}}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.rule);
    StandInSimulation sim;
    sim.frame = 100;
    // In order: local side, input delay, rollback window, checksum interval with 0 for none, and
    // start frame.
    RollbackEngine engine(sim, {0, 1, 8, 0, 100});
    ASSERT_TRUE(engine.SaveStartState());
    const Expect got = RunOps(c.ops, sim, engine);
    EXPECT_EQ(got.last_result, c.expect.last_result);
    EXPECT_EQ(got.current, c.expect.current);
    EXPECT_EQ(got.confirmed, c.expect.confirmed);
    EXPECT_EQ(got.rollbacks, c.expect.rollbacks);
    EXPECT_EQ(got.deepest, c.expect.deepest);
    EXPECT_EQ(got.stalls, c.expect.stalls);
    EXPECT_EQ(got.loads, c.expect.loads);
    if (c.expect.next_remote != 0) EXPECT_EQ(got.next_remote, c.expect.next_remote);
  }
}

TEST(RollbackEngine, RemoteInputsOutsideTheWindowAreDroppedAndCounted) {
  struct Case {
    const char* name;
    uint32_t first;
    std::vector<uint16_t> inputs;
    uint32_t dropped;
  };
  // Frames 101 to 105 are received, 103 to 105 not yet simulated or confirmed; the next remote frame is 106.
  const uint32_t half = 0x80000000u;
  // With the current frame at 102 and 106 expected next, signed differences wrap for far frames.
  // 105 + 2^31 is 2^31 - 1 past 106, so it does not look old, yet its distance from 102 overflows
  // to a negative number, so it does not look too far ahead either. Each of these needs a further
  // bound to be refused. 104 + 2^31 leaves the same remainder as 104 when divided by 256, so
  // storing it would overwrite a received input. The plain limit is 102 + 64 = 166, which makes
  // 167 the first frame refused.
  const std::vector<Case> cases{
      {"2^31 ahead, on the ring place of a received frame", 104 + half, {9}, 1},
      {"the farthest frame both signed checks let through, and the next", 105 + half, {9, 9}, 2},
      {"65 frames past the current frame", 167, {9}, 1},
      {"further back than the ring", 106u - 257u, {9}, 1},
      {"an ordinary resend of the ring's reach", 106u - 256u, {0}, 0},
      {"an ordinary resend of received frames", 101, {0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInSimulation sim;
    RollbackEngine engine(sim, {0, 1, 8, 0, 100});
    ASSERT_TRUE(engine.SaveStartState());
    ASSERT_EQ(engine.Step(1), kStepAdvanced);
    ASSERT_EQ(engine.Step(1), kStepAdvanced);
    const std::vector<uint16_t> received(5, 0);
    engine.ReceiveRemoteInputs(101, received.data(), received.size());
    ASSERT_EQ(engine.next_remote_frame(), 106u);
    engine.ReceiveRemoteInputs(c.first, c.inputs.data(), c.inputs.size());
    EXPECT_EQ(engine.counters().remote_inputs_dropped, c.dropped);
    // Neither a refused input nor a resend may move the expected frame, or the real input for 106
    // would be taken for an old one.
    EXPECT_EQ(engine.next_remote_frame(), 106u);
    // The genuine stream goes on and every frame is confirmed as it runs.
    const std::vector<uint16_t> later(30, 0);
    // Covers frames 106 to 135, at most 33 past the current frame and so inside the 64-frame
    // limit.
    engine.ReceiveRemoteInputs(106, later.data(), later.size());
    // Together with the two earlier steps this leaves 22 local inputs unacknowledged, too few to
    // stall, so a stall here would mean that remote inputs were lost.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(engine.Step(1), kStepAdvanced) << i;
    EXPECT_EQ(engine.current_frame(), 122u);
    EXPECT_EQ(engine.confirmed_frame(), 122u);
    EXPECT_EQ(engine.counters().stalls, 0u);
    EXPECT_EQ(engine.counters().rollbacks, 0u);
  }
}

// With a delay of 1, the input passed at frame 100 is stored for 101. Nobody can supply an input
// for frame 100 itself, so it runs with zero on both sides.
TEST(RollbackEngine, TheFirstStepRunsNeutralInputAndStoresTheInputAfterTheDelay) {
  StandInSimulation sim;
  RollbackEngine engine(sim, {1, 1, 8, 0, 100});
  ASSERT_TRUE(engine.SaveStartState());
  EXPECT_EQ(engine.Step(0x55), kStepAdvanced);
  ASSERT_EQ(sim.advances.size(), 1u);
  EXPECT_EQ(sim.advances[0].inputs[0], 0);
  EXPECT_EQ(sim.advances[0].inputs[1], 0);
  EXPECT_EQ(engine.LocalInput(101), 0x55);
  EXPECT_EQ(engine.next_local_frame(), 102u);
  // The local side is player 2: its input goes second.
  engine.ReceiveRemoteInputs(101, std::vector<uint16_t>{0x11}.data(), 1);
  EXPECT_EQ(engine.Step(0x66), kStepAdvanced);
  EXPECT_EQ(sim.advances[1].inputs[0], 0x11);
  EXPECT_EQ(sim.advances[1].inputs[1], 0x55);
}

TEST(RollbackEngine, PredictionRepeatsTheLastReceivedInputAndResimulationIsFlagged) {
  StandInSimulation sim;
  RollbackEngine engine(sim, {0, 1, 8, 0, 0});
  ASSERT_TRUE(engine.SaveStartState());
  const std::vector<uint16_t> first{7};
  engine.ReceiveRemoteInputs(1, first.data(), 1);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(engine.Step(1), kStepAdvanced);
  // Frames 2 and 3 were predicted from frame 1's input.
  EXPECT_EQ(sim.advances[2].inputs[1], 7);
  EXPECT_EQ(sim.advances[3].inputs[1], 7);
  const std::vector<uint16_t> late{8, 8};
  engine.ReceiveRemoteInputs(2, late.data(), late.size());
  // Dropping the first four advances leaves just those of the next Step: frames 2 and 3 run again
  // with the late inputs, then frame 4 for the first time.
  sim.advances.clear();
  ASSERT_EQ(engine.Step(1), kStepAdvanced);
  ASSERT_EQ(sim.advances.size(), 3u);
  EXPECT_TRUE(sim.advances[0].resimulating);
  EXPECT_TRUE(sim.advances[1].resimulating);
  EXPECT_FALSE(sim.advances[2].resimulating);
  EXPECT_EQ(sim.advances[0].frame, 2u);
  EXPECT_EQ(sim.advances[2].inputs[1], 8) << "frame 4 is predicted from frame 3 now";
}

// Both engines get the same pair of inputs for each frame, with the sides swapped between local
// and remote, so their simulations must reach equal states. An interval of 5 over 20 frames gives
// the four comparisons expected below.
TEST(RollbackEngine, ChecksumsOfConfirmedFramesAreExchangedAndCompared) {
  StandInSimulation a_sim, b_sim;
  RollbackEngine a(a_sim, {0, 1, 8, 5, 0});
  RollbackEngine b(b_sim, {1, 1, 8, 5, 0});
  ASSERT_TRUE(a.SaveStartState());
  ASSERT_TRUE(b.SaveStartState());
  for (int frame = 0; frame < 20; ++frame) {
    a.Step(static_cast<uint16_t>(frame));
    b.Step(static_cast<uint16_t>(frame * 3));
    // Read after both steps, because Step is what stores the local input for frame + 1. Delivering
    // it in the same round means the other side has it before simulating that frame and never has
    // to predict.
    const uint16_t a_in = a.LocalInput(frame + 1), b_in = b.LocalInput(frame + 1);
    a.ReceiveRemoteInputs(frame + 1, &b_in, 1);
    b.ReceiveRemoteInputs(frame + 1, &a_in, 1);
    for (const FrameChecksum& c : a.TakeOutgoingChecksums()) b.ReceiveRemoteChecksum(c.first, c.second);
    for (const FrameChecksum& c : b.TakeOutgoingChecksums()) a.ReceiveRemoteChecksum(c.first, c.second);
  }
  EXPECT_EQ(a.counters().checksums_compared, 4u);
  EXPECT_EQ(b.counters().checksums_compared, 4u);
  EXPECT_EQ(a.counters().checksum_mismatches, 0u);

  // A wrong checksum is counted and the first one recorded; one already waiting for that frame is ignored.
  a.ReceiveRemoteChecksum(25, 1);
  a.ReceiveRemoteChecksum(25, 2);
  // Takes the engine from frame 20 to 26, past 25, so that its own checksum for 25 exists and can
  // be compared with the waiting one.
  for (int i = 0; i < 6; ++i) {
    a.Step(0);
    const uint16_t zero = 0;
    a.ReceiveRemoteInputs(a.next_remote_frame(), &zero, 1);
  }
  EXPECT_EQ(a.counters().checksum_mismatches, 1u);
  EXPECT_TRUE(a.first_mismatch().recorded);
  EXPECT_EQ(a.first_mismatch().frame, 25u);
  EXPECT_EQ(a.first_mismatch().remote, 1u);
}

struct FailCase {
  const char* name;
  bool fail_save, fail_load, fail_advance;
};

// Input 3 for frame 1 differs from the predicted 0 after that frame has run, so the next Step has
// to load a state as well as advance and save. That lets one setup reach all three failures.
TEST(RollbackEngine, AFailedSaveLoadOrAdvanceIsPermanent) {
  for (const FailCase& c : std::vector<FailCase>{{"save", true, false, false},
                                                 {"load", false, true, false},
                                                 {"advance", false, false, true}}) {
    SCOPED_TRACE(c.name);
    StandInSimulation sim;
    RollbackEngine engine(sim, {0, 1, 8, 0, 0});
    ASSERT_TRUE(engine.SaveStartState());
    ASSERT_EQ(engine.Step(0), kStepAdvanced);
    ASSERT_EQ(engine.Step(0), kStepAdvanced);
    const uint16_t late = 3;
    engine.ReceiveRemoteInputs(1, &late, 1);
    sim.fail_save = c.fail_save;
    sim.fail_load = c.fail_load;
    sim.fail_advance = c.fail_advance;
    EXPECT_EQ(engine.Step(0), kStepFailed);
    // The simulation works again from here, so the second kStepFailed can only come from the
    // engine remembering the failure.
    sim.fail_save = sim.fail_load = sim.fail_advance = false;
    EXPECT_EQ(engine.Step(0), kStepFailed);
    EXPECT_TRUE(engine.failed());
  }
  StandInSimulation sim;
  sim.fail_save = true;
  RollbackEngine engine(sim, {0, 1, 8, 0, 0});
  EXPECT_FALSE(engine.SaveStartState());
  EXPECT_EQ(engine.Step(0), kStepFailed);
}

TEST(RollbackEngine, FramesWrapAround) {
  StandInSimulation sim;
  // Six steps from 0xFFFFFFFC pass through 0xFFFFFFFF and 0 and end at 2. Frames therefore have to
  // be compared by signed difference; a plain less-than would put 0 before 0xFFFFFFFF.
  RollbackEngine engine(sim, {0, 1, 8, 0, 0xFFFFFFFCu});
  ASSERT_TRUE(engine.SaveStartState());
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(engine.Step(1), kStepAdvanced);
    const uint16_t zero = 0;
    engine.ReceiveRemoteInputs(engine.next_remote_frame(), &zero, 1);
  }
  EXPECT_EQ(engine.current_frame(), 2u);
  EXPECT_EQ(engine.confirmed_frame(), 2u);
  const uint16_t late = 5;
  // This input is for frame 3 while the engine stands at 2, so nothing simulated so far used a
  // prediction for it.
  engine.ReceiveRemoteInputs(engine.next_remote_frame(), &late, 1);
  EXPECT_EQ(engine.counters().rollbacks, 0u);
}

}  // namespace rollback_engine_test
}  // namespace pugil::netplay
