/*
 * Builds the animation tables of both fighters from a small made-up directory in guest memory,
 * then runs the hooks that start animations and swap frame pointers on them. A build writes whole
 * sequences to a buffer first, then patched copies of the carrier's sequences, and records entries
 * to look up by animation and sub-index along with ranges that lead from a new frame back to its
 * source. The hook tests reuse the directory and let the table come into being through the shared
 * per-side storage, so that storage, the flag and the selection are cleared around each test.
 */
#include "src/character/vezov_animations.h"

#include <gtest/gtest.h>

#include <memory>

#include "guest/core/arc.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/vezov_animation_hook.h"
#include "src/character/vezov_selection.h"
#include "tests/support/guest_fixture.h"

namespace character_vezov_animations_test {

namespace {

namespace c = pugil::character;

constexpr uint32_t kDirectory = 0x40000000u;
constexpr uint32_t kTable = kDirectory + 0x60;  // every animation byte's second level
constexpr uint32_t kBuffer = 0x40100000u;
constexpr uint32_t kFrames = 6;

// A directory whose animation bytes 0 to 94 all lead to one table of ten sequences; sequence k sits at
// kTable + 0x40 + 0x100 k, six frames of duration 4 whose byte 8 is 0x10 + k, the last one marked, looping back
// to its own second frame.
class VezovAnimationsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The animation byte is itself the byte offset of a 16-bit word, so 48 words cover the even
    // values 0 to 94. Each holds 0x60, the distance to kTable, and the first word also serves as
    // the directory's size: animations from 0x60 on lie beyond it.
    for (uint32_t o = 0; o < 0x60; o += 2) PutU16(kDirectory + o, 0x60);
    for (uint32_t k = 0; k < 10; ++k) {
      PutU16(kTable + 2 * k, uint16_t(0x40 + 0x100 * k));
      const uint32_t s = Sequence(k);
      for (uint32_t f = 0; f < kFrames; ++f) {
        PutU16(s + 24 * f, 4);
        // Frames are 24 bytes long and start with their duration. The bit 0x8000 in the second
        // word marks the last frame, behind which the loop link follows.
        PutU16(s + 24 * f + 2, f == kFrames - 1 ? 0x8000 : 0);
        // The value tells the sequences apart, so a test can see which one a copy came from or
        // which value a patch expects.
        PutU8(s + 24 * f + 8, uint8_t(0x10 + k));
      }
      // The link is an absolute guest address, which is why a copy has to have it rebased. Six
      // frames and the link take 148 bytes and fit within the 0x100 between sequences.
      PutU32(s + 24 * kFrames, s + 24);
    }
  }
  static uint32_t Sequence(uint32_t k) { return kTable + 0x40 + 0x100 * k; }
  // Returns the first entry with the key, whatever its variant, or null when the key was not
  // built.
  static const c::AnimTableEntry* Find(const c::AnimTableEntry* entries, uint32_t count, uint8_t a, uint8_t s) {
    for (uint32_t i = 0; i < count; ++i) {
      if (entries[i].animation == a && entries[i].sub_index == s) return &entries[i];
    }
    return nullptr;
  }
};

TEST_F(VezovAnimationsTest, DarkTavorsBuiltInSequencesAndPatchedCopies) {
  c::DarkTavorAnimTable table;
  ASSERT_TRUE(c::BuildDarkTavorAnimations(table, base(), kDirectory, kBuffer, 0x4000));
  EXPECT_EQ(table.directory, kDirectory);
  EXPECT_EQ(table.first_sequence, kBuffer);
  // The first spec: source (76, 0) frame 2, duration 2, second word 2, byte 14 = 221, mark tag 2.
  EXPECT_EQ(U16(kBuffer), 2);
  EXPECT_EQ(U16(kBuffer + 2), 2);
  EXPECT_EQ(U8(kBuffer + 14), 221);
  EXPECT_EQ(U8(kBuffer + 8), 0);
  EXPECT_EQ(table.marked[0].frame, kBuffer);
  EXPECT_EQ(table.marked[0].tag, 2);
  // Source frame 2 starts 2 * 24 = 48 bytes into the sequence.
  EXPECT_EQ(table.ranges[0].source, Sequence(0) + 48);
  EXPECT_EQ(U16(kBuffer + 24 * 9 + 2), 0x8000);  // the last frame's end bit
  // The first sequence has ten frames, so its link stands at 240. It leads back to frame 9, which
  // makes the last frame repeat instead of starting the sequence over.
  EXPECT_EQ(U32(kBuffer + 24 * 10), kBuffer + 24 * 9);
  // Twelve built-in entries, then nine copies; six copy specs expect values this data does not hold.
  EXPECT_EQ(table.failures, 6u);
  EXPECT_EQ(table.entry_count, 12u + 9u);
  const c::AnimTableEntry* last_built = Find(table.entries.data(), table.entry_count, 80, 0);
  ASSERT_NE(last_built, nullptr);
  EXPECT_EQ(last_built->variant, 1);
  const c::AnimTableEntry* copy = Find(table.entries.data(), table.entry_count, 66, 4);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(U16(copy->sequence + 24), 2);  // frame 1's duration 4 became 2
  // Frame 0 keeps its duration of 4: the patch reaches the one frame it names and the rest is a
  // plain copy.
  EXPECT_EQ(U16(copy->sequence), 4);
  EXPECT_EQ(U32(copy->sequence + 24 * kFrames), copy->sequence + 24);  // the loop rebased into the copy
  // A copy whose expected value does not match is left out of the table altogether, so a lookup
  // finds nothing rather than a half-patched sequence.
  EXPECT_EQ(Find(table.entries.data(), table.entry_count, 66, 5), nullptr);
}

