// The art slot words, the art command ring and the resets: pushes wrapping the ring and its count, the two
// slot resets, the block cleared around the slot words, the open handle closed once, and the copy-speed
// measurement's average.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/select_art_fixture.h"

namespace {

using namespace select_art_test;

// Runs guest routines on seeded guest memory and reads the words back. A push writes an 8-byte
// entry into a 128-entry ring and advances a byte index and a byte count; the resets write -1 into
// slot half-words or zero the block that holds the ring and the file handle. Where the order of
// calls matters, the callees are stubbed and the recorded targets compared, and memory snapshots
// catch writes outside the expected ranges. The copy measurement runs against a scripted timer, so
// its average can be predicted exactly.
constexpr uint32_t kBlockStart = 0x83BE9530u, kBlockEnd = 0x83BE9A70u;
constexpr uint32_t kHandle = 0x83BE9A38u, kAverage = 0x83BE9A68u;
constexpr uint32_t kStatus = 0x83CD6278u, kStatusSecond = 0x83CD627Cu;
constexpr uint32_t kCopyDestinationWord = 0x83E09EC0u, kCopySourceWord = 0x83E09EC4u;

using SelectArtSlotsTest = SelectArtTest;

TEST_F(SelectArtSlotsTest, APushFillsTheNextEntryAndCountsIt) {
  // Index and count start at different values to show that the index alone picks the entry: the
  // command lands at kRing + 40, not at kRing + 72.
  PutU8(kRingIndex, 5);
  PutU8(kRingCount, 9);
  const auto before = Snapshot();
  Call(addr::ArtCommand_Push, 0xFFFE, 0x1234, 0x83BE9538u);
  EXPECT_EQ(U8(kRingIndex), 6);
  EXPECT_EQ(U8(kRingCount), 10);
  EXPECT_EQ(U16(kRing + 8 * 5), 0xFFFE);
  EXPECT_EQ(U16(kRing + 8 * 5 + 2), 0x1234);
  EXPECT_EQ(U32(kRing + 8 * 5 + 4), 0x83BE9538u);
  const auto changes = before.ChangesOutside({{kRing + 8 * 5, 8}, kRingWords});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// Only the low half-words of the op and value registers reach the entry.
TEST_F(SelectArtSlotsTest, APushKeepsTheLowHalfWordsOfOpAndValue) {
  Call(addr::ArtCommand_Push, 0xABCD0000u, 0xFFFFFFFFFFFF0007u, 0x40001000u);
  EXPECT_EQ(Ring(), (std::vector<Command>{{0, 7, 0x40001000u}}));
}

// The ring never refuses a command: after 128 pushes the index is back at 0, the 129th overwrites the
// oldest entry, and the count byte wraps at 256.
TEST_F(SelectArtSlotsTest, TheRingWrapsItsIndexAndItsCount) {
  // The index is the number of pushes modulo 128 and the count is the same number modulo 256.
  // After 300 pushes both are 44, and entry 0 was written by pushes 0, 128 and 256, so it holds
  // 256.
  const struct {
    int pushes;
    uint8_t index, count;
    uint16_t first_entry_value;
  } cases[] = {{1, 1, 1, 0}, {127, 127, 127, 0}, {128, 0, 128, 0}, {129, 1, 129, 128}, {256, 0, 0, 128},
               {300, 44, 44, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pushes);
    PutU8(kRingIndex, 0);
    PutU8(kRingCount, 0);
    // Each push stores its own number as the value, so the value left in entry 0 names the last
    // push that wrote there.
    for (int i = 0; i < c.pushes; ++i) Call(addr::ArtCommand_Push, 0, uint64_t(i), 0x40000000u + uint32_t(i));
    EXPECT_EQ(U8(kRingIndex), c.index);
    EXPECT_EQ(U8(kRingCount), c.count);
    EXPECT_EQ(U16(kRing + 2), c.first_entry_value);
  }
}

TEST_F(SelectArtSlotsTest, TheSlotResetsInvalidateTheirThreeSlotsOnly) {
  const struct {
    uint32_t routine;
    bool invalidated[6];
  } cases[] = {
      {addr::NativeObj_ResetSlotsHigh, {false, false, false, true, true, true}},
      {addr::NativeObj_ResetSlotsLow, {true, true, true, false, false, false}},
      {addr::NativeObj_ResetCursorWords, {false, false, false, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    for (int n = 0; n < 6; ++n) SetSlot(n, int16_t(10 + n));
    // The half-word is seeded because a reset that ran one slot too far, or cleared both triples
    // as one range, would change it.
    PutU16(0x83BE9536u, 0x5555);  // between slots 2 and 3: no slot
    const auto before = Snapshot();
    Call(c.routine);
    for (int n = 0; n < 6; ++n) EXPECT_EQ(Slot(n), c.invalidated[n] ? -1 : 10 + n) << "slot " << n;
    // Both triples are allowed to change here, so the loop above is what proves that the other
    // triple kept its values; this check covers the gap and the rest of memory.
    const auto changes = before.ChangesOutside({{kSlots[0], 6}, {kSlots[3], 6}, kStack});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

class SelectArtClearStateTest : public SelectArtTest {
 protected:
  void SetUp() override {
    SelectArtTest::SetUp();
    Stub(addr::ArcadeSvc_CloseFile);
    // The fill reaches 16 bytes past the block to expose an overrun. It also makes the handle word
    // non-zero, so every test starts with an open handle unless it stores 0 there itself.
    for (uint32_t a = kBlockStart; a < kBlockEnd + 16; a += 4) PutU32(a, 0xC3C3C3C3u);
    PutU32(kStatus, 0xFFFFFFE9u);
    PutU32(kStatusSecond, 1);
  }
  // The block after a reset: zero from 0x83BE9540 on, save the measured copy time; the slot words and the
  // words past the block as they were.
  void ExpectBlockCleared() {
    for (uint32_t a = kBlockStart; a < kBlockEnd + 16; a += 4) {
      // Three areas keep the fill pattern: the 16 bytes before 0x83BE9540 that hold the slots, the
      // average at 0x83BE9A68 inside the cleared range, and the words from kBlockEnd on.
      const bool kept = a < 0x83BE9540u || a == kAverage || a >= kBlockEnd;
      EXPECT_EQ(U32(a), kept ? 0xC3C3C3C3u : 0u) << std::hex << a;
    }
    EXPECT_EQ(U32(kStatus), 0u);
    EXPECT_EQ(U32(kStatusSecond), 0u);
  }
};

TEST_F(SelectArtClearStateTest, ClearsTheBlockAndClosesTheOpenHandle) {
  const auto before = Snapshot();
  // The starting values are the opposite of what is expected below, so the test also fails if the
  // stub never runs.
  uint32_t status_at_close = 1, ring_at_close = 0;
  // Reading memory from inside the close stub shows how far the clear had got at that moment,
  // which the final state can't tell.
  Stub(addr::ArcadeSvc_CloseFile, [&](vela::PPCContext&, uint8_t*) {
    status_at_close = U32(kStatus);
    ring_at_close = U32(kRing);
  });
  Call(addr::NativeObj_ClearState);
  ExpectBlockCleared();
  ASSERT_EQ(CallsTo(addr::ArcadeSvc_CloseFile).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ArcadeSvc_CloseFile)[0].r3(), 0xC3C3C3C3u);
  EXPECT_EQ(status_at_close, 0u) << "the status words are cleared first";
  EXPECT_EQ(ring_at_close, 0xC3C3C3C3u) << "the word ranges are zeroed after the close";
  // The average lies inside this allowed range, so it is ExpectBlockCleared that proves it was
  // kept.
  const auto changes = before.ChangesOutside({{0x83BE9540u, kBlockEnd - 0x83BE9540u}, {kStatus, 8}, kStack});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(SelectArtClearStateTest, ABlockWithNoOpenHandleClosesNothing) {
  PutU32(kHandle, 0);
  Call(addr::NativeObj_ClearState);
  ExpectBlockCleared();
  EXPECT_TRUE(CallsTo(addr::ArcadeSvc_CloseFile).empty());
}

// The arcade program's reset closes the handle itself, so the clear that follows finds none.
TEST_F(SelectArtClearStateTest, TheArcadeResetClosesOnceThenClears) {
  // The real clear runs here, and it closes any non-zero handle. A single recorded close therefore
  // means the handle word was already zero when the clear looked at it.
  Call(addr::NativeObj_Reset);
  ExpectBlockCleared();
  EXPECT_EQ(CallsTo(addr::ArcadeSvc_CloseFile).size(), 1u);

  // With the clear stubbed, a zero handle at its entry must come from the reset itself, and the
  // targets show the close happening first.
  Stub(addr::NativeObj_ClearState, [this](vela::PPCContext&, uint8_t*) { EXPECT_EQ(U32(kHandle), 0u); });
  PutU32(kHandle, 0x83E09DE8u);
  Call(addr::NativeObj_Reset);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::ArcadeSvc_CloseFile, addr::NativeObj_ClearState}));
  EXPECT_EQ(CallsTo(addr::ArcadeSvc_CloseFile)[0].r3(), 0x83E09DE8u);
}

// The common-data loader's reset: every slot invalidated and the ring emptied, in that order.
TEST_F(SelectArtClearStateTest, TheFullResetInvalidatesEverySlotAndClears) {
  Call(addr::NativeObj_ResetAll);
  for (int n = 0; n < 6; ++n) EXPECT_EQ(Slot(n), -1) << "slot " << n;
  for (uint32_t a = 0x83BE9540u; a < kBlockEnd; a += 4) {
    if (a != kAverage) EXPECT_EQ(U32(a), 0u) << std::hex << a;
  }
  // The first call checked the effects with the real routines; with all three stubbed, the second
  // call checks just the order in which they are reached.
  StubAll({addr::NativeObj_ResetSlotsHigh, addr::NativeObj_ResetSlotsLow, addr::NativeObj_ClearState});
  Call(addr::NativeObj_ResetAll);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::NativeObj_ResetSlotsHigh, addr::NativeObj_ResetSlotsLow,
                                              addr::NativeObj_ClearState}));
}

