// The select screen's art commands: for every command the requests it makes, in order, with the selection
// it works out from the player records, work RAM, the preset and the select entry; the commands that do
// nothing; the preset answers; and the slot invalidation that makes commands 6 and 19 record again.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tests/guest/presentation/select_art_fixture.h"

namespace {

using namespace select_art_test;

// Work RAM is reached in two ways, through the A5 register and through this pointer word; SetUp
// makes both lead to the same block.
constexpr uint32_t kWorkRam = 0x40000000u, kWorkRamWord = 0x83E09CC0u;
constexpr uint32_t kPlayerA1 = 0x40100000u, kPlayerA4 = 0x40101000u;
// The preset table has rows of 8 bytes, with one selection in byte 0 and another in byte 4. The
// third selection comes from a separate array of 16-bit words; all use the same index.
constexpr uint32_t kPresetIndex = 0x83BE9A88u, kPresetTable = 0x83A22828u, kPresetWords = 0x83A22818u;

// A call the command made: its target and, for the art requests, the selection in r3.
struct Made {
  uint32_t target;
  // Empty for services and resets, so what r3 held at those calls is not compared.
  std::optional<int64_t> selection;
  bool operator==(const Made&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Made& m) {
  out << std::hex << m.target;
  if (m.selection) out << "(" << std::dec << *m.selection << ")";
  return out;
}

// The requests whose r3 counts as a selection. StubEverything and Run share this list: a routine
// missing from it would neither be stubbed there nor show its selection.
const uint32_t kMembers[] = {addr::FighterArt_QueueSlot0A, addr::FighterArt_QueueSlot0B, addr::FighterArt_QueueSlot1A,
                             addr::FighterArt_QueueSlot1B, addr::FighterArt_QueueSlot2A, addr::FighterArt_QueueSlot2B,
                             addr::FighterArt_QueueSlot3A, addr::FighterArt_QueueSlot3B, addr::FighterArt_QueueSlot4A,
                             addr::FighterArt_QueueSlot4B, addr::FighterArt_QueueSlot5A, addr::FighterArt_QueueSlot5B};

Made Q(uint32_t member, int64_t selection) { return {member, selection}; }
Made C(uint32_t routine) { return {routine, std::nullopt}; }

class SelectArtCommandsTest : public SelectArtTest {
 protected:
  void SetUp() override {
    SelectArtTest::SetUp();
    arc().SetA(1, kPlayerA1);
    arc().SetA(4, kPlayerA4);
    arc().SetA(5, kWorkRam);
    PutU32(kWorkRamWord, kWorkRam);
  }
  // Every art request, the slot resets and the services stubbed; the services answer the given values.
  void StubEverything(int64_t first = 0, int64_t second = 0, int64_t word = 0, int64_t extra = 0,
                      int64_t art_selection = 0) {
    // Defaults for a case: requests and resets do nothing and the services answer 0 unless told
    // otherwise. Answer may be called again afterwards to replace a single service.
    for (const uint32_t m : kMembers) Stub(m);
    StubAll({addr::NativeObj_ResetSlotsHigh, addr::NativeObj_ResetSlotsLow, addr::Select_ClearArtSlot});
    Answer(addr::Select_ReadTableByte, first);
    Answer(addr::Select_ArtSlotByte, second);
    Answer(addr::Select_ArtSlotWord, word);
    Answer(addr::Match_TestSubstituteId16, extra);
    Answer(addr::DimOverlay_GetWord132D8, art_selection);
  }
  void Answer(uint32_t routine, int64_t value) {
    // The value is captured by copy because the stub runs after this call has returned. Writing
    // s64 sets the whole register, so -3 arrives with its sign.
    Stub(routine, [value](vela::PPCContext& c, uint8_t*) { c.r3.s64 = value; });
  }
  // Writes the four bytes of a player record that the commands go by. The fighter byte is signed:
  // -1 has to come out as selection -1, not 255.
  void Player(uint32_t record, int8_t fighter, uint8_t version, uint8_t extra, uint8_t side = 0) {
    PutU8(record + 0x39D, uint8_t(fighter));
    PutU8(record + 0x3B6, version);
    PutU8(record + 0x3C1, extra);
    PutU8(record + 0x381, side);
  }
  std::vector<Made> Run(uint64_t command) {
    Call(addr::FighterArt_PatchSelect, command);
    std::vector<Made> out;
    for (const auto& c : Calls()) {
      bool member = false;
      for (const uint32_t m : kMembers) member = member || m == c.target;
      // The full 64 bits of r3 are kept, so a negative selection that was not sign-extended by the
      // command would differ from the expected one.
      out.push_back(member ? Made{c.target, int64_t(c.r[0])} : Made{c.target, std::nullopt});
    }
    return out;
  }
};

TEST_F(SelectArtCommandsTest, EachCommandRequestsItsSlotsInOrder) {
  using namespace guest::addr;
  // For a player record the selection is the fighter, plus 17 if the command uses the version and
  // the flag is set: 3 becomes 20 and 6 becomes 23. The extra flag gives 16 instead, without the
  // 17 on top. Commands 0 to 3 and 10 ignore the version, so fighter 5 stays 5.
  const struct {
    const char* what;
    uint32_t command;
    std::function<void()> lay_out;
    std::vector<Made> made;
  } cases[] = {
      {"0: the player at A1, without version", 0, [this] { Player(kPlayerA1, 5, 1, 0); },
       {Q(FighterArt_QueueSlot3A, 5), Q(FighterArt_QueueSlot3B, 5)}},
      {"1: the same for the other side", 1, [this] { Player(kPlayerA1, 5, 1, 0); },
       {Q(FighterArt_QueueSlot4A, 5), Q(FighterArt_QueueSlot4B, 5)}},
      {"2: the player at A4, without version", 2, [this] { Player(kPlayerA4, 3, 1, 0); },
       {Q(FighterArt_QueueSlot3A, 3)}},
      {"3", 3, [this] { Player(kPlayerA4, 3, 1, 0); }, {Q(FighterArt_QueueSlot4A, 3)}},
      {"4: with version", 4, [this] { Player(kPlayerA4, 3, 1, 0); }, {Q(FighterArt_QueueSlot3B, 20)}},
      {"5: with version", 5, [this] { Player(kPlayerA4, 3, 1, 0); }, {Q(FighterArt_QueueSlot4B, 20)}},
      {"4: no version flag", 4, [this] { Player(kPlayerA4, 3, 0, 0); }, {Q(FighterArt_QueueSlot3B, 3)}},
      {"4: both flags give the extra fighter, not 16 + 17", 4, [this] { Player(kPlayerA4, 3, 1, 1); },
       {Q(FighterArt_QueueSlot3B, 16)}},
      {"2: the extra fighter without version", 2, [this] { Player(kPlayerA4, 9, 0, 1); },
       {Q(FighterArt_QueueSlot3A, 16)}},
      {"2: a negative fighter byte", 2, [this] { Player(kPlayerA4, -1, 0, 0); },
       {Q(FighterArt_QueueSlot3A, -1)}},
      {"7: a stage of the first kind", 7, [this] { PutU16(kWorkRam + 0x480, 0x0102); },
       {Q(FighterArt_QueueSlot5A, 0x102)}},
      {"7: a stage of the second kind", 7,
       [this] {
         // Read as a signed word, 0xFFF0 is -16. The 2 in the next byte sends the request to slot
         // 5B, where the case before it, with 0 there, uses 5A.
         PutU16(kWorkRam + 0x480, 0xFFF0);
         PutU8(kWorkRam + 0x496, 2);
       },
       {Q(FighterArt_QueueSlot5B, -16)}},
      {"8: the work RAM selection", 8, [this] { PutU16(kWorkRam + 0x480, 4); },
       {C(Match_TestSubstituteId16), Q(FighterArt_QueueSlot3A, 4), Q(FighterArt_QueueSlot3B, 4)}},
      {"9: the extra art test answers yes", 9,
       [this] {
         // The 4 stays in work RAM, but a yes from the test replaces it with 16 for both requests.
         PutU16(kWorkRam + 0x480, 4);
         Answer(Match_TestSubstituteId16, 1);
       },
       {C(Match_TestSubstituteId16), Q(FighterArt_QueueSlot4A, 16), Q(FighterArt_QueueSlot4B, 16)}},
      {"10: player 1 in work RAM, without version", 10, [this] { Player(kWorkRam + 0x700, 7, 1, 0); },
       {Q(FighterArt_QueueSlot3A, 7), Q(FighterArt_QueueSlot3B, 7)}},
      {"11: player 2 in work RAM", 11, [this] { Player(kWorkRam + 0xB00, 2, 0, 1); },
       {Q(FighterArt_QueueSlot4A, 16), Q(FighterArt_QueueSlot4B, 16)}},
      {"16: the A4 player on side 0", 16, [this] { Player(kPlayerA4, 6, 1, 0, 0); },
       {Q(FighterArt_QueueSlot3B, 23)}},
      {"17: the A4 player on side 1", 17, [this] { Player(kPlayerA4, 6, 0, 0, 1); },
       {Q(FighterArt_QueueSlot4B, 6)}},
      {"16: the side decides, not the command", 16, [this] { Player(kPlayerA4, 6, 0, 0, 1); },
       {Q(FighterArt_QueueSlot4B, 6)}},
      {"18: the art selection", 18, [this] { Answer(DimOverlay_GetWord132D8, 9); },
       {C(DimOverlay_GetWord132D8), Q(FighterArt_QueueSlot0A, 9), Q(FighterArt_QueueSlot0B, 9),
        Q(FighterArt_QueueSlot2A, 9), Q(FighterArt_QueueSlot2B, 9)}},
      {"19: the select entry for both sides", 19,
       [this] {
         // Three different answers show which service feeds which slot. The reset comes before the
         // first fetch, and each answer is used before the next is asked for.
         Answer(Select_ReadTableByte, 1);
         Answer(Select_ArtSlotByte, -3);
         Answer(Select_ArtSlotWord, 300);
       },
       {C(NativeObj_ResetSlotsHigh), C(Select_ReadTableByte), Q(FighterArt_QueueSlot3A, 1),
        Q(FighterArt_QueueSlot3B, 1), C(Select_ArtSlotByte), Q(FighterArt_QueueSlot4A, -3),
        Q(FighterArt_QueueSlot4B, -3), C(Select_ArtSlotWord), Q(FighterArt_QueueSlot5A, 300)}},
      {"20: the select entry for the preview", 20,
       [this] {
         Answer(Select_ReadTableByte, 1);
         Answer(Select_ArtSlotByte, 2);
         Answer(Select_ArtSlotWord, 3);
       },
       {C(NativeObj_ResetSlotsLow), C(Select_ReadTableByte), Q(FighterArt_QueueSlot0A, 1),
        Q(FighterArt_QueueSlot0B, 1), C(Select_ArtSlotByte), Q(FighterArt_QueueSlot1A, 2),
        Q(FighterArt_QueueSlot1B, 2), C(Select_ArtSlotWord), Q(FighterArt_QueueSlot2A, 3),
        Q(FighterArt_QueueSlot2B, 3)}},
      {"21: an entry that is ready", 21,
       [this] {
         // With this byte set, command 21 clears the art slot and then does the same as command
         // 20. A non-zero byte at 0x3CC stops it before the first call.
         PutU8(kWorkRam + 0x4D3, 1);
         Answer(Select_ArtSlotWord, 3);
       },
       {C(Select_ClearArtSlot), C(NativeObj_ResetSlotsLow), C(Select_ReadTableByte), Q(FighterArt_QueueSlot0A, 0),
        Q(FighterArt_QueueSlot0B, 0), C(Select_ArtSlotByte), Q(FighterArt_QueueSlot1A, 0),
        Q(FighterArt_QueueSlot1B, 0), C(Select_ArtSlotWord), Q(FighterArt_QueueSlot2A, 3),
        Q(FighterArt_QueueSlot2B, 3)}},
      {"21: an entry still busy", 21,
       [this] {
         PutU8(kWorkRam + 0x4D3, 1);
         PutU8(kWorkRam + 0x3CC, 1);
       },
       {}},
      {"21: an entry not ready", 21, [] {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StubEverything();
    // Guest memory carries over between cases, so the records and the work RAM fields are zeroed
    // first. lay_out has to run after this and after StubEverything, or its values and answers
    // would be overwritten.
    for (const uint32_t record : {kPlayerA1, kPlayerA4, kWorkRam + 0x700, kWorkRam + 0xB00}) Player(record, 0, 0, 0);
    for (const uint32_t offset : {0x480u, 0x496u, 0x3CCu, 0x4D3u}) PutU16(kWorkRam + offset, 0);
    c.lay_out();
    EXPECT_EQ(Run(c.command), c.made);
  }
}

// The preset's selections are fetched one at a time, each right before the requests that use it.
TEST_F(SelectArtCommandsTest, ThePresetCommandInvalidatesTheSlotsAndFetchesEachSelectionInTurn) {
  using namespace guest::addr;
  StubEverything();
  // The three answers differ, so each request can be traced to its source. Both resets come before
  // any of them, and the word feeds slot 5A alone.
  Answer(FighterArt_PresetByte0, 4);
  Answer(FighterArt_PresetByte4, -2);
  Answer(FighterArt_PresetWord, 0x1234);
  EXPECT_EQ(Run(6), (std::vector<Made>{C(NativeObj_ResetSlotsHigh), C(NativeObj_ResetSlotsLow),
                                       C(FighterArt_PresetByte0), Q(FighterArt_QueueSlot3A, 4),
                                       Q(FighterArt_QueueSlot3B, 4), C(FighterArt_PresetByte4),
                                       Q(FighterArt_QueueSlot4A, -2), Q(FighterArt_QueueSlot4B, -2),
                                       C(FighterArt_PresetWord), Q(FighterArt_QueueSlot5A, 0x1234)}));
}

TEST_F(SelectArtCommandsTest, CommandsWithoutArtChangeNothing) {
  StubEverything();
  // Both players carry a fighter and both flags, so a command that wrongly read a record would
  // have something to request.
  Player(kPlayerA1, 5, 1, 1);
  Player(kPlayerA4, 5, 1, 1);
  // Besides the gaps in the numbering, two values with the top bit set are tried; read as signed
  // numbers they would be negative and could slip below an upper bound.
  for (const uint64_t command : {12ull, 13ull, 14ull, 15ull, 22ull, 23ull, 0x80000000ull, 0xFFFFFFFFull}) {
    SCOPED_TRACE(command);
    const auto before = Snapshot();
    EXPECT_TRUE(Run(command).empty());
    const auto changes = before.ChangesOutside({kStack});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(SelectArtCommandsTest, ThePresetAnswersAreSignedEntriesAtThePresetIndex) {
  for (int i = 0; i < 4; ++i) {
    // Each row holds its own values, so a wrong index or row size shows. 0xF0 + i and 0x8000 + i
    // have the sign bit set: row 3 gives 0xF3 = -13 and 0x8003 = -32765.
    PutU8(kPresetTable + 8 * i, uint8_t(0x10 + i));
    PutU8(kPresetTable + 8 * i + 4, uint8_t(0xF0 + i));
    PutU16(kPresetWords + 2 * i, uint16_t(0x8000 + i));
  }
  const struct {
    uint16_t index;
    int64_t byte0, byte4, word;
  } cases[] = {{0, 0x10, -16, -32768}, {3, 0x13, -13, -32765}, {2, 0x12, -14, -32766}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    PutU16(kPresetIndex, c.index);
    const auto before = Snapshot();
    Call(addr::FighterArt_PresetByte0);
    EXPECT_EQ(ctx().r3.s64, c.byte0);
    Call(addr::FighterArt_PresetByte4);
    EXPECT_EQ(ctx().r3.s64, c.byte4);
    Call(addr::FighterArt_PresetWord);
    EXPECT_EQ(ctx().r3.s64, c.word);
    // The three routines only read: no guest byte may change, not even on the stack.
    EXPECT_TRUE(before.Changes().empty());
  }
}

// With the real requests and resets: commands 6 and 19 invalidate their slots first, so an unchanged
// selection records its loads again, and a selection of -1 records nothing.
TEST_F(SelectArtCommandsTest, InvalidatingCommandsRecordUnchangedSelectionsAgain) {
  const struct {
    const char* what;
    uint32_t command;
    int64_t selection;
    bool records;
  } cases[] = {{"the preset, unchanged", 6, 5, true},
               {"the preset, no selection", 6, -1, false},
               {"the select entry, unchanged", 19, 5, true},
               {"the select entry, no selection", 19, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const uint32_t r : {addr::FighterArt_PresetByte0, addr::FighterArt_PresetByte4, addr::FighterArt_PresetWord,
                             addr::Select_ReadTableByte, addr::Select_ArtSlotByte, addr::Select_ArtSlotWord}) {
      // Only the sources of the selections are stubbed here; the resets and requests run for real
      // and write to the ring.
      Answer(r, c.selection);
    }
    // The slots already hold the selection about to be requested, so nothing looks changed unless
    // the command invalidates them first.
    SetAllSlots(int16_t(c.selection));
    PutU8(kRingIndex, 0);
    PutU8(kRingCount, 0);
    Call(addr::FighterArt_PatchSelect, c.command);
    // Selection 5 has to fill the emptied ring although the slots held 5 before; selection -1 has
    // to leave it empty.
    EXPECT_EQ(Ring().empty(), !c.records);
    // Slots 3 to 5 read -1 in all four cases, with selection 5 too: recording a load does not put
    // the new selection into its slot.
    EXPECT_EQ(Slot(3), -1);
    EXPECT_EQ(Slot(4), -1);
    EXPECT_EQ(Slot(5), -1);
  }
}

}  // namespace
