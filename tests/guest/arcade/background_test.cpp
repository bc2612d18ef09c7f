// The palette block fill, the background animation objects and the three-step marker on synthetic video
// memory, palettes, tables and objects, with the grid and display services stubbed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
namespace wr = guest::arcade::work_ram;
namespace addr = guest::addr;

// Runs the palette fill, the animation starters and runners, and the marker against tables and
// objects written by hand, then reads back memory, registers and the calls made. The stubs take
// part in the result: the frame drawing stub moves the frame word on, the allocator stub answers
// with a flag and an object, and the display stub packs a position. SetUp points A6 at the object
// the routines work on. Steps() turns the call log into an ordered list, so a case fails on a
// wrong record as well as on a wrong order. The log grows until ClearCalls, which the tables of
// cases call before each routine.
constexpr uint32_t kRam = pugil::testing::kArcadeWorkRam;
constexpr uint32_t kObject = kRam + 0x2500;
constexpr uint32_t kP1 = kRam + 0x700, kP2 = kRam + 0xB00;

// One call of a grid, frame or picture service: which, and D0.b.
struct Step {
  uint32_t target;
  uint8_t d0;
  // Lets EXPECT_EQ compare whole vectors of steps, so order, length and record numbers are checked
  // in one go.
  bool operator==(const Step&) const = default;
};
// gtest finds this through the namespace of Step and uses it to print a failed comparison, in hex
// so that routine addresses and record numbers read like the constants.
std::ostream& operator<<(std::ostream& out, const Step& s) {
  return out << std::hex << "{" << s.target << ", " << int(s.d0) << "}";
}

// Each stub here gives the least a routine needs to go on. A routine that reads a further result
// from one of these services needs that result added to the stub.
class BackgroundTest : public pugil::testing::ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    for (uint32_t a : {addr::Grid_UpdateCells, addr::Grid_UpdateCellsB, addr::Arcade_CopySwappedBlock}) Stub(a);
    // Stands for the frame step: the word at +0x82 goes up by one, and 0xFFFF wraps to 0. Record
    // lookups made after the draw therefore see the new frame, which the expected records of the
    // runner test count on.
    Stub(addr::CurObj_DrawBlockFrame, [this](vela::PPCContext&, uint8_t*) {
      PutU16(kObject + 0x82, uint16_t(U16(kObject + 0x82) + 1));
    });
    // A fixed cell address, so that a picture copy can be recognised by its A0.
    Stub(addr::VideoRam_CellAddress, [this](vela::PPCContext&, uint8_t*) { arc().SetA(0, 0x40200000u); });
    // FR is the answer: 0 for an empty pool, 1 with the new object in A4. The flag is read at call
    // time, so a test can set pool_empty_ after SetUp.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      arc().SetFR(pool_empty_ ? 0 : 1);
      if (!pool_empty_) arc().SetA(4, kRam + 0x5140);
    });
    // Packs D6.w into the high half and D5.w into the low half of D5. It adds no display flags
    // itself, so the 0x8000 seen in the marker's position has to come from the routine under test.
    Stub(addr::Arcade_DisplayFlagsUpdate, [this](vela::PPCContext&, uint8_t*) {
      arc().SetDL(5, uint32_t(arc().DW(6)) << 16 | arc().DW(5));
    });
    arc().SetA(6, kObject);
  }
  std::vector<Step> Steps() const {
    std::vector<Step> out;
    // Calls to other stubs, such as the cell address, are left out, so the expected lists need not
    // name them.
    for (const auto& c : Calls())
      if (c.target == addr::Grid_UpdateCells || c.target == addr::Grid_UpdateCellsB ||
          c.target == addr::CurObj_DrawBlockFrame || c.target == addr::Arcade_CopySwappedBlock ||
          c.target == addr::Obj_Alloc) {
        // For the other services D0 holds whatever was left in it, so it is recorded as 0 to keep
        // it out of the comparison.
        const bool grid = c.target == addr::Grid_UpdateCells || c.target == addr::Grid_UpdateCellsB;
        out.push_back({c.target, grid ? uint8_t(c.d[0]) : uint8_t(0)});  // a grid record goes in D0.b
      }
    return out;
  }
  bool pool_empty_ = false;
};

