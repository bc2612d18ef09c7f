// The after-match menu: a new game and a rematch set the work RAM and the players as the choice asks, the
// way out shows the popup alone, the cursor and marker rows, the message printer and two state steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace menu_after_match_test {

using namespace guest;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// Each test prepares guest memory, runs one translated routine and reads back the bytes, words and
// calls it left. The heavy subroutines are stubbed, so the recorded call list shows which path was
// taken and in what order. Work RAM is reached through A5, which must be set before a routine
// runs. Bytes are pre-filled with marker values, so a field that was cleared can be told from one
// that was left alone. Snapshots bound the writes, with the guest stack exempt.
constexpr std::pair<uint32_t, uint32_t> kStack{GuestTest::kStackTop - GuestTest::kStackSize, GuestTest::kStackSize};
constexpr uint32_t kWorkRam = 0x40000000u, kP1 = kWorkRam + 0x700, kP2 = kWorkRam + 0xB00;
constexpr uint32_t kChoice = 0x83C1A3EAu, kGrid = 0x40100000u;

class AfterMatchTest : public GuestTest {
 protected:
  // The fixture's own setup and the routine table come first, then A5. The markers are 0xEE in the
  // first 0x18 bytes of work RAM and 0x55 in the player fields. A test that expects 0x55 is
  // therefore proving that the routine left that field alone.
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    arc().SetA(5, kWorkRam);
    for (const uint32_t a : {addr::Game_ReturnToFrontEnd, addr::AfterMatch_ClearCells, addr::AfterMatch_UpdateBackground,
                             addr::ObjSystem_Reset, addr::Match_ResetRoundState, addr::AfterMatch_DrawCursor,
                             addr::SoundCmd_PlayVoice5000, addr::ScoreDisplay_BlankLeading}) {
      Stub(a);
    }
    for (uint32_t i = 0; i < 0x18; ++i) PutU8(kWorkRam + i, 0xEE);
    // This list joins the fields a new game writes with those a rematch writes. Each path can then
    // be checked for what it leaves as well as for what it sets.
    for (const uint32_t p : {kP1, kP2}) {
      for (const uint32_t f : {0x01u, 0x380u, 0x382u, 0x383u, 0x39Du, 0x3A9u, 0x3B1u, 0x3B2u, 0x3B6u, 0x3C1u})
        PutU8(p + f, 0x55);
    }
    // The saved match bytes: player 1 then player 2.
    PutBytes(0x83C1A3E8u, {0x11, 0x21});
    // The choice byte at 0x83C1A3EA lies between the first pair, at E8 and E9, and this one at EC,
    // so filling the pairs does not disturb it.
    PutBytes(0x83C1A3ECu, {0x12, 0x22});
    PutBytes(0x83C1A3F0u, {0x13, 0x23});
    PutBytes(0x83C1A3F4u, {0x14, 0x24});
    PutBytes(0x83CD628Cu, {7, 9});
  }
  // The call list is not cleared here. A test that applies several choices must compare the list
  // before the next Apply, or the calls add up.
  void Apply(uint8_t choice) {
    PutU8(kChoice, choice);
    CallGuest(addr::AfterMatch_ApplyChoice);
  }
};

TEST_F(AfterMatchTest, ANewGameResetsThePlayersMatchBytes) {
  PutU8(kWorkRam + 0x6D9, 5);
  Apply(0);
  EXPECT_EQ(U16(kWorkRam + 0x00), 2);
  EXPECT_EQ(U16(kWorkRam + 0x02), 0);
  // Two words and these five longs cover 4 + 20 = 24 bytes, which is exactly the 0x18 bytes filled
  // with 0xEE.
  for (const uint32_t l : {0x04u, 0x08u, 0x0Cu, 0x10u, 0x14u}) EXPECT_EQ(U32(kWorkRam + l), 0u);
  EXPECT_EQ(U8(kWorkRam + 0x6D9), 6);
  EXPECT_EQ(U8(kWorkRam + 0x3A2), 3);
  EXPECT_EQ(U8(kWorkRam + 0x490), 2);
  for (const uint32_t p : {kP1, kP2}) {
    EXPECT_EQ(U8(p + 0x382), 1);
    for (const uint32_t f : {0x383u, 0x3B6u, 0x3C1u, 0x3B1u, 0x3B2u, 0x380u}) EXPECT_EQ(U8(p + f), 0) << f;
    EXPECT_EQ(U8(p + 0x3A9), 1);
    // These two fields are written by a rematch but not by a new game, so the marker has to
    // survive here.
    EXPECT_EQ(U8(p + 0x39D), 0x55);
    EXPECT_EQ(U8(p + 0x01), 0x55);
  }
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::AfterMatch_ClearCells, addr::AfterMatch_UpdateBackground,
                                                     addr::ObjSystem_Reset}));
}

