// The guest simulation on synthetic guest memory: a stand-in netplay callback moves a live arena to the snapshot
// arena and back, feeds inputs, checksums and steps a toy fight whose presentation goes through the gate hook.
#include "src/netplay_hook/guest_simulation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "src/netplay_hook/netplay_hooks.h"
#include "src/netplay_hook/netplay_traits.h"
#include "src/netplay_hook/thread_flags.h"
#include "tests/support/guest_fixture.h"

namespace pugil::netplay::simulation_test {
namespace {

using Traits = Base013Netplay;
// The two arenas lie 0x100000 apart, more than kArenaSize, so copying one to the other never
// overlaps.
constexpr uint32_t kLiveArena = 0x40000000u;
constexpr uint32_t kSnapshotArena = 0x40100000u;
// Both counters lie outside the live arena. The callback carries the frame count through
// kGlobalsBlock, so a load restores it; the sound count is not saved, so a load does not take back
// a queued sound.
constexpr uint32_t kSoundQueue = 0x40200000u;  // count of sound requests the toy fight queued
constexpr uint32_t kFrameCount = 0x40200004u;  // logic steps the toy fight ran

// What the stand-in callback saw, for the test to check.
struct CallbackLog {
  // Commands in call order; 100 marks a step made by DirectStep instead of the callback.
  std::vector<uint32_t> commands;
  std::vector<std::vector<uint32_t>> blocks;  // the first three words of each set-input block
  std::vector<bool> resimulating_at_step;
  std::vector<bool> nested_at_step;
  uint8_t arena_byte_at_load = 0;  // snapshot arena's first byte when command 1 ran
  // Makes the step command throw, after the flags have been recorded.
  bool throw_on_step = false;
};
// The callbacks are plain functions without a user argument, so they reach the running test's log
// through this pointer. They check it for null before recording.
CallbackLog* g_log = nullptr;

// The presentation gate of the toy fight: open, so a plain frame queues its sound.
void OpenGate(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 1; }

// Folds the inputs into the first arena word. From 0 with inputs 1 and 2 it gives 0 * 31 + 1 * 7 +
// 2 + 1 = 10. The factor 31 makes the result depend on the order of frames, and the final 1
// changes a zero word even without input.
void ToyLogicStep(vela::PPCContext& ctx, uint8_t* base) {
  // The fight advances from both sides' current input words and keeps its state in the live arena.
  const uint32_t in0 = vela::Load32(base, Traits::kInputTable + 8);
  // Input records are 156 bytes apart, one per side, with the current input word at offset 8.
  const uint32_t in1 = vela::Load32(base, Traits::kInputTable + 156 + 8);
  const uint32_t h = vela::Load32(base, kLiveArena);
  vela::Store32(base, kLiveArena, h * 31u + in0 * 7u + in1 + 1u);
  vela::Store32(base, kFrameCount, vela::Load32(base, kFrameCount) + 1);
  // The hook leaves the gate's answer in r3. In a re-simulated frame that is 0, so no sound is
  // queued, although the arena word and the frame count have already advanced.
  NetplayResimSkip(ctx, base, &OpenGate);
  if (ctx.r3.u32 != 0) vela::Store32(base, kSoundQueue, vela::Load32(base, kSoundQueue) + 1);
}

// Plays the guest's netplay routine: the command arrives in r3 and its argument in r4. For
// set-input and checksum the argument is the guest address of a parameter block.
void StandInCallback(vela::PPCContext& ctx, uint8_t* base) {
  const uint32_t command = ctx.r3.u32, arg = ctx.r4.u32;
  ctx.lr = 0xDEADBEEFu;  // the simulation must put its own link register back
  if (command == kCommandSetInput || command == kCommandChecksum) {
    ctx.r1.u64 = 0x1234u;  // and its stack pointer after a command with a parameter block
  }
  if (g_log) g_log->commands.push_back(command);
  switch (command) {
    case kCommandSave:
      // Save gathers the live data into the places the simulation reads afterwards, so it has to
      // run before the regions are copied out.
      vela::GuestCopy(base, kSnapshotArena, kLiveArena, kArenaSize);
      vela::Store32(base, Traits::kGlobalsBlock, vela::Load32(base, kFrameCount));  // gathered state
      break;
    case kCommandLoad:
      // Read before the copy below. It proves that the simulation had already written the saved
      // arena when it sent the command.
      if (g_log) g_log->arena_byte_at_load = vela::Load8(base, kSnapshotArena);
      vela::GuestCopy(base, kLiveArena, kSnapshotArena, kArenaSize);
      vela::Store32(base, kFrameCount, vela::Load32(base, Traits::kGlobalsBlock));
      break;
    case kCommandSetInput: {
      // The block holds three words: side, current input and previous input.
      const uint32_t side = vela::Load32(base, arg), now = vela::Load32(base, arg + 4),
                     before = vela::Load32(base, arg + 8);
      if (g_log) g_log->blocks.push_back({side, now, before});
      const uint32_t record = Traits::kInputTable + side * 156;
      vela::Store32(base, record + 12, before);
      vela::Store32(base, record + 8, now);
      // Offset 16 gets the newly pressed bits and offset 20 the released ones. For now 0x0004 and
      // before 0x0020 they are 0x0004 and 0x0020; a bit held in both frames appears in neither.
      vela::Store32(base, record + 16, now & ~before);
      vela::Store32(base, record + 20, before & ~now);
      vela::Store32(base, record, 2);
      break;
    }
    case kCommandChecksum:
      // The result goes back through the parameter block. The XOR makes it differ from the raw
      // arena word, so a Query that merely read the arena would not match.
      vela::Store32(base, arg, vela::Load32(base, kLiveArena) ^ 0xA5A5A5A5u);
      break;
    case kCommandStep:
      if (g_log) {
        // The flags must be sampled here, during the step, because the simulation clears them
        // again before it returns.
        g_log->resimulating_at_step.push_back(CurrentThreadFlags().resimulating);
        g_log->nested_at_step.push_back(CurrentThreadFlags().in_netplay_step);
        if (g_log->throw_on_step) throw std::runtime_error("guest fault");
      }
      ToyLogicStep(ctx, base);
      break;
    default:
      break;
  }
}

// The step for mode 0, which bypasses the callback. It logs the same things and also spoils the
// link register, so both modes are held to the same checks.
void DirectStep(vela::PPCContext& ctx, uint8_t* base) {
  if (g_log) {
    g_log->commands.push_back(100);
    g_log->resimulating_at_step.push_back(CurrentThreadFlags().resimulating);
    g_log->nested_at_step.push_back(CurrentThreadFlags().in_netplay_step);
  }
  ctx.lr = 0xDEADBEEFu;
  ToyLogicStep(ctx, base);
}

// A 165-byte extension with static counters, since the slot takes plain functions. Byte i is 0x40
// + i, so the last one, i = 164, is 228.
struct ExtensionProbe {
  static inline int saves = 0, loads = 0;
  static void Save(uint8_t* out) {
    ++saves;
    for (int i = 0; i < 165; ++i) out[i] = uint8_t(0x40 + i);
  }
  static void Load(const uint8_t*) { ++loads; }
};

class GuestSimulationTest : public testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g_log = &log_;
    SnapshotExtensionSlot() = {};
    ExtensionProbe::saves = ExtensionProbe::loads = 0;
    ctx().r1.u64 = kStackTop - 0x108;  // not a multiple of 16
    ctx().lr = 0x82001234u;
    PutU32(Traits::kSnapshotArenaPointer, kSnapshotArena);
    PutU32(Traits::kLiveArenaPointer, kLiveArena);
  }
  void TearDown() override {
    // log_ is a member of the fixture, so the global pointer must be cleared before the fixture is
    // destroyed.
    g_log = nullptr;
    SnapshotExtensionSlot() = {};
    CurrentThreadFlags() = {};
    GuestTest::TearDown();
  }

