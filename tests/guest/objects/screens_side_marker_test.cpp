// The versus flow's side marker (type 0x2E) on a synthetic marker, synthetic work RAM and players and
// synthetic select-screen data: the type routine, the select states and the flight to the destination.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/screens/routines.h"
#include "tests/guest/objects/screens_fixture.h"

namespace {

namespace addr = guest::addr;
using screens_test::kObject;
using screens_test::kObjectRange;
using screens_test::kRegisterRange;
using screens_test::kStateRoutines;

constexpr uint32_t kRam = 0x40000000u;
// The marker gets its player through A4. Index 0 belongs to variant 0, index 1 to the other
// variants.
constexpr uint32_t kPlayers[2] = {kRam + 0x700, kRam + 0xB00};
// The selections are one byte per marker variant, while the fallbacks are one long per side, so
// the two are indexed with different strides.
constexpr uint32_t kSelections = 0x83CA6C9Cu, kFallbacks = 0x83A21374u, kRuleSet = 0x83A3876Du;
constexpr uint32_t kLayout = 0x83CA290Eu, kPhase = 0x83CA2907u;
// The first table has room for 34 pairs of words: 34 * 4 = 0x88, which is exactly the distance to
// the second.
constexpr uint32_t kFirstPositions = 0x83A330B8u, kSecondPositions = 0x83A33140u;
constexpr uint32_t kAnimationListPointer = 0x83B46594u, kAnimationList = 0x40046000u;
constexpr uint32_t kImageListPointer = 0x83B46570u, kImageList = 0x40046100u;
constexpr uint32_t kStepTablePointer = 0x83B3E904u, kStepTable = 0x40046200u;
constexpr uint32_t kFlightPoints = 0x83A33098u, kArrivalSounds = 0x83A33078u, kArrivalFlags = 0x83C19C8Au;

class ScreensSideMarkerTest : public screens_test::ScreensObjectTest {
 protected:
  void SetUp() override {
    ScreensObjectTest::SetUp();
    // The tests call most routines directly and not through the type routine, which is what
    // normally loads A4, so the link to the first player is made here.
    arc().SetA(5, kRam);
    arc().SetA(4, kPlayers[0]);
    StubAll({addr::CurObj_StartAnimationFromList, addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22,
             addr::CurObj_MoveByOwnTable, addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters,
             addr::SoundCmd_RequestFromRegisters});
    // The stub hands back the angle in the low byte of D6. It reads the member at call time, so a
    // test can change angle_ between calls without stubbing again.
    Stub(addr::CurObj_AngleToPoint, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(6, angle_); });
    PutU32(kAnimationListPointer, kAnimationList);
    PutU32(kImageListPointer, kImageList);
    PutU32(kStepTablePointer, kStepTable);
    // The values name their source: 0x1xx and 0x2xx are x and y of the first layout, 0x3xx and
    // 0x4xx those of the second, with the id in the low byte.
    for (uint32_t id = 0; id < 34; ++id) {
      PutU16(kFirstPositions + 4 * id, uint16_t(0x100 + id));
      PutU16(kFirstPositions + 4 * id + 2, uint16_t(0x200 + id));
    }
    // One pair fewer than above: 33 * 4 = 0x84 bytes bring the table up to 0x83A331C4, where the
    // select state's routine table begins. Writing a 34th pair would overwrite its first entry.
    for (uint32_t id = 0; id < 33; ++id) {
      PutU16(kSecondPositions + 4 * id, uint16_t(0x300 + id));
      PutU16(kSecondPositions + 4 * id + 2, uint16_t(0x400 + id));
    }
    for (uint32_t id = 0; id < 16; ++id) PutU16(kArrivalSounds + 2 * id, uint16_t(0x500 + id));
    // 16 stands for no fallback, so tests that do not care about it keep their selection bytes
    // unchanged.
    PutU32(kFallbacks, 16);
    PutU32(kFallbacks + 4, 16);
    // With 0 in this word the drawing gate is open, whatever the player's own bytes say.
    PutU16(kRam + 0x45A, 0);
  }
  uint8_t angle_ = 0;
};