TEST_F(AfterMatchTest, ANewGameOfASoloMatchEntersMode1) {
  // Mode 1 needs the byte at 0x4B1 set and the byte at 0x546 clear. The other three combinations
  // give mode 2.
  struct Case {
    uint8_t solo, voice, mode;
  } cases[] = {{1, 0, 1}, {1, 1, 2}, {0, 0, 2}, {0, 1, 2}};
  for (const Case& k : cases) {
    PutU8(kWorkRam + 0x4B1, k.solo);
    PutU8(kWorkRam + 0x546, k.voice);
    Apply(0);
    EXPECT_EQ(U8(kWorkRam + 0x490), k.mode) << int(k.solo) << int(k.voice);
  }
}

TEST_F(AfterMatchTest, TheMatchCountStopsAt99) {
  // The limit is a signed comparison. 98 steps to 99 and 99 stays, but 0x80 counts as -128 and
  // 0xFF as -1, so both are below 99 and still step, the latter wrapping to 0.
  struct Case {
    uint8_t before, after;
  } cases[] = {{98, 99}, {99, 99}, {0x80, 0x81}, {0xFF, 0x00}};
  for (const uint8_t choice : {0, 1}) {
    for (const Case& k : cases) {
      PutU8(kWorkRam + 0x6D9, k.before);
      Apply(choice);
      EXPECT_EQ(U8(kWorkRam + 0x6D9), k.after) << int(choice) << " " << int(k.before);
    }
  }
}

TEST_F(AfterMatchTest, ARematchRestoresTheFightersAndTheirSavedBytes) {
  // With this byte zero, the word at 0x480 comes from the second byte, sign-extended: 0xF5 becomes
  // 0xFFF5. Once the first byte is 3, further down, it wins and the word is 3.
  PutU8(0x83CA0BBEu, 0);
  PutU8(0x83CA290Fu, 0xF5);
  Apply(1);
  const uint16_t words[] = {2, 0, 4, 0, 6, 0};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(U16(kWorkRam + 2 * i), words[i]) << i;
  for (const uint32_t l : {0x0Cu, 0x10u, 0x14u}) EXPECT_EQ(U32(kWorkRam + l), 0u);
  EXPECT_EQ(U8(kWorkRam + 0x490), 0);
  EXPECT_EQ(U8(kWorkRam + 0x3A2), 3);
  EXPECT_EQ(U16(kWorkRam + 0x480), 0xFFF5);
  EXPECT_EQ(U8(kP1 + 0x39D), 7);
  EXPECT_EQ(U8(kP2 + 0x39D), 9);
  // The order follows the saved pairs at E8, EC, F0 and F4. For i = 2 the field 0x3C1 gets 0x13
  // for player 1 and 0x23 for player 2.
  const uint32_t fields[] = {0x382, 0x3B1, 0x3C1, 0x3B6};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(U8(kP1 + fields[i]), 0x11 + i);
    EXPECT_EQ(U8(kP2 + fields[i]), 0x21 + i);
  }
  for (const uint32_t p : {kP1, kP2}) {
    EXPECT_EQ(U8(p + 0x01), 0);
    EXPECT_EQ(U8(p + 0x380), 2);
    // A new game clears 0x383 and 0x3B2, while a rematch has to leave both as they were.
    EXPECT_EQ(U8(p + 0x383), 0x55);
    EXPECT_EQ(U8(p + 0x3B2), 0x55);
  }
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Match_ResetRoundState, addr::AfterMatch_ClearCells,
                                                     addr::AfterMatch_UpdateBackground, addr::ObjSystem_Reset}));
  PutU8(0x83CA0BBEu, 3);
  Apply(1);
  EXPECT_EQ(U16(kWorkRam + 0x480), 3);
}