// The fill reads 64 longs, keeps bits 31 and 15 of each destination long and ORs the source long
// in.
TEST_F(BackgroundTest, PaletteFillKeepsTheFlagBitsAndWritesOneBlock) {
  // The region lies above 16 MiB of guest space, and its base long carries a low byte the fill ignores.
  constexpr uint32_t kRegion = 0x40401000u, kBanks = 0x40300000u, kFixed = 0x40310000u;
  PutU32(0x83E09CE8u, kRegion | 0x37u);
  PutU32(0x83B3D3FCu, kBanks);
  PutU32(0x83B3D43Cu, kFixed);
  // The destination is region + 0x800 when D1 is 1 and + 0xA00 when it is 0. The source is bank D3
  // of 0x500 bytes plus D2 steps of 0x80: D3 = 2 and D2 = 9 give 0xA00 + 0x480 = 0xE80. A D2 of 10
  // or 0xFF takes the fixed block instead, whatever D3 says.
  const struct {
    uint8_t d1, d2;
    uint16_t d3;
    uint32_t destination, source;
  } cases[] = {
      {1, 0, 0, kRegion + 0x800, kBanks},
      {0, 9, 2, kRegion + 0xA00, kBanks + 2 * 0x500 + 9 * 0x80},
      {0, 10, 5, kRegion + 0xA00, kFixed},
      {1, 0xFF, 0, kRegion + 0x800, kFixed},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> dest(64, 0x8000C000u), src(64);
    // Long 3 carries bit 15 itself (0x00038006), a bit the fill also keeps from the destination.
    for (uint32_t i = 0; i < 64; ++i) src[i] = 0x00010002u * i | (i == 3 ? 0x00008000u : 0);
    // The one long with both flag bits clear. The others hold 0x8000C000, whose bit 14 must be
    // dropped while bits 31 and 15 stay.
    dest[5] = 0x7FFF7FFFu;
    PutWords(c.destination, dest);
    PutWords(c.source, src);
    arc().SetDL(1, c.d1);
    arc().SetDL(2, c.d2);
    // The high half is filled with ones to show that D3 is read as a word.
    arc().SetDL(3, 0xFFFF0000u | c.d3);
    const auto before = Snapshot();
    CallGuest(addr::VideoRam_FillBlock);
    for (uint32_t i = 0; i < 64; ++i) {
      const uint32_t kept = i == 5 ? 0 : 0x80008000u;
      EXPECT_EQ(U32(c.destination + 4 * i), kept | src[i]) << i;
    }
    // The registers left behind are part of the contract too: both pointers stand just past their
    // 0x100 bytes, D2.w is 0xFFFF, and D0 holds the last long written, 0x803F807E.
    EXPECT_EQ(arc().A(1), c.destination + 0x100);
    EXPECT_EQ(arc().A(2), c.source + 0x100);
    EXPECT_EQ(arc().DW(2), 0xFFFF);
    EXPECT_EQ(arc().DL(0), 0x80008000u | src[63]);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{c.destination, 0x100},
                                                     {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}})),
              "");
  }
}

// A starter moves the state at +0x02 from 4 to 6, draws frame 0, loads the timer at +0x1A and runs
// its grid records. With kind 10, StartA only draws and leaves the timer alone, while StartK still
// loads it with kind 12.
TEST_F(BackgroundTest, StartersDrawTheFirstFrameAndRunTheirRecords) {
  PutU8(0x83A25AA0u + 3, 6);  // frame time of index 3
  // Index 3 leads to the frame time of 6 expected in the timer. The index is written to player 2
  // alone, so reading the wrong player would not find it.
  PutU16(kP2 + wr::player::kFrameTimeIndex, 3);
  PutU8(kRam + wr::global::kBgSelectorB, 1);  // frame times follow player 2
  const Step frame{addr::CurObj_DrawBlockFrame, 0};
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t kind;
    std::vector<Step> steps;
    bool timer;
  } cases[] = {
      {"B", addr::BgAnim_StartB, 0, {frame, {addr::Grid_UpdateCells, 0x3D}}, true},
      {"A", addr::BgAnim_StartA, 0, {frame, {addr::Grid_UpdateCellsB, 0x19}, {addr::Grid_UpdateCells, 0x1A}}, true},
      {"A, fixed picture", addr::BgAnim_StartA, 10, {frame}, false},
      {"E: the record comes first", addr::BgAnim_StartE, 0, {{addr::Grid_UpdateCells, 0x0E}, frame}, true},
      {"M", addr::BgAnim_StartM, 0,
       {frame, {addr::Grid_UpdateCellsB, 0x29}, {addr::Grid_UpdateCells, 0x2A}, {addr::Grid_UpdateCells, 0x2D}},
       true},
      {"K", addr::BgAnim_StartK, 12, {frame, {addr::Grid_UpdateCells, 0x11}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kObject + 0x02, 4);
    PutU8(kObject + 0x1A, 0);
    PutU8(kObject + 0x8A, c.kind);
    // A value that is neither 0 nor 0xFFFF, so that ending on 0 proves the starter reset the word
    // before the draw stub added one.
    PutU16(kObject + 0x82, 0x1234);
    CallGuest(c.routine);
    EXPECT_EQ(U8(kObject + 0x02), 6);
    EXPECT_EQ(U16(kObject + 0x82), 0);  // 0xFFFF, then the first frame step
    EXPECT_EQ(U8(kObject + 0x1A), c.timer ? 6 : 0);
    EXPECT_EQ(Steps(), c.steps);
  }
}