class SelectArtCopySpeedTest : public SelectArtTest {
 protected:
  void SetUp() override {
    SelectArtTest::SetUp();
    PutU32(kCopyDestinationWord, kDestination);
    PutU32(kCopySourceWord, kSource);
    // The stub really copies, r5 bytes from r4 to r3, so that a test can check the destination's
    // contents as well as the arguments.
    Stub(addr::ArcadeSvc_CopyMemory, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < c.r5.u32; ++i) vela::Store8(b, c.r3.u32 + i, vela::Load8(b, c.r4.u32 + i));
    });
  }
  // Time stamps from `start`, each copy taking `deltas[round % size]`.
  void StubTimer(uint32_t start, std::vector<int32_t> deltas) {
    stamp_ = start;
    reads_ = 0;
    Stub(addr::ArcadeSvc_ElapsedScaled, [this, deltas](vela::PPCContext& c, uint8_t*) {
      // Even reads open a round and return the stamp unchanged; odd reads close it and add that
      // round's delta. With deltas {1, 2} from 0 the stamps run 0, 1, 1, 3, so no time passes
      // between copies.
      if (reads_ % 2 == 1) stamp_ += uint32_t(deltas[(reads_ / 2) % deltas.size()]);
      ++reads_;
      c.r3.u64 = stamp_;
    });
  }
  static constexpr uint32_t kDestination = 0x40300000u, kSource = 0x40310000u;
  uint32_t stamp_ = 0;
  uint32_t reads_ = 0;
};