TEST_F(AfterMatchTest, TheWayOutShowsThePopupAndNothingElse) {
  const auto snapshot = Snapshot();
  Apply(2);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Game_ReturnToFrontEnd});
  // Apply stores the choice after the snapshot is taken, so that one byte must be allowed along
  // with the stack.
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kChoice, 1}}).empty());
}

TEST_F(AfterMatchTest, AnUnknownChoiceRunsOnlyTheCommonEnd) {
  const auto snapshot = Snapshot();
  Apply(3);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::AfterMatch_ClearCells, addr::AfterMatch_UpdateBackground,
                                                     addr::ObjSystem_Reset}));
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kChoice, 1}}).empty());
}

TEST_F(AfterMatchTest, TheCursorStepWaitsForTheTaskBusyByte) {
  PutU16(kWorkRam + 0x08, 4);
  PutU8(kChoice, 2);
  CallGuest(addr::AfterMatch_AdvanceAndDrawCursor);
  EXPECT_EQ(U16(kWorkRam + 0x08), 6);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::AfterMatch_DrawCursor, addr::AfterMatch_UpdateBackground}));
  // The cursor is drawn with 0x80 above the choice, so choice 2 arrives as 0x82.
  EXPECT_EQ(Calls()[0].r3(), 0x82u);
  PutU8(kWorkRam + 0x667, 1);
  ClearCalls();
  CallGuest(addr::AfterMatch_AdvanceAndDrawCursor);
  // The busy byte holds back only the advance: the word stays at 6, yet the cursor is still drawn
  // on this call.
  EXPECT_EQ(U16(kWorkRam + 0x08), 6);
  EXPECT_EQ(CallsTo(addr::AfterMatch_DrawCursor).size(), 1u);
}

TEST_F(AfterMatchTest, TheMarkerRows) {
  // The routine finds the grid through this pointer, so it must be stored before the call.
  PutU32(0x83E09CC4u, kGrid);
  for (uint32_t row = 0; row < 6; ++row) PutU16(0x83A372DCu + 2 * row, uint16_t(0x300 + row));
  const auto snapshot = Snapshot();
  CallGuest(addr::AfterMatch_DrawMarkers);
  for (uint32_t row = 0; row < 6; ++row) {
    // The rows are records of four words, starting 0x20 bytes into the grid. Row 3 has 0xD2 + 0x30
    // = 0x102 in its first word, giving 0xE102, and its third word is the table's 0x303 with 0x80
    // added, 0x383.
    const uint32_t at = kGrid + 0x20 + 8 * row;
    EXPECT_EQ(U16(at), 0xE000 | (0xD2 + 16 * row));
    EXPECT_EQ(U16(at + 2), 0x6020);
    EXPECT_EQ(U16(at + 4), 0x380 + row);
    EXPECT_EQ(U16(at + 6), 0);
  }
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kGrid + 0x20, 48}}).empty());
}

class PrintMessageTest : public AfterMatchTest {
 protected:
  static constexpr uint32_t kTable = 0x40200000u, kVideo = 0x40300000u;
  void SetUp() override {
    AfterMatchTest::SetUp();
    // The printer reaches both regions through pointers, the message table through a fixed address
    // and the output through work RAM at 0xB0.
    PutU32(0x83B64FDCu, kTable);
    PutU32(kWorkRam + 0xB0, kVideo);
  }
};