// A runner counts its timer down and either changes the frame or, when the player's flag is set,
// starts the final event. C looks at the flag only on frames without a change, whereas E looks at
// it on a changing frame as well.
TEST_F(BackgroundTest, RunnersChangeFramesOrStartTheFinalEvent) {
  PutU8(0x83A25AA0u, 3);  // frame time of index 0
  // Each long holds two record words, so frames 0 to 3 have records 0x40 to 0x43. A frame word of
  // 0 becomes 1 in the draw stub and then selects 0x41.
  PutWords(0x83A25AB4u, {0x00400041u, 0x00420043u});  // C's records by frame
  PutWords(0x83A25AFCu, {0x00000051u, 0x00520053u});  // M's first table: frame 0 empty
  // M's second table: frame 0 has 0x61 and frame 1 has 0x62. M runs one record from each table on
  // a frame change.
  PutWords(0x83A25AF4u, {0x00610062u, 0x00630064u});
  PutU16(kObject + wr::object::kType, 0);
  // The offset of player 2 in work RAM, which leads the runner to the flag written at kP2 + 0x3A9.
  PutU16(kObject + 0x88, 0xB00);
  PutU32(0x83B3D44Cu, 0x40320000u);  // the picture list: entry 0 at +2
  PutU16(0x40320000u, 2);
  const Step frame{addr::CurObj_DrawBlockFrame, 0}, spawn{addr::Obj_Alloc, 0};
  const Step picture{addr::Arcade_CopySwappedBlock, 0};
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t timer, flag, kind;
    uint16_t frame_before;
    std::vector<Step> steps;
    bool final_event;
  } cases[] = {
      {"C holds its frame", addr::BgAnim_RunC, 2, 0, 0, 1, {}, false},
      {"C changes frames", addr::BgAnim_RunC, 1, 0, 0, 0, {frame, {addr::Grid_UpdateCells, 0x41}}, false},
      {"C changes frames and does not look at the flag", addr::BgAnim_RunC, 1, 1, 0, 1,
       {frame, {addr::Grid_UpdateCells, 0x42}}, false},
      {"C's final event", addr::BgAnim_RunC, 2, 1, 0, 1, {spawn, picture, {addr::Grid_UpdateCells, 0x1E}}, true},
      {"C: a frame past its table has record 0", addr::BgAnim_RunC, 1, 0, 0, 7, {frame, {addr::Grid_UpdateCells, 0}},
       false},
      {"a timer of 0 wraps and holds", addr::BgAnim_RunC, 0, 0, 0, 1, {}, false},
      {"E changes frames without a record and watches every frame", addr::BgAnim_RunE, 1, 1, 0, 0,
       {frame, spawn, picture}, true},
      {"H has no records", addr::BgAnim_RunH, 1, 0, 0, 0, {frame}, false},
      {"M, an empty entry stands for 0x2A", addr::BgAnim_RunM, 1, 0, 0, 0xFFFF,
       {frame, {addr::Grid_UpdateCells, 0x2A}, {addr::Grid_UpdateCells, 0x61}}, false},
      {"M, two records from its tables", addr::BgAnim_RunM, 1, 0, 0, 0,
       {frame, {addr::Grid_UpdateCells, 0x51}, {addr::Grid_UpdateCells, 0x62}}, false},
      {"M's final records", addr::BgAnim_RunM, 5, 1, 0, 0,
       {spawn, picture, {addr::Grid_UpdateCells, 0x2A}, {addr::Grid_UpdateCells, 0x2D}}, true},
      {"A with a fixed picture: no timer, only the spawn", addr::BgAnim_RunA, 1, 1, 10, 0, {spawn}, true},
      {"A animated", addr::BgAnim_RunA, 2, 1, 9, 0, {spawn, picture, {addr::Grid_UpdateCells, 0x1A}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kObject + 0x03, 2);
    PutU8(kObject + 0x1A, c.timer);
    PutU8(kObject + 0x8A, c.kind);
    PutU16(kObject + 0x82, c.frame_before);
    PutU8(kP2 + 0x3A9, c.flag);
    CallGuest(c.routine);
    EXPECT_EQ(Steps(), c.steps);
    EXPECT_EQ(U8(kObject + 0x03), c.final_event ? 4 : 2);
    const bool timed = c.kind < 10 || c.routine != addr::BgAnim_RunA;
    // A timer of 1 runs out and is reloaded with 3, the time of index 0. Other values drop by one,
    // and 0 wraps to 255 without changing the frame. RunA with a kind of 10 does not touch the
    // timer.
    const uint8_t expected_timer = !timed ? c.timer : (c.timer == 1 ? 3 : uint8_t(c.timer - 1));
    EXPECT_EQ(U8(kObject + 0x1A), expected_timer);
    if (c.final_event) {
      EXPECT_EQ(U8(kRam + 0x5140 + 0x00), 1);
      EXPECT_EQ(U8(kRam + 0x5140 + 0x20), 0x31);
    }
    // Wipes the spawned object, so the next final event has to write its bytes again to pass.
    PutBytes(kRam + 0x5140, std::vector<uint8_t>(0x40, 0));
  }
}