TEST_F(VezovAnimationsTest, DarkTavorFailsWithoutRoomForHisBuiltInSequences) {
  c::DarkTavorAnimTable table;
  // Ten frames take 240 bytes and the link another 4, so 243 is one byte short.
  EXPECT_FALSE(c::BuildDarkTavorAnimations(table, base(), kDirectory, kBuffer, 24 * 10 + 3));
  EXPECT_EQ(table.first_sequence, 0u);
}

TEST_F(VezovAnimationsTest, ALongCarrierSequenceIsNotCopiedAndALinkOutsideStaysAsItIs) {
  // Sub-index 3 (the copies of (0, 3) and (8, 3)) leads to a sequence of 65 frames.
  const uint32_t s = kTable + 0x2000;
  PutU16(kTable + 2 * 3, 0x2000);
  for (uint32_t f = 0; f < 65; ++f) PutU16(s + 24 * f, 4);
  PutU16(s + 24 * 64 + 2, 0x8000);
  c::DarkTavorAnimTable table;
  ASSERT_TRUE(c::BuildDarkTavorAnimations(table, base(), kDirectory, kBuffer, 0x4000));
  // The six failures of the plain data plus the two copies that read the long sequence. The build
  // itself still succeeds.
  EXPECT_EQ(table.failures, 8u);
  EXPECT_EQ(Find(table.entries.data(), table.entry_count, 8, 3), nullptr);
  // The link now leads outside its own sequence, so there is no matching place in the copy to
  // rebase it to.
  PutU32(Sequence(2) + 24 * kFrames, 0x12345678u);
  ASSERT_TRUE(c::BuildDarkTavorAnimations(table, base(), kDirectory, kBuffer, 0x4000));
  const c::AnimTableEntry* copy = Find(table.entries.data(), table.entry_count, 0, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(U32(copy->sequence + 24 * kFrames), 0x12345678u);
}

TEST_F(VezovAnimationsTest, SavageDaskBuildsHisFileSequencesAndPatchesKeysNotBuilt) {
  pugil::GameplayData gameplay;
  pugil::AnimSequence sequence;
  // The key is the animation and the sub-index, as in the table's entries.
  sequence.key = {8, 1};
  std::array<uint8_t, 14> frame{};
  frame[0] = 7;     // duration
  // 0x30 is 48, two frames of 24 bytes.
  frame[4] = 0x30;  // source: the frame-data base (sequence 0) + 0x30, its third frame
  frame[6] = 0xAA;  // byte 8
  frame[12] = 0xBB;  // byte 15
  frame[13] = 1;
  sequence.frames = {frame, frame};
  gameplay.sequences.push_back(sequence);
  gameplay.patches.push_back({8, 1, 0, 0, 4, 9});  // the key is built already: not applied
  // A patch names animation, sub-index, frame, field, expected value and new value. Field 0 is the
  // duration and field 1 is byte 8, where sequence 2 holds 0x10 + 2 = 0x12. Both patches with the
  // key (0, 2) go into one copy.
  gameplay.patches.push_back({0, 2, 0, 0, 4, 9});  // duration of frame 0 of (0, 2)
  gameplay.patches.push_back({0, 2, 1, 1, 0x12, 0x55});
  gameplay.patches.push_back({2, 5, 0, 0, 5, 9});  // expects 5: fails
  // IsMarkedVezovFrame is given nothing but an address, so the table has to be one of the shared
  // ones for it to be found. It is emptied at the end to keep these frames out of later tests.
  c::SavageDaskAnimTable& table = c::SavageDaskAnimTables()[0];
  ASSERT_TRUE(c::BuildSavageDaskAnimations(table, base(), kDirectory, kBuffer, 0x8000, gameplay));
  EXPECT_EQ(U16(kBuffer), 7);
  EXPECT_EQ(U8(kBuffer + 8), 0xAA);
  EXPECT_EQ(U8(kBuffer + 15), 0xBB);
  EXPECT_EQ(U16(kBuffer + 24 + 2), 0x8000);
  EXPECT_EQ(table.ranges[0].source, Sequence(0) + 0x30);
  EXPECT_TRUE(c::IsMarkedVezovFrame(kBuffer + 24));
  // An address inside a frame does not count; it has to be the frame's first byte.
  EXPECT_FALSE(c::IsMarkedVezovFrame(kBuffer + 4));
  EXPECT_EQ(table.failures, 1u);
  // One built sequence, (8, 1), and one copy, (0, 2). The patch that expected 5 found 4 and added
  // no entry.
  ASSERT_EQ(table.entry_count, 2u);
  const uint32_t copy = table.entries[1].sequence;
  EXPECT_EQ(U16(copy), 9);
  EXPECT_EQ(U8(copy + 24 + 8), 0x55);
  table = {};
}

TEST_F(VezovAnimationsTest, SavageDaskFailsWithoutRoomForASequence) {
  pugil::GameplayData gameplay;
  gameplay.sequences.push_back({{8, 1}, std::vector<std::array<uint8_t, 14>>(3)});
  c::SavageDaskAnimTable table;
  // Three frames take 72 bytes, which leaves 3 of the 4 bytes the link needs.
  EXPECT_FALSE(c::BuildSavageDaskAnimations(table, base(), kDirectory, kBuffer, 24 * 3 + 3, gameplay));
}

// Side 0 plays Dark Tavor on his carrier, whose animation table entry leads to the directory above.
class VezovAnimationHookTest : public VezovAnimationsTest {
 protected:
  static constexpr uint32_t kWorkRam = 0x40400000u;
  static constexpr uint32_t kPlayer = kWorkRam + 0x700;
  const c::VezovAnimationImage& image_ = c::Base013VezovAnimation::kImage;
  void SetUp() override {
    VezovAnimationsTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    // A table left from an earlier test would hold addresses of that test's guest memory, so the
    // tables start empty and are built again.
    c::DarkTavorAnimTables() = {};
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
    pugil::ResetVezovSelection();
    pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
    PutU32(image_.shared->work_ram_pointer, kWorkRam);
    PutU8(kPlayer, 1);
    PutU32(image_.animation_table, kDirectory);
    // The hook reads the player from the emulated address registers, so both registers are set to
    // the player whose selection was made above.
    arc().SetA(6, kPlayer);
    arc().SetA(1, kPlayer);
  }
  void TearDown() override {
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
    pugil::ResetVezovSelection();
    c::DarkTavorAnimTables() = {};
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    VezovAnimationsTest::TearDown();
  }
  void Start(uint8_t animation, uint8_t sub) {
    arc().SetDW(6, 0);
    arc().SetDB(1, animation);
    arc().SetDB(0, sub);
    calls_ = 0;
    // The hook takes a plain function pointer, so the lambda cannot capture and the counter has to
    // be static.
    c::VezovGameplayDataHook(ctx(), base(), image_, [](vela::PPCContext&, uint8_t*) { ++calls_; });
  }
  static inline int calls_ = 0;
  std::unique_ptr<vela::system::KernelState> kernel_;
};

TEST_F(VezovAnimationHookTest, AnAnimationBeyondTheCarriersStartsFromTheTableAlone) {
  Start(94, 0);  // 94 lies below the directory's first word 0x60: the game's routine runs first
  EXPECT_EQ(calls_, 1);
  const c::DarkTavorAnimTable* table = c::DarkTavorAnimTableFor(base(), image_, kPlayer);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(U32(kPlayer + 0x1C), table->entries[0].sequence);
  EXPECT_EQ(U16(kPlayer + 0x18), 3);
  EXPECT_EQ(arc().A(0), table->entries[0].sequence);
  PutU16(kDirectory, 0x40);  // now animation 94 lies beyond the carrier's directory
  Start(94, 0);
  // The carrier has no such animation, so the routine would read past its directory; it is skipped
  // and the start comes from the table alone. The sequence is the same as before.
  EXPECT_EQ(calls_, 0);
  EXPECT_EQ(U32(kPlayer + 0x1C), table->entries[0].sequence);
}

TEST_F(VezovAnimationHookTest, AnimationEightyHasTwoVariantsAndSetsTheMoveParameter) {
  // This byte of the player picks the variant: 6 leads to variant 1 of (80, 0), while 0 further
  // down leads to variant 0, for which there is no entry.
  PutU8(kPlayer + 0x93, 6);
  Start(0x50, 0);
  const c::DarkTavorAnimTable* table = c::DarkTavorAnimTableFor(base(), image_, kPlayer);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(U32(kPlayer + 0x1C), Find(table->entries.data(), table->entry_count, 80, 0)->sequence);
  EXPECT_EQ(U8(kPlayer + 0x1A), 3);
  PutU8(kPlayer + 0x93, 0);  // variant 0 of (80, 0) is none: the game's own start
  PutU32(kPlayer + 0x1C, 0);
  Start(0x50, 0);
  EXPECT_EQ(calls_, 1);
  EXPECT_EQ(U32(kPlayer + 0x1C), 0u);
}

TEST_F(VezovAnimationHookTest, WithTheFlagOffOrAnotherFighterTheGamesRoutineRunsAlone) {
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  const pugil::testing::MemorySnapshot before = Snapshot();
  Start(94, 0);
  EXPECT_EQ(calls_, 1);
  // Start itself writes these three data registers, which lie in guest memory. Beyond them, the
  // hook must leave no trace while the flag is off.
  EXPECT_TRUE(before.ChangesOutside({{guest::ArcDAddress(6), 4}, {guest::ArcDAddress(1), 4}, {guest::ArcDAddress(0), 4}})
                  .empty());
}

TEST_F(VezovAnimationHookTest, FramePointerHooksShowTheSourceFrameWhileTheRoutineRuns) {
  const c::DarkTavorAnimTable* table = c::DarkTavorAnimTableFor(base(), image_, kPlayer);
  ASSERT_NE(table, nullptr);
  // A range pairs a frame the build wrote with the carrier frame it came from. The player is put
  // on the written frame, and the routine has to see the carrier's.
  const uint32_t copy = table->ranges[1].target;
  PutU32(kPlayer + 0x1C, copy);
  static uint32_t seen = 0;
  c::VezovFramePointerHook(ctx(), base(), image_,
                           [](vela::PPCContext&, uint8_t* m) { seen = vela::Load32(m, kPlayer + 0x1C); });
  EXPECT_EQ(seen, table->ranges[1].source);
  // The swap lasts for the call only; without putting the pointer back the player would go on in
  // the carrier's sequence.
  EXPECT_EQ(U32(kPlayer + 0x1C), copy);
  // The lookup wants the exact start of a frame, so this pointer reaches the routine unchanged.
  PutU32(kPlayer + 0x1C, copy + 4);  // not on a frame boundary
  c::VezovFramePointerHook(ctx(), base(), image_,
                           [](vela::PPCContext&, uint8_t* m) { seen = vela::Load32(m, kPlayer + 0x1C); });
  EXPECT_EQ(seen, copy + 4);
}

TEST_F(VezovAnimationHookTest, SavageDasksStartsSetTheirSpeeds) {
  arc().SetDB(1, 0x4E);
  arc().SetDB(0, 1);
  c::AdjustSavageDaskAnimStart(base(), kPlayer);
  EXPECT_EQ(U16(kPlayer + 0x3C), 2304);
  arc().SetDB(1, 0x50);
  arc().SetDB(0, 6);
  PutU16(kPlayer + 0x3C, 100);
  PutU16(kPlayer + 0x3E, 2);
  PutU32(kPlayer + 0x08, 0x10000);
  PutU32(kPlayer + 0x0C, 0x10000);
  c::AdjustSavageDaskAnimStart(base(), kPlayer);  // facing 0: the speed is negated
  EXPECT_EQ(int16_t(U16(kPlayer + 0x3C)), -800);
  // The old speed is taken out of the position and the new one put in, scaled by 256: 65536 +
  // (-900) * 256 = -164864, stored as a wrapped 32-bit value. The vertical pair follows the same
  // rule with a new speed of 0, giving 65536 - 512 = 65024.
  EXPECT_EQ(U32(kPlayer + 0x08), uint32_t(0x10000 + (-800 - 100) * 256));
  EXPECT_EQ(U32(kPlayer + 0x0C), uint32_t(0x10000 - 2 * 256));
  EXPECT_EQ(U16(kPlayer + 0x3E), 0);
}

}  // namespace

}  // namespace character_vezov_animations_test