  // Step mode 1 sends the step command to the callback, and mode 0 calls DirectStep.
  GuestSimulation Make(int32_t step_mode = 1) {
    return GuestSimulation(ctx(), base(), SimulationImageOf<Traits>(), &StandInCallback, &DirectStep, step_mode);
  }

  // Distinct bytes in every region of the saved state, and a live arena for the callback to save.
  void FillRegions(uint8_t seed) {
    // A stride of 97 shares no factor with 256, so the written bytes run through all 256 values
    // before they repeat.
    for (uint32_t i = 0; i < kArenaSize; i += 97) PutU8(kLiveArena + i, uint8_t(seed + i));
    // Must follow the order of kStateRegions: entry r - 1 is the guest address of region r. Region
    // 0, the arena, is filled above.
    const uint32_t places[] = {Traits::kGlobalsBlock, Traits::kInputTable, Traits::kInputRing, Traits::kRandomState,
                               Traits::kSideOrder};
    for (size_t r = 1; r <= 5; ++r) {
      for (uint32_t i = 0; i < kStateRegions[r].size; i += 13) {
        // Adding r shifts the pattern from region to region, so two regions saved in each other's
        // place would show up.
        PutU8(places[r - 1] + i, uint8_t(seed * 3 + r + i));
      }
    }
  }