// The spawn and the picture are independent: when the allocator answers 0, the runner must not
// write through A4 but still copies the picture and runs record 0x3A.
TEST_F(BackgroundTest, FinalEventWithAnEmptyPoolStillDrawsTheElement) {
  pool_empty_ = true;
  PutU32(0x83B3D448u, 0x40320000u);
  PutU8(kRam + wr::global::kBgSelectorA, 1);
  PutU8(kObject + 0x80, 1);
  PutU16(0x40320000u + 2, 0x10);  // entry 1 at +0x10
  // The entry opens with three words, 3, 4 and 5, which arrive in D3, D4 and D2. The picture data
  // follows at +6, hence the source address 0x40320016.
  PutWords(0x40320010u, {0x00030004u, 0x00050000u});
  PutU16(kObject + 0x88, 0x700);
  PutU8(kP1 + 0x3A9, 1);
  PutU8(kObject + 0x1A, 4);
  // A marker byte where the spawned object would be. It would turn into 0x31 if the runner filled
  // the object anyway.
  PutU8(kRam + 0x5140 + 0x20, 0x77);
  CallGuest(addr::BgAnim_RunD);
  EXPECT_EQ(U8(kObject + 0x03), 2);
  EXPECT_EQ(U8(kRam + 0x5140 + 0x20), 0x77);  // nothing spawned
  const auto copy = CallsTo(addr::Arcade_CopySwappedBlock);
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_EQ(copy[0].d[3] & 0xFFFF, 3u);  // columns
  EXPECT_EQ(copy[0].d[4] & 0xFFFF, 4u);  // rows
  EXPECT_EQ(copy[0].d[2] & 0xFFFF, 5u);
  EXPECT_EQ(copy[0].d[1], 0u);  // unmirrored
  EXPECT_EQ(copy[0].a[1], 0x40320016u);
  EXPECT_EQ(copy[0].a[0], 0x40200000u);
  const auto cell = CallsTo(addr::VideoRam_CellAddress);
  ASSERT_EQ(cell.size(), 1u);
  EXPECT_EQ(cell[0].d[0] & 0xFFFF, 0x30u);
  EXPECT_EQ(cell[0].d[1] & 0xFFFF, 0xB0u);
  EXPECT_EQ(CallsTo(addr::Grid_UpdateCells).at(0).d[0] & 0xFF, 0x3Au);
}