// The state byte counts in twos and the table holds longs, so state 2 reads the word at offset 4
// and runs the second routine. Variants 2 and 3 share the second player with variant 1.
TEST_F(ScreensSideMarkerTest, TheTypeRoutineLinksThePlayerOfItsVariantAndRunsItsState) {
  for (uint32_t i = 0; i < 4; ++i) {
    PutU32(0x83A331DCu + 4 * i, kStateRoutines + 4 * i);
    Stub(kStateRoutines + 4 * i);
  }
  PutU32(0x83A331DCu + 16, kStateRoutines + 16);
  Stub(kStateRoutines + 16);
  const struct {
    uint8_t variant, state;
    uint32_t player;
    bool runs;
  } cases[] = {{0, 0, kPlayers[0], true},
               {1, 2, kPlayers[1], true},
               {2, 4, kPlayers[1], true},
               {3, 6, kPlayers[1], true},
               {0, 8, kPlayers[0], true}};  // past the four states: the word after the table
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutU8(kObject + 0x21, c.variant);
    PutU8(kObject + 0x02, c.state);
    const auto before = Snapshot();
    Call(addr::SideMarker_TypeRoutine);
    EXPECT_EQ(arc().A(4), c.player);
    EXPECT_EQ(Called(), c.runs ? std::vector<uint32_t>{kStateRoutines + 2u * c.state} : std::vector<uint32_t>{});
    // Linking the player is a matter of registers; the type routine itself changes neither the
    // object nor the player.
    ExpectOnlyWrote(before, {kRegisterRange});
  }
}

// While the player's byte at 0x382 is 0 the marker stays in state 0 and starts nothing. Once it is
// set, the state moves on and the animation is started in the same call.
TEST_F(ScreensSideMarkerTest, TheMarkerWaitsForItsPlayerThenStartsItsAnimation) {
  PutU8(kObject + 0x21, 1);
  Call(addr::SideMarker_AwaitPlayer);
  EXPECT_EQ(U8(kObject + 0x02), 0);
  EXPECT_TRUE(Called().empty());
  // The variant is 1 but the first player's byte is set: this routine goes by A4, which still
  // points there, and does not work the player out again.
  PutU8(kPlayers[0] + 0x382, 1);
  Call(addr::SideMarker_AwaitPlayer);
  EXPECT_EQ(U8(kObject + 0x02), 2);
  ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartAnimationFromList});
  EXPECT_EQ(Calls()[0].d[0] & 0xFF, 1u);
  EXPECT_EQ(Calls()[0].a[0], kAnimationList);
}

// The three waits combine their flags differently. For the player flags one of three is enough,
// while the select flags have to be set together. The animation is also handled differently: the
// first wait steps it just while waiting, the second not at all, and the third even in the frame
// in which it advances.
TEST_F(ScreensSideMarkerTest, TheSelectSubStatesWaitForTheirFlags) {
  const struct {
    uint32_t routine;
    uint8_t settled, settled_too, ready, layout, phase;
    bool advances, steps;
  } cases[] = {
      {addr::SideMarker_AwaitPlayerFlags, 0, 0, 0, 0, 0, false, true},
      {addr::SideMarker_AwaitPlayerFlags, 1, 0, 0, 0, 0, true, false},
      {addr::SideMarker_AwaitPlayerFlags, 0, 1, 0, 0, 0, true, false},
      {addr::SideMarker_AwaitPlayerFlags, 0, 0, 1, 0, 0, true, false},
      {addr::SideMarker_AwaitSelectFlags, 0, 0, 0, 1, 0, false, false},
      {addr::SideMarker_AwaitSelectFlags, 0, 0, 0, 0, 1, false, false},
      {addr::SideMarker_AwaitSelectFlags, 0, 0, 0, 1, 1, true, false},
      {addr::SideMarker_AwaitSelectClear, 0, 0, 0, 0, 1, false, true},
      {addr::SideMarker_AwaitSelectClear, 0, 0, 0, 1, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << int(c.settled) << int(c.settled_too)
                                    << int(c.ready) << int(c.layout) << int(c.phase));
    // Starting from 2, a wait that is over gives 4 and one that goes on leaves 2.
    PutU8(kObject + 0x03, 2);
    PutU8(kPlayers[0] + 0x383, c.settled);
    PutU8(kPlayers[0] + 0x3AC, c.settled_too);
    PutU8(kPlayers[0] + 0x82, c.ready);
    PutU8(kLayout, c.layout);
    PutU8(kPhase, c.phase);
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(U8(kObject + 0x03), c.advances ? 4 : 2);
    std::vector<uint32_t> expected;
    // The order matters: the old animation takes its step before the new one is started.
    if (c.steps) expected.push_back(addr::CurObj_StepAnimation);
    if (c.advances) expected.push_back(addr::CurObj_StartAnimationFromList);
    EXPECT_EQ(Called(), expected);
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange});
  }
}