TEST_F(SelectArtCopySpeedTest, KeepsTheAverageOfAHundredTimedCopies) {
  // Deltas {1, 2} sum to 150 over 100 copies and give 1. Deltas {0, 0, 0, 1} sum to 25, which
  // divides to 0, and a zero average is stored as 1024. Differences are taken modulo 2^32, so
  // 0xFFFFFFF0 to 0x20 counts as 0x30, and the division is signed: -300 / 100 is stored as
  // 0xFFFFFFFD.
  const struct {
    const char* what;
    uint32_t start;
    std::vector<int32_t> deltas;
    uint32_t average;
  } cases[] = {
      {"every copy the same", 1000, {7}, 7},
      {"rounded toward zero", 0, {1, 2}, 1},
      {"a timer that never moves", 5, {0}, 1024},
      {"an average below one", 0, {0, 0, 0, 1}, 1024},
      {"a timer that wraps", 0xFFFFFFF0u, {0x30}, 0x30},
      {"a timer running backwards", 400, {-3}, 0xFFFFFFFDu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // None of the expected averages equals this value, so a measurement that stored nothing would
    // fail.
    PutU32(kAverage, 0xDEADBEEFu);
    StubTimer(c.start, c.deltas);
    Call(addr::NativeObj_MeasureCopySpeed);
    EXPECT_EQ(U32(kAverage), c.average);
  }
}

TEST_F(SelectArtCopySpeedTest, TimesEachCopyBetweenTwoStamps) {
  StubTimer(0, {2});
  for (uint32_t i = 0; i < 256; ++i) {
    // For the first 128 bytes the pattern stays below 0x80 and can't equal the 0xEE fill, so any
    // byte left uncopied shows up.
    PutU8(kSource + i, uint8_t(i ^ 0x5A));
    PutU8(kDestination + i, 0xEE);
  }
  const auto before = Snapshot();
  Call(addr::NativeObj_MeasureCopySpeed);
  const auto targets = Targets();
  // One hundred rounds of stamp, copy, stamp. The size must be asserted before the loop, which
  // reads targets[i + 1] and targets[i + 2].
  ASSERT_EQ(targets.size(), 300u);
  for (size_t i = 0; i < targets.size(); i += 3) {
    EXPECT_EQ(targets[i], addr::ArcadeSvc_ElapsedScaled);
    EXPECT_EQ(targets[i + 1], addr::ArcadeSvc_CopyMemory);
    EXPECT_EQ(targets[i + 2], addr::ArcadeSvc_ElapsedScaled);
  }
  const auto copy = CallsTo(addr::ArcadeSvc_CopyMemory)[0];
  EXPECT_EQ(copy.r3(), kDestination);
  EXPECT_EQ(copy.r4(), kSource);
  EXPECT_EQ(copy.r5(), 128u);
  // The first 128 bytes of the destination now hold the source's; the rest is untouched.
  for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(U8(kDestination + i), i < 128 ? uint8_t(i ^ 0x5A) : 0xEE);
  const auto changes = before.ChangesOutside({{kDestination, 128}, {kAverage, 4}, kStack});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

}  // namespace