TEST_F(BackgroundTest, WaitFlagAdvancesTheSubStateOnlyWhenSet) {
  for (uint8_t flag : {0, 1}) {
    PutU8(kObject + 0x03, 2);
    PutU8(kRam + wr::global::kBgAnimGo, flag);
    CallGuest(addr::BgAnim_WaitFlag497);
    EXPECT_EQ(U8(kObject + 0x03), flag ? 4 : 2);
  }
}

// The marker counts down from step 2 to step 0 with eight frames for each step, and writes the
// same two longs into both lists.
TEST_F(BackgroundTest, MarkerShowsThreeStepsOfEightFramesInBothLists) {
  constexpr uint32_t kArea = 0x40400000u, kSecond = 0x40500000u;
  PutU32(0x83E09CC4u, kArea);
  PutU32(0x83E09D6Cu, kSecond);
  PutWords(0x83A25A58u, {0x01110222u, 0x03330000u});  // tiles of steps 0, 1, 2
  PutU8(kObject + 0x80, 2);
  PutU16(0x83A25A80u + 4, 0x0123);  // x of element 2
  PutU16(0x83A25A60u + 4, 0x0045);  // y of element 2
  PutU16(kRam + wr::global::kDisplayFlags, 0x8000);
  PutU8(0x83A25B04u + 2, 0x17);
  CallGuest(addr::Marker_Start);
  EXPECT_EQ(U8(kObject + 0x04), 2);
  ASSERT_EQ(CallsTo(addr::Grid_UpdateCells).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Grid_UpdateCells)[0].d[0] & 0xFF, 0x17u);
  const auto entry = [&](uint32_t at) { return std::vector<uint32_t>{U32(at), U32(at + 4)}; };
  // The first long is y 0x0045 over x 0x0123 with the display flag 0x8000 in it. The second has
  // the tile of step 2, 0x0333, in its high half.
  EXPECT_EQ(entry(kArea + 0x1270), (std::vector<uint32_t>{0x00458123u, 0x0333001Fu}));
  EXPECT_EQ(entry(kSecond + 0x2C0), entry(kArea + 0x1270));
  EXPECT_EQ(U8(kRam + wr::global::kTimerRequested), 1);
  // 23 more frames show steps 2, 1 and 0; the 24th advances the routine and draws no more.
  std::vector<uint16_t> tiles;
  // Marker_Start has already drawn step 2 once, so 7 more frames complete its eight. With 8 each
  // for steps 1 and 0 that makes 23 calls.
  for (int f = 0; f < 23; ++f) {
    CallGuest(addr::Marker_Run);
    tiles.push_back(U16(kArea + 0x1270 + 4));
  }
  EXPECT_EQ(std::count(tiles.begin(), tiles.end(), 0x0333), 7);
  EXPECT_EQ(std::count(tiles.begin(), tiles.end(), 0x0222), 8);
  EXPECT_EQ(std::count(tiles.begin(), tiles.end(), 0x0111), 8);
  EXPECT_EQ(U8(kObject + 0x02), 0);
  // A tile value that the next call would overwrite if it still drew.
  PutU16(kArea + 0x1270 + 4, 0xDEAD);
  CallGuest(addr::Marker_Run);
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U16(kArea + 0x1270 + 4), 0xDEAD);
}

// The record number counts as a signed byte: 0x7F runs and 0x80 means no record. Kind 10 runs no
// record even with a usable number, and takes the fixed position 0x007E0059. The other two read 0
// from position tables this test does not fill.
TEST_F(BackgroundTest, MarkerOfAFixedPictureOrWithoutStartRecord) {
  PutU32(0x83E09CC4u, 0x40400000u);
  PutU32(0x83E09D6Cu, 0x40500000u);
  const struct {
    uint8_t kind, record;
    bool runs;
    uint32_t position;
  } cases[] = {{10, 0x17, false, 0x007E0059u}, {0, 0x80, false, 0}, {0, 0x7F, true, 0}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kObject + 0x8A, c.kind);
    PutU8(0x83A25B04u, c.record);
    CallGuest(addr::Marker_Start);
    EXPECT_EQ(CallsTo(addr::Grid_UpdateCells).size(), c.runs ? 1u : 0u);
    EXPECT_EQ(U32(0x40400000u + 0x1270), c.position);
  }
}

}  // namespace