// The position comes from the layout's table at the marker's selection. Selection 0x20 means that
// nothing is selected; it still has a pair of its own in both tables, so the marker gets a place
// in that case too.
TEST_F(ScreensSideMarkerTest, TheSelectStatePlacesTheMarkerOnItsSidesSlot) {
  for (uint32_t i = 0; i <= 4; ++i) {
    PutU32(0x83A331C4u + 4 * i, kStateRoutines + 4 * i);
    Stub(kStateRoutines + 4 * i);
  }
  const struct {
    // A fallback below 16 replaces a missing selection, but after the position has been read: with
    // fallback 5 the marker is still placed at 0x120 in this frame, and 0x105 would follow in the
    // next. A rule set of 1 prevents the replacement.
    const char* what;
    uint8_t variant, layout, rule_set, selection;
    uint32_t fallback;
    uint16_t x, y;
    uint8_t selection_after;
  } cases[] = {
      {"side 1, first layout", 0, 0, 0, 3, 16, 0x103, 0x203, 3},
      {"side 2, second layout", 1, 1, 0, 7, 16, 0x307, 0x407, 7},
      {"nothing selected, no fallback", 0, 0, 0, 0x20, 16, 0x120, 0x220, 0x20},
      {"nothing selected, a fallback for the next frame", 0, 0, 0, 0x20, 5, 0x120, 0x220, 5},
      {"the rule set keeps the missing selection", 0, 0, 1, 0x20, 5, 0x120, 0x220, 0x20},
      // Past the second layout's room lies the select state's routine table: its first entry is read.
      {"an id past the second layout's room", 0, 1, 0, 0x21, 16, uint16_t(kStateRoutines >> 16),
       uint16_t(kStateRoutines), 0x21},
      {"an id past both tables", 1, 0, 0, 0x90, 16, 0x0911, 0x0922, 0x90},
  };
  // Id 0x90 reads 0x240 bytes into the first table, far behind the second one, so the routine is
  // expected to use the id without a bound.
  PutU16(0x83A330B8u + 4 * 0x90, 0x0911);
  PutU16(0x83A330B8u + 4 * 0x90 + 2, 0x0922);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU8(kObject + 0x21, c.variant);
    PutU8(kObject + 0x03, 2);
    // Neither value occurs in a table, so a position that was not written shows up at once.
    PutU16(kObject + 0x08, 0x7777);
    PutU16(kObject + 0x0C, 0x7777);
    PutU8(kLayout, c.layout);
    PutU8(kRuleSet, c.rule_set);
    PutU8(kSelections + c.variant, c.selection);
    PutU32(kFallbacks + 4 * c.variant, c.fallback);
    const auto before = Snapshot();
    Call(addr::SideMarker_SelectState);
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(U16(kObject + 0x0C), c.y);
    EXPECT_EQ(U8(kSelections + c.variant), c.selection_after);
    // Sub-state 2 picks the second routine. It runs before the drawing, so what it changes can
    // already show in this frame.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kStateRoutines + 4, addr::CurObj_DispatchByte22}));
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange, {kSelections, 2}});
    // Puts the neutral value back, so that a fallback of 5 does not leak into a later row with the
    // same variant.
    PutU32(kFallbacks + 4 * c.variant, 16);
  }
  // Markers 2 and 3 read the selection bytes after the sides'.
  PutU8(kObject + 0x21, 3);
  PutU8(kSelections + 3, 9);
  PutU8(kLayout, 0);
  Call(addr::SideMarker_SelectState);
  EXPECT_EQ(U16(kObject + 0x08), 0x109);
}