  CallbackLog log_;
};

TEST_F(GuestSimulationTest, SavedStateHoldsExactlyItsRegionsInOrder) {
  FillRegions(7);
  GuestSimulation sim = Make();
  // These two values form the last four bytes of the state, at 0x39D44 (236868). They are stored
  // low byte first, so 0x0216 becomes 16 02.
  sim.set_prev_input(0x0216, 0x0440);
  std::vector<uint8_t> state;
  ASSERT_TRUE(sim.SaveState(state));
  ASSERT_EQ(state.size(), 236872u);
  EXPECT_EQ(log_.commands, std::vector<uint32_t>{kCommandSave});

  // The arena is the snapshot arena after the save command copied the live one into it.
  EXPECT_EQ(std::vector<uint8_t>(state.begin(), state.begin() + kArenaSize), Bytes(kLiveArena, kArenaSize));
  // Same order as in FillRegions. The comparison uses guest memory as it is after the save,
  // because the save command itself writes the frame count into kGlobalsBlock.
  const uint32_t places[] = {Traits::kGlobalsBlock, Traits::kInputTable, Traits::kInputRing, Traits::kRandomState,
                             Traits::kSideOrder};
  for (size_t r = 1; r <= 5; ++r) {
    SCOPED_TRACE(kStateRegions[r].name);
    const auto begin = state.begin() + ptrdiff_t(kStateRegions[r].offset);
    EXPECT_EQ(std::vector<uint8_t>(begin, begin + ptrdiff_t(kStateRegions[r].size)),
              Bytes(places[r - 1], uint32_t(kStateRegions[r].size)));
  }
  EXPECT_EQ(std::vector<uint8_t>(state.begin() + 0x39D44, state.end()), (std::vector<uint8_t>{0x16, 0x02, 0x40, 0x04}));
  // Regions follow each other with no gap, and the sizes add up to the base size.
  size_t end = 0;
  // The running end must equal the next region's offset; a gap or an overlap fails at the region
  // where it begins.
  for (const StateRegion& region : kStateRegions) {
    EXPECT_EQ(region.offset, end) << region.name;
    end = region.offset + region.size;
  }
  EXPECT_EQ(end, kBaseStateSize);
  // The link register and the stack pointer are the caller's again.
  EXPECT_EQ(ctx().lr, 0x82001234u);
  EXPECT_EQ(ctx().r1.u64, kStackTop - 0x108);
}

TEST_F(GuestSimulationTest, LoadPutsEveryRegionBackByteForByteBeforeTheLoadCommand) {
  FillRegions(3);
  GuestSimulation sim = Make();
  sim.set_prev_input(0x0011, 0x0022);
  std::vector<uint8_t> saved;
  ASSERT_TRUE(sim.SaveState(saved));
  const std::vector<uint8_t> snapshot_before = Bytes(kSnapshotArena, kArenaSize);

  // Overwrites the regions with another pattern and changes the previous inputs, so a region that
  // the load skipped would keep wrong bytes.
  FillRegions(200);
  // The saved arena starts with 3, the seed. Had the load command been sent before the arena was
  // written, the callback would have logged 0xFF instead.
  PutU32(kSnapshotArena, 0xFFFFFFFFu);
  sim.set_prev_input(0x0600, 0x0700);
  log_.commands.clear();
  ASSERT_TRUE(sim.LoadState(saved));
  EXPECT_EQ(log_.commands, std::vector<uint32_t>{kCommandLoad});
  EXPECT_EQ(log_.arena_byte_at_load, snapshot_before[0]);
  EXPECT_EQ(sim.prev_input()[0], 0x0011);
  EXPECT_EQ(sim.prev_input()[1], 0x0022);

  std::vector<uint8_t> again;
  // A second save compares the whole state at once, including the frame count, which returns
  // through kGlobalsBlock.
  ASSERT_TRUE(sim.SaveState(again));
  EXPECT_EQ(again, saved);
}