TEST_F(PrintMessageTest, TwoSegmentsWithTheirPositionsAndAttributes) {
  // Table entries are offsets counted in words: entry 1 holds 4, which means 8 bytes from the
  // table's start.
  PutU16(kTable + 2, 4);  // message 1 at table + 8
  // A segment is a big-endian position, an attribute and its characters. 0x7F ends a segment and
  // another header follows; 0 ends the message. Here 'A' and 0xC1 go to 0x10 with attribute 5,
  // then 'Z' goes to 0x100 with attribute 0x86. Each character takes two words, the attribute
  // first, and the attribute is sign-extended too.
  PutBytes(kTable + 8, {0x00, 0x10, 0x05, 'A', 0xC1, 0x7F, 0x01, 0x00, 0x86, 'Z', 0x00});
  const auto snapshot = Snapshot();
  CallWith(addr::Arcade_PrintMessage, {1});
  EXPECT_EQ(U16(kVideo + 0x10), 0x0005);
  EXPECT_EQ(U16(kVideo + 0x12), 'A');
  EXPECT_EQ(U16(kVideo + 0x14), 0x0005);
  EXPECT_EQ(U16(kVideo + 0x16), 0xFFC1);  // characters are sign-extended
  EXPECT_EQ(U16(kVideo + 0x100), 0xFF86);
  EXPECT_EQ(U16(kVideo + 0x102), 'Z');
  EXPECT_TRUE(snapshot.ChangesOutside({kStack, {kVideo + 0x10, 8}, {kVideo + 0x100, 4}}).empty());
}

TEST_F(PrintMessageTest, AnEmptyMessageWritesNothing) {
  PutU16(kTable, 2);
  // The header is complete but the terminator follows at once, so no attribute word may be written
  // either.
  PutBytes(kTable + 4, {0x00, 0x10, 0x05, 0x00});
  const auto snapshot = Snapshot();
  CallWith(addr::Arcade_PrintMessage, {0});
  EXPECT_TRUE(snapshot.ChangesOutside({kStack}).empty());
}

TEST_F(PrintMessageTest, ANegativePositionCountsBackFromTheRegion) {
  PutU16(kTable, 2);
  // The position 0xFFF0 is read as -16, so the attribute lands 16 bytes before the region and the
  // character two bytes after that.
  PutBytes(kTable + 4, {0xFF, 0xF0, 0x01, 'B', 0x00});
  CallWith(addr::Arcade_PrintMessage, {0});
  EXPECT_EQ(U16(kVideo - 0x10 + 2), 'B');
}

TEST_F(AfterMatchTest, TheVoiceStep) {
  PutU16(kWorkRam + 0x08, 2);
  PutU8(kWorkRam + 0x546, 0);
  CallGuest(addr::ArcadeState_AdvanceWithVoice36);
  EXPECT_EQ(U16(kWorkRam + 0x08), 4);
  EXPECT_TRUE(Calls().empty());
  PutU8(kWorkRam + 0x546, 1);
  // The upper half of D0 is a marker. The routine sets only the low word to 0x36, so the callee
  // sees 0xABCD0036.
  arc().SetDL(0, 0xABCD0000u);
  CallGuest(addr::ArcadeState_AdvanceWithVoice36);
  EXPECT_EQ(U16(kWorkRam + 0x08), 6);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].d[0], 0xABCD0036u);
}

TEST_F(AfterMatchTest, SubState16) {
  // The fill reaches past the 0x18 bytes set up by the fixture, because this routine clears up to
  // 0x1B and the byte at 0x1C must show where it stops.
  for (uint32_t i = 0; i < 0x20; ++i) PutU8(kWorkRam + i, 0xEE);
  CallGuest(addr::ArcadeState_EnterSubState16);
  EXPECT_EQ(U16(kWorkRam + 0x00), 0xEEEE);
  EXPECT_EQ(U16(kWorkRam + 0x02), 0xEEEE);
  EXPECT_EQ(U16(kWorkRam + 0x04), 0x0010);
  for (uint32_t i = 0x06; i < 0x1C; ++i) EXPECT_EQ(U8(kWorkRam + i), 0) << i;
  EXPECT_EQ(U8(kWorkRam + 0x1C), 0xEE);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::ScoreDisplay_BlankLeading});
}

}  // namespace menu_after_match_test