// The gate works when the demo byte is 0 and the word is 0xFF; then the marker is drawn just when
// the shown byte is set and the hidden byte is clear. The word 0x1FF has the same low byte and
// does not gate, so testing that byte alone would be wrong.
TEST_F(ScreensSideMarkerTest, TheSelectStateDrawsTheMarkerUnlessItsPlayerIsGated) {
  const struct {
    uint8_t demo;
    uint16_t word;
    uint8_t hidden, shown;
    bool drawn;
  } cases[] = {{0, 0, 0, 0, true},    {1, 0xFF, 0, 0, true},  {0, 0xFF, 0, 0, false},
               {0, 0xFF, 0, 1, true}, {0, 0xFF, 1, 1, false}, {0, 0x1FF, 1, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.demo) << " " << c.word << " " << int(c.hidden) << int(c.shown));
    PutU8(kRam + 0x398, c.demo);
    PutU16(kRam + 0x45A, c.word);
    PutU8(kPlayers[0] + 0x89, c.hidden);
    PutU8(kPlayers[0] + 0x3C5, c.shown);
    PutU8(kSelections, 2);
    // Cleared in each row, so the position below has to come from this call and not from the row
    // before.
    PutU16(kObject + 0x08, 0);
    Call(addr::SideMarker_SelectState);
    EXPECT_EQ(U16(kObject + 0x08), 0x102);  // placed either way
    EXPECT_EQ(CallsTo(addr::CurObj_DispatchByte22).size(), c.drawn ? 1u : 0u);
  }
}

// A flight record is 8 bytes, start x and y followed by destination x and y, so variant 2 reads
// from offset 16. The two ids at 0x80 and 0x81 differ, since equal ones would end the flight
// before it starts.
TEST_F(ScreensSideMarkerTest, ThePreparedFlightStartsAtTheVariantsPointFacingItsDestination) {
  PutU8(kObject + 0x21, 2);
  PutU8(kObject + 0x80, 1);
  PutU8(kObject + 0x81, 4);
  PutU16(kFlightPoints + 16, 0x0010);
  PutU16(kFlightPoints + 18, 0x0020);
  PutU16(kFlightPoints + 20, 0x0030);
  PutU16(kFlightPoints + 22, 0x0040);
  // The direction is the angle rounded to 64 steps: (0x7F + 2) / 4 = 0x20, and 0xFE + 2 wraps to
  // 0. The image is the nearest of eight: direction 0x0C is one and a half eighths and gives 2,
  // and 0x3C wraps round to 0.
  const struct {
    uint8_t angle, direction, image;
  } cases[] = {{0x00, 0, 0}, {0x7F, 0x20, 4}, {0xFE, 0, 0}, {0xF0, 0x3C, 0}, {0x30, 0x0C, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.angle));
    angle_ = c.angle;
    PutU8(kObject + 0x02, 4);
    PutU8(kObject + 0x03, 0);
    const auto before = Snapshot();
    Call(addr::SideMarker_PrepareFlight);
    EXPECT_EQ(U8(kObject + 0x02), 4);
    // The main state stays at 4 while the sub-state moves on to the delay of 50 frames, which is
    // counted down at 0x1A.
    EXPECT_EQ(U8(kObject + 0x03), 2);
    EXPECT_EQ(U8(kObject + 0x1A), 50);
    EXPECT_EQ(U8(kObject + 0x10), 2);
    EXPECT_EQ(U32(kObject + 0x30), kStepTable);
    EXPECT_EQ(U16(kObject + 0x08), 0x10);
    EXPECT_EQ(U16(kObject + 0x0C), 0x20);
    EXPECT_EQ(U16(kObject + 0x82), 0x30);
    EXPECT_EQ(U16(kObject + 0x84), 0x40);
    EXPECT_EQ(U8(kObject + 0x11), c.direction);
    // The angle has to be asked for first, because the image to start depends on it.
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AngleToPoint, addr::CurObj_StartAnimationFromList}));
    EXPECT_EQ(Calls()[0].d[0] & 0xFFFF, 0x30u);
    EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x40u);
    EXPECT_EQ(Calls()[1].d[0] & 0xFF, c.image);
    EXPECT_EQ(Calls()[1].a[0], kImageList);
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange});
  }
}