TEST_F(GuestSimulationTest, SaveStepLoadSaveGivesTheFirstStateBack) {
  FillRegions(11);
  GuestSimulation sim = Make();
  std::vector<uint8_t> first, stepped, back;
  ASSERT_TRUE(sim.SaveState(first));
  const uint16_t inputs[2] = {0x0016, 0x0100};
  ASSERT_TRUE(sim.AdvanceFrame(inputs, false));
  ASSERT_TRUE(sim.SaveState(stepped));
  // Guards the final comparison: if stepping changed nothing, equal states would not show that the
  // load worked.
  EXPECT_NE(stepped, first);
  ASSERT_TRUE(sim.LoadState(first));
  ASSERT_TRUE(sim.SaveState(back));
  EXPECT_EQ(back, first);
}

TEST_F(GuestSimulationTest, NoArenaMeansNoStateAndNoWrite) {
  // Both null and the small nonzero value 0xFFFF count as no arena.
  for (const uint32_t pointer : {0u, 0xFFFFu}) {
    SCOPED_TRACE(pointer);
    PutU32(Traits::kSnapshotArenaPointer, pointer);
    GuestSimulation sim = Make();
    std::vector<uint8_t> out = {1, 2, 3};
    EXPECT_FALSE(sim.SaveState(out));
    // A failed save leaves the caller's buffer as it was, neither cleared nor resized.
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    const testing::MemorySnapshot before = Snapshot();
    EXPECT_FALSE(sim.LoadState(std::vector<uint8_t>(kBaseStateSize, 0x55)));
    EXPECT_EQ(before.Changes().size(), 0u) << testing::DescribeChanges(before.Changes());
  }
  // The pointer is checked before the guest is called, so neither the save nor the load command
  // was sent.
  EXPECT_TRUE(log_.commands.empty());
}

TEST_F(GuestSimulationTest, StateOfAnotherSizeIsRefusedWithoutTouchingMemory) {
  FillRegions(5);
  GuestSimulation sim = Make();
  // One byte short or long is refused, and so is the size that would be right with a 165-byte
  // extension, since none is registered here.
  for (const size_t size : {size_t(0), kBaseStateSize - 1, kBaseStateSize + 1, kBaseStateSize + 165}) {
    SCOPED_TRACE(size);
    const testing::MemorySnapshot before = Snapshot();
    EXPECT_FALSE(sim.LoadState(std::vector<uint8_t>(size, 0x77)));
    EXPECT_TRUE(before.Changes().empty());
  }
  EXPECT_TRUE(log_.commands.empty());
}

TEST_F(GuestSimulationTest, ArenaInTheHighRegionLiesOnePageHigherInHostMemory) {
  constexpr uint32_t kHighArena = 0xE0100000u;
  PutU32(Traits::kSnapshotArenaPointer, kHighArena);
  // Guest addresses from 0xE0000000 up lie 0x1000 further on in host memory, so 0xE0100000 is
  // found at base + 0xE0101000. Without the shift the simulation would read and write the wrong
  // page.
  uint8_t* host = base() + uint64_t(kHighArena) + 0x1000u;
  host[0] = 0x9C;
  host[kArenaSize - 1] = 0x3E;
  // The stand-in callback copies its own arena; here the test writes the snapshot arena itself.
  GuestSimulation sim(ctx(), base(), SimulationImageOf<Traits>(), [](vela::PPCContext&, uint8_t*) {}, &DirectStep, 1);
  std::vector<uint8_t> state;
  ASSERT_TRUE(sim.SaveState(state));
  EXPECT_EQ(state[0], 0x9C);
  EXPECT_EQ(state[kArenaSize - 1], 0x3E);
  // Changes one byte of the state, so that the check below proves the load writes with the same
  // shift as the save reads.
  state[1] = 0x42;
  ASSERT_TRUE(sim.LoadState(state));
  EXPECT_EQ(host[1], 0x42);
}