// In the first layout equal ids are enough to arrive, and silently. In the second layout the ids
// do not matter, and the arrival sound is picked by the background word: 6 gives the seventh
// entry, 0x506.
TEST_F(ScreensSideMarkerTest, TheMarkerArrivesAtOnceInTheSecondLayoutOrWhenItsIdsAreEqual) {
  const struct {
    const char* what;
    uint8_t layout, start_id, destination_id;
    uint16_t background;
    bool sound;
    uint16_t sound_id;
  } cases[] = {
      {"equal ids", 0, 3, 3, 0, false, 0},
      {"second layout", 1, 1, 3, 6, true, 0x506},
      {"second layout, equal ids", 1, 3, 3, 2, true, 0x502},
      // Past the sixteen sounds lie the flight points: their first word is the sound.
      {"second layout, a background past the sound table", 1, 1, 3, 16, true, 0x0A0B},
  };
  PutU16(kFlightPoints, 0x0A0B);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU8(kLayout, c.layout);
    PutU8(kObject + 0x02, 4);
    PutU8(kObject + 0x03, 0);
    PutU8(kObject + 0x80, c.start_id);
    PutU8(kObject + 0x81, c.destination_id);
    // Start and destination keep these values: a marker that arrives at once must not be moved to
    // a flight point.
    PutU16(kObject + 0x08, 0x55);
    PutU16(kObject + 0x82, 0x66);
    PutU16(kRam + 0x480, c.background);
    PutU8(kRam + 0x497, 0);
    PutU8(kArrivalFlags + c.destination_id, 0);
    const auto before = Snapshot();
    Call(addr::SideMarker_PrepareFlight);
    // State 6 with sub-state 0 is also what the take-off delay leaves, so both ways lead into the
    // same flying state.
    EXPECT_EQ(U8(kObject + 0x02), 6);
    EXPECT_EQ(U8(kObject + 0x03), 0);
    EXPECT_EQ(U8(kArrivalFlags + c.destination_id), 1);
    EXPECT_EQ(U8(kRam + 0x497), 0xFF);
    EXPECT_EQ(U16(kObject + 0x08), 0x55);
    EXPECT_EQ(U16(kObject + 0x82), 0x66);
    const auto sounds = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(sounds.size(), c.sound ? 1u : 0u);
    if (c.sound) {
      EXPECT_EQ(sounds[0].d[1] & 0xFFFF, c.sound_id);
      EXPECT_EQ(sounds[0].d[2], 0x71020u);
      EXPECT_EQ(sounds[0].d[3], 0xC10u);
    }
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange, {kRam + 0x497, 1}, {kArrivalFlags + c.destination_id, 1}});
  }
}

// The angle's top bit chooses between the two values of D2. 0x7F and 0x80 test the border between
// them, 0x00 and 0xFF the far ends.
TEST_F(ScreensSideMarkerTest, TheTakeOffWaitsFiftyFramesAndItsSoundFollowsTheDirection) {
  const struct {
    uint8_t angle;
    uint32_t d2;
  } cases[] = {{0x7F, 0x30020}, {0x80, 0x42020}, {0x00, 0x30020}, {0xFF, 0x42020}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.angle));
    angle_ = c.angle;
    PutU8(kObject + 0x02, 4);
    PutU8(kObject + 0x03, 2);
    PutU8(kObject + 0x1A, 50);
    // The delay is a byte, so a counter that missed zero would come round after at most 256
    // frames. The limit of 300 lets that show as a wrong count and still ends the loop.
    int frames = 0;
    while (U8(kObject + 0x02) == 4 && frames < 300) {
      Call(addr::SideMarker_FlightDelay);
      ++frames;
    }
    EXPECT_EQ(frames, 50);
    EXPECT_EQ(U8(kObject + 0x02), 6);
    EXPECT_EQ(U8(kObject + 0x03), 0);
    const auto sounds = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].d[1], 0x5Eu);
    EXPECT_EQ(sounds[0].d[2], c.d2);
    EXPECT_EQ(sounds[0].d[3], 0x80u);
  }
}

// Both distances have to be within 3, on either side: (3, 3) arrives, while (4, 0) and (100, 2) do
// not although one axis is close enough. The differences are signed, so overshooting by a few
// pixels counts as arriving too.
TEST_F(ScreensSideMarkerTest, TheFlightEndsWithinThreePixelsOfTheDestination) {
  const struct {
    int16_t dx, dy;
    bool arrives;
  } cases[] = {{0, 0, true}, {3, 3, true}, {-3, -3, true}, {4, 0, false}, {0, -4, false}, {100, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    angle_ = 0x41;
    PutU8(kObject + 0x02, 6);
    PutU8(kObject + 0x03, 0);
    PutU8(kObject + 0x81, 5);
    PutU16(kObject + 0x82, 0x100);
    PutU16(kObject + 0x84, 0x80);
    PutU16(kObject + 0x08, uint16_t(0x100 + c.dx));
    PutU16(kObject + 0x0C, uint16_t(0x80 + c.dy));
    PutU16(kObject + 0x96, 0);
    PutU8(kArrivalFlags + 5, 0);
    PutU8(kRam + 0x497, 0);
    const auto before = Snapshot();
    Call(addr::SideMarker_Fly);
    // The direction is computed afresh in each flying frame, also in the one that arrives: (0x41 +
    // 2) / 4 = 0x10.
    EXPECT_EQ(U8(kObject + 0x11), 0x10);
    std::vector<uint32_t> expected = {addr::CurObj_AngleToPoint};
    // On arrival the move is left out, so the marker stops where it is, up to 3 pixels beside the
    // destination; it is still drawn.
    if (!c.arrives) expected.push_back(addr::CurObj_MoveByOwnTable);
    expected.push_back(addr::CurObj_DispatchByte22);
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U8(kObject + 0x03), c.arrives ? 2 : 0);
    EXPECT_EQ(U8(kArrivalFlags + 5), c.arrives ? 1 : 0);
    EXPECT_EQ(U8(kRam + 0x497), c.arrives ? 0xFF : 0);
    // The sound is looked up by the destination id, 5, and not by the background as in an
    // immediate arrival. It is kept in the object to be played after the delay.
    EXPECT_EQ(U16(kObject + 0x96), c.arrives ? 0x505 : 0);
    if (c.arrives) EXPECT_EQ(U8(kObject + 0x1A), 50);
    // The two flag bytes are allowed here for the flying rows as well; the checks above make sure
    // that they stay 0 there.
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange, {kRam + 0x497, 1}, {kArrivalFlags + 5, 1}});
  }
}

TEST_F(ScreensSideMarkerTest, AfterTheArrivalTheSoundComesEvery256Frames) {
  PutU8(kObject + 0x02, 6);
  PutU8(kObject + 0x03, 2);
  PutU8(kObject + 0x1A, 50);
  PutU16(kObject + 0x96, 0x0123);
  std::vector<int> heard;
  for (int frame = 1; frame <= 50 + 256; ++frame) {
    Call(addr::SideMarker_Fly);
    if (!CallsTo(addr::SoundCmd_RequestFromRegisters).empty()) heard.push_back(frame);
    EXPECT_EQ(CallsTo(addr::CurObj_DispatchByte22).size(), 1u);
  }
  // The counter at 0x1A is a byte that keeps running. It goes from 50 to 0 on frame 50, wraps to
  // 255 on the next, and reaches 0 again 256 frames later, on frame 306.
  EXPECT_EQ(heard, (std::vector<int>{50, 306}));
}

}  // namespace