TEST_F(GuestSimulationTest, ExtensionCountsOnlyWithBothFunctionsAndASize) {
  struct Case {
    const char* name;
    uint32_t size;
    bool save, load;
    size_t expected_size;
    int calls;
  };
  // An extension takes part when both functions are set and the size is not zero; otherwise the
  // state keeps its base size and neither function is called. With 165 bytes it is 236872 + 165 =
  // 237037.
  const Case cases[] = {
      {"none", 0, false, false, kBaseStateSize, 0},
      {"save only", 165, true, false, kBaseStateSize, 0},
      {"load only", 165, false, true, kBaseStateSize, 0},
      {"both, size 0", 0, true, true, kBaseStateSize, 0},
      {"both", 165, true, true, 237037, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SnapshotExtensionSlot() = {c.size, c.save ? &ExtensionProbe::Save : nullptr,
                               c.load ? &ExtensionProbe::Load : nullptr};
    // Reset for each case, because the counters are static and would add up over the loop.
    ExtensionProbe::saves = ExtensionProbe::loads = 0;
    EXPECT_EQ(ExpectedStateSize(), c.expected_size);
    GuestSimulation sim = Make();
    std::vector<uint8_t> state;
    ASSERT_TRUE(sim.SaveState(state));
    EXPECT_EQ(state.size(), c.expected_size);
    ASSERT_TRUE(sim.LoadState(state));
    EXPECT_EQ(ExtensionProbe::saves, c.calls);
    EXPECT_EQ(ExtensionProbe::loads, c.calls);
    // Index kBaseStateSize + 164 is the last byte of the state, so the extension block was written
    // to its full length.
    if (c.calls) EXPECT_EQ(state[kBaseStateSize + 164], uint8_t(0x40 + 164));
  }
}

TEST_F(GuestSimulationTest, BaseSizedStateIsRefusedWhileTheExtensionIsRegistered) {
  // With the extension registered a state must have 237037 bytes. A base-sized one is refused as a
  // whole, so the guest regions are not loaded without their extension.
  SnapshotExtensionSlot() = {165, &ExtensionProbe::Save, &ExtensionProbe::Load};
  GuestSimulation sim = Make();
  const testing::MemorySnapshot before = Snapshot();
  EXPECT_FALSE(sim.LoadState(std::vector<uint8_t>(kBaseStateSize, 1)));
  EXPECT_TRUE(before.Changes().empty());
  EXPECT_EQ(ExtensionProbe::loads, 0);
}

TEST_F(GuestSimulationTest, AdvanceFrameFeedsBothSidesThenStepsWithTheFlagsSet) {
  struct Case {
    int32_t step_mode;
    bool resimulating;
    uint32_t step_command;
  };
  for (const Case c : {Case{1, false, kCommandStep}, Case{1, true, kCommandStep}, Case{0, false, 100},
                       Case{0, true, 100}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.step_mode << " resim " << c.resimulating);
    log_ = {};
    GuestSimulation sim = Make(c.step_mode);
    // These become the third word of the set-input blocks, the frame against which edges are
    // computed.
    sim.set_prev_input(0x0010, 0x0020);
    const uint16_t inputs[2] = {0x0216, 0x0004};
    ASSERT_TRUE(sim.AdvanceFrame(inputs, c.resimulating));
    // Both sides' inputs must be in place before the step, because the logic step reads the two
    // records together.
    EXPECT_EQ(log_.commands, (std::vector<uint32_t>{kCommandSetInput, kCommandSetInput, c.step_command}));
    EXPECT_EQ(log_.blocks,
              (std::vector<std::vector<uint32_t>>{{0, 0x0216, 0x0010}, {1, 0x0004, 0x0020}}));
    EXPECT_EQ(log_.resimulating_at_step, std::vector<bool>{c.resimulating});
    // The nested flag is set just for a step that goes through the callback; a direct step runs
    // without it.
    EXPECT_EQ(log_.nested_at_step, std::vector<bool>{c.step_mode == 1});
    EXPECT_FALSE(CurrentThreadFlags().resimulating);
    EXPECT_FALSE(CurrentThreadFlags().in_netplay_step);
    // The inputs just fed become the previous inputs of the next frame.
    EXPECT_EQ(sim.prev_input()[0], 0x0216);
    EXPECT_EQ(sim.prev_input()[1], 0x0004);
    EXPECT_EQ(ctx().lr, 0x82001234u);
    EXPECT_EQ(ctx().r1.u64, kStackTop - 0x108);
  }
}

TEST_F(GuestSimulationTest, ReSimulatedFramesQueueNoSound) {
  GuestSimulation sim = Make();
  const uint16_t inputs[2] = {0x0010, 0};
  ASSERT_TRUE(sim.AdvanceFrame(inputs, true));
  ASSERT_TRUE(sim.AdvanceFrame(inputs, true));
  // The re-run frames did advance the fight; it is their sound that was held back.
  EXPECT_EQ(U32(kFrameCount), 2u);
  EXPECT_EQ(U32(kSoundQueue), 0u);
  ASSERT_TRUE(sim.AdvanceFrame(inputs, false));
  EXPECT_EQ(U32(kSoundQueue), 1u);
}

TEST_F(GuestSimulationTest, AfterALoadTheEdgesAreComputedAgainstTheRestoredFrame) {
  GuestSimulation sim = Make();
  const uint16_t held[2] = {0x0010, 0x0100};
  ASSERT_TRUE(sim.AdvanceFrame(held, false));
  std::vector<uint8_t> state;
  ASSERT_TRUE(sim.SaveState(state));
  // Moves the previous inputs away from the held ones, so the load has something to restore.
  const uint16_t other[2] = {0x0040, 0x0400};
  ASSERT_TRUE(sim.AdvanceFrame(other, false));
  ASSERT_TRUE(sim.LoadState(state));
  log_.blocks.clear();
  ASSERT_TRUE(sim.AdvanceFrame(held, false));
  // Current and previous words match because the state carries the previous inputs. Had 0x0040
  // stayed as the previous word, the held 0x0010 would count as a new press.
  EXPECT_EQ(log_.blocks, (std::vector<std::vector<uint32_t>>{{0, 0x0010, 0x0010}, {1, 0x0100, 0x0100}}));
  EXPECT_EQ(U32(Traits::kInputTable + 16), 0u);  // nothing newly pressed
}

TEST_F(GuestSimulationTest, QueryAndClearInputs) {
  PutU32(kLiveArena, 0x01020304u);
  GuestSimulation sim = Make();
  sim.set_prev_input(0x0200, 0x0400);
  // The arena word 0x01020304 combined with the callback's mask gives 0xA4A7A6A1.
  EXPECT_EQ(sim.Query(), 0x01020304u ^ 0xA5A5A5A5u);
  EXPECT_EQ(ctx().r1.u64, kStackTop - 0x108);
  log_ = {};
  sim.ClearInputs();
  EXPECT_EQ(log_.blocks, (std::vector<std::vector<uint32_t>>{{0, 0, 0}, {1, 0, 0}}));
  // ClearInputs feeds zeros to both guest records but leaves the stored previous inputs alone, so
  // the next frame's edges are still computed against 0x0200 and 0x0400.
  EXPECT_EQ(sim.prev_input()[0], 0x0200);
  EXPECT_EQ(sim.prev_input()[1], 0x0400);
}

TEST_F(GuestSimulationTest, AGuestFaultLeavesStackLinkAndFlagsRestored) {
  log_.throw_on_step = true;
  GuestSimulation sim = Make();
  const uint16_t inputs[2] = {1, 2};
  // The set-input commands have already changed r1 and lr when the step throws, and both flags are
  // set. Restoring them must therefore happen while the exception unwinds, not after a normal
  // return; a flag left set would silence later frames on this thread.
  EXPECT_THROW(sim.AdvanceFrame(inputs, true), std::runtime_error);
  EXPECT_EQ(ctx().r1.u64, kStackTop - 0x108);
  EXPECT_EQ(ctx().lr, 0x82001234u);
  EXPECT_FALSE(CurrentThreadFlags().resimulating);
  EXPECT_FALSE(CurrentThreadFlags().in_netplay_step);
}

}  // namespace
}  // namespace pugil::netplay::simulation_test
